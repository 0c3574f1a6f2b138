#pragma once
// Starting the dock when the user logs on: the value "QuorinDock" under the per-user Run key,
// holding the running executable's full path in double quotes, written and deleted with `reg`, read
// with the registry API.

#include <functional>

#include "base/expected.h"

namespace qd::desktop {

// true adds (or overwrites) the value; false deletes it and ignores how `reg` ended, so that
// switching off an absent value succeeds. Errors: "Erro ao obter executável: {}" (both ways),
// "Erro ao registrar inicialização: {}" when `reg` cannot be started, and "Falha ao adicionar
// registro de autostart no Windows" when it ends with a code other than 0; the placeholders hold
// the process error text.
Status set_autostart(bool enable);

// What the settings switch shows must be what happens at the next log-on: when the value is
// missing or names another program (the dock was uninstalled and installed again, or moved), it
// is written again as set_autostart(true) writes it, unless `still_enabled` (asked just before
// writing) says the setting is off by now, or set_autostart was called meanwhile. Answers
// whether it was written; the errors are set_autostart's, or "Erro ao obter executável: {}".
Expected<bool> restore_autostart_entry(const std::function<bool()>& still_enabled);

// Whether the log-on entry is there, so that Windows starts the dock at the next log-on. A value
// that cannot be read counts as absent.
bool autostart_entry_present();

}  // namespace qd::desktop
