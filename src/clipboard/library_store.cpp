#include "clipboard/library_store.h"

#include <system_error>

#include "clipboard/snippet_table.h"
#include "storage/data_files.h"

namespace qd::clipboard {
namespace {

std::mutex& library_mutex() {
  static std::mutex mutex;
  return mutex;
}

// Why the stored library cannot be used, if it cannot.
enum class StoredLibrary { kMissing, kDamaged };

Expected<records::ClipboardLibraryData, StoredLibrary> read_stored_library(
    const std::filesystem::path& path) {
  std::error_code error;
  if (!std::filesystem::exists(path, error)) return unexpected(StoredLibrary::kMissing);
  auto text = storage::read_whole_file(path);
  if (!text) return unexpected(StoredLibrary::kDamaged);
  auto library = records::from_json<records::ClipboardLibraryData>(*text);
  if (!library) return unexpected(StoredLibrary::kDamaged);
  return std::move(*library);
}

// The file's pretty text. The buffer is sized for the whole text at once: growing it step by step
// through a library of this size costs several times the writing itself.
std::string pretty_text(const records::ClipboardLibraryData& library) {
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
  records::OutputBuffer out(capacity);
  records::PrettyWriter writer(out);
  records::write_json_pretty(writer, library);
  return std::move(out).take();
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
  records::ClipboardLibraryData library;
  if (auto path = clipboard_library_path(); !path) {
    library = default_clipboard_library();
  } else if (auto stored = read_stored_library(*path)) {
    library = std::move(*stored);
  } else {
    library = default_clipboard_library();
    // What the user kept must survive a file that does not read: move it aside first, and leave
    // it in place (writing nothing) when even that fails.
    const bool damaged = stored.error() == StoredLibrary::kDamaged;
    if (!damaged || storage::keep_aside(*path)) (void)write_clipboard_library(lock, library);
  }
  rebuild_snippet_table(library);
  return library;
}

Status write_clipboard_library(const records::ClipboardLibraryData& library) {
  LibraryLock lock;
  return write_clipboard_library(lock, library);
}

Status write_clipboard_library(const LibraryLock&, const records::ClipboardLibraryData& library) {
  rebuild_snippet_table(library);
  auto path = clipboard_library_path();
  if (!path) return unexpected(std::move(path).error());
  auto written = storage::write_file_atomically(*path, pretty_text(library));
  if (!written) {
    return unexpected("Falha ao salvar biblioteca de clipboard: " + std::move(written).error());
  }
  return {};
}

}  // namespace qd::clipboard
