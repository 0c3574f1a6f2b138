#pragma once
// The system's open-file dialog, through which the user picks a program to pin.

#include <optional>
#include <string>

#include "base/expected.h"

namespace qd::desktop {

// Shows the dialog (with a console window, as the picker script runs visibly) and waits until it
// closes. Answers the chosen file's full path, or none when the dialog was cancelled or printed
// nothing. Error: "Erro ao abrir seletor: <process error text>" when PowerShell cannot be run.
Expected<std::optional<std::string>> select_file();

}  // namespace qd::desktop
