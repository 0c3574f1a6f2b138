#pragma once
// HTTP/1.1 as the loopback server speaks it: the head of a request, read whole before any byte
// of its body, and the head of an answer.
//
// A head is refused (with the status to answer) when it is not HTTP/1.0 or 1.1 in origin form,
// when a field line is malformed or folded, when it names a transfer coding (bodies come with a
// Content-Length only), when Content-Length values disagree, and when Host, Origin or
// Authorization appears more than once: two Host fields would let one check read the first and
// another part of the path trust the second.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/expected.h"

namespace qd::shell {

struct HttpHeader {
  std::string name;
  std::string value;
};

struct HttpRequestHead {
  std::string method;
  std::string target;  // as sent: the path and the query, percent escapes kept
  std::vector<HttpHeader> headers;
  std::size_t content_length = 0;
  bool keep_alive = true;
  bool expects_continue = false;  // Expect: 100-continue

  std::string_view path() const;   // the target before "?"
  std::string_view query() const;  // the target after "?", empty when none
  // The value of the first field of that name (ASCII case ignored); null when there is none.
  const std::string* header(std::string_view name) const;
};

// The status a head is refused with, and a short text saying why.
struct HttpRefusal {
  int status = 400;
  std::string text;
};

// More field lines than this are refused with 431.
inline constexpr std::size_t kMaxHeaderFields = 100;

// Reads a request head: the request line and the field lines, each ended by CRLF, then the empty
// line (`text` ends with "\r\n\r\n").
Expected<HttpRequestHead, HttpRefusal> parse_request_head(std::string_view text);

// Percent escapes decoded; none when an escape is malformed.
std::optional<std::string> percent_decode(std::string_view text);
// The value of a query parameter ("+" and percent escapes decoded); none when it is absent.
std::optional<std::string> query_parameter(std::string_view query, std::string_view name);
// Whether an Accept-Encoding value accepts a content coding (a q-value of 0 refuses it).
bool accepts_encoding(std::string_view accept_encoding, std::string_view coding);

bool equals_ignoring_case(std::string_view a, std::string_view b);
std::string_view reason_phrase(int status);

}  // namespace qd::shell
