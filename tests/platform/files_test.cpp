// The data files on Linux: owner-only modes, reads refused for anything but a regular file of
// bounded size (without waiting on a FIFO or reading a device), stamps that tell every rewrite
// apart, moves aside that never replace, and the removal of leftover temporary files.

#include "platform/files.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

namespace qd::platform {
namespace {

namespace fs = std::filesystem;

// A read that waits on a FIFO or reads a device forever ends the test program with SIGALRM
// instead of hanging the test run.
class HangGuard {
 public:
  HangGuard() { ::alarm(20); }
  ~HangGuard() { ::alarm(0); }
};

void write_text(const fs::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

std::string read_text(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

unsigned mode_of(const fs::path& path) {
  struct stat info {};
  EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
  return info.st_mode & 07777;
}

std::vector<std::string> names_in(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

class DataFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = fs::temp_directory_path() /
            ("qd-files-" + std::to_string(::getpid()) + "-" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root_);
    fs::create_directories(root_);
  }
  void TearDown() override { fs::remove_all(root_); }
  fs::path root_;
};

TEST(TemporaryFileNames, OnlyThisProgramsOwnPatternNamesAnOwner) {
  const struct {
    const char* name;
    std::optional<std::uint32_t> owner;
  } cases[] = {
      {".config.json.tmp-4242-0", 4242},
      {".clipboard_library.json.tmp-7-123", 7},
      {"config.json", std::nullopt},
      {"config.json.tmp-1-2", std::nullopt},  // not hidden: someone else's
      {".tmp-1-2", std::nullopt},
      {".config.json.tmp-12", std::nullopt},
      {".config.json.tmp-12-", std::nullopt},
      {".config.json.tmp--3", std::nullopt},
      {".config.json.tmp-x1-3", std::nullopt},
      {".config.json.tmp-1-3~", std::nullopt},
      {".config.json.tmp-99999999999-1", std::nullopt},  // no process has that id
      {".config.json.swp", std::nullopt},
  };
  for (const auto& [name, owner] : cases) EXPECT_EQ(temporary_file_owner(name), owner) << name;
}

TEST_F(DataFiles, FolderAndFilesAreOpenToTheirOwnerAloneAcrossReplacements) {
  const fs::path folder = root_ / "Roaming" / "quorin-dock";
  ASSERT_TRUE(create_data_folder(folder));
  EXPECT_EQ(mode_of(folder), 0700u);
  ASSERT_TRUE(create_data_folder(folder));  // again: already there

  const fs::path file = folder / "clipboard_library.json";
  ASSERT_TRUE(write_file_atomically(file, "first"));
  EXPECT_EQ(mode_of(file), 0600u);

  // A file an older version left readable by everyone becomes owner-only on its next save.
  fs::permissions(file, fs::perms(0644));
  ASSERT_TRUE(write_file_atomically(file, "second"));
  EXPECT_EQ(mode_of(file), 0600u);
  EXPECT_EQ(read_text(file), "second");
  EXPECT_EQ(names_in(folder), std::vector<std::string>{"clipboard_library.json"});

  write_text(root_ / "plain", "");
  const auto blocked = create_data_folder(root_ / "plain");
  ASSERT_FALSE(blocked);
  EXPECT_EQ(blocked.error(), "Not a directory (os error 20)");
}

TEST_F(DataFiles, OnlyRegularFilesOfBoundedSizeAreRead) {
  HangGuard guard;
  write_text(root_ / "config.json", "{}");
  fs::create_symlink(root_ / "config.json", root_ / "linked.json");
  ASSERT_EQ(::mkfifo((root_ / "fifo.json").c_str(), 0600), 0);
  fs::create_symlink("/dev/zero", root_ / "zero.json");
  fs::create_directory(root_ / "folder.json");
  fs::create_symlink(root_ / "nowhere", root_ / "dangling.json");
  write_text(root_ / "huge.json", "");
  fs::resize_file(root_ / "huge.json", kDataFileSizeLimit + 1);  // sparse

  const struct {
    const char* name;
    std::optional<FileFault> fault;
  } cases[] = {
      {"config.json", std::nullopt},
      {"linked.json", std::nullopt},  // a link to a regular file is followed
      {"fifo.json", FileFault::kNotRegular},
      {"zero.json", FileFault::kNotRegular},
      {"folder.json", FileFault::kNotRegular},
      {"huge.json", FileFault::kTooLarge},
      {"missing.json", FileFault::kMissing},
      {"dangling.json", FileFault::kFailed},  // something is there: not "missing"
  };
  for (const auto& [name, fault] : cases) {
    SCOPED_TRACE(name);
    const auto read = read_data_file(root_ / name);
    const auto stamp = data_file_stamp(root_ / name);
    if (!fault) {
      ASSERT_TRUE(read) << read.error().text;
      EXPECT_EQ(read->bytes, "{}");
      ASSERT_TRUE(stamp);
      EXPECT_EQ(read->stamp, *stamp);
    } else {
      ASSERT_FALSE(read);
      EXPECT_EQ(read.error().fault, *fault) << read.error().text;
      ASSERT_FALSE(stamp);
      EXPECT_EQ(stamp.error().fault, *fault);
    }
  }
  EXPECT_EQ(read_data_file(root_ / "missing.json").error().text,
            "No such file or directory (os error 2)");
}

TEST_F(DataFiles, AWriteNeverReplacesWhatIsNotARegularFile) {
  HangGuard guard;
  ASSERT_EQ(::mkfifo((root_ / "fifo.json").c_str(), 0600), 0);
  fs::create_symlink("/dev/null", root_ / "null.json");
  fs::create_directory(root_ / "folder.json");
  for (const char* name : {"fifo.json", "null.json", "folder.json"}) {
    SCOPED_TRACE(name);
    const auto written = write_file_atomically(root_ / name, "{}");
    ASSERT_FALSE(written);
    EXPECT_EQ(written.error(), "não é um arquivo comum; ele foi deixado como está");
  }
  EXPECT_TRUE(fs::is_fifo(root_ / "fifo.json"));
  EXPECT_TRUE(fs::is_symlink(root_ / "null.json"));
  EXPECT_TRUE(fs::is_directory(root_ / "folder.json"));
  EXPECT_EQ(names_in(root_), (std::vector<std::string>{"fifo.json", "folder.json", "null.json"}));
}

// Equal stamps must mean an untouched file: another writer that rewrites the file in place at
// once with as many bytes, or renames a copy over it, leaves a different stamp.
TEST_F(DataFiles, TheStampOfAWriteChangesWithAnyLaterWriter) {
  const fs::path file = root_ / "clipboard_library.json";
  const auto written = write_file_atomically(file, "0123456789");
  ASSERT_TRUE(written);
  EXPECT_EQ(data_file_stamp(file).value(), *written);
  EXPECT_EQ(written->size, 10u);

  {
    std::fstream in_place(file, std::ios::in | std::ios::out | std::ios::binary);
    in_place << "abcdefghij";
  }
  const auto rewritten = data_file_stamp(file);
  ASSERT_TRUE(rewritten);
  EXPECT_NE(*rewritten, *written);
  EXPECT_EQ(rewritten->file_index, written->file_index);

  write_text(root_ / "copy", "0123456789");
  fs::rename(root_ / "copy", file);
  EXPECT_NE(data_file_stamp(file).value(), *written);
  EXPECT_NE(data_file_stamp(file).value(), *rewritten);
}

TEST_F(DataFiles, AMoveAsideNeverReplacesAFileAlreadyThere) {
  write_text(root_ / "config.json", "damaged");
  write_text(root_ / "config.json.corrupt-1", "kept earlier");
  const auto refused = move_file_aside(root_ / "config.json", root_ / "config.json.corrupt-1");
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error(), "File exists (os error 17)");
  EXPECT_EQ(read_text(root_ / "config.json.corrupt-1"), "kept earlier");

  ASSERT_TRUE(move_file_aside(root_ / "config.json", root_ / "config.json.corrupt-2"));
  EXPECT_EQ(read_text(root_ / "config.json.corrupt-2"), "damaged");
  EXPECT_FALSE(fs::exists(root_ / "config.json"));
}

TEST_F(DataFiles, OnlyTemporaryFilesOfProcessesThatNoLongerRunAreRemoved) {
  // No process has an id above the system's limit; this one and its parent run.
  std::uint32_t pid_max = 0;
  std::ifstream("/proc/sys/kernel/pid_max") >> pid_max;
  ASSERT_GT(pid_max, 0u);
  const std::string dead = std::to_string(pid_max + 1);
  const std::string own = std::to_string(::getpid());
  const std::string running = std::to_string(::getppid());

  for (const std::string& name :
       {".config.json.tmp-" + dead + "-0", ".clipboard_library.json.tmp-" + dead + "-17",
        ".config.json.tmp-" + own + "-1", ".config.json.tmp-" + running + "-2",
        std::string("config.json"), "config.json.tmp-" + dead + "-3",
        ".config.json.tmp-" + dead + "-4.bak"}) {
    write_text(root_ / name, "x");
  }
  fs::create_directory(root_ / (".folder.tmp-" + dead + "-5"));
  fs::create_symlink(root_ / "config.json", root_ / (".link.tmp-" + dead + "-6"));

  const auto removed = remove_leftover_temporary_files(root_);
  ASSERT_TRUE(removed) << removed.error();
  EXPECT_EQ(*removed, 2u);
  std::vector<std::string> kept{".config.json.tmp-" + dead + "-4.bak",
                                ".config.json.tmp-" + own + "-1",
                                ".config.json.tmp-" + running + "-2",
                                ".folder.tmp-" + dead + "-5",
                                ".link.tmp-" + dead + "-6",
                                "config.json",
                                "config.json.tmp-" + dead + "-3"};
  std::sort(kept.begin(), kept.end());
  EXPECT_EQ(names_in(root_), kept);
  EXPECT_FALSE(remove_leftover_temporary_files(root_ / "missing"));
}

}  // namespace
}  // namespace qd::platform
