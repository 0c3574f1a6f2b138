#include <gtest/gtest.h>

#include <tuple>

#include "manifest/app_manifest.h"
#include "manifest/default_icon.h"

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

}  // namespace
}  // namespace qd::manifest
