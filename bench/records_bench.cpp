// Reading and writing the records, with the records' own reader and writers and with
// nlohmann::json on the same texts. Reading: the clipboard library (about 1 MB: 120 clips of about
// 8000 bytes of Portuguese text with escapes and emoji) and the default two-workspace
// configuration. Writing: every record that is written, in both layouts (compact, as command
// answers carry it; pretty, as the data files hold it): the two files' records and each record
// they are made of. At the end the program prints how many times faster the records are than the
// reference, for each pair.
//
//   records_bench [benchmark options]
//   records_bench --count=N      runs each benchmark's body N times and nothing else, for counting
//                                instructions under callgrind (bench/records_instructions.sh)
#include <benchmark/benchmark.h>
#include <valgrind/callgrind.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string_view>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "lib/config/config_store.h"
#include "records/records.h"
#include "sample_library.h"

namespace {

using namespace qd::records;

const ClipboardLibraryData& library() {
  static const ClipboardLibraryData value = qd::bench::sample_library();
  return value;
}
const std::string& library_file() {  // the pretty text, as clipboard_library.json holds it
  static const std::string text = to_json_pretty(library());
  return text;
}
const AppConfig& config() {  // the configuration a first start writes
  static const AppConfig value = qd::lib::default_app_config();
  return value;
}
const std::string& config_file() {
  static const std::string text = to_json_pretty(config());
  return text;
}

template <class Body>
void run(benchmark::State& state, std::size_t bytes, Body body) {
  for (auto _ : state) body();
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}

// --- Clipboard library. ---

void Library_Read_Records(benchmark::State& state) {
  run(state, library_file().size(), [] {
    auto read = from_json<ClipboardLibraryData>(library_file());
    benchmark::DoNotOptimize(read);
  });
}
void Library_Read_Nlohmann(benchmark::State& state) {
  run(state, library_file().size(), [] {
    auto tree = nlohmann::json::parse(library_file());
    benchmark::DoNotOptimize(tree);
  });
}
void Library_ParseValue_Records(benchmark::State& state) {  // the command-argument path
  run(state, library_file().size(), [] {
    auto tree = parse_json_value(library_file());
    benchmark::DoNotOptimize(tree);
  });
}
// --- Configuration. ---

void Config_Read_Records(benchmark::State& state) {
  run(state, config_file().size(), [] {
    auto read = from_json<AppConfig>(config_file());
    benchmark::DoNotOptimize(read);
  });
}
void Config_Read_Nlohmann(benchmark::State& state) {
  run(state, config_file().size(), [] {
    auto tree = nlohmann::json::parse(config_file());
    benchmark::DoNotOptimize(tree);
  });
}
// --- Writing, every record in both layouts. ---

// The bodies by benchmark name, for --count.
std::map<std::string, std::function<void()>>& bodies() {
  static std::map<std::string, std::function<void()>> by_name;
  return by_name;
}

// The pairs of writers to compare: ours and the reference, by benchmark name.
std::vector<std::pair<std::string, std::string>>& write_pairs() {
  static std::vector<std::pair<std::string, std::string>> pairs;
  return pairs;
}

void add(const std::string& name, std::size_t bytes, std::function<void()> body) {
  bodies()[name] = body;
  benchmark::RegisterBenchmark(name.c_str(), [bytes, body](benchmark::State& state) {
    run(state, bytes, body);
  });
}

// `value` lives as long as the program.
template <class T>
void add_writers(const std::string& record, const T& value) {
  const auto* tree = new nlohmann::json(nlohmann::json::parse(to_json_pretty(value)));
  const std::string compact = record + "_WriteCompact", pretty = record + "_WritePretty";
  add(compact + "_Records", to_json(value).size(), [&value] {
    auto text = to_json(value);
    benchmark::DoNotOptimize(text);
  });
  add(compact + "_Nlohmann", to_json(value).size(), [tree] {
    auto text = tree->dump();
    benchmark::DoNotOptimize(text);
  });
  add(pretty + "_Records", to_json_pretty(value).size(), [&value] {
    auto text = to_json_pretty(value);
    benchmark::DoNotOptimize(text);
  });
  add(pretty + "_Nlohmann", to_json_pretty(value).size(), [tree] {
    auto text = tree->dump(2);
    benchmark::DoNotOptimize(text);
  });
  write_pairs().emplace_back(compact + "_Records", compact + "_Nlohmann");
  write_pairs().emplace_back(pretty + "_Records", pretty + "_Nlohmann");
}

void add_every_writer() {
  // A short clip as most are, with the members a snippet has.
  static const ClipItem clip = [] {
    ClipItem c;
    c.id = "clip-1718000000042";
    c.content = "Olá, tudo bem? Segue o link: https://example.com/a?b=1";
    c.clip_type = "text";
    c.timestamp = "14:05";
    c.is_sensitive = false;
    c.shortcut = ";ola";
    c.collection_id = "templates";
    return c;
  }();
  add_writers("Library", library());
  add_writers("Clip", clip);
  add_writers("Collection", library().collections.front());
  add_writers("Config", config());
  add_writers("Shortcuts", *config().shortcuts);
  add_writers("Workspace", config().workspaces.front());
  add_writers("PinnedApp", config().workspaces.front().pinned_apps.front());
  add_writers("Widget", config().workspaces.front().widgets.front());
}

BENCHMARK(Library_Read_Records);
BENCHMARK(Library_Read_Nlohmann);
BENCHMARK(Library_ParseValue_Records);
BENCHMARK(Config_Read_Records);
BENCHMARK(Config_Read_Nlohmann);

// Keeps each run's time per iteration so that the pairs can be compared at the end.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const auto& run : runs) {
      if (run.run_type == Run::RT_Iteration)
        times_[run.benchmark_name()] = run.GetAdjustedRealTime();
    }
    ConsoleReporter::ReportRuns(runs);
  }
  void PrintRatios() const {
    std::printf("\nspeed of the records against nlohmann::json (times faster):\n");
    std::vector<std::pair<std::string, std::string>> pairs = {
        {"Library_Read_Records", "Library_Read_Nlohmann"},
        {"Library_ParseValue_Records", "Library_Read_Nlohmann"},
        {"Config_Read_Records", "Config_Read_Nlohmann"},
    };
    pairs.insert(pairs.end(), write_pairs().begin(), write_pairs().end());
    for (const auto& [ours, reference] : pairs) {
      const auto a = times_.find(ours);
      const auto b = times_.find(reference);
      if (a == times_.end() || b == times_.end() || a->second <= 0) continue;
      std::printf("  %-32s %6.2fx\n", ours.c_str(), b->second / a->second);
    }
  }

 private:
  std::map<std::string, double> times_;
};

// --count=N: each body N times, after one call that is not counted; under callgrind, the counts
// of each body go to a dump of their own named after the benchmark (no effect otherwise).
void count_bodies(long times) {
  for (const auto& [name, body] : bodies()) {
    body();
    CALLGRIND_ZERO_STATS;
    for (long i = 0; i < times; ++i) body();
    CALLGRIND_DUMP_STATS_AT(name.c_str());
  }
}

}  // namespace

int main(int argc, char** argv) {
  add_every_writer();
  constexpr std::string_view kCount = "--count=";
  if (argc == 2 && std::string_view(argv[1]).starts_with(kCount)) {
    count_bodies(std::atol(argv[1] + kCount.size()));
    return 0;
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  std::printf("clipboard library: %zu bytes pretty, %zu bytes compact; configuration: %zu bytes\n",
              library_file().size(), to_json(library()).size(), config_file().size());
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintRatios();
  benchmark::Shutdown();
  return 0;
}
