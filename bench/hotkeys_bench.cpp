// The keyboard hook's work per key press, called as Windows calls it, with the six default
// shortcuts in the shortcut table and 200 triggers in the snippet table. Each benchmark replays
// a stream of key presses; every press is timed on its own, and the counters give the 50th and
// 99th percentiles and the worst press in nanoseconds, and the heap allocations per press. Key
// state and the keyboard layout are the simulated desktop's.
//
// Streams:
//   prose          text typed outside any trigger (letters, blanks, a full stop)
//   trigger_typing a trigger being typed, corrected with Backspace and abandoned with Tab, and
//                  one typed past its longest length
//   shortcut       a recognised shortcut, Ctrl+Alt+V (the thread id is 0, so nothing is posted)
//   completion_miss a trigger completed with Space that names no snippet
//   completion_hit a trigger that names a snippet, completed in the dock's own window: looked up
//                  and copied, but not pasted
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "allocation_counter.h"
#include "clipboard/snippet_table.h"
#include "hotkeys/hotkey_registration.h"
#include "hotkeys/keyboard_hook.h"
#include "lib/config/config_store.h"
#include "lib/config/shortcut_thread.h"
#include "platform/constants.h"
#include "platform/kernel32.h"
#include "platform/sim/control.h"

namespace {

namespace platform = qd::platform;
using platform::KbdLlHookStruct;

constexpr std::size_t kSamples = 1'000'000;

// The key presses that type `text` on a US layout; "\b" is Backspace and "\t" Tab.
std::vector<KbdLlHookStruct> key_presses(std::string_view text) {
  std::vector<KbdLlHookStruct> presses;
  for (char c : text) {
    KbdLlHookStruct event;
    if (c >= 'a' && c <= 'z') {
      event.vkCode = static_cast<std::uint32_t>(c - 'a' + 'A');
    } else if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) {
      event.vkCode = static_cast<std::uint32_t>(c);
    } else if (c == ' ') {
      event.vkCode = platform::VK_SPACE;
    } else if (c == ';') {
      event.vkCode = platform::VK_OEM_1;
    } else if (c == '.') {
      event.vkCode = platform::VK_OEM_PERIOD;
    } else if (c == '-') {
      event.vkCode = platform::VK_OEM_MINUS;
    } else if (c == '\b') {
      event.vkCode = platform::VK_BACK;
    } else if (c == '\t') {
      event.vkCode = platform::VK_TAB;
    } else {
      std::abort();
    }
    presses.push_back(event);
  }
  return presses;
}

// The six default shortcuts, 200 triggers, and the dock's own window in front.
void prepare_desktop() {
  static const bool prepared = [] {
    platform::sim::reset();
    (**qd::hotkeys::HOTKEY_TABLE.lock()) =
        qd::hotkeys::configured_hotkeys(qd::lib::default_shortcut_config());
    qd::records::ClipboardLibraryData library;
    for (int i = 0; i < 200; ++i) {
      qd::records::ClipItem clip;
      clip.id = "clip-" + std::to_string(i);
      clip.content = "Texto do snippet número " + std::to_string(i) + ", com algumas linhas.";
      clip.shortcut = ";snip" + std::to_string(i);
      library.clips.push_back(std::move(clip));
    }
    qd::clipboard::rebuild_snippet_table(library);
    const platform::Hwnd own = platform::sim::add_window(
        {.title = u"Quorin Dock", .process_id = platform::GetCurrentProcessId()});
    (void)platform::sim::set_foreground(own);
    qd::lib::HOTKEY_THREAD_ID = 0;
    return true;
  }();
  (void)prepared;
}

void replay(benchmark::State& state, const std::vector<KbdLlHookStruct>& presses) {
  prepare_desktop();
  (**qd::hotkeys::TRIGGER_BUFFER.lock()).clear();
  // Warm up: the first key state query registers this thread with the desktop.
  for (const auto& press : presses) {
    qd::hotkeys::keyboard_hook_proc(0, platform::WM_KEYDOWN,
                                    reinterpret_cast<platform::LParam>(&press));
  }
  std::vector<std::int64_t> nanoseconds;
  nanoseconds.reserve(kSamples);
  std::size_t next = 0;
  const qd::test_support::AllocationCounter allocations;
  for (auto _ : state) {
    const KbdLlHookStruct& press = presses[next];
    next = next + 1 == presses.size() ? 0 : next + 1;
    const auto start = std::chrono::steady_clock::now();
    const auto result = qd::hotkeys::keyboard_hook_proc(0, platform::WM_KEYDOWN,
                                                        reinterpret_cast<platform::LParam>(&press));
    const auto end = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(result);
    if (nanoseconds.size() < kSamples) {
      nanoseconds.push_back(
          std::chrono::duration_cast<std::chrono::nanoseconds>(end - start).count());
    }
  }
  const long allocated = allocations.count();
  std::sort(nanoseconds.begin(), nanoseconds.end());
  const auto percentile = [&](double p) {
    return static_cast<double>(
        nanoseconds[static_cast<std::size_t>(p * static_cast<double>(nanoseconds.size() - 1))]);
  };
  state.counters["p50_ns"] = percentile(0.50);
  state.counters["p99_ns"] = percentile(0.99);
  state.counters["max_ns"] = static_cast<double>(nanoseconds.back());
  state.counters["allocs_per_key"] =
      static_cast<double>(allocated) / static_cast<double>(state.iterations());
}

void BM_HookProse(benchmark::State& state) {
  replay(state, key_presses("the quick brown fox jumps over the lazy dog. "));
}
BENCHMARK(BM_HookProse)->Iterations(kSamples);

void BM_HookTriggerTyping(benchmark::State& state) {
  replay(state, key_presses(";meeting-notes\b\b\b\bes-2\t;abcdefghijklmnopqrstuvwxyz0123 "));
}
BENCHMARK(BM_HookTriggerTyping)->Iterations(kSamples);

void BM_HookShortcut(benchmark::State& state) {
  prepare_desktop();
  platform::sim::key_down(platform::VK_LCONTROL);
  platform::sim::key_down(platform::VK_LMENU);
  replay(state, key_presses("V"));
  platform::sim::key_up(platform::VK_LMENU);
  platform::sim::key_up(platform::VK_LCONTROL);
}
BENCHMARK(BM_HookShortcut)->Iterations(kSamples);

void BM_HookCompletionMiss(benchmark::State& state) {
  replay(state, key_presses(";nosuchsnippet "));
}
BENCHMARK(BM_HookCompletionMiss)->Iterations(kSamples);

void BM_HookCompletionHit(benchmark::State& state) { replay(state, key_presses(";snip123 ")); }
BENCHMARK(BM_HookCompletionHit)->Iterations(kSamples);

}  // namespace

BENCHMARK_MAIN();
