// The keyboard of the simulated desktop: the key scripts of the control API, and the road of
// each key event, as on Windows: the low-level hook chain first (each hook on its installing
// thread), then the key state, then the hot keys, then the foreground window.

#include <algorithm>
#include <cctype>
#include <string>
#include <utility>

#include "platform/constants.h"
#include "platform/sim/ascii.h"
#include "platform/sim/control.h"
#include "platform/sim/keyboard_layout.h"
#include "platform/sim/state.h"
#include "platform/text_encoding.h"

namespace qd::platform::sim {
namespace detail {
namespace {

// The hook calls running on this thread, innermost last, so that CallNextHookEx knows where the
// chain goes on.
struct HookFrame {
  std::vector<HHook> chain;
  std::size_t index;
};
thread_local std::vector<HookFrame> hook_frames;

LResult run_hook_procedure(const std::vector<HHook>& chain, std::size_t index, HookProc proc,
                           int code, WParam wParam, LParam lParam) {
  hook_frames.push_back({chain, index});
  const LResult result = proc(code, wParam, lParam);
  hook_frames.pop_back();
  return result;
}

const Hook* find_hook(const State& s, HHook handle) {
  auto found = std::find_if(s.hooks.begin(), s.hooks.end(),
                            [&](const Hook& h) { return h.handle == handle; });
  return found == s.hooks.end() ? nullptr : &*found;
}

void execute_hook_call(std::unique_lock<std::mutex>& lock, HookCall& call) {
  State& s = state();
  const Hook* hook = find_hook(s, call.chain[call.index]);
  if (!hook) {
    call.skipped = true;
  } else {
    const HookProc proc = hook->proc;
    lock.unlock();
    const LResult result =
        run_hook_procedure(call.chain, call.index, proc, call.code, call.wParam, call.lParam);
    lock.lock();
    call.result = result;
  }
  call.done = true;
  auto waiter = s.threads.find(call.waiter);
  if (waiter != s.threads.end()) waiter->second->wake.notify_all();
}

}  // namespace

void wait_serving_hooks(std::unique_lock<std::mutex>& lock, ThreadState& self,
                        const std::function<bool()>& ready) {
  while (true) {
    if (!self.hook_calls.empty()) {
      auto call = self.hook_calls.front();
      self.hook_calls.pop_front();
      self.waiting_for_message = false;  // busy until the hook procedure has answered
      execute_hook_call(lock, *call);
      continue;
    }
    if (ready()) return;
    self.wake.wait(lock);
  }
}

LResult call_hook_chain(const std::vector<HHook>& chain, std::size_t from, int code, WParam wParam,
                        LParam lParam) {
  State& s = state();
  std::unique_lock lock(s.mutex);
  ThreadState& self = current_thread_state(lock);
  for (std::size_t i = from; i < chain.size(); ++i) {
    const Hook* hook = find_hook(s, chain[i]);
    if (!hook) continue;  // removed since the event started
    if (hook->thread_id == self.id) {
      const HookProc proc = hook->proc;
      lock.unlock();
      return run_hook_procedure(chain, i, proc, code, wParam, lParam);
    }
    auto owner = s.threads.find(hook->thread_id);
    if (owner == s.threads.end()) continue;
    auto call = std::make_shared<HookCall>();
    call->chain = chain;
    call->index = i;
    call->code = code;
    call->wParam = wParam;
    call->lParam = lParam;
    call->waiter = self.id;
    owner->second->hook_calls.push_back(call);
    owner->second->wake.notify_all();
    wait_serving_hooks(lock, self, [&] { return call->done; });
    if (call->skipped) continue;
    return call->result;
  }
  return 0;
}

// CallNextHookEx: the rest of the chain of the hook call running on this thread.
LResult call_next_hook(int code, WParam wParam, LParam lParam) {
  if (hook_frames.empty()) return 0;
  const HookFrame frame = hook_frames.back();
  return call_hook_chain(frame.chain, frame.index + 1, code, wParam, lParam);
}

namespace {

struct KeyEvent {
  std::uint32_t vk = 0;
  bool up = false;
  bool injected = false;
  char32_t character = 0;
  std::uint64_t extra_info = 0;
};

std::uint32_t generic_of(std::uint32_t vk) {
  switch (vk) {
    case VK_LCONTROL:
    case VK_RCONTROL:
      return VK_CONTROL;
    case VK_LMENU:
    case VK_RMENU:
      return VK_MENU;
    case VK_LSHIFT:
    case VK_RSHIFT:
      return VK_SHIFT;
    default:
      return 0;
  }
}

bool is_down(const State& s, std::uint32_t vk) { return s.keys_down[vk & 0xFF]; }

std::uint32_t modifier_flags(const State& s) {
  std::uint32_t mods = 0;
  if (is_down(s, VK_MENU)) mods |= MOD_ALT;
  if (is_down(s, VK_CONTROL)) mods |= MOD_CONTROL;
  if (is_down(s, VK_SHIFT)) mods |= MOD_SHIFT;
  if (is_down(s, VK_LWIN) || is_down(s, VK_RWIN)) mods |= MOD_WIN;
  return mods;
}

void set_key_state(State& s, std::uint32_t vk, bool down) {
  s.keys_down[vk & 0xFF] = down;
  if (const std::uint32_t generic = generic_of(vk)) {
    const std::uint32_t left = generic == VK_CONTROL ? VK_LCONTROL
                               : generic == VK_MENU  ? VK_LMENU
                                                     : VK_LSHIFT;
    s.keys_down[generic] = s.keys_down[left] || s.keys_down[left + 1];
  }
}

void pop_code_point(std::string& text) {
  while (!text.empty()) {
    const auto byte = static_cast<unsigned char>(text.back());
    text.pop_back();
    if ((byte & 0xC0) != 0x80) break;
  }
}

// What the foreground window's edit field does with a key press that reached it.
void deliver_to_window(State& s, const KeyEvent& event) {
  SimWindow* w = find_window(s, s.foreground);
  if (!w) return;
  const std::uint32_t mods = modifier_flags(s);
  if (event.vk == VK_PACKET) {
    const auto unit = static_cast<char16_t>(event.character);
    if (unit >= 0xD800 && unit <= 0xDBFF) {
      w->pending_high_surrogate = unit;
      return;
    }
    std::u16string text;
    if (w->pending_high_surrogate) text += std::exchange(w->pending_high_surrogate, u'\0');
    text += unit;
    w->typed_text += utf8_from_utf16(text);
    return;
  }
  if (mods == MOD_CONTROL && event.vk == 'V') {
    if (s.clipboard_text) w->typed_text += *s.clipboard_text;
    return;
  }
  if (mods & (MOD_CONTROL | MOD_ALT | MOD_WIN)) return;
  if (event.vk == VK_BACK) {
    pop_code_point(w->typed_text);
    return;
  }
  char32_t c = character_of_key(event.vk, (mods & MOD_SHIFT) != 0);
  if (c == U'\r') c = U'\n';
  if (c == U'\n' || c == U'\t' || c >= 0x20) {
    w->typed_text += utf8_from_utf16(std::u16string(1, static_cast<char16_t>(c)));
  }
}

// Key events travel one at a time, as through Windows' input queue: an event waits until the
// one before it has reached its window, serving its thread's hook calls meanwhile. An event
// sent from inside a hook procedure goes at once, as it cannot wait for the event that called it.
class InputTurn {
 public:
  InputTurn() : taken_(hook_frames.empty()) {
    if (!taken_) return;
    State& s = state();
    std::unique_lock lock(s.mutex);
    ThreadState& self = current_thread_state(lock);
    wait_serving_hooks(lock, self, [&] { return !s.input_busy; });
    s.input_busy = true;
  }
  InputTurn(const InputTurn&) = delete;
  InputTurn& operator=(const InputTurn&) = delete;
  ~InputTurn() {
    if (!taken_) return;
    State& s = state();
    std::lock_guard lock(s.mutex);
    s.input_busy = false;
    for (auto& [id, thread] : s.threads) thread->wake.notify_all();
  }

