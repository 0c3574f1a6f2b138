// Filing copied texts: trimming and limits, duplicates, what is carried over, order and the cut.

#include "clipboard/capture.h"

#include <chrono>
#include <fstream>

#include "clipboard_fixture.h"

namespace qd::clipboard {
namespace {

using Capture = testing::ClipboardTest;
using records::ClipboardLibraryData;
using testing::clip;

// The library a capture saved; none when it filed nothing. A refused save fails the test.
FiledLibrary filed(std::string_view text) {
  auto captured = capture_clipboard_text(text);
  EXPECT_TRUE(captured) << captured.error();
  return captured ? *captured : nullptr;
}

std::vector<std::string> contents(const ClipboardLibraryData& library) {
  std::vector<std::string> out;
  for (const auto& item : library.clips) out.push_back(item.content);
  return out;
}

TEST_F(Capture, TrimsAndFilesANewClipFirstWithItsIdTypeAndMarks) {
  store({{clip("a", true), clip("b")}, {{"c", "C", "#000"}}});
  platform::sim::set_clock(std::chrono::system_clock::time_point(std::chrono::milliseconds(1234)));

  const auto library = filed("  \n https://example.org \t ");

  ASSERT_TRUE(library);
  EXPECT_EQ(contents(*library), (std::vector<std::string>{"a", "https://example.org", "b"}));
  const auto& added = library->clips[1];
  EXPECT_EQ(added.id, "clip-1234");
  EXPECT_EQ(added.clip_type, "link");
  EXPECT_FALSE(added.pinned);
  EXPECT_EQ(added.timestamp, "Agora");
  EXPECT_EQ(added.is_sensitive, false);
  EXPECT_FALSE(added.shortcut || added.collection_id || added.ocr_text);
  EXPECT_EQ(library->collections.size(), 1u);
  EXPECT_EQ(stored(), *library);
}

TEST_F(Capture, TextsOutsideOneTo8000BytesAreNotFiled) {
  store({{clip("a")}, {}});
  EXPECT_FALSE(filed(" \n\t\u00a0"));
  EXPECT_FALSE(filed(std::string(8001, 'x')));
  EXPECT_EQ(contents(stored()), std::vector<std::string>{"a"});

  const std::string longest = std::string(7998, 'x') + "é";  // 8000 bytes
  const auto library = filed(" " + longest + " ");
  ASSERT_TRUE(library);
  EXPECT_EQ(library->clips[0].content, longest);
}

TEST_F(Capture, TheNewestClipAndTheNewestUnpinnedClipAreNotFiledAgain) {
  store({{clip("a", true), clip("b"), clip("c")}, {}});
  EXPECT_FALSE(filed("a"));
  EXPECT_FALSE(filed("b"));

  const auto library = filed("c");
  ASSERT_TRUE(library);
  EXPECT_EQ(contents(*library), (std::vector<std::string>{"a", "c", "b"}));
  EXPECT_EQ(library->clips[1].id, "id-c");
  EXPECT_EQ(library->clips[1].timestamp, "Agora");
}

TEST_F(Capture, ACopiedAgainClipKeepsItsFieldsButGetsAFreshSensitivityMark) {
  auto pinned = clip("x", true);
  pinned.clip_type = "code";
  pinned.is_sensitive = true;
  pinned.shortcut = ";x";
  pinned.collection_id = "wsl";
  pinned.ocr_text = "note";
  store({{clip("a", true), pinned, clip("b"), clip("x")}, {}});

  const auto library = filed("x");

  ASSERT_TRUE(library);
  EXPECT_EQ(contents(*library), (std::vector<std::string>{"x", "a", "b"}));
  const auto& moved = library->clips[0];
  EXPECT_EQ(moved.id, "id-x");
  EXPECT_EQ(moved.clip_type, "code");
  EXPECT_TRUE(moved.pinned);
  EXPECT_EQ(moved.is_sensitive, false);
  EXPECT_EQ(moved.shortcut, ";x");
  EXPECT_EQ(moved.collection_id, "wsl");
  EXPECT_EQ(moved.ocr_text, "note");
}

TEST_F(Capture, PinnedAndNamedClipsStayAndTheRestIsCutTo100) {
  ClipboardLibraryData library;
  for (int i = 0; i < 3; ++i) library.clips.push_back(clip("pinned " + std::to_string(i), true));
  for (int i = 0; i < 100; ++i) library.clips.push_back(clip("plain " + std::to_string(i)));
  auto blank_name = clip("named by a blank");
  blank_name.shortcut = " ";
  library.clips.push_back(blank_name);
  auto empty_name = clip("empty name");
  empty_name.shortcut = "";
  library.clips.push_back(empty_name);
  store(library);

  const auto captured = filed("new");

  ASSERT_TRUE(captured);
  const auto order = contents(*captured);
  ASSERT_EQ(order.size(), 104u);
  EXPECT_EQ(order[0], "pinned 0");
  EXPECT_EQ(order[3], "named by a blank");
  EXPECT_EQ(order[4], "new");
  EXPECT_EQ(order[5], "plain 0");
  EXPECT_EQ(order[103], "plain 98");  // plain 99 and the clip with an empty name are cut
}

TEST_F(Capture, TheSameTextTwiceIsFiledOnceAndAgainAfterAnother) {
  store({{}, {}});
  ASSERT_TRUE(filed("one"));
  EXPECT_FALSE(filed("one"));
  ASSERT_TRUE(filed("two"));
  const auto library = filed("one");
  ASSERT_TRUE(library);
  EXPECT_EQ(contents(*library), (std::vector<std::string>{"one", "two"}));
}

// A capture files into the library the store kept from its last write, or into the file when
// another writer changed it; a library answered earlier stays as it was, and a capture that
// files nothing leaves the next one to read the file.
TEST_F(Capture, CapturesInARowFileIntoWhatTheFileHolds) {
  store({{clip("a")}, {}});
  const auto first = filed("one");
  ASSERT_TRUE(first);
  ASSERT_TRUE(filed("two"));
  EXPECT_EQ(contents(*first), (std::vector<std::string>{"one", "a"}));

  EXPECT_FALSE(filed("two"));
  const auto third = filed("three");
  ASSERT_TRUE(third);
  EXPECT_EQ(contents(*third), (std::vector<std::string>{"three", "two", "one", "a"}));

  const std::string their_text = records::to_json_pretty(ClipboardLibraryData{{clip("b")}, {}});
  std::ofstream(library_file(), std::ios::binary | std::ios::trunc) << their_text;
  const auto fourth = filed("four");
  ASSERT_TRUE(fourth);
  EXPECT_EQ(contents(*fourth), (std::vector<std::string>{"four", "b"}));
  EXPECT_EQ(stored(), *fourth);
}

TEST_F(Capture, AMissingLibraryFilesIntoTheDefaults) {
  const auto library = filed("first");
  ASSERT_TRUE(library);
  EXPECT_EQ(contents(*library)[0], default_clipboard_library().clips[0].content);  // pinned
  EXPECT_EQ(contents(*library)[3], "first");
}

// The text is then lost, so the caller must be able to say why.
TEST_F(Capture, AFailedSaveAnswersItsErrorText) {
  std::ofstream(root_ / "not-a-folder") << "";
  ::setenv("APPDATA", (root_ / "not-a-folder").c_str(), 1);
  const auto captured = capture_clipboard_text("lost");
  ASSERT_FALSE(captured);
  EXPECT_TRUE(captured.error().starts_with("Falha ao criar diretório da biblioteca de clipboard: "))
      << captured.error();
}

}  // namespace
}  // namespace qd::clipboard
