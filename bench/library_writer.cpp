// One whole run of the library writers, as a peer program runs its own: the clipboard library is
// written compact (the answer of `load_clipboard_library`, the `clipboard-library-updated`
// payload) and pretty (clipboard_library.json) many times in a fresh process, and the median time
// of one write is printed. bench/writer_vs_serde.sh runs it beside serde_json's program on the
// same file, several processes each, since what a write costs depends on the memory the process
// has been given so far.
//
//   library_writer --write-file PATH   writes the sample library's pretty text to PATH
//   library_writer PATH                prints "compact_ns N pretty_ns N faults N" for PATH
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "records/records.h"
#include "sample_library.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kBatches = 31;
constexpr int kWritesPerBatch = 20;

template <class Write>
double median_ns(Write write) {
  std::vector<double> batches;
  for (int batch = 0; batch < kBatches; ++batch) {
    const auto start = Clock::now();
    for (int i = 0; i < kWritesPerBatch; ++i) {
      std::string text = write();
      asm volatile("" : : "r"(text.data()) : "memory");
    }
    batches.push_back(std::chrono::duration<double, std::nano>(Clock::now() - start).count() /
                      kWritesPerBatch);
  }
  std::nth_element(batches.begin(), batches.begin() + kBatches / 2, batches.end());
  return batches[kBatches / 2];
}

}  // namespace

int main(int argc, char** argv) {
  using namespace qd::records;
  if (argc == 3 && std::string_view(argv[1]) == "--write-file") {
    std::ofstream(argv[2], std::ios::binary) << to_json_pretty(qd::bench::sample_library());
    return 0;
  }
  if (argc != 2) {
    std::fprintf(stderr, "usage: library_writer PATH | --write-file PATH\n");
    return 2;
  }
  std::ifstream file(argv[1], std::ios::binary);
  const std::string text{std::istreambuf_iterator<char>(file), {}};
  const auto library = from_json<ClipboardLibraryData>(text);
  if (!library) {
    std::fprintf(stderr, "library_writer: %s\n", library.error().message.c_str());
    return 1;
  }
  const double compact = median_ns([&] { return to_json(*library); });
  const double pretty = median_ns([&] { return to_json_pretty(*library); });
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  std::printf("compact_ns %.0f pretty_ns %.0f faults %ld\n", compact, pretty, usage.ru_minflt);
  return 0;
}