 private:
  bool taken_;
};

// One event's road, once it has the input's turn.
void process_key_event_in_turn(const KeyEvent& event) {
  State& s = state();
  std::vector<HHook> chain;
  KbdLlHookStruct record;
  WParam message = 0;
  {
    std::unique_lock lock(s.mutex);
    current_thread_state(lock);
    const bool ctrl = is_down(s, VK_CONTROL);
    const bool is_alt_key = generic_of(event.vk) == VK_MENU || event.vk == VK_MENU;
    const bool alt = is_down(s, VK_MENU) || (is_alt_key && !event.up);
    const bool system_key = alt && !ctrl;
    message = event.up ? (system_key ? WM_SYSKEYUP : WM_KEYUP)
                       : (system_key ? WM_SYSKEYDOWN : WM_KEYDOWN);
    record.vkCode = event.vk;
    record.scanCode = event.vk == VK_PACKET ? static_cast<std::uint32_t>(event.character) : 0;
    record.flags = (event.up ? LLKHF_UP : 0) | (event.injected ? LLKHF_INJECTED : 0) |
                   (alt && !event.up ? LLKHF_ALTDOWN : 0);
    record.time = tick_count(s);
    record.dwExtraInfo = event.extra_info;
    for (const Hook& hook : s.hooks) chain.push_back(hook.handle);
  }
  if (!chain.empty()) {
    const LResult result =
        call_hook_chain(chain, 0, HC_ACTION, message, reinterpret_cast<LParam>(&record));
    if (result != 0) return;  // a hook swallowed the event
  }

  std::unique_lock lock(s.mutex);
  const bool repeat = is_down(s, event.vk);
  if (event.vk != VK_PACKET) set_key_state(s, event.vk, !event.up);
  if (event.up) return;

  const std::uint32_t mods = modifier_flags(s);
  for (const HotKey& key : s.hot_keys) {
    if (key.vk != event.vk || (key.modifiers & 0x0F) != mods) continue;
    if (!(repeat && (key.modifiers & MOD_NOREPEAT))) {
      Msg msg;
      msg.message = WM_HOTKEY;
      msg.wParam = static_cast<WParam>(key.id);
      msg.lParam = static_cast<LParam>((event.vk << 16) | mods);
      msg.time = tick_count(s);
      post_to_thread_locked(s, key.thread_id, msg);
    }
    return;  // a hot key never reaches the window
  }
  deliver_to_window(s, event);
}

void process_key_event(const KeyEvent& event) {
  const InputTurn turn;
  process_key_event_in_turn(event);
}

void press(const KeyStroke& stroke, bool injected) {
  for (std::uint32_t modifier : stroke.modifiers) process_key_event({modifier, false, injected, 0});
  process_key_event({stroke.vk, false, injected, stroke.character});
  process_key_event({stroke.vk, true, injected, stroke.character});
  for (auto m = stroke.modifiers.rbegin(); m != stroke.modifiers.rend(); ++m) {
    process_key_event({*m, true, injected, 0});
  }
}

std::optional<std::uint32_t> named_key(const std::string& name) {
  static const std::map<std::string, std::uint32_t> kNames{
      {"space", VK_SPACE},  {"enter", VK_RETURN},  {"return", VK_RETURN},    {"tab", VK_TAB},
      {"esc", VK_ESCAPE},   {"escape", VK_ESCAPE}, {"backspace", VK_BACK},   {"bs", VK_BACK},
      {"bksp", VK_BACK},    {"delete", VK_DELETE}, {"del", VK_DELETE},       {"home", VK_HOME},
      {"end", VK_END},      {"left", VK_LEFT},     {"right", VK_RIGHT},      {"up", VK_UP},
      {"down", VK_DOWN},    {"ctrl", VK_LCONTROL}, {"control", VK_LCONTROL}, {"alt", VK_LMENU},
      {"shift", VK_LSHIFT}, {"win", VK_LWIN}};
  if (auto found = kNames.find(name); found != kNames.end()) return found->second;
  if (name.size() >= 2 && name[0] == 'f' && std::all_of(name.begin() + 1, name.end(), ::isdigit)) {
    const int n = std::stoi(name.substr(1));
    if (n >= 1 && n <= 24) return VK_F1 + static_cast<std::uint32_t>(n - 1);
  }
  return std::nullopt;
}

bool is_modifier(std::uint32_t vk) {
  return vk == VK_LCONTROL || vk == VK_LMENU || vk == VK_LSHIFT || vk == VK_LWIN;
}

// A stroke that types one character: its key on the US layout, or VK_PACKET.
std::vector<KeyStroke> strokes_for_text(std::string_view text) {
  std::vector<KeyStroke> strokes;
  for (char16_t unit : utf16_from_utf8(text)) {
    if (auto key = key_for_character(unit)) {
      KeyStroke stroke;
      if (key->shift) stroke.modifiers.push_back(VK_LSHIFT);
      stroke.vk = key->vk;
      strokes.push_back(stroke);
    } else {
      strokes.push_back({{}, VK_PACKET, unit});
    }
  }
  return strokes;
}

}  // namespace
}  // namespace detail

using namespace detail;

Expected<std::vector<KeyStroke>> parse_key_script(std::string_view script) {
  std::vector<KeyStroke> strokes;
  std::size_t i = 0;
  while (i < script.size()) {
    if (script[i] != '{') {
      const std::size_t next = script.find('{', i);
      const std::size_t end = next == std::string_view::npos ? script.size() : next;
      auto typed = strokes_for_text(script.substr(i, end - i));
      strokes.insert(strokes.end(), typed.begin(), typed.end());
      i = end;
      continue;
    }
    if (i + 1 < script.size() && script[i + 1] == '{') {
      auto typed = strokes_for_text("{");
      strokes.insert(strokes.end(), typed.begin(), typed.end());
      i += 2;
      continue;
    }
    // "{...}", split at "+" (a "+" right after another "+" or the brace is the key itself).
    const std::size_t close = script.find('}', i + 2);
    if (close == std::string_view::npos)
      return unexpected("unclosed key token in: " + std::string(script));
    const std::string_view token = script.substr(i + 1, close - i - 1);
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (std::size_t j = 0; j <= token.size(); ++j) {
      if (j == token.size() || (token[j] == '+' && j > start)) {
        parts.emplace_back(token.substr(start, j - start));
        start = j + 1;
      }
    }
    KeyStroke stroke;
    for (std::size_t p = 0; p < parts.size(); ++p) {
      const std::string name = lower_ascii(parts[p]);
      std::optional<std::uint32_t> vk = named_key(name);
      bool needs_shift = false;
      if (!vk && utf16_from_utf8(parts[p]).size() == 1) {
        // A letter names its key in either case; other characters bring Shift when they need it.
        char16_t c = utf16_from_utf8(parts[p])[0];
        if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c + 0x20);
        if (auto key = key_for_character(c)) {
          vk = key->vk;
          needs_shift = key->shift;
        }
      }
      if (!vk) return unexpected("unknown key name \"" + parts[p] + "\"");
      const bool last = p + 1 == parts.size();
      if (!last) {
        if (!is_modifier(*vk)) return unexpected("\"" + parts[p] + "\" is not a modifier");
        stroke.modifiers.push_back(*vk);
      } else {
        if (needs_shift && std::find(stroke.modifiers.begin(), stroke.modifiers.end(), VK_LSHIFT) ==
                               stroke.modifiers.end()) {
          stroke.modifiers.push_back(VK_LSHIFT);
        }
        stroke.vk = *vk;
      }
    }
    strokes.push_back(stroke);
    i = close + 1;
  }
  return strokes;
}

