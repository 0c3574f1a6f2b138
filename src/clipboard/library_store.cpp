#include "clipboard/library_store.h"

#include <spdlog/spdlog.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>

#include "clipboard/snippet_table.h"
#include "platform/environment.h"
#include "storage/data_files.h"

namespace qd::clipboard {
namespace {

std::mutex& library_mutex() {
  static std::mutex mutex;
  return mutex;
}

// Why the stored library cannot be used, if it cannot.
enum class StoredLibrary {
  kMissing,   // nothing there yet
  kDamaged,   // a file that does not read as a library: kept aside, then replaced
  kNotAFile,  // a FIFO, a device, a folder: not ours to move or replace
};

Expected<records::ClipboardLibraryData, StoredLibrary> read_stored_library(
    const std::filesystem::path& path) {
  auto file = storage::read_data_file(path);
  if (!file) {
    switch (file.error().fault) {
      case storage::FileFault::kMissing:
        return unexpected(StoredLibrary::kMissing);
      case storage::FileFault::kNotRegular:
        spdlog::warn("{} is not a regular file; the default library serves and it stays as it is",
                     platform::path_to_utf8(path));
        return unexpected(StoredLibrary::kNotAFile);
      case storage::FileFault::kTooLarge:
      case storage::FileFault::kFailed:
        break;
    }
    spdlog::warn("{} cannot be read: {}", platform::path_to_utf8(path), file.error().text);
    return unexpected(StoredLibrary::kDamaged);
  }
  auto library = records::from_json<records::ClipboardLibraryData>(file->bytes);
  if (!library) return unexpected(StoredLibrary::kDamaged);
  return std::move(*library);
}

// The library this process wrote last and the stamp of the file it wrote. While the file on disk
// carries that stamp it holds exactly this library, and a load takes it from here instead of
// reading and parsing the file again; any other writer changes the stamp. Guarded by the library
// lock.
struct LastWrite {
  std::filesystem::path path;
  storage::FileStamp stamp;
  std::shared_ptr<records::ClipboardLibraryData> library;  // shared with callers as const
};

std::optional<LastWrite>& last_write() {
  static std::optional<LastWrite> last;
  return last;
}

records::ClipboardLibraryData* unchanged_since_last_write(const std::filesystem::path& path) {
  auto& last = last_write();
  if (!last || last->path != path) return nullptr;
  const auto stamp = storage::data_file_stamp(path);
  return stamp && *stamp == last->stamp ? last->library.get() : nullptr;
}

// Whether the store alone holds the library it kept: no caller shares it any more, and none can
// start to without the library lock. The fence orders the callers' last reads of it before
// whatever follows.
bool kept_library_unshared() {
  if (last_write()->library.use_count() != 1) return false;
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

// Replaces the file, then rebuilds the snippet table from what it now holds; answers where and
// what was written, the library for the caller to fill in. A save that writes nothing leaves the
// table as it was: the snippets never follow a library that the file does not hold.
Expected<LastWrite> save_library_file(const LibraryLock&,
                                      const records::ClipboardLibraryData& library) {
  auto path = clipboard_library_path();
  if (!path) return unexpected(std::move(path).error());
  auto file = storage::start_atomic_write(*path);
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
  return LastWrite{std::move(*path), *written, nullptr};
}

// The stored library; with `take`, the one the store kept from its last write is handed over when
// nobody shares it, instead of copied.
records::ClipboardLibraryData load_library(const LibraryLock& lock, bool take) {
  records::ClipboardLibraryData library;
  if (auto path = clipboard_library_path(); !path) {
    library = default_clipboard_library();
  } else if (auto* written = unchanged_since_last_write(*path)) {
    if (take && kept_library_unshared()) {
      library = std::move(*written);
      last_write().reset();  // the write that follows keeps the next one
    } else {
      library = *written;
    }
  } else if (auto stored = read_stored_library(*path)) {
    library = std::move(*stored);
  } else {
    library = default_clipboard_library();
    // What the user kept must survive a file that does not read: move it aside first, and leave
    // it in place (writing nothing) when even that fails. What is not a file at all stays.
    switch (stored.error()) {
      case StoredLibrary::kMissing:
        (void)write_clipboard_library(lock, library);
        break;
      case StoredLibrary::kDamaged:
        if (storage::keep_aside(*path)) (void)write_clipboard_library(lock, library);
        break;
      case StoredLibrary::kNotAFile:
        break;
    }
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

records::ClipboardLibraryData load_clipboard_library() {
  LibraryLock lock;
  return load_clipboard_library(lock);
}

records::ClipboardLibraryData load_clipboard_library(const LibraryLock& lock) {
  return load_library(lock, false);
}

records::ClipboardLibraryData take_clipboard_library(const LibraryLock& lock) {
  return load_library(lock, true);
}

Status write_clipboard_library(const records::ClipboardLibraryData& library) {
  LibraryLock lock;
  return write_clipboard_library(lock, library);
}

Status write_clipboard_library(const LibraryLock& lock,
                               const records::ClipboardLibraryData& library) {
  auto saved = save_library_file(lock, library);
  if (!saved) return unexpected(std::move(saved).error());
  saved->library = std::make_shared<records::ClipboardLibraryData>(library);
  last_write() = std::move(*saved);
  return {};
}

Status write_clipboard_library(const LibraryLock& lock,
                               std::shared_ptr<records::ClipboardLibraryData> library) {
  auto saved = save_library_file(lock, *library);
  if (!saved) return unexpected(std::move(saved).error());
  saved->library = std::move(library);
  last_write() = std::move(*saved);
  return {};
}

}  // namespace qd::clipboard
