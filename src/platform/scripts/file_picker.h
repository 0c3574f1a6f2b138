#pragma once
// The script that shows Windows' open-file dialog so that the user can pick a program to pin.
// It prints the chosen file's full path, or nothing when the dialog is cancelled. The output is
// UTF-8 so that a path with accented folder names arrives intact.

#include <chrono>
#include <string_view>

namespace qd::platform::scripts {

// The dialog waits for the user; one left open this long is closed as if cancelled.
inline constexpr std::chrono::milliseconds kFilePickerTimeLimit = std::chrono::minutes(30);

inline constexpr std::string_view kFilePickerScript =
    R"ps([Console]::OutputEncoding = [System.Text.Encoding]::UTF8
[void][System.Reflection.Assembly]::LoadWithPartialName('System.windows.forms')
$dialog = New-Object System.Windows.Forms.OpenFileDialog
$dialog.Filter = 'Executáveis (*.exe;*.lnk)|*.exe;*.lnk|Todos (*.*)|*.*'
$dialog.FilterIndex = 1
if ($dialog.ShowDialog() -eq [System.Windows.Forms.DialogResult]::OK) {
  Write-Output $dialog.FileName
})ps";

}  // namespace qd::platform::scripts
