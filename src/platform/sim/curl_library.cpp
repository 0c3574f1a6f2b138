#include "platform/sim/curl_library.h"

#include <dlfcn.h>

#include <string>

namespace qd::platform::sim::detail {
namespace {

template <class Function>
bool find(void* library, const char* name, Function& function, std::string& missing) {
  function = reinterpret_cast<Function>(dlsym(library, name));
  if (function == nullptr && missing.empty()) missing = name;
  return function != nullptr;
}

}  // namespace

Expected<CurlLibrary> load_curl_library(const char* file_name) {
  void* library = dlopen(file_name, RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) {
    const char* why = dlerror();
    return unexpected(std::string("the HTTP client library cannot be loaded: ") +
                      (why ? why : file_name));
  }
  CurlLibrary curl{};
  CURLcode (*global_init)(long) = nullptr;
  std::string missing;
  find(library, "curl_global_init", global_init, missing);
  find(library, "curl_easy_init", curl.easy_init, missing);
  find(library, "curl_easy_setopt", curl.easy_setopt, missing);
  find(library, "curl_easy_perform", curl.easy_perform, missing);
  find(library, "curl_easy_getinfo", curl.easy_getinfo, missing);
  find(library, "curl_easy_cleanup", curl.easy_cleanup, missing);
  find(library, "curl_easy_strerror", curl.easy_strerror, missing);
  find(library, "curl_slist_append", curl.slist_append, missing);
  find(library, "curl_slist_free_all", curl.slist_free_all, missing);
  if (!missing.empty()) {
    dlclose(library);
    return unexpected("the HTTP client library " + std::string(file_name) + " lacks " + missing);
  }
  if (global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
    return unexpected(std::string("the HTTP client library cannot be initialised"));
  }
  return curl;  // kept open for the life of the process
}

const Expected<CurlLibrary>& curl_library() {
  static const Expected<CurlLibrary> library = load_curl_library("libcurl.so.4");
  return library;
}

}  // namespace qd::platform::sim::detail
