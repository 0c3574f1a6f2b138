/*
 * Keeps each test's files under root_ and offers two ways to the library file. store() writes
 * through write_clipboard_library, which finds its folder from APPDATA, so SetUp must have run
 * first. stored() parses the file itself without the store's load, so comparing it with what was
 * saved checks the bytes on disk.
 */
#pragma once
// Every clipboard test runs on a fresh simulated desktop with a data folder of its own: APPDATA
// points into a new temporary folder, removed afterwards.

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "clipboard/library_store.h"
#include "platform/sim/control.h"
#include "records/clipboard_records.h"
#include "storage/data_files.h"

namespace qd::clipboard::testing {

class ClipboardTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::sim::reset();
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // The process id keeps test programs running side by side out of each other's folders.
    root_ = std::filesystem::temp_directory_path() /
            ("qd-clipboard-" + std::to_string(::getpid()) + "-" + info->name());
    std::filesystem::remove_all(root_);
    std::filesystem::create_directories(root_);
    ::setenv("APPDATA", root_.c_str(), 1);
  }
  void TearDown() override {
    platform::sim::reset();
    ::unsetenv("APPDATA");
    std::filesystem::remove_all(root_);
  }

  std::filesystem::path data_folder() const { return root_ / "quorin-dock"; }
  std::filesystem::path library_file() const { return data_folder() / "clipboard_library.json"; }

  // A failed ASSERT here ends only this helper; the calling test is marked failed but goes on.
  void store(const records::ClipboardLibraryData& library) {
    ASSERT_TRUE(write_clipboard_library(library));
  }
  // A missing or unreadable file records a failure and yields an empty library.
  records::ClipboardLibraryData stored() const {
    auto text = storage::read_whole_file(library_file());
    EXPECT_TRUE(text) << "no library file";
    if (!text) return {};
    auto library = records::from_json<records::ClipboardLibraryData>(*text);
    EXPECT_TRUE(library) << "the library file does not read";
    return library ? *library : records::ClipboardLibraryData{};
  }

  std::filesystem::path root_;
};

inline records::ClipItem clip(std::string content, bool pinned = false) {
  records::ClipItem item;
  // Clips of equal content share an id: "a" gives "id-a". This must read content before the next
  // line moves it.
  item.id = "id-" + content;
  item.content = std::move(content);
  item.clip_type = "text";
  item.pinned = pinned;
  item.timestamp = "09:05";
  return item;
}

}  // namespace qd::clipboard::testing
