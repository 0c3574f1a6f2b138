#pragma once
// The clipboard library file, clipboard_library.json in the data folder. The file is the truth:
// every writer writes it whole, and each load and each write that succeeds rebuilds the snippet
// table from the library it answers or wrote. The store remembers the library it last read or
// wrote with the file's stamp (identity, size and modification time): while the file keeps that
// stamp a load answers it instead of parsing the file again (and a capture takes it over instead
// of copying it); a change by any other writer is seen.
//
// Every writer changes the one library without undoing the others through its revision: a number
// that grows by one each time what the store holds changes (a write, another program's change of
// the file seen, a file taken back from another program's hold). A window loads the library with
// its revision and saves its change laid over that revision; the store refuses a save laid over
// an older one, and the window lays its change again over the newer library.
//
// Inside the process every load, change and save goes through one lock, so a capture on the
// watcher thread and a save from a window never interleave. Writes replace the file atomically,
// and a file that exists but does not read as a library is kept aside before the defaults replace
// it: a crash in the middle of a write, or a damaged file, never loses the history. A file that
// another program holds open is not damaged: the store runs on the default library in memory,
// writes nothing, and takes the user's file back once it reads (take_back_held_library).

#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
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
// The error of a save laid over a library that has changed since (another window's save, a copy
// the dock filed): nothing is written, and the window lays its change over the newer library.
inline constexpr std::string_view kLibraryChangedText =
    "A biblioteca de clipboard mudou desde a última leitura desta janela.";
// The error of every write while another program holds the file: nothing is written over it.
inline constexpr std::string_view kLibraryHeldText =
    "Falha ao salvar biblioteca de clipboard: o arquivo está aberto em outro programa. Tente de "
    "novo em instantes.";
// The member that follows the library's own in a load's answer and in the update event.
inline constexpr std::string_view kRevisionKey = "revision";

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
// nor over something that is not a regular file, which is left where it is, nor over a file that
// another program holds). Never fails.
records::ClipboardLibraryData load_clipboard_library();
records::ClipboardLibraryData load_clipboard_library(const LibraryLock& lock);
// The same for a change that the caller then writes: the library kept from the last write is
// handed over instead of copied when nobody shares it any more. Until the next write, a load
// then reads the file.
records::ClipboardLibraryData take_clipboard_library(const LibraryLock& lock);
// Hands back, unchanged, a library taken for a change that is not written after all (a copy that
// is already the newest clip), so that the next load need not read the file again.
void give_back_clipboard_library(const LibraryLock& lock, records::ClipboardLibraryData library);

// The stored library as the windows get it: its compact JSON with the revision as one more member
// at its end, `{"clips":[...],"collections":[...],"revision":N}`. Made once per revision and
// shared by every load's answer and the update event until the library changes.
std::shared_ptr<const std::string> library_answer();
std::shared_ptr<const std::string> library_answer(const LibraryLock& lock);

// Replaces the file with the pretty JSON of `library`, then rebuilds the snippet table from it; a
// write that fails leaves both the file and the table as they were. Error: the folder's sentence,
// kLibraryTooLargeText for a text longer than kMaxLibraryBytes (nothing written),
// kLibraryHeldText while another program holds the file, or "Falha ao salvar biblioteca de
// clipboard: <system text>".
Status write_clipboard_library(const records::ClipboardLibraryData& library);
Status write_clipboard_library(const LibraryLock& lock,
                               const records::ClipboardLibraryData& library);
// The same for a library the caller hands over: the store keeps it as the one it wrote last
// instead of a copy. The caller may go on reading it, and must not change it.
Status write_clipboard_library(const LibraryLock& lock,
                               std::shared_ptr<records::ClipboardLibraryData> library);

// A window's save: the write above, made only while the store's revision is still `laid_over`
// (none: whatever the store holds). Answers the new revision. Error: kLibraryChangedText when the
// library changed since that revision (nothing written), or the write's error.
Expected<std::uint64_t> write_clipboard_library_over(
    const LibraryLock& lock, std::shared_ptr<records::ClipboardLibraryData> library,
    std::optional<std::uint64_t> laid_over);

// The revision of what the store holds now (a load's, or a write's just made).
std::uint64_t library_revision(const LibraryLock& lock);

// Whether the store runs on the default library because another program holds the file.
bool library_file_held();

// While the file is held: reads it once, and when it reads (or has gone, or is damaged), the store
// takes back what it now finds as after a first load. Answers whether it did, the windows then
// to be told.
bool take_back_held_library(const LibraryLock& lock);

}  // namespace qd::clipboard
