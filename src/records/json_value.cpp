/*
 * Parses JSON text into a tree, or checks it and records where the members of the outermost object
 * lie. Both go through the same recursive functions, which pull tokens from a TextReader that also
 * holds the error, so a failure travels up as a plain false. Objects in the tree are sorted by key
 * with duplicates merged, which the binary search in find() relies on. Span lists keep text order
 * and duplicates instead, and last_member() settles which one counts.
 */
#include "records/json_value.h"

#include <algorithm>
#include <type_traits>

#include "records/text_reader.h"

namespace qd::records {
namespace {

// The grammar is written once and read two ways: into a JsonValue, which builds the tree, or
// into Unkept, which checks the text and keeps nothing (a request body is checked whole before
// its command runs, and read later by the command itself).
struct Unkept {};

// Declared ahead because arrays and objects recurse into it. The nested calls leave `spans` at its
// null default, so members of inner objects are not recorded.
template <class Out>
bool parse_any(TextReader& reader, Out& out, std::vector<MemberSpan>* spans = nullptr);

template <class Out>
bool parse_array(TextReader& reader, Out& out) {
  constexpr bool kBuild = std::is_same_v<Out, JsonValue>;
  JsonValue::Array elements;
  bool first = true;
  for (;;) {
    const auto step = reader.next_element(first);
    if (step == TextReader::Step::kError) return false;
    if (step == TextReader::Step::kEnd) break;
    if constexpr (kBuild) {
      // The element is parsed in place; `elements` does not grow until that call returns, so the
      // reference stays valid.
      if (!parse_any(reader, elements.emplace_back())) return false;
    } else {
      Unkept element;
      if (!parse_any(reader, element)) return false;
    }
  }
  if constexpr (kBuild) out = JsonValue(std::move(elements));
  return true;
}

// `spans`, when given, receives where each member's value lies in the text.
template <class Out>
bool parse_object(TextReader& reader, Out& out, std::vector<MemberSpan>* spans) {
  constexpr bool kBuild = std::is_same_v<Out, JsonValue>;
  JsonValue::Object members;
  bool first = true;
  for (;;) {
    const auto step = reader.next_key(first);
    if (step == TextReader::Step::kError) return false;
    if (step == TextReader::Step::kEnd) break;
    if constexpr (kBuild) {
      auto& member = members.emplace_back();
      if (!reader.read_string_into(member.key) || !reader.read_colon() ||
          !parse_any(reader, member.value)) {
        return false;
      }
    } else {
      std::string_view key;
      if (!reader.read_key(key)) return false;
      MemberSpan span;
      // The key is copied, so the span does not depend on the text or the reader staying alive.
      if (spans != nullptr) span.key.assign(key);
      if (!reader.read_colon()) return false;
      // Whitespace is skipped before the position is taken, so the span starts on the value
      // itself: in {"a": 12} the offset is 6 and the length 2.
      reader.skip_whitespace();
      span.offset = reader.position();
      Unkept value;
      if (!parse_any(reader, value)) return false;
      if (spans != nullptr) {
        span.length = reader.position() - span.offset;
        spans->push_back(std::move(span));
      }
    }
  }
  if constexpr (kBuild) out = JsonValue(std::move(members));
  return true;
}

// Nesting is bounded by the reader's budget, so the recursion is too.
template <class Out>
bool parse_any(TextReader& reader, Out& out, std::vector<MemberSpan>* spans) {
  constexpr bool kBuild = std::is_same_v<Out, JsonValue>;
  const int c = reader.skip_whitespace();
  switch (c) {
    case -1:
      return reader.fail_at_next(messages::kEofValue);
    case 'n':
      reader.take();
      if constexpr (kBuild) out = JsonValue();
      return reader.read_literal_rest("ull");
    case 't':
      reader.take();
      if constexpr (kBuild) out = JsonValue(true);
      return reader.read_literal_rest("rue");
    case 'f':
      reader.take();
      if constexpr (kBuild) out = JsonValue(false);
      return reader.read_literal_rest("alse");
    case '-':
    case '0':
    case '1':
    case '2':
    case '3':
    case '4':
    case '5':
    case '6':
    case '7':
    case '8':
    case '9': {
      const bool positive = c != '-';
      // read_number() is given the sign as a flag and starts at the first digit, so the minus is
      // taken here.
      if (!positive) reader.take();
      ParsedNumber number;
      if (!reader.read_number(positive, number)) return false;
      if constexpr (kBuild) {
        switch (number.kind) {
          case ParsedNumber::Kind::kUnsigned:
            out = JsonValue::from_unsigned(number.unsigned_value);
            break;
          case ParsedNumber::Kind::kSigned:
            out = JsonValue::from_signed(number.signed_value);
            break;
          case ParsedNumber::Kind::kFloat:
            out = JsonValue::from_float(number.float_value);
            break;
        }
      }
      return true;
    }
    case '"': {
      std::string text;
      if constexpr (kBuild) {
        // read_string_into() starts at the opening quote, while read_string() below starts after
        // it; that is why one branch calls take() and the other does not.
        if (!reader.read_string_into(text)) return false;
        out = JsonValue(std::move(text));
        return true;
      } else {
        // A string without escapes is only looked at; `text` holds a decoded one.
        reader.take();
        std::string_view view;
        return reader.read_string(view, text);
      }
    }
    case '[':
    case '{': {
      if (!reader.enter_nested()) return false;
      reader.take();
      // An array gets no `spans`, so a text whose outermost value is an array yields an empty
      // list.
      const bool ok = c == '[' ? parse_array(reader, out) : parse_object(reader, out, spans);
      // Runs on failure too, so every successful enter_nested() is paired with one leave.
      reader.leave_nested();
      if (!ok) return false;
      return c == '[' ? reader.end_array() : reader.end_object();
    }
    default:
      return reader.fail_at_next(messages::kExpectedValue);
  }
}

}  // namespace

JsonValue::JsonValue(Object members) {
  // The sort must be stable: equal keys have to stay in the order given for the loop below to keep
  // the last. Members b:1, a:2, b:3 sort to a:2, b:1, b:3 and end as a:2, b:3.
  std::stable_sort(members.begin(), members.end(),
                   [](const Member& a, const Member& b) { return a.key < b.key; });
  // Of equal keys, keep the last one given.
  Object unique;
  unique.reserve(members.size());
  for (auto& member : members) {
    // Equal keys are neighbours after the sort, so comparing with the last kept member is enough.
    if (!unique.empty() && unique.back().key == member.key) {
      unique.back().value = std::move(member.value);
    } else {
      unique.push_back(std::move(member));
    }
  }
  data_ = std::move(unique);
}

const JsonValue* JsonValue::find(std::string_view key) const {
  if (!is_object()) return nullptr;
  const auto& members = as_object();
  const auto it = std::lower_bound(members.begin(), members.end(), key,
                                   [](const Member& m, std::string_view k) { return m.key < k; });
  // The search yields the first key not less than the one wanted, which may be a different key.
  if (it == members.end() || it->key != key) return nullptr;
  return &it->value;
}

Expected<JsonValue, ReadError> parse_json_value(std::string_view text) {
  TextReader reader(text);
  JsonValue value;
  // finish() runs once a whole value has been read; a failure of either leaves its error in the
  // reader.
  if (!parse_any(reader, value) || !reader.finish()) return unexpected(reader.take_error());
  return value;
}

Expected<std::vector<MemberSpan>, ReadError> check_json_text(std::string_view text) {
  TextReader reader(text);
  std::vector<MemberSpan> spans;
  Unkept value;
  if (!parse_any(reader, value, &spans) || !reader.finish()) {
    return unexpected(reader.take_error());
  }
  return spans;
}

// Finds the spans again in a text that already passed check_json_text(), stepping over the values
// instead of parsing them. It has no way to report an error: a text that is not an object gives an
// empty list, and a fault ends the scan with the members found so far.
std::vector<MemberSpan> checked_object_members(std::string_view text) {
  TextReader reader(text);
  std::vector<MemberSpan> members;
  if (reader.skip_whitespace() != '{') return members;
  reader.take();
  bool first = true;
  while (reader.next_key(first) == TextReader::Step::kItem) {
    std::string_view key;
    if (!reader.read_key(key) || !reader.read_colon()) break;
    reader.skip_whitespace();
    MemberSpan member{std::string(key), reader.position(), 0};
    if (!reader.skip_value()) break;
    // The length was set to 0 above because the end is known only after the value has been
    // skipped.
    member.length = reader.position() - member.offset;
    members.push_back(std::move(member));
  }
  return members;
}

const MemberSpan* last_member(const std::vector<MemberSpan>& members, std::string_view key) {
  // Searching from the back makes the last of several equal keys win, the same choice the tree
  // makes. The pointer returned is into `members` and lasts as long as that list is unchanged.
  for (auto it = members.rbegin(); it != members.rend(); ++it) {
    if (it->key == key) return &*it;
  }
  return nullptr;
}

}  // namespace qd::records
