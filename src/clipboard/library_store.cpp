#include "clipboard/library_store.h"

#include <spdlog/spdlog.h>

#include <atomic>
#include <future>
#include <utility>

#include "clipboard/snippet_table.h"
#include "platform/environment.h"
#include "records/kept_text.h"
#include "storage/data_file_state.h"
#include "storage/data_files.h"

namespace qd::clipboard {
namespace {

using records::ClipboardLibraryData;

std::mutex& library_mutex() {
  static std::mutex mutex;
  return mutex;
}

using storage::DataSource;

// The library the store holds, shared with callers as const (a change takes it over when nobody
// else holds it, and the file is read again at the next load: same stamp, same revision), and
// the windows' text of this revision, once made.
struct Held {
  std::shared_ptr<ClipboardLibraryData> library;
  std::shared_ptr<const std::string> answer;
};

// Guarded by the library lock.
storage::DataFileState<Held>& state() {
  static storage::DataFileState<Held> held;
  return held;
}

std::shared_ptr<ClipboardLibraryData>& kept_library() { return state().known().data.library; }

// The defaults, held in memory, unless the store already serves them for the same reason.
void settle_on_defaults(const std::filesystem::path& path, DataSource source) {
  if (state().serves_defaults(path, source)) return;
  state().settle({path,
                  source,
                  {},
                  {std::make_shared<ClipboardLibraryData>(default_clipboard_library()), {}}});
}

// Whether the store alone holds the library it kept: no caller shares it any more, and none can
// start to without the library lock. The fence orders the callers' last reads of it before
// whatever follows.
bool kept_library_unshared() {
  if (kept_library().use_count() != 1) return false;
  std::atomic_thread_fence(std::memory_order_acquire);
  return true;
}

// The file's pretty text is made a piece at a time into this buffer and each piece goes to the
// file when the buffer fills, so a library of screenshots (over a hundred megabytes) is never
// held whole a second time, and the disk starts on the first pieces while the rest is made. The
// buffer is kept from one save to the next (guarded by the library lock), since fresh memory at
// every save costs a good part of the writing; one grown past twice this size for a single
// very large text is let go after its save.
constexpr std::size_t kSavePieceBytes = 4 << 20;

std::unique_ptr<records::OutputBuffer>& kept_save_buffer() {
  static std::unique_ptr<records::OutputBuffer> buffer;
  return buffer;
}

// Replaces the file, then rebuilds the snippet table from what it now holds; answers the stamp
// of the file written. A save that writes nothing leaves the table as it was: the snippets never
// follow a library that the file does not hold.
Expected<storage::FileStamp> save_library_file(const std::filesystem::path& path,
                                               const ClipboardLibraryData& library) {
  auto file = storage::start_atomic_write(path);
  if (!file) {
    return unexpected("Falha ao salvar biblioteca de clipboard: " + std::move(file).error());
  }
  auto& text = kept_save_buffer();
  if (!text) text = std::make_unique<records::OutputBuffer>(kSavePieceBytes);
  text->clear();
  // A library that the next load would refuse is not written: past the limit the pieces are only
  // counted, and the file keeps the last library (the temporary file goes with the writer).
  std::uint64_t size = 0;
  text->set_drain([&](std::string_view piece) {
    size += piece.size();
    if (size <= kMaxLibraryBytes) file->append(piece);
  });
  records::PrettyWriter writer(*text);
  records::write_json_pretty(writer, library);
  text->drain();
  text->set_drain({});
  if (text->capacity() > 2 * kSavePieceBytes) text.reset();
  if (size > kMaxLibraryBytes) {
    spdlog::warn("a clipboard library of {} bytes was not saved: the limit is {} bytes", size,
                 kMaxLibraryBytes);
    return unexpected(std::string(kLibraryTooLargeText));
  }
  auto written = std::move(*file).commit();
  if (!written) {
    return unexpected("Falha ao salvar biblioteca de clipboard: " + std::move(written).error());
  }
  rebuild_snippet_table(library);
  return *written;
}

Status write_library(const LibraryLock& lock, std::shared_ptr<ClipboardLibraryData> library);

// Takes what a read of the file found as what the store holds: the library it reads as; for a
// file that is missing, the defaults, written; for a damaged one, the defaults, written once the
// file was kept aside; for a file held by another program, the defaults in memory alone.
void adopt(const LibraryLock& lock, const std::filesystem::path& path,
           Expected<storage::DataFile, storage::FileError> file) {
  if (file) {
    if (auto library = records::from_json<ClipboardLibraryData>(file->bytes)) {
      state().settle({path,
                      DataSource::kFile,
                      file->stamp,
                      {std::make_shared<ClipboardLibraryData>(std::move(*library)), {}}});
      return;
    }
  } else {
    switch (file.error().fault) {
      case storage::FileFault::kMissing:
        if (!write_library(lock,
                           std::make_shared<ClipboardLibraryData>(default_clipboard_library()))) {
          settle_on_defaults(path, DataSource::kUnstoredDefaults);
        }
        return;
      case storage::FileFault::kNotRegular:
        storage::warn_unusable_data_file(path, file.error(), "library");
        settle_on_defaults(path, DataSource::kUnstoredDefaults);
        return;
      case storage::FileFault::kHeld:
        storage::warn_unusable_data_file(path, file.error(), "library");
        settle_on_defaults(path, DataSource::kHeld);
        return;
      case storage::FileFault::kTooLarge:
      case storage::FileFault::kFailed:
        storage::warn_unusable_data_file(path, file.error(), "library");
        break;
    }
  }
  // What the user kept must survive a file that does not read: move it aside first, and leave
  // it in place (writing nothing) when even that fails.
  if (!storage::keep_aside(path) ||
      !write_library(lock, std::make_shared<ClipboardLibraryData>(default_clipboard_library()))) {
    settle_on_defaults(path, DataSource::kUnstoredDefaults);
  }
}

// Brings what the store holds up to what the file holds now, reading it only when it changed.
// A file held by another program is read again only by take_back_held_library.
void refresh(const LibraryLock& lock) {
  auto path = clipboard_library_path();
  if (!path) {
    settle_on_defaults({}, DataSource::kUnstoredDefaults);
    return;
  }
  const auto& k = state().known();
  if (k.path == *path && k.source == DataSource::kHeld) return;
  if (k.path == *path && k.source == DataSource::kFile) {
    const auto stamp = storage::data_file_stamp(*path);
    if (stamp && *stamp == k.stamp) {
      if (kept_library()) return;
      // Taken over by a change that was then not written: the same file, read again.
      auto file = storage::read_data_file(*path);
      if (file && file->stamp == k.stamp) {
        if (auto library = records::from_json<ClipboardLibraryData>(file->bytes)) {
          kept_library() = std::make_shared<ClipboardLibraryData>(std::move(*library));
          return;
        }
      }
      adopt(lock, *path, std::move(file));
      return;
    }
  }
  adopt(lock, *path, storage::read_data_file_patiently(*path));
}

// Notes another writer's change of the file without reading it (a save needs only to know that
// the library changed): the store's revision moves on, and the next load reads the file.
void observe(const LibraryLock& lock) {
  const auto& k = state().known();
  auto path = clipboard_library_path();
  if (!path || k.path != *path || k.source != DataSource::kFile) {
    refresh(lock);
    return;
  }
  const auto stamp = storage::data_file_stamp(*path);
  if (stamp && *stamp == k.stamp) return;
  state().settle({*path, DataSource::kNone, {}, {}});
}

Status write_library(const LibraryLock&, std::shared_ptr<ClipboardLibraryData> library) {
  auto path = clipboard_library_path();
  if (!path) return unexpected(std::move(path).error());
  // The windows' text of the new revision is made while the file is written and flushed to the
  // disk, most of which is spent waiting on the disk.
  const std::uint64_t next = state().revision() + 1;
  auto answer = std::async(std::launch::async, [library, next] {
    return records::share_large_text(records::to_json_with_member(*library, kRevisionKey, next));
  });
  auto stamp = save_library_file(*path, *library);
  if (!stamp) return unexpected(std::move(stamp).error());
  state().settle({std::move(*path), DataSource::kFile, *stamp, {std::move(library), answer.get()}});
  return {};
}

ClipboardLibraryData load_library(const LibraryLock& lock, bool take) {
  refresh(lock);
  auto& kept = kept_library();
  ClipboardLibraryData library;
  if (take && state().known().source == DataSource::kFile && kept_library_unshared()) {
    library = std::move(*kept);
    kept.reset();
  } else {
    library = *kept;
  }
  rebuild_snippet_table(library);
  return library;
}

}  // namespace

LibraryLock::LibraryLock() : lock_(library_mutex()) {}

Expected<std::filesystem::path> clipboard_library_path() {
  auto folder = storage::resolve_data_folder();
  if (!folder) {
    return unexpected("Falha ao criar diretório da biblioteca de clipboard: " + folder.error());
  }
  return *folder / kLibraryFileName;
}

ClipboardLibraryData load_clipboard_library() {
  LibraryLock lock;
  return load_clipboard_library(lock);
}

ClipboardLibraryData load_clipboard_library(const LibraryLock& lock) {
  return load_library(lock, false);
}

ClipboardLibraryData take_clipboard_library(const LibraryLock& lock) {
  return load_library(lock, true);
}

void give_back_clipboard_library(const LibraryLock&, ClipboardLibraryData library) {
  if (state().known().source == DataSource::kFile && !kept_library()) {
    kept_library() = std::make_shared<ClipboardLibraryData>(std::move(library));
  }
}

std::shared_ptr<const std::string> library_answer() {
  LibraryLock lock;
  return library_answer(lock);
}

std::shared_ptr<const std::string> library_answer(const LibraryLock& lock) {
  refresh(lock);
  Held& held = state().known().data;
  if (!held.answer) {
    held.answer = records::share_large_text(
        records::to_json_with_member(*held.library, kRevisionKey, state().revision()));
  }
  return held.answer;
}

Status write_clipboard_library(const ClipboardLibraryData& library) {
  LibraryLock lock;
  return write_clipboard_library(lock, library);
}

Status write_clipboard_library(const LibraryLock& lock, const ClipboardLibraryData& library) {
  return write_clipboard_library(lock, std::make_shared<ClipboardLibraryData>(library));
}

Status write_clipboard_library(const LibraryLock& lock,
                               std::shared_ptr<ClipboardLibraryData> library) {
  observe(lock);
  if (library_file_held()) return unexpected(std::string(kLibraryHeldText));
  return write_library(lock, std::move(library));
}

Expected<std::uint64_t> write_clipboard_library_over(const LibraryLock& lock,
                                                     std::shared_ptr<ClipboardLibraryData> library,
                                                     std::optional<std::uint64_t> laid_over) {
  observe(lock);
  if (library_file_held()) return unexpected(std::string(kLibraryHeldText));
  if (laid_over && *laid_over != state().revision()) {
    return unexpected(std::string(kLibraryChangedText));
  }
  if (Status written = write_library(lock, std::move(library)); !written) {
    return unexpected(std::move(written).error());
  }
  return state().revision();
}

std::uint64_t library_revision(const LibraryLock& lock) {
  observe(lock);
  return state().revision();
}

bool library_file_held() { return state().held(); }

bool take_back_held_library(const LibraryLock& lock) {
  if (!state().held()) return false;
  const std::filesystem::path path = state().known().path;
  auto file = storage::read_data_file(path);
  if (!file && file.error().fault == storage::FileFault::kHeld) return false;
  adopt(lock, path, std::move(file));
  spdlog::info("{} can be read again: the library it holds is in use",
               platform::path_to_utf8(path));
  if (const auto& library = kept_library()) rebuild_snippet_table(*library);
  return true;
}

}  // namespace qd::clipboard
