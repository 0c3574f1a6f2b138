// Filing a copied text into a full clipboard library: load the library (from the file, or as the
// store wrote it last when the file is still that one), file the clip, cut the history, rebuild
// the snippet table, write the pretty text to a temporary file, flush it to the disk and rename
// it over the library. The library holds 20 pinned clips and 100 others; "realistic" sizes mix
// short notes, links, commands and a few long texts (about 1 KB on average), "largest" fills
// every clip to the 8000-byte limit. The counter library_bytes is the size of the file after the
// captures. BM_CaptureAgainstAtomicWrite sets a capture against its floor, one atomic write of a
// file as large, at clips of 100, 1000 and 8000 bytes, and main prints the ratios.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "clipboard/capture.h"
#include "clipboard/library_store.h"
#include "clipboard/snippet_table.h"
#include "storage/data_files.h"

namespace {

using qd::records::ClipboardLibraryData;
using qd::records::ClipItem;

// Deterministic copied text of the given length: Portuguese prose, code, a path and a link.
std::string copied_text(std::uint32_t seed, std::size_t length) {
  static const char* const kPieces[] = {
      "A reunião de planejamento começa às nove horas na sala três. ",
      "O código está em C:\\Projetos\\quorin\\src\\main.cpp, linha 42. ",
      "Ele disse: \"funciona na minha máquina\" e foi embora. ",
      "\tfor (int i = 0; i < n; ++i) { soma += valores[i]; }\n",
      "https://example.com/api/v1/itens?página=2&ordem=desc\n",
      "git commit -m \"Corrige a ordem dos clipes fixados\"\n",
      "Informação, ação, coração, pé, café, avó e pão de queijo. ",
  };
  constexpr std::size_t kCount = sizeof kPieces / sizeof kPieces[0];
  std::string text = std::to_string(seed) + " ";
  std::uint32_t state = seed * 2654435761u + 1;
  while (text.size() < length) {
    state = state * 1664525u + 1013904223u;
    text += kPieces[(state >> 16) % kCount];
  }
  text.resize(length);
  while (!text.empty() && (static_cast<unsigned char>(text.back()) & 0xC0) == 0x80) text.pop_back();
  if (!text.empty() && static_cast<unsigned char>(text.back()) >= 0xC0) text.pop_back();
  return text;
}

// Sizes of copied texts as they come: mostly short, some commands and paragraphs, a few long.
std::size_t realistic_length(std::uint32_t i) {
  constexpr std::size_t kLengths[] = {48, 180, 620, 95, 2400, 30, 310, 1200, 75, 4800};
  return kLengths[i % 10];
}

// 20 pinned clips and 100 others; `clip_bytes` 0 gives the realistic mix of sizes.
ClipboardLibraryData library_of_clips(std::size_t clip_bytes) {
  ClipboardLibraryData library;
  for (std::uint32_t i = 0; i < 120; ++i) {
    ClipItem clip;
    clip.id = "clip-" + std::to_string(1718000000000ull + i);
    clip.content = copied_text(i, clip_bytes ? clip_bytes : realistic_length(i));
    clip.clip_type = i % 3 == 0 ? "code" : "text";
    clip.pinned = i < 20;
    clip.timestamp = i < 20 ? "Fixo" : "14:05";
    clip.is_sensitive = false;
    if (i % 10 == 0 && i < 20) clip.shortcut = ";snip" + std::to_string(i);
    if (i % 4 == 0) clip.collection_id = "templates";
    library.clips.push_back(std::move(clip));
  }
  library.collections = {{"wsl", "Comandos WSL & Dev", "#06B6D4"},
                         {"templates", "Respostas & Templates", "#F59E0B"},
                         {"prompts", "Prompts de IA", "#A855F7"}};
  return library;
}

ClipboardLibraryData full_library(bool largest) {
  return library_of_clips(largest ? qd::clipboard::kMaxClipBytes : 0);
}

// A data folder of the benchmark's own, removed at the end.
class DataFolder {
 public:
  DataFolder()
      : root_(std::filesystem::temp_directory_path() /
              ("qd-clipboard-bench-" + std::to_string(::getpid()))) {
    std::filesystem::create_directories(root_);
    ::setenv("APPDATA", root_.c_str(), 1);
  }
  ~DataFolder() { std::filesystem::remove_all(root_); }
  std::uintmax_t library_bytes() const {
    return std::filesystem::file_size(root_ / "quorin-dock" / qd::clipboard::kLibraryFileName);
  }

