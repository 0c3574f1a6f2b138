// The library file: defaults on first use, damaged files kept aside, atomic writes, and the
// snippet table following every load and every write that succeeds.

#include <fmt/format.h>
#include <signal.h>
#include <spdlog/sinks/ringbuffer_sink.h>
#include <spdlog/spdlog.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <optional>
#include <thread>

#include "base/product_settings.h"
#include "clipboard/capture.h"
#include "clipboard/snippet_table.h"
#include "clipboard_fixture.h"

namespace qd::clipboard {
namespace {

namespace sim = platform::sim;
using LibraryStore = testing::ClipboardTest;
using records::ClipboardLibraryData;
using testing::clip;

void write_bytes(const std::filesystem::path& path, std::string_view bytes) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

// The file's bytes as the disk holds them, also while the simulated desktop has it held.
std::string on_disk(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), {}};
}

std::vector<std::filesystem::path> kept_aside(const std::filesystem::path& folder) {
  std::vector<std::filesystem::path> found;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    if (entry.path().filename().string().find(".corrupt-") != std::string::npos) {
      found.push_back(entry.path());
    }
  }
  return found;
}

TEST_F(LibraryStore, MissingFileGivesTheDefaultsWrittenBackAndTheirSnippets) {
  const ClipboardLibraryData library = load_clipboard_library();

  EXPECT_EQ(library, default_clipboard_library());
  ASSERT_EQ(library.clips.size(), 3u);
  EXPECT_EQ(library.clips[0].content, "Olá! Seja muito bem-vindo ao Quorin Dock. Acesse: " +
                                          std::string(PROJECT_REPOSITORY_URL));
  for (const auto& item : library.clips) EXPECT_EQ(item.is_sensitive, false) << item.id;
  EXPECT_EQ(*storage::read_whole_file(library_file()), records::to_json_pretty(library));
  EXPECT_EQ(snippet_table().keys(), (std::vector<std::string>{";build", ";cyan", ";welcome"}));
}

TEST_F(LibraryStore, DamagedFileIsKeptAsideBeforeTheDefaultsReplaceIt) {
  const std::string valid = records::to_json_pretty(ClipboardLibraryData{{clip("a")}, {}});
  const std::string no_timestamp =
      R"({"clips":[{"id":"1","content":"a","clip_type":"text","pinned":false}],"collections":[]})";
  const std::vector<std::string> damaged{
      "", " \n\t ", valid + "x", R"({"clips":[]})", no_timestamp, "{\"clips\":[],\"x\":\"\xff\"}"};
  for (const std::string& bytes : damaged) {
    SCOPED_TRACE(bytes);
    std::filesystem::remove_all(data_folder());
    write_bytes(library_file(), bytes);

    EXPECT_EQ(load_clipboard_library(), default_clipboard_library());

    EXPECT_EQ(stored(), default_clipboard_library());
    const auto aside = kept_aside(data_folder());
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(*storage::read_whole_file(aside[0]), bytes);
  }
}

// A FIFO or a device under the name is not a damaged file: it is not read (which would block or
// never end), moved or replaced, and a capture is not saved over it.
TEST_F(LibraryStore, WhatIsNotARegularFileIsNeitherReadMovedNorReplaced) {
  ::alarm(20);  // a read that blocks ends the test program instead of the test run
  const struct {
    const char* name;
    void (*make)(const std::filesystem::path&);
  } cases[] = {
      {"FIFO", [](const std::filesystem::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }},
      {"link to /dev/zero",
       [](const std::filesystem::path& p) { std::filesystem::create_symlink("/dev/zero", p); }},
  };
  for (const auto& [name, make] : cases) {
    SCOPED_TRACE(name);
    std::filesystem::remove_all(data_folder());
    std::filesystem::create_directories(data_folder());
    make(library_file());
    const auto type = std::filesystem::symlink_status(library_file()).type();

    EXPECT_EQ(load_clipboard_library(), default_clipboard_library());
    EXPECT_FALSE(capture_clipboard_text("copied"));
    const Status written = write_clipboard_library(default_clipboard_library());
    ASSERT_FALSE(written);
    EXPECT_EQ(written.error(),
              "Falha ao salvar biblioteca de clipboard: não é um arquivo comum; ele foi deixado "
              "como está");

    EXPECT_EQ(std::filesystem::symlink_status(library_file()).type(), type);
    EXPECT_TRUE(kept_aside(data_folder()).empty());
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(data_folder()), {}), 1);
  }
  ::alarm(0);
}

