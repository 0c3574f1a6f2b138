#pragma once
// libcurl for the simulated desktop's real web requests, opened the first time one is made.
// Linked, it would load two dozen libraries (TLS, Kerberos, LDAP, SSH, RTMP...) at every start
// of the dock, for a request that most runs never make. Internal to the sim.

#include <curl/curl.h>

#include "base/expected.h"

namespace qd::platform::sim::detail {

// The few functions of libcurl the sim calls.
struct CurlLibrary {
  CURL* (*easy_init)();
  CURLcode (*easy_setopt)(CURL*, CURLoption, ...);
  CURLcode (*easy_perform)(CURL*);
  CURLcode (*easy_getinfo)(CURL*, CURLINFO, ...);
  void (*easy_cleanup)(CURL*);
  const char* (*easy_strerror)(CURLcode);
  curl_slist* (*slist_append)(curl_slist*, const char*);
  void (*slist_free_all)(curl_slist*);
};

// Opens the library file and finds its functions, or says why it cannot be used.
Expected<CurlLibrary> load_curl_library(const char* file_name);

// libcurl.so.4, opened and initialised on the first call; later calls answer the same.
const Expected<CurlLibrary>& curl_library();

}  // namespace qd::platform::sim::detail
