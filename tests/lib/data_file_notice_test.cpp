// A data file that cannot be read is kept aside, and that is said twice: as a warning in the log
// naming the kept file, and once to the window that shows the file's data.
#include <gtest/gtest.h>
#include <spdlog/sinks/ringbuffer_sink.h>
#include <spdlog/spdlog.h>

#include <filesystem>
#include <string>

#include "platform/environment.h"
#include "records/record.h"
#include "running_dock.h"
#include "storage/set_aside_notices.h"

namespace qd::lib {
namespace {

using testing::RunningDock;
using testing::write_file;

class DataFileNotice : public testing::DockTest {};

TEST_F(DataFileNotice, ADamagedFileIsLoggedAndNamedToItsWindowOnce) {
  const struct {
    const char* file;
    const char* load_command;
  } cases[] = {
      {"config.json", "load_config"},
      {"clipboard_library.json", "load_clipboard_library"},
  };
  RunningDock dock;
  for (const auto& [file, load_command] : cases) {
    SCOPED_TRACE(file);
    (void)storage::take_set_aside_notice(file);  // whatever an earlier load left
    const std::string take_args = fmt::format(R"({{"file":"{}"}})", file);
    EXPECT_EQ(dock.call("take_data_file_notice", take_args).body, "null");

    write_file(data_folder() / file, "{ danificado");
    const auto sink = std::make_shared<spdlog::sinks::ringbuffer_sink_mt>(8);
    const auto saved_logger = spdlog::default_logger();
    spdlog::set_default_logger(std::make_shared<spdlog::logger>("test", sink));
    ASSERT_TRUE(dock.call(load_command).ok);
    spdlog::set_default_logger(saved_logger);

    std::filesystem::path kept;
    for (const auto& entry : std::filesystem::directory_iterator(data_folder())) {
      if (entry.path().filename().string().starts_with(std::string(file) + ".corrupt-")) {
        kept = entry.path();
      }
    }
    ASSERT_FALSE(kept.empty());
    const std::string kept_text = platform::path_to_utf8(kept);
    const auto records = sink->last_formatted();
    ASSERT_FALSE(records.empty());
    EXPECT_NE(records.back().find("[warning]"), std::string::npos) << records.back();
    EXPECT_NE(records.back().find("kept aside as " + kept_text), std::string::npos)
        << records.back();

    // Said once: the next window that asks, and a load of the now healthy file, add nothing.
    EXPECT_EQ(dock.call("take_data_file_notice", take_args).body, records::to_json(kept_text));
    EXPECT_EQ(dock.call("take_data_file_notice", take_args).body, "null");
    ASSERT_TRUE(dock.call(load_command).ok);
    EXPECT_EQ(dock.call("take_data_file_notice", take_args).body, "null");
    std::filesystem::remove(kept);
  }
  // The other data file's notice is not this one's.
  write_file(config_path(), "");
  ASSERT_TRUE(dock.call("load_config").ok);
  EXPECT_EQ(dock.call("take_data_file_notice", R"({"file":"clipboard_library.json"})").body,
            "null");
  EXPECT_TRUE(dock.call("take_data_file_notice", R"({"file":"config.json"})").body.find(
                  "config.json.corrupt-") != std::string::npos);
  EXPECT_FALSE(dock.call("take_data_file_notice", "{}").ok);
}

}  // namespace
}  // namespace qd::lib
