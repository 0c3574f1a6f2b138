// The wait for the WebView2 environment at start, against a loader whose runtime never answers in
// time: a quit that arrives during the wait is a failure (the dock then shows its windows through
// the browser front), and the runtime's answer that comes after the wait is over finds nothing
// of the wait gone.
#include <gtest/gtest.h>

#include "shell/fronts/webview2/ui_thread.h"
#include "shell/fronts/webview2/webview2_host.h"

namespace qd::shell::webview2 {
namespace {

ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler* unanswered = nullptr;

// The program is told to end while the runtime is still making the environment.
HRESULT STDAPICALLTYPE answers_late(PCWSTR, PCWSTR, ICoreWebView2EnvironmentOptions*,
                                    ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler* handler) {
  handler->AddRef();
  unanswered = handler;
  ::PostQuitMessage(0);
  return S_OK;
}

TEST(WebView2Host, AQuitDuringTheStartIsAFailureAndALateAnswerHarmsNothing) {
  auto host = std::make_shared<WebView2Host>(std::make_shared<UiThread>(),
                                             WebView2Loader{answers_late, "double"}, "C:\\perfil");
  const Status started = host->start();
  ASSERT_FALSE(started);
  EXPECT_NE(started.error().find("window thread ended"), std::string::npos) << started.error();
  ASSERT_NE(unanswered, nullptr);
  EXPECT_EQ(unanswered->Invoke(E_ABORT, nullptr), S_OK);
  unanswered->Release();
}

}  // namespace
}  // namespace qd::shell::webview2
