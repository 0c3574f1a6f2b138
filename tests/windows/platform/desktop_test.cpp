// The screen as the dock places itself on it: monitors and their work areas, system metrics, the
// cursor, app bars, and icons of programs and of the executable itself.

#include <algorithm>
#include <fstream>

#include "wine_fixture.h"

namespace qd::platform {
namespace {

Rect screen_rect() { return {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)}; }

bool inside(const Rect& inner, const Rect& outer) {
  return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
         inner.bottom <= outer.bottom;
}

TEST(Monitors, ThePrimaryMonitorIsTheScreenOfTheSystemMetrics) {
  const auto monitors = list_monitors();
  ASSERT_TRUE(monitors) << monitors.error();
  ASSERT_FALSE(monitors->empty());
  EXPECT_EQ(std::count_if(monitors->begin(), monitors->end(),
                          [](const MonitorInfo& m) { return m.primary; }),
            1);
  const auto primary = primary_monitor();
  ASSERT_TRUE(primary);
  EXPECT_TRUE(primary->primary);
  EXPECT_EQ(primary->bounds, screen_rect());
  EXPECT_GT(primary->bounds.width(), 0);
  EXPECT_TRUE(inside(primary->work_area, primary->bounds));
  EXPECT_EQ(primary->scale_factor, 1.0);  // 96 dots per inch
  ASSERT_TRUE(primary->device_name);
  EXPECT_EQ(primary->device_name->rfind("\\\\.\\DISPLAY", 0), 0u) << *primary->device_name;
}

TEST(Monitors, AWindowIsOnTheMonitorThatHoldsIt) {
  wine_test::TestWindow on_screen(L"na tela");
  const auto monitor = monitor_from_window(on_screen.handle());
  ASSERT_TRUE(monitor);
  EXPECT_EQ(monitor->bounds, primary_monitor()->bounds);
  EXPECT_FALSE(monitor_from_window(0));

  const auto cursor = cursor_position();
  ASSERT_TRUE(cursor) << cursor.error();
  EXPECT_TRUE(inside({cursor->x, cursor->y, cursor->x, cursor->y}, screen_rect()));
}

TEST(SystemMetrics, IconSizeIsTheStandardOne) {
  EXPECT_EQ(GetSystemMetrics(SM_CXICON), 32);
  EXPECT_EQ(GetSystemMetrics(SM_CYICON), 32);
}

// ABM_NEW, ABM_SETPOS and ABM_REMOVE as the dock sends them for a bar on the top edge.
TEST(AppBars, ABarOnTheTopEdgeTakesItsBandOutOfTheWorkArea) {
  wine_test::TestWindow bar(L"barra");
  AppBarData data;
  data.hWnd = bar.handle();
  data.uEdge = ABE_TOP;
  EXPECT_EQ(SHAppBarMessage(ABM_NEW, &data), 1u);
  data.rc = {0, 0, GetSystemMetrics(SM_CXSCREEN), 48};
  EXPECT_EQ(SHAppBarMessage(ABM_SETPOS, &data), 1u);
  EXPECT_EQ(data.rc.top, 0);
  wine_test::pump_messages(std::chrono::milliseconds(100));
  const Rect reserved = primary_monitor()->work_area;
  EXPECT_EQ(SHAppBarMessage(ABM_REMOVE, &data), 1u);
  wine_test::pump_messages(std::chrono::milliseconds(100));
  EXPECT_EQ(primary_monitor()->work_area.top, 0);

  if (reserved.top == 0) {
    QD_SKIP_UNDER_WINE(
        "SHAppBarMessage accepts ABM_NEW and ABM_SETPOS but leaves the work "
        "area whole");
  }
  EXPECT_EQ(reserved.top, 48);
}

TEST(Icons, AProgramsIconIsExtractedAndReleased) {
  // Large and small icon of the first group; the dock's probe asks for exactly this.
  HIcon large = 0, small = 0;
  const std::uint32_t extracted = ExtractIconExW(u"C:\\windows\\notepad.exe", 0, &large, &small, 1);
  EXPECT_GE(extracted, 1u);
  EXPECT_NE(large, 0);
  EXPECT_NE(small, 0);
  EXPECT_TRUE(DestroyIcon(large));
  EXPECT_TRUE(DestroyIcon(small));
  EXPECT_FALSE(DestroyIcon(large));

  EXPECT_GT(ExtractIconExW(u"C:\\windows\\system32\\shell32.dll", -1, nullptr, nullptr, 0), 1u);
}

TEST(Icons, AMissingFileOrOneWithoutIconsGivesNone) {
  const auto text = wine_test::scratch_folder() / "notas.txt";
  std::ofstream(text) << "sem ícone";
  for (const std::u16string& file : {text.u16string(), std::u16string(u"C:\\nada\\nada.exe")}) {
    HIcon large = 0, small = 0;
    const std::uint32_t extracted = ExtractIconExW(file.c_str(), 0, &large, &small, 1);
    // 0, or all ones for a missing file; Wine also leaves other values in the handles.
    EXPECT_TRUE(extracted == 0 || extracted == 0xFFFFFFFFu) << extracted;
    EXPECT_EQ(large, 0);
    EXPECT_EQ(small, 0);
  }
}

// The test program carries the dock's icon as resource 32512, as the dock does.
TEST(Icons, TheApplicationIconIsReadAsRgbaAtTheAskedSize) {
  for (int size : {16, 32, 48}) {
    const auto icon = load_application_icon(size, size);
    ASSERT_TRUE(icon) << icon.error();
    EXPECT_EQ(icon->width, static_cast<std::uint32_t>(size));
    EXPECT_EQ(icon->rgba.size(), static_cast<std::size_t>(size * size * 4));
    std::size_t opaque = 0;
    for (std::size_t alpha = 3; alpha < icon->rgba.size(); alpha += 4)
      opaque += icon->rgba[alpha] == 255;
    EXPECT_GT(opaque, icon->rgba.size() / 16) << "an icon of almost nothing at " << size;
  }
}

}  // namespace
}  // namespace qd::platform