// A load right after our own write answers exactly what the file holds, every member included.
// A backup, antivirus or sync tool holding the file open is no damage: the defaults serve in
// memory, nothing is kept aside or written over the user's file, and the file is taken back (with
// its snippets) once it reads.
TEST_F(LibraryStore, AFileHeldByAnotherProgramIsRunOnInMemoryUntilItIsTakenBack) {
  records::ClipItem snippet = clip("Olá, tudo bem?", true);
  snippet.shortcut = ";ola";
  const std::string users = records::to_json_pretty(ClipboardLibraryData{{snippet}, {}});
  write_bytes(library_file(), users);  // written by an earlier dock
  sim::hold_file(library_file(), true);

  EXPECT_EQ(load_clipboard_library(), default_clipboard_library());
  EXPECT_TRUE(library_file_held());
  const std::uint64_t held_revision = [] {
    LibraryLock lock;
    return library_revision(lock);
  }();
  const auto refused = write_clipboard_library({{clip("nova")}, {}});
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error(), kLibraryHeldText);
  const auto capture = capture_clipboard_text("copiado");
  ASSERT_FALSE(capture);
  EXPECT_EQ(capture.error(), kLibraryHeldText);
  {
    LibraryLock lock;
    EXPECT_FALSE(take_back_held_library(lock));
  }
  EXPECT_EQ(on_disk(library_file()), users);
  EXPECT_TRUE(kept_aside(data_folder()).empty());

  sim::hold_file(library_file(), false);
  {
    LibraryLock lock;
    ASSERT_TRUE(take_back_held_library(lock));
    EXPECT_GT(library_revision(lock), held_revision);
    EXPECT_FALSE(take_back_held_library(lock));
  }
  EXPECT_FALSE(library_file_held());
  EXPECT_EQ(load_clipboard_library(), (ClipboardLibraryData{{snippet}, {}}));
  EXPECT_EQ(lookup_snippet(";ola"), "Olá, tudo bem?");
  EXPECT_TRUE(capture_clipboard_text("copiado"));
}

TEST_F(LibraryStore, TheLibraryAnsweredAfterOurWriteIsTheOneTheFileHolds) {
  ClipboardLibraryData library{{clip("plain"), clip("Olá \"aspas\"\n\t\x01 😀", true)},
                               {{"c", "Coleção", "#FFF"}}};
  auto& full = library.clips[1];
  full.is_sensitive = false;
  full.image_preview = "data:image/png;base64,AAAA";
  full.windows_path = "C:\\x";
  full.wsl_path = "/mnt/c/x";
  full.dimensions = "1x1";
  full.ocr_text = "texto";
  full.shortcut = ";s";
  full.collection_id = "c";
  store(library);
  EXPECT_EQ(load_clipboard_library(), stored());
}

// Loads after this process's own write may skip the file, but never miss another writer's change:
// a rewrite in place at once with as many bytes, a copy renamed over it, or its removal.
TEST_F(LibraryStore, AChangeByAnotherWriterAfterOurWriteIsSeen) {
  ClipboardLibraryData ours{{clip("aaaa")}, {}};
  ours.clips[0].shortcut = ";a";
  ClipboardLibraryData theirs{{clip("bbbb")}, {}};
  theirs.clips[0].shortcut = ";b";
  const std::string their_text = records::to_json_pretty(theirs);
  const struct {
    const char* name;
    void (*change)(const std::filesystem::path&, const std::string&);
    ClipboardLibraryData expected;
  } cases[] = {
      {"rewritten in place",
       [](const std::filesystem::path& file, const std::string& text) {
         std::fstream(file, std::ios::in | std::ios::out | std::ios::binary) << text;
       },
       theirs},
      {"replaced by a rename",
       [](const std::filesystem::path& file, const std::string& text) {
         write_bytes(file.string() + ".new", text);
         std::filesystem::rename(file.string() + ".new", file);
       },
       theirs},
      {"removed",
       [](const std::filesystem::path& file, const std::string&) { std::filesystem::remove(file); },
       default_clipboard_library()},
  };
  for (const auto& [name, change, expected] : cases) {
    SCOPED_TRACE(name);
    store(ours);
    ASSERT_EQ(load_clipboard_library(), ours);
    ASSERT_EQ(std::filesystem::file_size(library_file()), their_text.size());

    change(library_file(), their_text);

    EXPECT_EQ(load_clipboard_library(), expected);
    EXPECT_FALSE(lookup_snippet(";a"));  // the snippets follow the library seen
  }
}