 private:
  std::filesystem::path root_;
};

void BM_CaptureIntoFullLibrary(benchmark::State& state) {
  DataFolder folder;
  const bool largest = state.range(0) != 0;
  if (!qd::clipboard::write_clipboard_library(full_library(largest))) {
    state.SkipWithError("cannot write the library");
    return;
  }
  std::uint32_t n = 1000;
  for (auto _ : state) {
    const std::string text = copied_text(n, largest ? 8000 : realistic_length(n));
    ++n;
    auto library = qd::clipboard::capture_clipboard_text(text);
    if (!library) state.SkipWithError("the capture was not saved");
    benchmark::DoNotOptimize(library);
  }
  state.counters["library_bytes"] = static_cast<double>(folder.library_bytes());
  state.SetLabel(largest ? "largest" : "realistic");
}
BENCHMARK(BM_CaptureIntoFullLibrary)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The part of a capture that reads when the file is not the one the store wrote last: the same
// library loaded and parsed.
void BM_LoadFullLibrary(benchmark::State& state) {
  DataFolder folder;
  const auto path = qd::clipboard::clipboard_library_path();
  if (!path || !qd::storage::write_file_atomically(
                   *path, qd::records::to_json_pretty(full_library(false)))) {
    state.SkipWithError("cannot write the library");
    return;
  }
  for (auto _ : state) benchmark::DoNotOptimize(qd::clipboard::load_clipboard_library());
  state.counters["library_bytes"] = static_cast<double>(folder.library_bytes());
}
BENCHMARK(BM_LoadFullLibrary)->Unit(benchmark::kMicrosecond);

// The part of a capture that waits for the disk: the same text written to a temporary file,
// flushed and renamed over the library.
void BM_AtomicWriteOfLibraryText(benchmark::State& state) {
  DataFolder folder;
  (void)qd::clipboard::write_clipboard_library(full_library(false));
  const auto path = qd::clipboard::clipboard_library_path();
  const std::string text = qd::records::to_json_pretty(full_library(false));
  for (auto _ : state) {
    if (!qd::storage::write_file_atomically(*path, text)) state.SkipWithError("write failed");
  }
  state.counters["library_bytes"] = static_cast<double>(text.size());
}
BENCHMARK(BM_AtomicWriteOfLibraryText)->Unit(benchmark::kMicrosecond);

// A capture against its floor, the atomic write of a file as large as the library it leaves. The
// two are timed in turns within each round, in alternating order, so that both see the same load
// on the machine and the same state of the disk; the ratio is the median of the rounds' ratios.
// The bare write goes to a file of its own beside the library, so that the store still finds the
// library as it wrote it.
struct CaptureFloor {
  double capture_us = 0;
  double atomic_write_us = 0;
  double ratio = 0;
};
std::map<std::size_t, CaptureFloor>& capture_floors() {
  static std::map<std::size_t, CaptureFloor> floors;
  return floors;
}

double median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
  return values[values.size() / 2];
}

// Rounds per size; QD_CAPTURE_ROUNDS changes it (e.g. a few under an instruction counter).
const benchmark::IterationCount kCaptureRounds = [] {
  const char* rounds = std::getenv("QD_CAPTURE_ROUNDS");
  return rounds ? std::atoll(rounds) : 200;
}();

void BM_CaptureAgainstAtomicWrite(benchmark::State& state) {
  DataFolder folder;
  const auto clip_bytes = static_cast<std::size_t>(state.range(0));
  const auto path = qd::clipboard::clipboard_library_path();
  if (!path || !qd::clipboard::write_clipboard_library(library_of_clips(clip_bytes))) {
    state.SkipWithError("cannot write the library");
    return;
  }
  const auto bare_path = path->parent_path() / "bare-write.json";
  using Clock = std::chrono::steady_clock;
  const auto micros = [](Clock::duration d) {
    return std::chrono::duration<double, std::micro>(d).count();
  };

  std::vector<double> captures, writes, ratios;
  std::string file_text = *qd::storage::read_whole_file(*path);  // as large as the next one
  std::uint32_t n = 1000;
  for (auto _ : state) {
    const std::string text = copied_text(n, clip_bytes);
    double capture_us = 0, write_us = 0;
    for (int turn = 0; turn < 2; ++turn) {
      const auto start = Clock::now();
      if ((turn + n) % 2 == 0) {
        if (!qd::clipboard::capture_clipboard_text(text)) state.SkipWithError("not saved");
        capture_us = micros(Clock::now() - start);
      } else {
        if (!qd::storage::write_file_atomically(bare_path, file_text)) {
          state.SkipWithError("the bare write failed");
        }
        write_us = micros(Clock::now() - start);
      }
    }
    ++n;
    file_text = *qd::storage::read_whole_file(*path);
    state.SetIterationTime(capture_us / 1e6);
    captures.push_back(capture_us);
    writes.push_back(write_us);
    ratios.push_back(capture_us / write_us);
  }
  const CaptureFloor floor{median(captures), median(writes), median(ratios)};
  capture_floors()[clip_bytes] = floor;
  state.counters["atomic_write_us"] = floor.atomic_write_us;
  state.counters["ratio"] = floor.ratio;
  state.counters["library_bytes"] = static_cast<double>(folder.library_bytes());
}
BENCHMARK(BM_CaptureAgainstAtomicWrite)
    ->Arg(100)
    ->Arg(1000)
    ->Arg(8000)
    ->Iterations(kCaptureRounds)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

// The lookup the keyboard hook makes on a completed trigger that names no snippet.
void BM_SnippetLookupMiss(benchmark::State& state) {
  qd::clipboard::rebuild_snippet_table(full_library(false));
  for (auto _ : state) benchmark::DoNotOptimize(qd::clipboard::lookup_snippet(";nothing"));
}
BENCHMARK(BM_SnippetLookupMiss);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  if (!capture_floors().empty()) {
    std::printf(
        "\ncapture into a full library against one atomic write of a file as large "
        "(medians of the rounds; goal <= 1.3x):\n");
    for (const auto& [clip_bytes, floor] : capture_floors()) {
      std::printf("  clips of %5zu bytes: capture %8.0f us, atomic write %8.0f us, %5.2fx\n",
                  clip_bytes, floor.capture_us, floor.atomic_write_us, floor.ratio);
    }
  }
  benchmark::Shutdown();
  return 0;
}
