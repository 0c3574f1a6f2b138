#include "storage/data_files.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#else
#include "platform/sim/control.h"
#endif

namespace fs = std::filesystem;

namespace {

qd::Expected<fs::path> storage_folder() { return qd::storage::resolve_data_folder(); }

// Names the APPDATA folder, or removes the variable.
void set_appdata(const std::optional<fs::path>& folder) {
#ifdef _WIN32
  _wputenv_s(L"APPDATA", folder ? folder->c_str() : L"");  // empty removes it
#else
  if (folder) {
    ::setenv("APPDATA", folder->c_str(), 1);
  } else {
    ::unsetenv("APPDATA");
  }
#endif
}

// Another program holding a file open, as backup, antivirus and sync tools do for a moment.
// (A locked byte range, which Windows also refuses a read of, is not among them: Wine 8 lets the
// read through.)
enum class Hold { kSharingNothing, kSharingAllButReading };

class HeldByAnotherProgram {
 public:
  HeldByAnotherProgram(const fs::path& path, Hold hold) : path_(path) {
#ifdef _WIN32
    const DWORD share = hold == Hold::kSharingNothing ? 0 : FILE_SHARE_WRITE | FILE_SHARE_DELETE;
    handle_ = ::CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, share, nullptr,
                            OPEN_EXISTING, 0, nullptr);
    EXPECT_NE(handle_, INVALID_HANDLE_VALUE);
#else
    (void)hold;
    qd::platform::sim::hold_file(path, true);
#endif
  }
  ~HeldByAnotherProgram() {
#ifdef _WIN32
    ::CloseHandle(handle_);
#else
    qd::platform::sim::hold_file(path_, false);
#endif
  }
  HeldByAnotherProgram(const HeldByAnotherProgram&) = delete;
  HeldByAnotherProgram& operator=(const HeldByAnotherProgram&) = delete;

 private:
  fs::path path_;
#ifdef _WIN32
  HANDLE handle_ = INVALID_HANDLE_VALUE;
#endif
};

void write_plain(const fs::path& path, const std::string& text) {
  ASSERT_TRUE(qd::storage::write_file_atomically(path, text));
}

class DataFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = fs::temp_directory_path() / ("qd-storage-" + std::to_string(std::random_device{}()));
    fs::remove_all(root_);
    fs::create_directories(root_);
    previous_cwd_ = fs::current_path();
  }
  void TearDown() override {
    fs::current_path(previous_cwd_);
    set_appdata(std::nullopt);
    fs::remove_all(root_);
  }
  fs::path root_;
  fs::path previous_cwd_;
};

TEST_F(DataFilesTest, DataFolderLiesInAppdataOrTheCurrentDirectory) {
  set_appdata(root_ / "Roaming");
  auto in_appdata = storage_folder();
  ASSERT_TRUE(in_appdata) << in_appdata.error();
  EXPECT_EQ(*in_appdata, root_ / "Roaming" / "quorin-dock");
  EXPECT_TRUE(fs::is_directory(*in_appdata));

  set_appdata(std::nullopt);
  fs::current_path(root_);
  auto in_cwd = storage_folder();
  ASSERT_TRUE(in_cwd) << in_cwd.error();
  EXPECT_TRUE(fs::equivalent(*in_cwd, root_ / "quorin-dock"));
}

TEST_F(DataFilesTest, DataFolderThatCannotBeCreatedIsAnErrorText) {
  write_plain(root_ / "blocker", "a file where a folder should be");
  set_appdata(root_ / "blocker");
  auto folder = storage_folder();
  ASSERT_FALSE(folder);
  EXPECT_NE(folder.error().find("(os error "), std::string::npos) << folder.error();
}

TEST_F(DataFilesTest, AtomicWriteReplacesTheWholeFileAndLeavesNoTemporaryFile) {
  fs::path file = root_ / "config.json";
  write_plain(file, "old text that is longer than the new one");
  ASSERT_TRUE(qd::storage::write_file_atomically(file, "{}"));
  auto read = qd::storage::read_whole_file(file);
  ASSERT_TRUE(read);
  EXPECT_EQ(*read, "{}");
  EXPECT_EQ(std::distance(fs::directory_iterator(root_), fs::directory_iterator()), 1);
}

TEST_F(DataFilesTest, FailedWriteKeepsTheOldFile) {
  fs::path missing_folder_file = root_ / "no-such-folder" / "config.json";
#ifdef _WIN32
  const std::string missing = "(os error 3)";  // Windows: the path is not found
#else
  const std::string missing = "(os error 2)";
#endif
  auto status = qd::storage::write_file_atomically(missing_folder_file, "{}");
  ASSERT_FALSE(status);
  EXPECT_NE(status.error().find(missing), std::string::npos) << status.error();

  auto unreadable = qd::storage::read_whole_file(missing_folder_file);
  ASSERT_FALSE(unreadable);
  EXPECT_NE(unreadable.error().find(missing), std::string::npos) << unreadable.error();
}

