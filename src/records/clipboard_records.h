#pragma once
// The clipboard library: the history of copied texts (clips) and the collections that group
// them. The records carry any value their kinds allow; ids, references between clips and
// collections and the kinds of clip mean something only to the code that makes and uses them.

#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "records/record.h"

namespace qd::records {

struct ClipItem {
  std::string id;         // "clip-<ms>", "clip-img-<ms>", "clip-default-N"
  std::string content;    // the text; for an image clip, a path of the image file
  std::string clip_type;  // "text", "code", "link", "color", "image"; any text is kept
  bool pinned = false;
  std::string timestamp;                     // a display text, never parsed
  std::optional<bool> is_sensitive;          // absent, false and true are three states
  std::optional<std::string> image_preview;  // "data:image/png;base64,..."
  std::optional<std::string> windows_path;
  std::optional<std::string> wsl_path;
  std::optional<std::string> dimensions;  // "1920x1080", or "PNG"
  std::optional<std::string> ocr_text;
  std::optional<std::string> shortcut;  // snippet name such as ";welcome"
  std::optional<std::string> collection_id;
  friend bool operator==(const ClipItem&, const ClipItem&) = default;
};

struct ClipCollection {
  std::string id;
  std::string name;
  std::string color;
  friend bool operator==(const ClipCollection&, const ClipCollection&) = default;
};

struct ClipboardLibraryData {
  std::vector<ClipItem> clips;  // in display order; never reordered by reading or writing
  std::vector<ClipCollection> collections;
  friend bool operator==(const ClipboardLibraryData&, const ClipboardLibraryData&) = default;
};

template <>
struct Record<ClipItem> {
  static constexpr std::string_view name = "ClipItem";
  static constexpr unsigned operations = op::kWrite | op::kRead;
  static constexpr auto members = std::tuple{
      member<&ClipItem::id>("id"),
      member<&ClipItem::content>("content"),
      member<&ClipItem::clip_type>("clip_type"),
      member<&ClipItem::pinned>("pinned"),
      member<&ClipItem::timestamp>("timestamp"),
      member<&ClipItem::is_sensitive>("is_sensitive"),
      member<&ClipItem::image_preview>("image_preview"),
      member<&ClipItem::windows_path>("windows_path"),
      member<&ClipItem::wsl_path>("wsl_path"),
      member<&ClipItem::dimensions>("dimensions"),
      member<&ClipItem::ocr_text>("ocr_text"),
      member<&ClipItem::shortcut>("shortcut"),
      member<&ClipItem::collection_id>("collection_id"),
  };
};

template <>
struct Record<ClipCollection> {
  static constexpr std::string_view name = "ClipCollection";
  static constexpr unsigned operations = op::kWrite | op::kRead;
  static constexpr auto members = std::tuple{
      member<&ClipCollection::id>("id"),
      member<&ClipCollection::name>("name"),
      member<&ClipCollection::color>("color"),
  };
};

template <>
struct Record<ClipboardLibraryData> {
  static constexpr std::string_view name = "ClipboardLibraryData";
  static constexpr unsigned operations = op::kWrite | op::kRead | op::kCommandArgument;
  static constexpr auto members = std::tuple{
      member<&ClipboardLibraryData::clips>("clips"),
      member<&ClipboardLibraryData::collections>("collections"),
  };
};

}  // namespace qd::records
