// The manifest where it meets the platform: the default window icon from the executable's icon
// resource (served by the simulated desktop) and the stack of the thread it is built on (read
// back through glibc). The rest of the manifest's tests run on every build.

#include <gtest/gtest.h>
#include <pthread.h>

#include "manifest/app_manifest.h"
#include "manifest/default_icon.h"
#include "platform/sim/control.h"
#include "shell/sized_thread.h"

namespace qd::manifest {
namespace {

TEST(Manifest, TheDefaultIconIsTheExecutablesIconResourceWhenThereIsOne) {
  platform::sim::reset();
  EXPECT_FALSE(build_app_manifest(AssetTable{}).default_window_icon.has_value());

  auto icon = read_icon_image(embedded_application_icon(), 32, 32);
  ASSERT_TRUE(icon);
  platform::sim::set_application_icon(platform::RgbaImage{icon->width, icon->height, icon->rgba});
  const AppManifest manifest = build_app_manifest(AssetTable{});
  ASSERT_TRUE(manifest.default_window_icon.has_value());
  EXPECT_EQ(manifest.default_window_icon->width, 32u);
  EXPECT_EQ(manifest.default_window_icon->rgba, icon->rgba);
  platform::sim::reset();
}

TEST(Manifest, IsBuiltOnAThreadWithAnEightMebibyteStack) {
  std::size_t stack = 0;
  auto manifest =
      shell::run_on_sized_thread<AppManifest>("manifest-builder", kManifestThreadStackBytes, [&] {
        pthread_attr_t attributes;
        pthread_getattr_np(pthread_self(), &attributes);
        pthread_attr_getstacksize(&attributes, &stack);
        pthread_attr_destroy(&attributes);
        return run_manifest_thread(AssetTable{});
      });
  ASSERT_TRUE(manifest);
  EXPECT_EQ(manifest->windows.size(), 3u);
  EXPECT_GE(stack, kManifestThreadStackBytes);

  auto failed = shell::run_on_sized_thread<int>("failing", kManifestThreadStackBytes,
                                                []() -> int { throw std::runtime_error("boom"); });
  ASSERT_FALSE(failed);
  EXPECT_EQ(failed.error(), "the thread `failing` failed: boom");
}

}  // namespace
}  // namespace qd::manifest
