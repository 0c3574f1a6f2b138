#include "desktop/file_picker.h"

#include "platform/powershell.h"
#include "platform/scripts/file_picker.h"

namespace qd::desktop {

Expected<std::optional<std::string>> select_file() {
  platform::PowerShellOptions options;
  options.non_interactive = false;
  options.console_window = true;
  options.time_limit = platform::scripts::kFilePickerTimeLimit;
  auto result = platform::run_powershell(platform::scripts::kFilePickerScript, options);
  if (!result) return unexpected("Erro ao abrir seletor: " + result.error());
  // The exit code says nothing here: a cancelled dialog, a failed script and a dialog left open
  // past its time limit all print nothing.
  if (result->output.empty()) return std::optional<std::string>();
  return std::optional<std::string>(std::move(result->output));
}

}  // namespace qd::desktop
