#include "shell/fronts/browser/forwarding_page.h"

#include <fmt/format.h>

#include <chrono>
#include <thread>

#include "shell/fronts/browser/front_options.h"

namespace qd::shell {
namespace {

namespace fs = std::filesystem;

// A browser reads its start page within moments; a page it never read goes after this.
constexpr std::chrono::seconds kReadingTime{15};

std::string html_attribute(std::string_view text) {
  std::string out;
  for (const char c : text) {
    if (c == '&') out += "&amp;";
    else if (c == '"') out += "&quot;";
    else if (c == '<') out += "&lt;";
    else out += c;
  }
  return out;
}

}  // namespace

std::string forwarding_page_name(std::string_view label) {
  return fmt::format("open-{}-{}.html", label, random_token());
}

std::string forwarding_page_html(std::string_view address) {
  return fmt::format(
      "<!doctype html><meta charset=\"utf-8\"><meta name=\"referrer\" content=\"no-referrer\">"
      "<meta http-equiv=\"refresh\" content=\"0;url={}\">\n",
      html_attribute(address));
}

void ForwardingPages::remove_once_read(const fs::path& page) {
  {
    std::lock_guard lock(mutex_);
    pages_.push_back(page);
  }
  std::thread([page] {
    std::this_thread::sleep_for(kReadingTime);
    std::error_code ignored;
    fs::remove(page, ignored);
  }).detach();
}

void ForwardingPages::remove_all() {
  std::lock_guard lock(mutex_);
  std::error_code ignored;
  for (const fs::path& page : pages_) fs::remove(page, ignored);
  pages_.clear();
}

}  // namespace qd::shell
