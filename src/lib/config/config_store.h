#pragma once
// The configuration store: config.json in the data folder, holding one AppConfig in its pretty
// JSON form. Every write replaces the whole file. A load reads and parses the file only when it
// changed: while the file still carries the stamp (identity, size, modification time) it had when
// this process last read or wrote it, the configuration known from then is answered, so another
// writer's change is always seen.
//
// A file that is missing or unusable gives the default configuration, which is written back at
// once. A file that exists but does not read as a configuration is first kept aside
// ("config.json.corrupt-<time>"), and when it cannot be moved the defaults are answered without
// writing, so a failed read never destroys what the user saved. Something under the name that is
// not a regular file at all (a FIFO, a device, a folder) is never read, moved or written over:
// the defaults are answered and a save fails. Writes go to a temporary file renamed over
// config.json, so a load on another thread never sees half a file.
//
// A file that another program holds open (a backup, an antivirus, a sync tool) is not damaged:
// after trying again for a moment the store runs on the defaults in memory, writes nothing over
// the file, and takes it back once it reads (take_back_held_config). Defaults show autostart as
// Windows will do it: on while the log-on entry is there.
//
// Every writer changes the one configuration without undoing the others through its revision: a
// number that grows by one each time what the store holds changes. A window saves its change laid
// over the revision it loaded, and a save laid over an older one is refused.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>

#include "base/expected.h"
#include "records/config_records.h"

namespace qd::lib {

// The error of a save laid over a configuration that has changed since (another window saved):
// nothing is written, and the window lays its change over the newer configuration.
inline constexpr std::string_view kConfigChangedText =
    "As configurações mudaram desde a última leitura desta janela.";
// The error of every write while another program holds the file.
inline constexpr std::string_view kConfigHeldText =
    "Falha ao salvar arquivo de configuração: o arquivo está aberto em outro programa. Tente de "
    "novo em instantes.";

// A configuration as the store holds it, and the revision of that.
struct StoredConfig {
  records::AppConfig config;
  std::uint64_t revision = 0;
};

// The default configuration, built anew on every call; every optional member is present.
records::AppConfig default_app_config();
// The five default global shortcuts.
records::ShortcutConfig default_shortcut_config();

// The path of config.json; creates the data folder. Error: "Falha ao criar diretório de
// configuração: <system error>".
Expected<std::filesystem::path> config_file_path();

// The stored configuration, or the default one (see above). Never fails; any thread.
records::AppConfig load_config();
StoredConfig load_stored_config();

// Replaces config.json with the configuration. Error: the folder's text (above), kConfigHeldText,
// or "Falha ao salvar arquivo de configuração: <system error>".
Status write_config_file(const records::AppConfig& config);
// The same, made only while the store's revision is still `laid_over` (none: whatever it holds);
// answers the new revision. Error: kConfigChangedText (nothing written), or the write's.
Expected<std::uint64_t> write_config_file_over(const records::AppConfig& config,
                                               std::optional<std::uint64_t> laid_over);

// The revision of what the store holds now.
std::uint64_t config_revision();

// Whether the store runs on the defaults because another program holds config.json.
bool config_file_held();

// While the file is held: reads it once, and when it reads (or has gone, or is damaged) takes
// back what it finds as a first load would. Answers what the store then holds, for the windows
// to be told; none while the file is still held.
std::optional<StoredConfig> take_back_held_config();

}  // namespace qd::lib
