#pragma once
// The script that asks Windows' media transport controls which track the current player reports.
// It prints one compact JSON line {"title", "artist", "is_playing"} when the player's track has a
// title, and nothing otherwise: no player, a wait that ran out, or any error. Both waits for the
// Windows Runtime are bounded to 20 pauses of 15 ms, so the default time limit of a run bounds it. Output is UTF-8 so that accented titles and
// artists arrive intact.

#include <string_view>

namespace qd::platform::scripts {

inline constexpr std::string_view kMediaTrackScript = R"ps($ProgressPreference = 'SilentlyContinue'
[Console]::OutputEncoding = [System.Text.Encoding]::UTF8
try {
  Add-Type -AssemblyName System.Runtime.WindowsRuntime
  $managerType = [Windows.Media.Control.GlobalSystemMediaTransportControlsSessionManager, Windows.Media.Control, ContentType = WindowsRuntime]
  $propertiesType = [Windows.Media.Control.GlobalSystemMediaTransportControlsSessionMediaProperties, Windows.Media.Control, ContentType = WindowsRuntime]
  $asTask = [System.WindowsRuntimeSystemExtensions].GetMethods() | Where-Object {
    $_.Name -eq 'AsTask' -and $_.GetParameters().Count -eq 1 -and
    $_.GetParameters()[0].ParameterType.Name -eq 'IAsyncOperation`1'
  } | Select-Object -First 1
  function Wait-Operation($operation, [Type]$resultType) {
    $task = $asTask.MakeGenericMethod($resultType).Invoke($null, @($operation))
    $pauses = 0
    while (-not $task.IsCompleted -and $pauses -lt 20) {
      Start-Sleep -Milliseconds 15
      $pauses++
    }
    if ($task.Status -eq 'RanToCompletion') { return $task.Result }
    return $null
  }
  $manager = Wait-Operation ($managerType::RequestAsync()) $managerType
  if ($manager) {
    $session = $manager.GetCurrentSession()
    if ($session) {
      $properties = Wait-Operation ($session.TryGetMediaPropertiesAsync()) $propertiesType
      if ($properties) {
        $playing = $session.GetPlaybackInfo().PlaybackStatus -eq 'Playing'
        if ($properties.Title) {
          [ordered]@{ title = $properties.Title; artist = $properties.Artist; is_playing = $playing } | ConvertTo-Json -Compress
        }
      }
    }
  }
} catch {}
)ps";

}  // namespace qd::platform::scripts
