// The snippet table: which shortcuts become keys (only the triggers the keyboard hook can type),
// later clips winning, and a lookup that allocates nothing when the typed trigger names no snippet.

#include "clipboard/snippet_table.h"

#include <gtest/gtest.h>

#include "allocation_counter.h"

namespace qd::clipboard {
namespace {

records::ClipItem snippet(std::string content, std::optional<std::string> shortcut) {
  records::ClipItem clip;
  clip.id = content;
  clip.content = std::move(content);
  clip.clip_type = "text";
  clip.timestamp = "Agora";
  clip.shortcut = std::move(shortcut);
  return clip;
}

TEST(SnippetTable, OnlyTriggersTheHookCanTypeBecomeKeysTrimmedAndInLowerCase) {
  const std::string longest = ";" + std::string(kLongestTriggerName, 'z');
  const struct {
    std::string shortcut;
    std::optional<std::string> key;
  } cases[] = {
      {";Welcome ", ";welcome"},
      {" ;x", ";x"},
      {";Meu_Atalho-2", ";meu_atalho-2"},
      {longest, longest},
      {longest + "z", std::nullopt},  // one more than the hook follows
      {";olá", std::nullopt},
      {";ÉCOLE", std::nullopt},
      {";a.b", std::nullopt},
      {";meu atalho", std::nullopt},
      {";a;b", std::nullopt},
      {"welcome", std::nullopt},
      {";", std::nullopt},
      {" ; ", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(snippet_key(c.shortcut), c.key) << c.shortcut;
}

TEST(SnippetTable, RebuildReplacesTheKeysAndALaterClipWinsASharedTrigger) {
  SnippetTable table;
  table.rebuild({{snippet("first", ";a"), snippet("plain", std::nullopt), snippet("second", ";A"),
                  snippet("", ";empty"), snippet("none", "nothing"), snippet("accented", ";olá")},
                 {}});
  EXPECT_EQ(table.keys(), (std::vector<std::string>{";a", ";empty"}));
  EXPECT_EQ(table.lookup(";ol"), std::nullopt);
  EXPECT_EQ(table.lookup(";a"), "second");
  EXPECT_EQ(table.lookup(" ;A\n"), "second");  // typed triggers are normalised like keys
  EXPECT_EQ(table.lookup(";empty"), "");
  EXPECT_EQ(table.lookup(";b"), std::nullopt);

  table.rebuild({{snippet("first", std::nullopt)}, {}});
  EXPECT_TRUE(table.keys().empty());
  EXPECT_EQ(table.lookup(";a"), std::nullopt);
}

TEST(SnippetTable, ALookupThatMissesAllocatesNothing) {
  SnippetTable table;
  std::vector<records::ClipItem> clips;
  const std::string text = "a text longer than any small-string buffer";
  for (int i = 0; i < 50; ++i) clips.push_back(snippet(text, ";snippet" + std::to_string(i)));
  table.rebuild({clips, {}});

  std::optional<std::string> missed, found;
  long allocations = 0;
  {
    test_support::AllocationCounter counter;
    missed = table.lookup(";welcometypedbythehookxx27");
    found = table.lookup(";snippet7");
    allocations = counter.count();
  }
  EXPECT_FALSE(missed);
  EXPECT_EQ(found, text);
  EXPECT_EQ(allocations, 1);  // the copy of the hit's text, and nothing for the miss
}

}  // namespace
}  // namespace qd::clipboard
