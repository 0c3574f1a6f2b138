// The keyboard hook on the shortcut thread, fed by the user's typing on the simulated desktop:
// how it follows a snippet trigger, and when a completed trigger is replaced by its snippet.

#include "hotkeys/keyboard_hook.h"

#include <gtest/gtest.h>

#include <future>
#include <string>
#include <string_view>
#include <vector>

#include "clipboard/library_store.h"
#include "hotkey_fixture.h"
#include "hotkeys/snippet_paste.h"
#include "platform/kernel32.h"
#include "platform/scripts/clipboard_text.h"
#include "platform/user32.h"

namespace qd::hotkeys {
namespace {

namespace sim = platform::sim;
using testing::ShortcutThread;
using KeyboardHook = testing::HotkeyTest;

std::string trigger_buffer_text() { return std::string((**TRIGGER_BUFFER.lock()).text()); }

// The snippet pastes started so far: the backspace sequence and the text of each.
std::vector<std::pair<std::string, std::string>> snippet_pastes() {
  std::vector<std::pair<std::string, std::string>> pastes;
  for (const auto& launch : sim::log().launches) {
    if (launch.arguments.empty() ||
        launch.arguments.back() != platform::scripts::kPasteWithBackspacesScript) {
      continue;
    }
    std::string keys, text;
    for (const auto& variable : launch.environment) {
      if (variable.name == "QUORIN_BS_SEQ") keys = variable.value;
      if (variable.name == "QUORIN_CLIP_TEXT") text = variable.value;
    }
    pastes.emplace_back(keys, text);
  }
  return pastes;
}

std::string clip_content(const records::ClipboardLibraryData& library, std::string_view id) {
  for (const auto& clip : library.clips) {
    if (clip.id == id) return clip.content;
  }
  ADD_FAILURE() << "no clip " << id;
  return {};
}

// The default library's snippets, and a running dock whose shortcut thread follows the typing
// in another program's editor, in front.
struct TypingInAnEditor {
  records::ClipboardLibraryData library = clipboard::load_clipboard_library();
  lib::testing::RunningDock dock;
  ShortcutThread thread{dock.app()};
  platform::Hwnd editor = testing::foreign_window_in_front();
  std::string welcome = clip_content(library, "clip-default-1");
  std::string build = clip_content(library, "clip-default-2");
};

TEST_F(KeyboardHook, FollowsTheTypingOfATrigger) {
  lib::testing::RunningDock dock;
  ShortcutThread thread(dock.app());
  testing::foreign_window_in_front();
  const std::string longest_name(27, 'a');
  const struct {
    const char* typed;
    std::string buffer;
  } cases[] = {
      {"abc", ""},      // text outside a trigger is not collected
      {"a;b", ";b"},    // ";" starts a trigger anywhere
      {";ab;c", ";c"},  // and starts it afresh
      {";ab{Backspace}c", ";ac"},
      {";{Backspace}abc", ""},       // removing the ";" ends the trigger
      {";Welcome", ";welcome"},      // letters in lower case, Shift does not matter
      {";WELCOME_2", ";welcome-2"},  // Shift adds the unshifted character: "_" is "-"
      {";!", ";1"},
      {";a-{Shift+B}", ";a-b"},
      {";a{Tab}", ""},  // any other character or key ends the trigger
      {";a{Left}", ""},
      {";a.", ""},
      {";a,", ""},
      {";a/", ""},
      {";a{Ctrl+C}", ""},  // so does a key held with Ctrl or Alt
      {";a{Alt+X}", ""},
      {";ab{Space}", ""},  // Space and Enter complete it
      {";ab{Enter}", ""},
      {";{Space}", ""},
      {"{Space}{Enter}", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    (**TRIGGER_BUFFER.lock()).clear();
    ASSERT_TRUE(sim::type_keys(c.typed));
    EXPECT_EQ(trigger_buffer_text(), c.buffer);
  }

  // The longest trigger: ";" and 27 characters; the 28th empties the buffer.
  (**TRIGGER_BUFFER.lock()).clear();
  ASSERT_TRUE(sim::type_keys(";" + longest_name));
  EXPECT_EQ(trigger_buffer_text(), ";" + longest_name);
  ASSERT_TRUE(sim::type_keys("a"));
  EXPECT_EQ(trigger_buffer_text(), "");

  // Keys that software sends (the dock's own pastes) are not the user's typing.
  (**TRIGGER_BUFFER.lock()).clear();
  ASSERT_TRUE(sim::type_keys(";ab"));
  ASSERT_TRUE(sim::send_injected_keys("{BS 2}x;^v"));
  EXPECT_EQ(trigger_buffer_text(), ";ab");
  EXPECT_TRUE(snippet_pastes().empty());
}

TEST_F(KeyboardHook, ACompletedTriggerInAnotherProgramIsReplacedByItsSnippet) {
  const TypingInAnEditor typing;

  ASSERT_TRUE(sim::type_keys("Oi ;welcome{Space}"));
  testing::settle_typing(typing.thread.id());
  EXPECT_EQ(snippet_pastes(),
            (std::vector<std::pair<std::string, std::string>>{{"{BS 9}", typing.welcome}}));
  EXPECT_EQ(sim::window_info(typing.editor)->typed_text, "Oi " + typing.welcome);

  // Typed with Shift and completed with Enter; a trigger of no snippet pastes nothing.
  ASSERT_TRUE(sim::type_keys(" ;nada{Space};Build{Enter}"));
  testing::settle_typing(typing.thread.id());
  EXPECT_EQ(snippet_pastes(), (std::vector<std::pair<std::string, std::string>>{
                                  {"{BS 9}", typing.welcome}, {"{BS 7}", typing.build}}));
  EXPECT_EQ(sim::window_info(typing.editor)->typed_text,
            "Oi " + typing.welcome + " ;nada " + typing.build);
  EXPECT_EQ(trigger_buffer_text(), "");
}

// The keys of a script one at a time: "{...}" tokens and single characters.
std::vector<std::string> strokes_of(std::string_view script) {
  std::vector<std::string> strokes;
  for (std::size_t i = 0; i < script.size();) {
    const std::size_t end = script[i] == '{' ? script.find('}', i) + 1 : i + 1;
    strokes.emplace_back(script.substr(i, end - i));
    i = end;
  }
  return strokes;
}

TEST_F(KeyboardHook, KeysTypedWhileASnippetIsPastedFollowItInOrderAtAnySpeed) {
  const TypingInAnEditor typing;
  const struct {
    const char* typed;
    std::string text;
  } cases[] = {
      {"Oi ;welcome fim", "Oi " + typing.welcome + "fim"},
      {";welcome{Enter}{Shift+F}im", typing.welcome + "Fim"},
      // The second trigger waits for the first paste, then expands in its turn.
      {";welcome ;build ok", typing.welcome + typing.build + "ok"},
      {";cyan {Backspace}{Backspace}FF", "#06B6FF"},  // Backspace erases the pasted text
      {";nada fim", ";nada fim"},                     // no snippet: nothing is held
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    // In one burst: every key after the trigger arrives while its paste is pending.
    ASSERT_TRUE(sim::set_window_text_buffer(typing.editor, ""));
    ASSERT_TRUE(sim::type_keys(c.typed));
    testing::settle_typing(typing.thread.id());
    EXPECT_EQ(sim::window_info(typing.editor)->typed_text, c.text);
    EXPECT_EQ(trigger_buffer_text(), "");

    // One key at a time, each after the paste before it has ended.
    ASSERT_TRUE(sim::set_window_text_buffer(typing.editor, ""));
    for (const std::string& stroke : strokes_of(c.typed)) {
      ASSERT_TRUE(sim::type_keys(stroke));
      testing::settle_typing(typing.thread.id());
    }
    EXPECT_EQ(sim::window_info(typing.editor)->typed_text, c.text);
  }
}

// The snippet paste's script as the simulated PowerShell runs it, except that its child stays
// alive until the test lets it end.
class PasteThatWaits {
 public:
  PasteThatWaits() {
    sim::register_script_handler(
        platform::scripts::kPasteWithBackspacesScript,
        [open = open_](const sim::ScriptRun& run) -> sim::ScriptOutcome {
          open.wait();
          const std::string text = run.env("QUORIN_CLIP_TEXT").value_or("");
          sim::set_clipboard_text(text);
          (void)sim::send_injected_keys(run.env("QUORIN_BS_SEQ").value_or(""));
          (void)sim::send_injected_keys("^v");
          sim::record_pasted_text(text);
          return {};
        });
  }
  ~PasteThatWaits() { end(); }
  PasteThatWaits(const PasteThatWaits&) = delete;
  PasteThatWaits& operator=(const PasteThatWaits&) = delete;

  void end() {
    if (!ended_) gate_.set_value();
    ended_ = true;
  }

 private:
  std::promise<void> gate_;
  std::shared_future<void> open_ = gate_.get_future().share();
  bool ended_ = false;
};

bool key_down_now(std::uint32_t vk) {
  const auto state = static_cast<std::uint16_t>(platform::GetAsyncKeyState(static_cast<int>(vk)));
  return (state & 0x8000) != 0;
}

// While the paste's child lives, the keys typed go nowhere; a Shift held since before the paste
// is not held back: its repeat and its release reach the system at once, so the paste's keys meet
// it released. Once the child ends, the held keys follow the snippet.
TEST_F(KeyboardHook, KeysWaitForThePastesChildAndAShiftDownBeforeItIsNotHeld) {
  const TypingInAnEditor typing;
  PasteThatWaits paste;

  sim::key_down(platform::VK_LSHIFT);
  ASSERT_TRUE(sim::type_keys(";welcome{Space}"));
  ASSERT_TRUE(snippet_paste_pending());
  const std::string before_paste = sim::window_info(typing.editor)->typed_text;
  sim::key_down(platform::VK_LSHIFT);  // its auto-repeat
  sim::key_up(platform::VK_LSHIFT);
  EXPECT_FALSE(key_down_now(platform::VK_LSHIFT));
  ASSERT_TRUE(sim::type_keys("fim"));
  typing.thread.wait_until_idle();
  EXPECT_EQ(sim::window_info(typing.editor)->typed_text, before_paste);
  EXPECT_TRUE(snippet_paste_pending());

  paste.end();
  testing::settle_typing(typing.thread.id());
  EXPECT_EQ(sim::window_info(typing.editor)->typed_text, typing.welcome + "fim");
}

TEST_F(KeyboardHook, LeavesTriggersInTheDocksOwnWindowsToThePage) {
  (void)clipboard::load_clipboard_library();
  lib::testing::RunningDock dock;
  ShortcutThread thread(dock.app());
  const auto own = dock.app().get_window("main")->native_handle();
  ASSERT_TRUE(own);
  ASSERT_TRUE(sim::set_foreground(*own));

  ASSERT_TRUE(sim::type_keys(";welcome{Space}"));
  EXPECT_TRUE(snippet_pastes().empty());
  EXPECT_EQ(trigger_buffer_text(), "");
}

}  // namespace
}  // namespace qd::hotkeys
