#include "shell/fronts/browser/forwarding_page.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace qd::shell {
namespace {

namespace fs = std::filesystem;

TEST(ForwardingPage, ForwardsToTheAddressWithNothingThatEndsItsAttribute) {
  const std::string html =
      forwarding_page_html("http://127.0.0.1:9/index.html#window=main&token=a\"><script>b");
  EXPECT_NE(html.find("<meta name=\"referrer\" content=\"no-referrer\">"), std::string::npos);
  EXPECT_NE(html.find("<meta http-equiv=\"refresh\" content=\"0;url=http://127.0.0.1:9/"
                      "index.html#window=main&amp;token=a&quot;>&lt;script>b\">"),
            std::string::npos)
      << html;
  EXPECT_EQ(html.find("<script"), std::string::npos) << html;
}

TEST(ForwardingPage, PagesNotReadYetAreRemovedWhenTheLauncherEnds) {
  const fs::path folder = fs::temp_directory_path() / fs::path(forwarding_page_name("test")).stem();
  fs::create_directories(folder);
  const fs::path first = folder / forwarding_page_name("main");
  const fs::path second = folder / forwarding_page_name("main");
  ASSERT_NE(first, second);
  EXPECT_TRUE(first.filename().string().starts_with("open-main-")) << first;
  {
    ForwardingPages pages;
    for (const fs::path& page : {first, second}) {
      std::ofstream(page) << forwarding_page_html("http://127.0.0.1:9/");
      pages.remove_once_read(page);
    }
    fs::remove(first);  // the browser's own clean-up got there first: no error for it
  }
  EXPECT_FALSE(fs::exists(second));
  fs::remove_all(folder);
}

}  // namespace
}  // namespace qd::shell
