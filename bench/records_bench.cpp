// Reading and writing the clipboard library (about 1 MB: 120 clips of about 8000 bytes of
// Portuguese text with escapes and emoji) and the default two-workspace configuration, with the
// records' own reader and writers and with nlohmann::json on the same texts. At the end the
// program prints how many times faster the records are than the reference.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "lib/config/config_store.h"
#include "records/records.h"

namespace {

using namespace qd::records;

// Deterministic filler text: Portuguese sentences, a Windows path with backslashes, quotes,
// tabs, line breaks and a few emoji, as copied texts hold them.
std::string clip_text(std::uint32_t seed, std::size_t length) {
  static const char* const kPieces[] = {
      "A reunião de planejamento começa às nove horas na sala três. ",
      "Não esqueça de revisar o relatório técnico até sexta-feira. ",
      "O código está em C:\\Projetos\\quorin\\src\\main.cpp, linha 42. ",
      "Ele disse: \"funciona na minha máquina\" e foi embora. ",
      "Olá, tudo bem? 😀 Até amanhã! ",
      "\tfor (int i = 0; i < n; ++i) { soma += valores[i]; }\n",
      "Preço: R$ 1.234,56 — desconto de 15% à vista. ",
      "https://example.com/api/v1/itens?página=2&ordem=desc\n",
      "SELECT * FROM clips WHERE tipo = 'código' AND fixado = 1;\n",
      "Informação, ação, coração, pé, café, avó e pão de queijo. ",
      "Lorem ipsum dolor sit amet, consectetur adipiscing elit, sed do eiusmod tempor. ",
  };
  constexpr std::size_t kCount = sizeof kPieces / sizeof kPieces[0];
  std::string text;
  std::uint32_t state = seed * 2654435761u + 1;
  while (text.size() < length) {
    state = state * 1664525u + 1013904223u;
    text += kPieces[(state >> 16) % kCount];
  }
  return text;
}

ClipboardLibraryData make_library() {
  ClipboardLibraryData library;
  for (std::uint32_t i = 0; i < 120; ++i) {
    ClipItem clip;
    clip.id = "clip-" + std::to_string(1718000000000ull + i);
    clip.content = clip_text(i, 8000);
    clip.clip_type = i % 3 == 0 ? "code" : "text";
    clip.pinned = i < 20;
    clip.timestamp = i < 20 ? "Fixo" : "14:05";
    clip.is_sensitive = i % 7 == 0;
    if (i % 10 == 0) clip.shortcut = ";snip" + std::to_string(i);
    if (i % 4 == 0) clip.collection_id = "templates";
    library.clips.push_back(std::move(clip));
  }
  library.collections = {{"wsl", "Comandos WSL & Dev", "#06B6D4"},
                         {"templates", "Modelos de Texto", "#8B5CF6"},
                         {"prompts", "Prompts de IA", "#F59E0B"}};
  return library;
}

const ClipboardLibraryData& library() {
  static const ClipboardLibraryData value = make_library();
  return value;
}
const std::string& library_file() {  // the pretty text, as clipboard_library.json holds it
  static const std::string text = to_json_pretty(library());
  return text;
}
const nlohmann::json& library_tree() {
  static const nlohmann::json tree = nlohmann::json::parse(library_file());
  return tree;
}
const AppConfig& config() {  // the configuration a first start writes
  static const AppConfig value = qd::lib::default_app_config();
  return value;
}
const std::string& config_file() {
  static const std::string text = to_json_pretty(config());
  return text;
}
const nlohmann::json& config_tree() {
  static const nlohmann::json tree = nlohmann::json::parse(config_file());
  return tree;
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
void Library_WriteCompact_Records(benchmark::State& state) {
  const std::size_t bytes = to_json(library()).size();
  run(state, bytes, [] {
    auto text = to_json(library());
    benchmark::DoNotOptimize(text);
  });
}
void Library_WriteCompact_Nlohmann(benchmark::State& state) {
  const std::size_t bytes = library_tree().dump().size();
  run(state, bytes, [] {
    auto text = library_tree().dump();
    benchmark::DoNotOptimize(text);
  });
}
void Library_WritePretty_Records(benchmark::State& state) {
  run(state, library_file().size(), [] {
    auto text = to_json_pretty(library());
    benchmark::DoNotOptimize(text);
  });
}
void Library_WritePretty_Nlohmann(benchmark::State& state) {
  run(state, library_file().size(), [] {
    auto text = library_tree().dump(2);
    benchmark::DoNotOptimize(text);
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
void Config_WriteCompact_Records(benchmark::State& state) {
  run(state, to_json(config()).size(), [] {
    auto text = to_json(config());
    benchmark::DoNotOptimize(text);
  });
}
void Config_WriteCompact_Nlohmann(benchmark::State& state) {
  run(state, config_tree().dump().size(), [] {
    auto text = config_tree().dump();
    benchmark::DoNotOptimize(text);
  });
}

BENCHMARK(Library_Read_Records);
BENCHMARK(Library_Read_Nlohmann);
BENCHMARK(Library_ParseValue_Records);
BENCHMARK(Library_WriteCompact_Records);
BENCHMARK(Library_WriteCompact_Nlohmann);
BENCHMARK(Library_WritePretty_Records);
BENCHMARK(Library_WritePretty_Nlohmann);
BENCHMARK(Config_Read_Records);
BENCHMARK(Config_Read_Nlohmann);
BENCHMARK(Config_WriteCompact_Records);
BENCHMARK(Config_WriteCompact_Nlohmann);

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
    const std::pair<const char*, const char*> pairs[] = {
        {"Library_Read_Records", "Library_Read_Nlohmann"},
        {"Library_ParseValue_Records", "Library_Read_Nlohmann"},
        {"Library_WriteCompact_Records", "Library_WriteCompact_Nlohmann"},
        {"Library_WritePretty_Records", "Library_WritePretty_Nlohmann"},
        {"Config_Read_Records", "Config_Read_Nlohmann"},
        {"Config_WriteCompact_Records", "Config_WriteCompact_Nlohmann"},
    };
    for (const auto& [ours, reference] : pairs) {
      const auto a = times_.find(ours);
      const auto b = times_.find(reference);
      if (a == times_.end() || b == times_.end() || a->second <= 0) continue;
      std::printf("  %-30s %6.1fx\n", ours, b->second / a->second);
    }
  }

 private:
  std::map<std::string, double> times_;
};

}  // namespace

int main(int argc, char** argv) {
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
