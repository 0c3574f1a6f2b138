// The web as the simulated desktop's fetching scripts see it: canned answers per URL, set by
// tests; any other URL is fetched for real over HTTPS with libcurl (redirects followed, HTTPS
// only, within the time limit). libcurl is opened at the first real request (curl_library.h).

#include <mutex>

#include "platform/sim/control.h"
#include "platform/sim/curl_library.h"
#include "platform/sim/state.h"

namespace qd::platform::sim {
namespace {

std::size_t append_body(char* data, std::size_t size, std::size_t count, void* body) {
  static_cast<std::string*>(body)->append(data, size * count);
  return size * count;
}

Expected<WebAnswer> real_get(const std::string& url, std::chrono::seconds time_limit,
                             const std::vector<std::pair<std::string, std::string>>& headers) {
  const auto& library = detail::curl_library();
  if (!library) return unexpected(library.error());
  const detail::CurlLibrary& c = *library;
  CURL* curl = c.easy_init();
  if (!curl) return unexpected(std::string("the HTTP client cannot be started"));
  curl_slist* header_list = nullptr;
  for (const auto& [name, value] : headers) {
    header_list = c.slist_append(header_list, (name + ": " + value).c_str());
  }
  WebAnswer answer;
  c.easy_setopt(curl, CURLOPT_URL, url.c_str());
  c.easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "https");
  c.easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "https");
  c.easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
  c.easy_setopt(curl, CURLOPT_MAXREDIRS, 5L);
  c.easy_setopt(curl, CURLOPT_TIMEOUT, static_cast<long>(time_limit.count()));
  c.easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  c.easy_setopt(curl, CURLOPT_HTTPHEADER, header_list);
  c.easy_setopt(curl, CURLOPT_WRITEFUNCTION, append_body);
  c.easy_setopt(curl, CURLOPT_WRITEDATA, &answer.body);
  const CURLcode code = c.easy_perform(curl);
  if (code == CURLE_OK) c.easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &answer.status);
  c.slist_free_all(header_list);
  c.easy_cleanup(curl);
  if (code != CURLE_OK) return unexpected(std::string(c.easy_strerror(code)));
  return answer;
}

}  // namespace

void set_web_answer(std::string url, WebAnswer answer) {
  auto& s = detail::state();
  std::lock_guard lock(s.mutex);
  s.web_answers.insert_or_assign(std::move(url), Expected<WebAnswer>(std::move(answer)));
}

void set_web_failure(std::string url, std::string message) {
  auto& s = detail::state();
  std::lock_guard lock(s.mutex);
  s.web_answers.insert_or_assign(std::move(url),
                                 Expected<WebAnswer>(unexpected(std::move(message))));
}

Expected<WebAnswer> web_get(std::string_view url, std::chrono::seconds time_limit,
                            const std::vector<std::pair<std::string, std::string>>& headers) {
  {
    auto& s = detail::state();
    std::lock_guard lock(s.mutex);
    s.log.web_requests.add(detail::log_text(url));
    if (auto canned = s.web_answers.find(std::string(url)); canned != s.web_answers.end()) {
      return canned->second;
    }
  }
  return real_get(std::string(url), time_limit, headers);
}

}  // namespace qd::platform::sim
