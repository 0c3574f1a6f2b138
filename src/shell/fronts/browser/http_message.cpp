#include "shell/fronts/browser/http_message.h"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>

namespace qd::shell {
namespace {

char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool is_token_char(char c) {
  if ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) return true;
  return std::string_view("!#$%&'*+-.^_`|~").find(c) != std::string_view::npos;
}

bool is_token(std::string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), is_token_char);
}

// Visible ASCII, blanks and bytes of UTF-8; never a control character.
bool is_field_value(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte == '\t' || byte >= 0x20;
  }) && text.find('\x7f') == std::string_view::npos;
}

std::string_view trim_blanks(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

// Calls `each` with every trimmed, non-empty element of a comma-separated list.
template <class Each>
void for_each_element(std::string_view list, Each each) {
  while (!list.empty()) {
    const std::size_t comma = list.find(',');
    const std::string_view element = trim_blanks(list.substr(0, comma));
    if (!element.empty()) each(element);
    if (comma == std::string_view::npos) break;
    list.remove_prefix(comma + 1);
  }
}

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  c = lower(c);
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

Unexpected<HttpRefusal> refuse(int status, std::string text) {
  return unexpected(HttpRefusal{status, std::move(text)});
}

}  // namespace

bool equals_ignoring_case(std::string_view a, std::string_view b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return lower(x) == lower(y); });
}

std::string_view HttpRequestHead::path() const {
  const std::string_view whole = target;
  return whole.substr(0, whole.find('?'));
}

std::string_view HttpRequestHead::query() const {
  const std::string_view whole = target;
  const std::size_t mark = whole.find('?');
  return mark == std::string_view::npos ? std::string_view() : whole.substr(mark + 1);
}

const std::string* HttpRequestHead::header(std::string_view name) const {
  for (const HttpHeader& field : headers) {
    if (equals_ignoring_case(field.name, name)) return &field.value;
  }
  return nullptr;
}

Expected<HttpRequestHead, HttpRefusal> parse_request_head(std::string_view text) {
  if (!text.ends_with("\r\n\r\n")) return refuse(400, "incomplete request head");
  text.remove_suffix(2);  // each line keeps its own CRLF
  // An empty line ahead of the request line is tolerated, as HTTP asks of servers.
  while (text.starts_with("\r\n")) text.remove_prefix(2);

  const auto take_line = [&text]() -> std::string_view {
    const std::size_t end = text.find("\r\n");
    const std::string_view line = text.substr(0, end);
    text.remove_prefix(end + 2);
    return line;
  };

  HttpRequestHead head;
  const std::string_view request_line = take_line();
  const std::size_t first_space = request_line.find(' ');
  const std::size_t last_space = request_line.rfind(' ');
  if (first_space == std::string_view::npos || first_space == last_space) {
    return refuse(400, "malformed request line");
  }
  const std::string_view method = request_line.substr(0, first_space);
  const std::string_view target = request_line.substr(first_space + 1, last_space - first_space - 1);
  const std::string_view version = request_line.substr(last_space + 1);
  if (!is_token(method)) return refuse(400, "malformed request line");
  const bool visible = std::all_of(target.begin(), target.end(), [](char c) {
    return static_cast<unsigned char>(c) > 0x20 && static_cast<unsigned char>(c) < 0x7f;
  });
  if (!target.starts_with('/') || !visible) return refuse(400, "malformed request target");
  if (version != "HTTP/1.1" && version != "HTTP/1.0") {
    if (version.starts_with("HTTP/")) return refuse(505, "only HTTP/1.1 is served");
    return refuse(400, "malformed request line");
  }
  head.method = method;
  head.target = target;
  head.keep_alive = version == "HTTP/1.1";

  while (!text.empty()) {
    const std::string_view line = take_line();
    if (line.starts_with(' ') || line.starts_with('\t')) return refuse(400, "folded header field");
    const std::size_t colon = line.find(':');
    if (colon == std::string_view::npos || !is_token(line.substr(0, colon))) {
      return refuse(400, "malformed header field");
    }
    const std::string_view value = trim_blanks(line.substr(colon + 1));
    if (!is_field_value(value)) return refuse(400, "malformed header field");
    if (head.headers.size() == kMaxHeaderFields) return refuse(431, "too many header fields");
    head.headers.push_back({std::string(line.substr(0, colon)), std::string(value)});
  }

  std::optional<std::size_t> length;
  std::size_t hosts = 0;
  for (const HttpHeader& field : head.headers) {
    const std::string_view name = field.name;
    for (const std::string_view single : {"Host", "Origin", "Authorization"}) {
      if (equals_ignoring_case(name, single) && head.header(single) != &field.value) {
        return refuse(400, fmt::format("more than one {} field", single));
      }
    }
    if (equals_ignoring_case(name, "Host")) {
      ++hosts;
    } else if (equals_ignoring_case(name, "Transfer-Encoding")) {
      return refuse(501, "transfer codings are not accepted; send a Content-Length");
    } else if (equals_ignoring_case(name, "Content-Length")) {
      bool valid = true;
      bool huge = false;
      for_each_element(field.value, [&](std::string_view element) {
        std::size_t value = 0;
        const auto [end, error] =
            std::from_chars(element.data(), element.data() + element.size(), value);
        huge = huge || error == std::errc::result_out_of_range;
        if (error != std::errc() || end != element.data() + element.size()) valid = false;
        if (length && *length != value) valid = false;
        length = value;
      });
      if (huge) return refuse(413, "body too large");
      if (!valid || !length) return refuse(400, "malformed Content-Length");
    } else if (equals_ignoring_case(name, "Connection")) {
      for_each_element(field.value, [&](std::string_view option) {
        if (equals_ignoring_case(option, "close")) head.keep_alive = false;
        if (equals_ignoring_case(option, "keep-alive") && version == "HTTP/1.0") head.keep_alive = true;
      });
    } else if (equals_ignoring_case(name, "Expect")) {
      if (!equals_ignoring_case(field.value, "100-continue")) return refuse(417, "unknown expectation");
      head.expects_continue = true;
    }
  }
  if (hosts == 0 && version == "HTTP/1.1") return refuse(400, "no Host field");
  head.content_length = length.value_or(0);
  return head;
}

