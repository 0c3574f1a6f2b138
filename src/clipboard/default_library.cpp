// The library of a first start: a pinned welcome note, the command that builds the dock, and a
// colour, each with a snippet trigger, in three collections.

#include <string>

#include "base/product_settings.h"
#include "clipboard/library_store.h"

namespace qd::clipboard {
namespace {

records::ClipItem default_clip(std::string id, std::string content, std::string clip_type,
                               bool pinned, std::string timestamp, std::string shortcut) {
  records::ClipItem clip;
  clip.id = std::move(id);
  clip.content = std::move(content);
  clip.clip_type = std::move(clip_type);
  clip.pinned = pinned;
  clip.timestamp = std::move(timestamp);
  clip.is_sensitive = false;
  clip.shortcut = std::move(shortcut);
  return clip;
}

}  // namespace

records::ClipboardLibraryData default_clipboard_library() {
  records::ClipboardLibraryData library;

  auto welcome = default_clip(
      "clip-default-1",
      "Olá! Seja muito bem-vindo ao Quorin Dock. Acesse: " + std::string(PROJECT_REPOSITORY_URL),
      "text", true, "Fixo", ";welcome");
  welcome.collection_id = "templates";
  auto build =
      default_clip("clip-default-2", "cmake --preset release && cmake --build --preset release",
                   "code", false, "Recente", ";build");
  build.collection_id = "wsl";
  library.clips = {std::move(welcome), std::move(build),
                   default_clip("clip-default-3", "#06B6D4", "color", false, "Recente", ";cyan")};

  library.collections = {
      {"wsl", "Comandos WSL & Dev", "#06B6D4"},
      {"templates", "Respostas & Templates", "#F59E0B"},
      {"prompts", "Prompts de IA", "#A855F7"},
  };
  return library;
}

}  // namespace qd::clipboard