TEST_F(LibraryStore, ArrayFormAndUnknownMembersReadAndAreWrittenBackAsTheObjectForm) {
  write_bytes(library_file(),
              R"([[{"id":"1","content":"a","clip_type":"text","pinned":true,"timestamp":"Agora",)"
              R"("mood":"happy"}],[{"id":"c","name":"C","color":"#FFF"}]])");
  const ClipboardLibraryData library = load_clipboard_library();
  ASSERT_EQ(library.clips.size(), 1u);
  EXPECT_EQ(library.clips[0].content, "a");
  EXPECT_EQ(library.collections[0].name, "C");
  EXPECT_TRUE(kept_aside(data_folder()).empty());

  ASSERT_TRUE(write_clipboard_library(library));
  const std::string text = *storage::read_whole_file(library_file());
  EXPECT_TRUE(text.starts_with("{\n  \"clips\": [")) << text;
  EXPECT_EQ(text.find("mood"), std::string::npos);
}

TEST_F(LibraryStore, WithoutAppdataTheFileLivesBelowTheCurrentDirectory) {
  ::unsetenv("APPDATA");
  const auto previous = std::filesystem::current_path();
  std::filesystem::current_path(root_);
  load_clipboard_library();
  std::filesystem::current_path(previous);
  EXPECT_TRUE(std::filesystem::exists(library_file()));
}

TEST_F(LibraryStore, FolderThatCannotBeMadeGivesTheDefaultsAndTheWriteError) {
  write_bytes(root_ / "not-a-folder", "");
  ::setenv("APPDATA", (root_ / "not-a-folder").c_str(), 1);

  EXPECT_EQ(load_clipboard_library(), default_clipboard_library());

  ClipboardLibraryData library{{clip("x")}, {}};
  library.clips[0].shortcut = ";new";
  const Status written = write_clipboard_library(library);
  ASSERT_FALSE(written);
  EXPECT_TRUE(written.error().starts_with("Falha ao criar diretório da biblioteca de clipboard: "))
      << written.error();
  // The snippets stay with the library last loaded.
  EXPECT_FALSE(lookup_snippet(";new"));
  EXPECT_EQ(snippet_table().keys(), (std::vector<std::string>{";build", ";cyan", ";welcome"}));
}

// While it lives, no file of this process grows past `bytes`: a write beyond fails as on a full
// disk.
class FilesCappedAt {
 public:
  explicit FilesCappedAt(rlim_t bytes) {
    ::getrlimit(RLIMIT_FSIZE, &saved_);
    previous_signal_ = ::signal(SIGXFSZ, SIG_IGN);
    const rlimit capped{bytes, saved_.rlim_max};
    EXPECT_EQ(::setrlimit(RLIMIT_FSIZE, &capped), 0);
  }
  ~FilesCappedAt() {
    ::setrlimit(RLIMIT_FSIZE, &saved_);
    ::signal(SIGXFSZ, previous_signal_);
  }
  FilesCappedAt(const FilesCappedAt&) = delete;
  FilesCappedAt& operator=(const FilesCappedAt&) = delete;

 private:
  rlimit saved_{};
  sighandler_t previous_signal_ = SIG_DFL;
};

// A save turns on the snippets of a library only once its file holds it: one refused for its size
// or one whose file cannot be written leaves the file and the snippet table with the library
// saved before. The refusal's log gives the size of the text refused.
TEST_F(LibraryStore, OnlyALibraryWrittenChangesTheSnippets) {
  ClipboardLibraryData before{{clip("old")}, {}};
  before.clips[0].shortcut = ";old";
  ClipboardLibraryData saved{{clip("new")}, {}};
  saved.clips[0].shortcut = ";new";
  saved.clips[0].image_preview = "";
  const std::size_t layout = records::to_json_pretty(saved).size();
  const struct {
    const char* name;
    std::size_t preview_bytes;
    bool write_blocked;
    bool written;
    std::string_view error_start;
  } cases[] = {
      {"refused for its size", kMaxLibraryBytes, false, false, kLibraryTooLargeText},
      {"write failed", 4, true, false, "Falha ao salvar biblioteca de clipboard: "},
      {"written", 4, false, true, ""},
  };
  for (const auto& [name, preview_bytes, write_blocked, written, error_start] : cases) {
    SCOPED_TRACE(name);
    store(before);
    ASSERT_EQ(snippet_table().keys(), std::vector<std::string>{";old"});
    saved.clips[0].image_preview = std::string(preview_bytes, 'A');
    std::optional<FilesCappedAt> disk_full;
    if (write_blocked) disk_full.emplace(16);
    const auto log = std::make_shared<spdlog::sinks::ringbuffer_sink_mt>(8);
    const auto saved_logger = spdlog::default_logger();
    spdlog::set_default_logger(std::make_shared<spdlog::logger>("test", log));

    const Status answer = write_clipboard_library(saved);

    spdlog::set_default_logger(saved_logger);
    disk_full.reset();
    EXPECT_EQ(static_cast<bool>(answer), written);
    if (!answer) {
      EXPECT_TRUE(answer.error().starts_with(error_start)) << answer.error();
    }
    EXPECT_EQ(stored(), written ? saved : before);
    EXPECT_EQ(snippet_table().keys(), std::vector<std::string>{written ? ";new" : ";old"});
    if (preview_bytes == kMaxLibraryBytes) {
      const auto records = log->last_raw();
      ASSERT_EQ(records.size(), 1u);
      EXPECT_EQ(std::string_view(records[0].payload.data(), records[0].payload.size()),
                fmt::format("a clipboard library of {} bytes was not saved: the limit is {} bytes",
                            layout + preview_bytes, kMaxLibraryBytes));
    }
  }
}

// The store writes no library that it would not read back: one whose file would be exactly the
// limit is written and reads back as itself, one byte more is refused with the
// text the page shows, and the file keeps the library it held.
TEST_F(LibraryStore, TheLibraryLimitHoldsForWhatIsWrittenAndReadBack) {
  store({{clip("old")}, {}});
  ClipboardLibraryData library{{clip("screenshot")}, {}};
  library.clips[0].image_preview = "";
  const std::size_t layout = records::to_json_pretty(library).size();
  for (const std::size_t extra : {std::size_t{0}, std::size_t{1}}) {
    SCOPED_TRACE(extra);
    library.clips[0].image_preview = std::string(kMaxLibraryBytes - layout + extra, 'A');
    const Status written = write_clipboard_library(library);
    if (extra == 0) {
      ASSERT_TRUE(written) << written.error();
      EXPECT_EQ(std::filesystem::file_size(library_file()), kMaxLibraryBytes);
      EXPECT_EQ(stored(), library);  // read through the data file's own limit
      store({{clip("old")}, {}});
    } else {
      ASSERT_FALSE(written);
      EXPECT_EQ(written.error(), kLibraryTooLargeText);
      EXPECT_EQ(stored(), (ClipboardLibraryData{{clip("old")}, {}}));
    }
  }
  EXPECT_TRUE(kept_aside(library_file().parent_path()).empty());
}

TEST_F(LibraryStore, CapturesRacingSavesNeverLoseThePinnedHistory) {
  ClipboardLibraryData saved{{clip("keep me", true)}, {}};
  for (int i = 0; i < 60; ++i) saved.clips.push_back(clip("saved " + std::to_string(i)));
  store(saved);

  std::thread saves([&] {
    for (int i = 0; i < 150; ++i) ASSERT_TRUE(write_clipboard_library(saved));
  });
  for (int i = 0; i < 150; ++i) capture_clipboard_text("copied " + std::to_string(i));
  saves.join();

  EXPECT_TRUE(kept_aside(data_folder()).empty());
  const auto library = load_clipboard_library();
  ASSERT_FALSE(library.clips.empty());
  EXPECT_EQ(library.clips[0].content, "keep me");
}

}  // namespace
}  // namespace qd::clipboard