std::optional<std::string> percent_decode(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') {
      out += text[i];
      continue;
    }
    if (i + 2 >= text.size()) return std::nullopt;
    const int high = hex_value(text[i + 1]);
    const int low = hex_value(text[i + 2]);
    if (high < 0 || low < 0) return std::nullopt;
    out += static_cast<char>(high * 16 + low);
    i += 2;
  }
  return out;
}

std::optional<std::string> query_parameter(std::string_view query, std::string_view name) {
  while (!query.empty()) {
    const std::size_t amp = query.find('&');
    const std::string_view pair = query.substr(0, amp);
    const std::size_t equals = pair.find('=');
    std::string key(pair.substr(0, equals));
    std::replace(key.begin(), key.end(), '+', ' ');
    if (percent_decode(key) == std::optional<std::string>(name)) {
      std::string value(equals == std::string_view::npos ? std::string_view() : pair.substr(equals + 1));
      std::replace(value.begin(), value.end(), '+', ' ');
      return percent_decode(value);
    }
    if (amp == std::string_view::npos) break;
    query.remove_prefix(amp + 1);
  }
  return std::nullopt;
}

bool accepts_encoding(std::string_view accept_encoding, std::string_view coding) {
  std::optional<bool> named;
  std::optional<bool> any;
  for_each_element(accept_encoding, [&](std::string_view element) {
    const std::size_t semicolon = element.find(';');
    const std::string_view name = trim_blanks(element.substr(0, semicolon));
    bool acceptable = true;
    if (semicolon != std::string_view::npos) {
      const std::string_view parameter = trim_blanks(element.substr(semicolon + 1));
      if (parameter.size() >= 2 && lower(parameter[0]) == 'q' && parameter[1] == '=') {
        // q=0, 0.0, 0.00 or 0.000 refuses; any other weight accepts.
        const std::string_view weight = parameter.substr(2);
        acceptable = !(weight.starts_with('0') &&
                       weight.find_first_not_of("0.") == std::string_view::npos);
      }
    }
    if (equals_ignoring_case(name, coding)) named = acceptable;
    if (name == "*") any = acceptable;
  });
  return named.value_or(any.value_or(false));
}

std::string_view reason_phrase(int status) {
  switch (status) {
    case 100: return "Continue";
    case 200: return "OK";
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    case 408: return "Request Timeout";
    case 413: return "Content Too Large";
    case 417: return "Expectation Failed";
    case 431: return "Request Header Fields Too Large";
    case 500: return "Internal Server Error";
    case 501: return "Not Implemented";
    case 503: return "Service Unavailable";
    case 505: return "HTTP Version Not Supported";
    default: return "Unknown";
  }
}

}  // namespace qd::shell