Expected<std::vector<KeyStroke>> parse_send_keys(std::string_view keys) {
  std::vector<KeyStroke> strokes;
  std::vector<std::uint32_t> pending;  // modifiers for the next key
  const auto add = [&](KeyStroke stroke) {
    for (std::uint32_t m : pending) {
      if (std::find(stroke.modifiers.begin(), stroke.modifiers.end(), m) ==
          stroke.modifiers.end()) {
        stroke.modifiers.insert(stroke.modifiers.begin(), m);
      }
    }
    pending.clear();
    strokes.push_back(stroke);
  };
  std::size_t i = 0;
  while (i < keys.size()) {
    const char c = keys[i];
    if (c == '^' || c == '+' || c == '%') {
      pending.push_back(c == '^' ? VK_LCONTROL : c == '+' ? VK_LSHIFT : VK_LMENU);
      ++i;
    } else if (c == '~') {
      add({{}, VK_RETURN, 0});
      ++i;
    } else if (c == '{') {
      // "{}}" names the closing brace itself.
      const std::size_t close = keys.find('}', i + 2);
      if (close == std::string_view::npos)
        return unexpected("unclosed key in: " + std::string(keys));
      std::string name(keys.substr(i + 1, close - i - 1));
      int count = 1;
      if (const auto space = name.rfind(' '); space != std::string::npos && space > 0) {
        count = std::atoi(name.c_str() + space + 1);
        name.resize(space);
      }
      std::vector<KeyStroke> one;
      if (auto vk = named_key(lower_ascii(name))) {
        one.push_back({{}, *vk, 0});
      } else if (utf16_from_utf8(name).size() == 1) {
        one = strokes_for_text(name);
      } else {
        return unexpected("unknown key name \"" + name + "\"");
      }
      for (int n = 0; n < count; ++n) add(one.front());
      pending.clear();
      i = close + 1;
    } else {
      std::size_t length = 1;
      while (i + length < keys.size() &&
             (static_cast<unsigned char>(keys[i + length]) & 0xC0) == 0x80) {
        ++length;
      }
      for (const KeyStroke& stroke : strokes_for_text(keys.substr(i, length))) add(stroke);
      i += length;
    }
  }
  return strokes;
}

