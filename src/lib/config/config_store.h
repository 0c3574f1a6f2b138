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

#include <filesystem>

#include "base/expected.h"
#include "records/config_records.h"

namespace qd::lib {

// The default configuration, built anew on every call; every optional member is present.
records::AppConfig default_app_config();
// The five default global shortcuts.
records::ShortcutConfig default_shortcut_config();

// The path of config.json; creates the data folder. Error: "Falha ao criar diretório de
// configuração: <system error>".
Expected<std::filesystem::path> config_file_path();

// The stored configuration, or the default one (see above). Never fails; any thread.
records::AppConfig load_config();

// Replaces config.json with the configuration. Error: the folder's text (above), or "Falha ao
// salvar arquivo de configuração: <system error>".
Status write_config_file(const records::AppConfig& config);

}  // namespace qd::lib
