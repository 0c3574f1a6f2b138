#include "clipboard/library_store.h"

#include <spdlog/spdlog.h>

#include <atomic>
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

// Room for the file's pretty text. The buffer is sized for the whole text at once: growing it
// step by step through a library of this size costs several times the writing itself.
std::size_t pretty_text_capacity(const records::ClipboardLibraryData& library) {
  constexpr std::size_t kMembersAndLayout = 512;  // keys, indentation and short members of a clip
  std::size_t capacity = 1024 + library.collections.size() * 128;
  for (const auto& clip : library.clips) {
    std::size_t text = clip.content.size();
    for (const auto* optional :
         {&clip.image_preview, &clip.ocr_text, &clip.windows_path, &clip.wsl_path}) {
      if (*optional) text += (*optional)->size();
    }
    capacity += text + text / 8 + kMembersAndLayout;  // an eighth for escapes
  }
  return capacity;
}

// The buffer of the saves, kept from one save to the next (guarded by the library lock): a full
// library's text is about a megabyte, and that much fresh memory at every save costs a good part
// of writing the file. One larger than this (image previews) is let go after its save.
constexpr std::size_t kKeptSaveBufferBytes = 2 << 20;

std::unique_ptr<records::OutputBuffer>& kept_save_buffer() {
  static std::unique_ptr<records::OutputBuffer> buffer;
  return buffer;
}

// The buffer emptied, with room for `capacity` bytes.
records::OutputBuffer& save_buffer(std::size_t capacity) {
  auto& buffer = kept_save_buffer();
  if (buffer && buffer->capacity() >= capacity) {
    buffer->clear();
  } else {
    buffer.reset();
    buffer = std::make_unique<records::OutputBuffer>(capacity);
  }
  return *buffer;
}

void release_large_save_buffer() {
  auto& buffer = kept_save_buffer();
  if (buffer && buffer->capacity() > kKeptSaveBufferBytes) buffer.reset();
}

// Replaces the file, then rebuilds the snippet table from what it now holds; answers where and
// what was written, the library for the caller to fill in. A save that writes nothing leaves the
// table as it was: the snippets never follow a library that the file does not hold.
Expected<LastWrite> save_library_file(const LibraryLock&,
                                      const records::ClipboardLibraryData& library) {
  auto path = clipboard_library_path();
  if (!path) return unexpected(std::move(path).error());
  // The pretty text goes to the file from the writer's buffer, not copied into a string first.
  records::OutputBuffer& text = save_buffer(pretty_text_capacity(library));
  records::PrettyWriter writer(text);
  records::write_json_pretty(writer, library);
  // A library that the next load would refuse is not written: the file keeps the last one. The
  // size is taken before the buffer may go.
  if (const std::size_t size = text.view().size(); size > kMaxLibraryBytes) {
    release_large_save_buffer();
    spdlog::warn("a clipboard library of {} bytes was not saved: the limit is {} bytes", size,
                 kMaxLibraryBytes);
    return unexpected(std::string(kLibraryTooLargeText));
  }
  auto written = storage::write_file_atomically(*path, text.view());
  release_large_save_buffer();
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