Status type_keys(std::string_view script) {
  auto strokes = parse_key_script(script);
  if (!strokes) return unexpected(std::move(strokes).error());
  for (const KeyStroke& stroke : *strokes) press(stroke, false);
  return {};
}

Status send_injected_keys(std::string_view send_keys_notation) {
  auto strokes = parse_send_keys(send_keys_notation);
  if (!strokes) return unexpected(std::move(strokes).error());
  for (const KeyStroke& stroke : *strokes) press(stroke, true);
  return {};
}

void key_down(std::uint32_t vk) { process_key_event({vk, false, false, 0}); }
void key_up(std::uint32_t vk) { process_key_event({vk, true, false, 0}); }

}  // namespace qd::platform::sim

namespace qd::platform {

// The events go in one turn of the input, so that no key of the user comes between them.
std::uint32_t SendInput(std::uint32_t count, const KeyboardInput* inputs) {
  const sim::detail::InputTurn turn;
  for (std::uint32_t i = 0; i < count; ++i) {
    const KeyboardInput& input = inputs[i];
    sim::detail::process_key_event_in_turn({input.wVk, (input.dwFlags & KEYEVENTF_KEYUP) != 0, true,
                                            input.wVk == VK_PACKET ? input.wScan : 0u,
                                            input.dwExtraInfo});
  }
  return count;
}

}  // namespace qd::platform
