#include "manifest/app_manifest.h"

#include <gtest/gtest.h>
#include <pthread.h>

#include <tuple>

#include "manifest/default_icon.h"
#include "platform/sim/control.h"
#include "shell/sized_thread.h"

namespace qd::manifest {
namespace {

TEST(Manifest, IdentityAndTheThreeWindows) {
  const AppManifest manifest = build_app_manifest(AssetTable{});
  EXPECT_EQ(manifest.product_name, "quorin-dock");
  EXPECT_EQ(manifest.version, "0.4.1");
  const SemanticVersion& version = manifest.package_info.version;
  EXPECT_EQ(std::tie(version.major, version.minor, version.patch),
            std::make_tuple(0ull, 4ull, 1ull));  // the same version, in numbers
  EXPECT_EQ(manifest.identifier, "com.quorin.dock");
  EXPECT_EQ(manifest.package_info.description.size(), 67u);
  ASSERT_EQ(manifest.windows.size(), 3u);
  const struct {
    const char* label;
    const char* url;
    bool visible, transparent, decorations;
  } expected[] = {{"main", "index.html", true, true, false},
                  {"settings", "index.html?view=settings", false, false, true},
                  {"clipboard-library", "index.html?view=clipboard-library", false, false, true}};
  for (std::size_t i = 0; i < 3; ++i) {
    const WindowDefinition& w = manifest.windows[i];
    EXPECT_EQ(w.label, expected[i].label);
    EXPECT_EQ(w.url, expected[i].url);
    EXPECT_TRUE(w.create);
    EXPECT_TRUE(w.always_on_top);
    EXPECT_EQ(w.visible, expected[i].visible) << w.label;
    EXPECT_EQ(w.transparent, expected[i].transparent) << w.label;
    EXPECT_EQ(w.decorations, expected[i].decorations) << w.label;
  }
  EXPECT_EQ(manifest.windows[2].title.size(), 45u);  // the em dash is three bytes
  EXPECT_EQ(manifest.windows[1].min_width, 680);
  EXPECT_EQ(manifest.windows[2].min_height, 520);
  EXPECT_EQ(manifest.security.csp.size(), 124u);
  EXPECT_EQ(manifest.allowed_commands.size(), 100u);
}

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

TEST(Manifest, TheIconGroupYieldsEachSize) {
  auto small = read_icon_image(embedded_application_icon(), 16, 16);
  ASSERT_TRUE(small);
  EXPECT_EQ(small->height, 16u);
  auto scaled = read_icon_image(embedded_application_icon(), 40, 40);
  ASSERT_TRUE(scaled);
  EXPECT_EQ(scaled->rgba.size(), 40u * 40u * 4u);
  const std::uint8_t not_an_icon[] = {1, 2, 3, 4, 5, 6, 7};
  EXPECT_FALSE(read_icon_image(not_an_icon, 32, 32));
}

TEST(Manifest, IsBuiltOnAThreadWithAnEightMebibyteStack) {
  std::size_t stack = 0;
  auto manifest = shell::run_on_sized_thread<AppManifest>(
      "manifest-builder", kManifestThreadStackBytes, [&] {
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