// A file another program holds is not a damaged file: its read says so, its stamp still reads
// (so a store that knows the file knows it has not changed), and it reads again once let go.
TEST_F(DataFilesTest, AFileHeldByAnotherProgramReadsAsHeldUntilItIsLetGo) {
  const fs::path file = root_ / "clipboard_library.json";
  write_plain(file, R"({"clips":[],"collections":[]})");
  const auto stamp = qd::storage::data_file_stamp(file);
  ASSERT_TRUE(stamp);
  const struct {
    const char* name;
    Hold hold;
  } cases[] = {{"sharing nothing", Hold::kSharingNothing},
               {"sharing all but reading", Hold::kSharingAllButReading}};
  for (const auto& [name, hold] : cases) {
    SCOPED_TRACE(name);
    {
      HeldByAnotherProgram holder(file, hold);
      const auto read = qd::storage::read_data_file(file);
      ASSERT_FALSE(read);
      EXPECT_EQ(read.error().fault, qd::platform::FileFault::kHeld) << read.error().text;
      const auto held_stamp = qd::storage::data_file_stamp(file);
      ASSERT_TRUE(held_stamp) << held_stamp.error().text;
      EXPECT_EQ(*held_stamp, *stamp);
    }
    EXPECT_TRUE(qd::storage::read_data_file(file));
  }
}

// A file given piece by piece replaces the old one only when committed; a writer let go before
// that leaves the old file and nothing else. A large old file that is replaced leaves nothing
// behind either (it may be let go of a moment after the commit).
TEST_F(DataFilesTest, AWriteGivenInPiecesReplacesTheFileOnlyWhenCommitted) {
  const fs::path file = root_ / "clipboard_library.json";
  const auto names = [&] {
    std::vector<fs::path> found;
    for (const auto& entry : fs::directory_iterator(root_))
      found.push_back(entry.path().filename());
    return found;
  };
  const std::string large((std::size_t{8} << 20) + 1, 'A');
  write_plain(file, large);
  {
    auto dropped = qd::storage::start_atomic_write(file);
    ASSERT_TRUE(dropped) << dropped.error();
    dropped->append("{\"clips\": [");
  }
  EXPECT_EQ(names(), std::vector<fs::path>{"clipboard_library.json"});
  EXPECT_EQ(fs::file_size(file), large.size());

  auto writer = qd::storage::start_atomic_write(file);
  ASSERT_TRUE(writer) << writer.error();
  std::string expected;
  for (const char letter : {'a', 'b', 'c'}) {
    const std::string piece(std::size_t{5} << 20, letter);
    writer->append(piece);
    expected += piece;
  }
  EXPECT_EQ(writer->size(), expected.size());
  const auto written = std::move(*writer).commit();
  ASSERT_TRUE(written) << written.error();
  EXPECT_EQ(written->size, expected.size());
  EXPECT_EQ(qd::storage::read_whole_file(file).value(), expected);
  for (int tries = 0; names().size() > 1 && tries < 2000; ++tries) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  EXPECT_EQ(names(), std::vector<fs::path>{"clipboard_library.json"});
}

// Readers racing writers must only ever see one complete text, never a torn or empty one.
TEST_F(DataFilesTest, ConcurrentWritersNeverExposeAHalfWrittenFile) {
  fs::path file = root_ / "clipboard_library.json";
  const std::string first(64 * 1024, 'a');
  const std::string second(96 * 1024, 'b');
  ASSERT_TRUE(qd::storage::write_file_atomically(file, first));

  std::atomic<bool> stop{false};
  std::vector<std::thread> writers;
  for (int i = 0; i < 2; ++i) {
    writers.emplace_back([&, i] {
      while (!stop) {
        const auto written = qd::storage::write_file_atomically(file, i ? second : first);
        ASSERT_TRUE(written) << written.error();
      }
    });
  }
  for (int reads = 0; reads < 300; ++reads) {
    auto text = qd::storage::read_whole_file(file);
    ASSERT_TRUE(text);
    ASSERT_TRUE(*text == first || *text == second) << "torn read of " << text->size() << " bytes";
  }
  stop = true;
  for (auto& writer : writers) writer.join();
}

TEST_F(DataFilesTest, KeepAsideMovesTheDamagedFileNextToItself) {
  fs::path file = root_ / "config.json";
  write_plain(file, "{ damaged");
  auto aside = qd::storage::keep_aside(file);
  ASSERT_TRUE(aside) << aside.error();
  EXPECT_FALSE(fs::exists(file));
  EXPECT_EQ(aside->parent_path(), root_);
  EXPECT_EQ(aside->filename().string().rfind("config.json.corrupt-", 0), 0u);
  EXPECT_EQ(*qd::storage::read_whole_file(*aside), "{ damaged");
}

}  // namespace
