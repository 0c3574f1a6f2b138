// A data file that cannot be read is kept aside, and that is said twice: as a warning in the log
// naming the kept file, and once to the window that shows the file's data.
#include <gtest/gtest.h>
#include <spdlog/sinks/ringbuffer_sink.h>
#include <spdlog/spdlog.h>

#include <filesystem>
#include <string>

#include "platform/environment.h"
#include "platform/sim/control.h"
#include "records/record.h"
#include "running_dock.h"
#include "storage/set_aside_notices.h"

namespace qd::lib {
namespace {

using testing::read_file;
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
  EXPECT_TRUE(dock.call("take_data_file_notice", R"({"file":"config.json"})")
                  .body.find("config.json.corrupt-") != std::string::npos);
  EXPECT_FALSE(dock.call("take_data_file_notice", "{}").ok);
}

// A file that another program holds when the dock starts is not damaged: its window can ask
// whether the dock runs on the defaults for it, nothing is written over it meanwhile, and once it
// is let go every window hears of it through the file's event and loads the user's own data.
TEST_F(DataFileNotice, AHeldFileIsToldToItsWindowAndComesBackToEveryWindowOnceLetGo) {
  const struct {
    const char* file;
    const char* load;
    const char* save;
    const char* event;
    const char* users;  // the user's own file, which names "Usuária"
  } cases[] = {
      {"config.json", "load_config",
       R"({"config":{"theme":"glass","auto_hide":false,"bar_position":"top","workspaces":[]}})",
       "config-updated",
       R"({"theme":"neon","auto_hide":false,"bar_position":"top","workspaces":[],)"
       R"("github_username":"Usuária"})"},
      {"clipboard_library.json", "load_clipboard_library",
       R"({"data":{"clips":[],"collections":[]}})", "clipboard-library-updated",
       R"({"clips":[],"collections":[{"id":"col-1","name":"Usuária","color":"#000000"}]})"},
  };
  for (const auto& c : cases) {
    write_file(data_folder() / c.file, c.users);
    platform::sim::hold_file(data_folder() / c.file, true);
  }
  RunningDock dock({.run_setup = true});
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    auto event = dock.listen(c.event);
    const std::string held_args = fmt::format(R"({{"file":"{}"}})", c.file);
    EXPECT_EQ(dock.call("check_data_file_held", held_args).body, "true");
    EXPECT_EQ(dock.call(c.load).body.find("Usuária"), std::string::npos);
    const shell::Answer save = dock.call(
        c.load == std::string("load_config") ? "save_config" : "save_clipboard_library", c.save);
    EXPECT_FALSE(save.ok);
    EXPECT_NE(save.body.find("o arquivo está aberto em outro programa"), std::string::npos)
        << save.body;
    EXPECT_EQ(read_file(data_folder() / c.file), c.users);

    platform::sim::hold_file(data_folder() / c.file, false);
    auto back = event->next(std::chrono::seconds(10));
    ASSERT_TRUE(back && *back);
    EXPECT_NE((*back)->payload_text().find("Usuária"), std::string::npos)
        << (*back)->payload_text();
    EXPECT_EQ(dock.call("check_data_file_held", held_args).body, "false");
    EXPECT_NE(dock.call(c.load).body.find("Usuária"), std::string::npos);
  }
  EXPECT_FALSE(dock.call("check_data_file_held", "{}").ok);
}

}  // namespace
}  // namespace qd::lib
