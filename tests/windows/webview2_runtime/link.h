#pragma once
// The double's two ends: the message loop of the thread that created the environment, where
// every completion and event is delivered later (never inside the call that asked for it), and
// the driver, a Node + Playwright process on Linux that shows each web view as a page of
// Chromium. The driver listens on 127.0.0.1:$QD_WEBVIEW2_DOUBLE_PORT; the double connects once
// and both sides write one JSON object per line:
//
//   double -> driver  {"op":"create","view":n,"parent":hwnd,"hosting":"windowed"|"visual"}
//                                                                     a controller was made
//                     {"op":"navigate","view":n,"uri":...}          Navigate
//                     {"op":"post","view":n,"json":...}             PostWebMessageAsJson
//                     {"op":"bounds","view":n,"rect":[l,t,r,b]}, {"op":"visible",...,"value":b},
//                     {"op":"focus","view":n}, {"op":"background",...,"value":argb},
//                     {"op":"setting","view":n,"name":...,"value":b}, {"op":"reload",...},
//                     {"op":"close","view":n}
//                     {"op":"root-visual","view":n,"set":b}         put_RootVisualTarget
//                     {"op":"mouse","view":n,"kind":k,"keys":k,"data":d,"x":x,"y":y}
//                                                                     SendMouseInput
//                     {"op":"reply","id":n,...}                     the answer to a driver ask
//   driver -> double  {"op":"request","id":n,"view":n,"uri":...,"method":...,"context":...}
//                       reply: status, reason, headers (CR LF block), body (base64); no status:
//                       the host left the request without a response
//                     {"op":"navigation-starting","id":n,"view":n,"uri":...,"user":b}  reply: cancel
//                     {"op":"new-window","id":n,"view":n,"uri":...}  reply: handled
//                     {"op":"permission","id":n,"view":n,"uri":...,"kind":k}  reply: state
//                     {"op":"download","id":n,"view":n,"uri":...,"path":...}  reply: cancel
//                     {"op":"message","view":n,"source":...,"json":...}
//                     {"op":"content-loading","view":n}, {"op":"navigation-completed",
//                     "view":n,"success":b,"cancelled":b}, {"op":"process-failed","view":n,"kind":k}
//                       (kind 0, the browser process, ends every view and the environment: as
//                       failed, or ended with "normal":true; "refuse-environment":hresult makes
//                       the next environment creation fail)
//   drag and drop both ways: see drag_drop.cpp

#include <functional>
#include <string>
#include <string_view>

#include "records/json_value.h"

namespace wv2double {

namespace records = qd::records;

// Makes the calling thread the owner (once per process): false when another thread is.
bool own_thread();
bool on_owner_thread();
// Runs the work on the owner's message loop, after the current message.
void later(std::function<void()> work);

// Connects to the driver; the error says why it cannot. Each message the driver sends is handed
// to `dispatch` on the owner's loop.
bool connect_driver(std::function<void(const records::JsonValue&)> dispatch, std::string& error);
void send(const std::string& json);

// A JSON object written field by field.
class Message {
 public:
  explicit Message(std::string_view op);
  Message& add(std::string_view name, std::string_view text);
  Message& add(std::string_view name, const char* text) { return add(name, std::string_view(text)); }
  Message& add(std::string_view name, std::int64_t number);
  Message& add(std::string_view name, bool value);
  Message& raw(std::string_view name, std::string_view json);
  std::string text() const { return text_ + "}"; }
  void send() const { wv2double::send(text()); }

 private:
  std::string text_;
};

std::string base64(std::string_view bytes);

// A field of a driver message; empty, false or 0 when it is missing or of another type.
std::string field_text(const records::JsonValue& message, std::string_view key);
bool field_flag(const records::JsonValue& message, std::string_view key);
std::int64_t field_number(const records::JsonValue& message, std::string_view key);

}  // namespace wv2double
