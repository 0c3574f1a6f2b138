#pragma once
// The clipboard library file, clipboard_library.json in the data folder. The file is the truth:
// every reader loads it anew and every writer writes it whole, and each load and each write that
// succeeds rebuilds the snippet table from the library it answers or wrote. The one shortcut: while the file is
// still the very file this process wrote last (same identity, size and modification time), a
// load answers the library written instead of parsing the file again (and a capture takes it over
// instead of copying it); a change by any other writer is seen.
//
// Inside the process every load, change and save goes through one lock, so a capture on the
// watcher thread and a save from a window never interleave. Writes replace the file atomically,
// and a file that exists but does not read as a library is kept aside before the defaults replace
// it: a crash in the middle of a write, or a damaged file, never loses the history.

#include <filesystem>
#include <memory>
#include <mutex>
#include <string_view>

#include "base/data_limits.h"
#include "base/expected.h"
#include "records/clipboard_records.h"

namespace qd::clipboard {

inline constexpr std::string_view kLibraryFileName = "clipboard_library.json";

// The largest library the store writes and reads back, as the pretty text of its file.
using qd::kMaxLibraryBytes;
// The error of a write that would pass it; the file keeps the library it held.
inline constexpr std::string_view kLibraryTooLargeText =
    "Falha ao salvar biblioteca de clipboard: a biblioteca passaria do limite de 128 MB. Exclua "
    "alguns prints ou itens grandes e tente de novo.";

// Proof that the caller holds the library lock, for a load-change-save that must not be split.
// The lock is not recursive: while holding one, call only the overloads that take it.
class LibraryLock {
 public:
  LibraryLock();

 private:
  std::unique_lock<std::mutex> lock_;
};

// The file's path; the data folder is created on every call. Error: "Falha ao criar diretório da
// biblioteca de clipboard: <system text>".
Expected<std::filesystem::path> clipboard_library_path();

// The library of a first start: three clips and three collections.
records::ClipboardLibraryData default_clipboard_library();

// The stored library, or the defaults when the file is missing or damaged (a damaged file is kept
// aside, then the defaults are written; nothing is written when the data folder cannot be made,
// nor over something that is not a regular file, which is left where it is). Never fails.
records::ClipboardLibraryData load_clipboard_library();
records::ClipboardLibraryData load_clipboard_library(const LibraryLock& lock);
// The same for a change that the caller then writes: the library kept from the last write is
// handed over instead of copied when nobody shares it any more. Until the next write, a load
// then reads the file.
records::ClipboardLibraryData take_clipboard_library(const LibraryLock& lock);

// Replaces the file with the pretty JSON of `library`, then rebuilds the snippet table from it; a
// write that fails leaves both the file and the table as they were. Error: the folder's sentence,
// kLibraryTooLargeText for a text longer than kMaxLibraryBytes (nothing written), or "Falha ao
// salvar biblioteca de clipboard: <system text>".
Status write_clipboard_library(const records::ClipboardLibraryData& library);
Status write_clipboard_library(const LibraryLock& lock,
                               const records::ClipboardLibraryData& library);
// The same for a library the caller hands over: the store keeps it as the one it wrote last
// instead of a copy. The caller may go on reading it, and must not change it.
Status write_clipboard_library(const LibraryLock& lock,
                               std::shared_ptr<records::ClipboardLibraryData> library);

}  // namespace qd::clipboard
