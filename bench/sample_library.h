#pragma once
// The clipboard library the writer benchmarks measure: about 1 MB, 120 clips of about 8000 bytes of
// Portuguese text with escapes and emoji, 20 pinned, some snippets and collections.
#include <cstdint>
#include <string>

#include "records/records.h"

namespace qd::bench {

using records::ClipboardLibraryData;
using records::ClipItem;

// Deterministic filler text: Portuguese sentences, a Windows path with backslashes, quotes,
// tabs, line breaks and a few emoji, as copied texts hold them.
inline std::string clip_text(std::uint32_t seed, std::size_t length) {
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

inline ClipboardLibraryData sample_library() {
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

}  // namespace qd::bench
