#include "shell/fronts/browser/browser_front.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "shell/app.h"
#include "memory_desktop.h"

namespace qd::shell {
namespace {

// An exit asked for at once, while the server is only starting, still ends the run.
TEST(BrowserFront, AnImmediateExitEndsTheRun) {
  for (int attempt = 0; attempt < 20; ++attempt) {
    FrontOptions options;
    options.headless = true;
    options.token = "secret";
    auto app = AppBuilder()
                   .setup([](const AppHandle& handle) {
                     handle.exit(4);
                     return Status{};
                   })
                   .build(manifest::build_app_manifest({}), std::make_shared<MemoryDesktop>(),
                          std::make_unique<BrowserFront>(options, nullptr));
    ASSERT_TRUE(app);
    EXPECT_EQ(app->run(), 4);
  }
}

}  // namespace
}  // namespace qd::shell
