#pragma once
// The scripts through which the dock types into the application in front (it reads the
// clipboard's text itself, platform/clipboard.h). They use the Windows Forms clipboard and key-sending classes, so they run
// with -STA. Values arrive only through environment variables of the child:
//   QUORIN_CLIP_TEXT  the text to paste;
//   QUORIN_BS_SEQ     the backspaces to send first, in SendKeys notation ("{BS 9}").
// The texts hold no double quotes, so they pass through the command line unchanged. Each does
// little more than start: the default time limit (kPowerShellStartAllowance) bounds it.

#include <string_view>

namespace qd::platform::scripts {

// The paste scripts stop at the first error and check that the clipboard holds exactly the text
// before they send any key: otherwise Ctrl+V would paste what was there before (perhaps a
// secret), and a trigger would already be erased. On such a failure they write its message as
// UTF-8 and exit 1; the keys are sent only after the check.

// Puts QUORIN_CLIP_TEXT on the clipboard, lets the clipboard settle, then presses Ctrl+V.
inline constexpr std::string_view kPasteScript =
    R"ps([Console]::OutputEncoding = [System.Text.UTF8Encoding]::new($false)
$ErrorActionPreference = 'Stop'
try {
  Add-Type -AssemblyName System.Windows.Forms
  $text = $env:QUORIN_CLIP_TEXT
  if (-not [string]::IsNullOrEmpty($text)) {
    [System.Windows.Forms.Clipboard]::SetText($text)
    if ([System.Windows.Forms.Clipboard]::GetText() -cne $text) {
      throw 'a área de transferência não ficou com o texto'
    }
    Start-Sleep -Milliseconds 140
    [System.Windows.Forms.SendKeys]::SendWait('^v')
  }
} catch {
  [Console]::Out.Write($_.Exception.Message)
  exit 1
})ps";

// Replaces a typed snippet trigger: puts QUORIN_CLIP_TEXT on the clipboard, erases the trigger
// with the backspaces of QUORIN_BS_SEQ, then presses Ctrl+V.
inline constexpr std::string_view kPasteWithBackspacesScript =
    R"ps([Console]::OutputEncoding = [System.Text.UTF8Encoding]::new($false)
$ErrorActionPreference = 'Stop'
try {
  Add-Type -AssemblyName System.Windows.Forms
  $keys = $env:QUORIN_BS_SEQ
  $text = $env:QUORIN_CLIP_TEXT
  if (-not [string]::IsNullOrEmpty($text)) {
    [System.Windows.Forms.Clipboard]::SetText($text)
    if ([System.Windows.Forms.Clipboard]::GetText() -cne $text) {
      throw 'a área de transferência não ficou com o texto'
    }
    Start-Sleep -Milliseconds 40
    [System.Windows.Forms.SendKeys]::SendWait($keys)
    Start-Sleep -Milliseconds 40
    [System.Windows.Forms.SendKeys]::SendWait('^v')
  }
} catch {
  [Console]::Out.Write($_.Exception.Message)
  exit 1
})ps";

}  // namespace qd::platform::scripts
