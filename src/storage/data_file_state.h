#pragma once
// What a data file's store holds, where that comes from, and the store's revision: a number that
// grows by one each time what the store holds changes (a write, another program's change of the
// file seen, a file taken back from another program's hold). Windows load with the revision and
// save laid over it, and a store refuses a save laid over an older revision, so that no writer's
// change undoes another's. Both stores (configuration and library) keep one.

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <string_view>
#include <utility>

#include "storage/data_files.h"

namespace qd::storage {

// Where what a store holds comes from.
enum class DataSource {
  kNone,              // nothing known yet, or the file changed since and must be read again
  kFile,              // the file, as it was at the stamp
  kUnstoredDefaults,  // the defaults, written nowhere: no data folder, something under the name
                      // that is not a regular file, or a damaged file that stayed in place
  kHeld,              // the defaults, while another program holds the file
};

// Guarded by the store's own lock, but held(), which any thread may ask.
template <class Data>
class DataFileState {
 public:
  struct Known {
    std::filesystem::path path;
    DataSource source = DataSource::kNone;
    FileStamp stamp{};
    Data data{};
  };

  Known& known() { return known_; }
  std::uint64_t revision() const { return revision_; }
  // Whether the store runs on the defaults because another program holds the file.
  bool held() const { return held_; }
  // Whether the store already holds the defaults for `source` at `path`.
  bool serves_defaults(const std::filesystem::path& path, DataSource source) const {
    return known_.source == source && known_.path == path;
  }

  // What the store holds changes: a new revision.
  void settle(Known next) {
    known_ = std::move(next);
    ++revision_;
    held_ = known_.source == DataSource::kHeld;
  }

 private:
  Known known_{};
  std::uint64_t revision_ = first_revision();
  std::atomic<bool> held_{false};
};

// The warning for a file that a store cannot use as it is, naming what serves meanwhile (`what`:
// "configuration", "library"): something that is not a regular file, a file another program
// holds, a file that cannot be read.
void warn_unusable_data_file(const std::filesystem::path& path, const FileError& error,
                             std::string_view what);

}  // namespace qd::storage
