// Reading the clipboard's text and pasting through the PowerShell scripts, served by the
// simulated desktop: what the scripts are given and what reaches the window in front.

#include "clipboard/clipboard_bridge.h"

#include "clipboard_fixture.h"
#include "platform/constants.h"
#include "platform/powershell.h"
#include "platform/scripts/clipboard_text.h"

namespace qd::clipboard {
namespace {

namespace sim = platform::sim;
using ClipboardBridge = testing::ClipboardTest;

// The launch of a clipboard script: PowerShell with its options, no console, values only in the
// child's environment.
void expect_clipboard_script(const sim::LaunchRecord& launch, std::string_view script,
                             std::vector<platform::EnvironmentVariable> environment, bool waited) {
  EXPECT_EQ(launch.program, platform::powershell_program());
  EXPECT_EQ(launch.arguments, (std::vector<std::string>{"-NoProfile", "-NonInteractive", "-STA",
                                                        "-Command", std::string(script)}));
  EXPECT_EQ(launch.creation_flags, platform::CREATE_NO_WINDOW);
  EXPECT_EQ(launch.waited, waited);
  ASSERT_EQ(launch.environment.size(), environment.size());
  for (std::size_t i = 0; i < environment.size(); ++i) {
    EXPECT_EQ(launch.environment[i].name, environment[i].name);
    EXPECT_EQ(launch.environment[i].value, environment[i].value);
  }
}

TEST_F(ClipboardBridge, ReadAnswersTheTrimmedTextOfOneTo8000Bytes) {
  const std::string longest(8000, 'x');
  const struct {
    std::optional<std::string> clipboard;
    std::optional<std::string> read;
  } cases[] = {
      {"  olá\r\n mundo \n", "olá\r\n mundo"}, {" \t\n ", std::nullopt},     {longest, longest},
      {longest + "x", std::nullopt},           {std::nullopt, std::nullopt},
  };
  for (const auto& c : cases) {
    if (c.clipboard) {
      sim::set_clipboard_text(*c.clipboard);
    } else {
      sim::clear_clipboard();
    }
    EXPECT_EQ(read_system_clipboard_text(), c.read) << c.clipboard.value_or("(empty)").size();
  }
  sim::set_clipboard_image({"png", 1, 1});
  EXPECT_EQ(read_system_clipboard_text(), std::nullopt);
  // Read in the dock's own process: no child at all.
  EXPECT_TRUE(sim::log().launches.empty());
}

TEST_F(ClipboardBridge, AClipboardHeldByAnotherProgramIsAFailedReadAnsweredAsNothing) {
  sim::set_clipboard_text("texto");
  sim::hold_clipboard(true);
  const auto held = try_read_system_clipboard_text();
  ASSERT_FALSE(held);
  EXPECT_EQ(held.error(), "Access is denied. (os error 5)");
  EXPECT_EQ(read_system_clipboard_text(), std::nullopt);
  sim::hold_clipboard(false);
  EXPECT_EQ(read_system_clipboard_text(), "texto");
}

TEST_F(ClipboardBridge, PasteTypesTheTextIntoTheWindowInFrontThroughTheClipboard) {
  const auto editor = sim::add_window({.title = u"Editor"});
  ASSERT_TRUE(sim::set_foreground(editor));
  ASSERT_TRUE(sim::set_window_text_buffer(editor, "> "));

  ASSERT_TRUE(paste_text_via_clipboard("olá mundo"));

  EXPECT_EQ(sim::window_info(editor)->typed_text, "> olá mundo");
  EXPECT_EQ(sim::clipboard_text(), "olá mundo");
  EXPECT_EQ(sim::log().pasted_texts, std::vector<std::string>{"olá mundo"});
  expect_clipboard_script(sim::log().launches.at(0), platform::scripts::kPasteScript,
                          {{"QUORIN_CLIP_TEXT", "olá mundo"}}, true);
}

// Another program holding the clipboard, or a script that never ends: nothing is typed (the
// previous clipboard, perhaps a secret, never reaches the application) and the paste fails.
TEST_F(ClipboardBridge, APasteThatCannotPutTheTextOnTheClipboardSendsNoKeyAndFails) {
  const auto editor = sim::add_window({.title = u"Editor"});
  ASSERT_TRUE(sim::set_foreground(editor));
  sim::set_clipboard_text("segredo");

  sim::hold_clipboard(true);
  const Status busy = paste_text_via_clipboard("olá");
  ASSERT_FALSE(busy);
  EXPECT_EQ(busy.error(),
            "Falha ao colar no aplicativo ativo: Requested Clipboard operation did not succeed.");
  paste_with_backspaces(4, "olá");
  sim::wait_for_children();
  EXPECT_EQ(sim::window_info(editor)->typed_text, "");
  EXPECT_EQ(sim::clipboard_text(), "segredo");
  sim::hold_clipboard(false);

  sim::register_script_handler(platform::scripts::kPasteScript,
                               [](const sim::ScriptRun&) { return sim::ScriptOutcome{.still_running = true}; });
  const Status hung = paste_text_via_clipboard("olá");
  ASSERT_FALSE(hung);
  EXPECT_EQ(hung.error(), "Falha ao colar no aplicativo ativo: o PowerShell não terminou a tempo");
  EXPECT_EQ(sim::log().launches.back().time_limit, platform::kPowerShellStartAllowance);
}

TEST_F(ClipboardBridge, PasteOfAnEmptyTextStartsNothingAndAFailedStartIsReported) {
  EXPECT_TRUE(paste_text_via_clipboard(""));
  EXPECT_TRUE(sim::log().launches.empty());

  sim::fail_launches_of("powershell");
  const Status pasted = paste_text_via_clipboard("x");
  ASSERT_FALSE(pasted);
  EXPECT_EQ(pasted.error(),
            "Falha ao colar no aplicativo ativo: The system cannot find the file specified. "
            "(os error 2)");
}

TEST_F(ClipboardBridge, PasteWithBackspacesErasesTheTriggerThenPastes) {
  const auto editor = sim::add_window({.title = u"Editor"});
  ASSERT_TRUE(sim::set_foreground(editor));
  ASSERT_TRUE(sim::set_window_text_buffer(editor, "Hi ;welcome "));

  // Returns once the script has ended.
  paste_with_backspaces(9, "Olá!");

  EXPECT_EQ(sim::window_info(editor)->typed_text, "Hi Olá!");
  EXPECT_EQ(sim::log().pasted_texts, std::vector<std::string>{"Olá!"});
  expect_clipboard_script(sim::log().launches.at(0), platform::scripts::kPasteWithBackspacesScript,
                          {{"QUORIN_BS_SEQ", "{BS 9}"}, {"QUORIN_CLIP_TEXT", "Olá!"}}, true);
  EXPECT_EQ(sim::log().launches.at(0).time_limit, platform::kPowerShellStartAllowance);
}

TEST_F(ClipboardBridge, PasteWithBackspacesDoesNothingForACountOf0OrAnEmptyText) {
  paste_with_backspaces(0, "text");
  paste_with_backspaces(3, "");
  sim::wait_for_children();
  EXPECT_TRUE(sim::log().launches.empty());
}

}  // namespace
}  // namespace qd::clipboard
