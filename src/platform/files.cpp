// What the data files share on every system: a whole text written at once is the piece-by-piece
// write given one piece.

#include "platform/files.h"

#include <utility>

namespace qd::platform {

Expected<FileStamp> write_file_atomically(const std::filesystem::path& path,
                                          std::string_view bytes) {
  auto writer = AtomicFileWriter::create(path);
  if (!writer) return unexpected(std::move(writer).error());
  writer->append(bytes);
  return std::move(*writer).commit();
}

}  // namespace qd::platform
