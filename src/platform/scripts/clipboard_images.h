#pragma once
// The scripts behind the dock's image clips: saving the clipboard's image as a PNG file, putting
// an image file back on the clipboard, and recognising the text in an image with the Windows
// Runtime's text recognition. They run with -STA. Values arrive only through environment
// variables of the child:
//   QUORIN_CLIP_DEST  the Windows path of the PNG file to write;
//   QUORIN_IMG_PATH   the Windows path of the image to put on the clipboard;
//   QUORIN_OCR_PATH   the Windows path of the image to recognise.
// The texts hold no double quotes, so they pass through the command line unchanged.

#include <chrono>
#include <string_view>

#include "platform/powershell.h"

namespace qd::platform::scripts {

// Encoding a whole screen's image as PNG, twice, and as base64 takes a few seconds at most.
inline constexpr std::chrono::milliseconds kClipboardImageTimeLimit =
    std::chrono::seconds(15) + kPowerShellStartAllowance;
// Text recognition loads the Windows Runtime and waits for it without a bound of its own.
inline constexpr std::chrono::milliseconds kTextRecognitionTimeLimit =
    std::chrono::seconds(40) + kPowerShellStartAllowance;

// Saves the clipboard's image to QUORIN_CLIP_DEST as PNG and writes one line:
// "<width>x<height>|data:image/png;base64,<the PNG bytes>". Exit 2: the clipboard holds no
// image; exit 1: any other failure (message on standard error).
inline constexpr std::string_view kClipboardImageSaveScript = R"ps(try {
  $ErrorActionPreference = 'Stop'
  Add-Type -AssemblyName System.Windows.Forms
  Add-Type -AssemblyName System.Drawing
  $destination = $env:QUORIN_CLIP_DEST
  $image = [System.Windows.Forms.Clipboard]::GetImage()
  if ($null -eq $image) { exit 2 }
  try {
    $image.Save($destination, [System.Drawing.Imaging.ImageFormat]::Png)
    $memory = New-Object System.IO.MemoryStream
    try {
      $image.Save($memory, [System.Drawing.Imaging.ImageFormat]::Png)
      $base64 = [Convert]::ToBase64String($memory.ToArray())
    } finally { $memory.Dispose() }
    $line = '{0}x{1}|data:image/png;base64,{2}' -f $image.Width, $image.Height, $base64
  } finally { $image.Dispose() }
  [Console]::Out.WriteLine($line)
} catch {
  [Console]::Error.WriteLine($_.Exception.Message)
  exit 1
})ps";

// Puts the image file named by QUORIN_IMG_PATH on the clipboard. Exit 2: the path is blank or
// names nothing; exit 1: the file does not load as an image, or the clipboard refuses it.
inline constexpr std::string_view kImageCopyScript = R"ps(try {
  $ErrorActionPreference = 'Stop'
  Add-Type -AssemblyName System.Windows.Forms
  Add-Type -AssemblyName System.Drawing
  $path = $env:QUORIN_IMG_PATH
  if ([string]::IsNullOrWhiteSpace($path) -or -not (Test-Path -LiteralPath $path)) { exit 2 }
  $image = [System.Drawing.Image]::FromFile($path)
  try { [System.Windows.Forms.Clipboard]::SetImage($image) } finally { $image.Dispose() }
} catch {
  [Console]::Error.WriteLine($_.Exception.Message)
  exit 1
})ps";

// Writes the text recognised in the image named by QUORIN_OCR_PATH, as UTF-8. Exit 2: the path
// is blank or names nothing; exit 3: Windows offers no recognition language; exit 1: any other
// failure. Messages go to standard error.
inline constexpr std::string_view kTextRecognitionScript =
    R"ps([Console]::OutputEncoding = [System.Text.UTF8Encoding]::new($false)
$path = $env:QUORIN_OCR_PATH
if ([string]::IsNullOrWhiteSpace($path) -or -not (Test-Path -LiteralPath $path)) {
  [Console]::Error.WriteLine('Arquivo de imagem não encontrado')
  exit 2
}
try {
  $ErrorActionPreference = 'Stop'
  Add-Type -AssemblyName System.Runtime.WindowsRuntime
  $null = [Windows.Storage.StorageFile, Windows.Storage, ContentType = WindowsRuntime]
  $null = [Windows.Media.Ocr.OcrEngine, Windows.Foundation, ContentType = WindowsRuntime]
  $null = [Windows.Graphics.Imaging.BitmapDecoder, Windows.Graphics, ContentType = WindowsRuntime]
  $null = [Windows.Globalization.Language, Windows.Globalization, ContentType = WindowsRuntime]
  $asTask = [System.WindowsRuntimeSystemExtensions].GetMethods() | Where-Object {
    $_.Name -eq 'AsTask' -and $_.IsGenericMethod -and $_.GetParameters().Count -eq 1 -and
    $_.GetParameters()[0].ParameterType.Name -eq 'IAsyncOperation`1'
  } | Select-Object -First 1
  function Wait-Operation($operation, [Type]$resultType) {
    $task = $asTask.MakeGenericMethod($resultType).Invoke($null, @($operation))
    $null = $task.Wait(-1)
    $task.Result
  }
  $file = Wait-Operation ([Windows.Storage.StorageFile]::GetFileFromPathAsync($path)) ([Windows.Storage.StorageFile])
  $stream = Wait-Operation ($file.OpenAsync([Windows.Storage.FileAccessMode]::Read)) ([Windows.Storage.Streams.IRandomAccessStream])
  $decoder = Wait-Operation ([Windows.Graphics.Imaging.BitmapDecoder]::CreateAsync($stream)) ([Windows.Graphics.Imaging.BitmapDecoder])
  $bitmap = Wait-Operation ($decoder.GetSoftwareBitmapAsync()) ([Windows.Graphics.Imaging.SoftwareBitmap])
  $engine = [Windows.Media.Ocr.OcrEngine]::TryCreateFromUserProfileLanguages()
  $languages = [Windows.Media.Ocr.OcrEngine]::AvailableRecognizerLanguages
  if ($null -eq $engine -and $languages.Count -gt 0) {
    $engine = [Windows.Media.Ocr.OcrEngine]::TryCreateFromLanguage(($languages | Select-Object -First 1))
  }
  if ($null -eq $engine) {
    $stream.Dispose()
    [Console]::Error.WriteLine('Nenhum pacote de idioma OCR disponível no Windows')
    exit 3
  }
  $result = Wait-Operation ($engine.RecognizeAsync($bitmap)) ([Windows.Media.Ocr.OcrResult])
  $stream.Dispose()
  [Console]::Out.Write($result.Text)
} catch {
  [Console]::Error.WriteLine($_.Exception.Message)
  exit 1
})ps";

}  // namespace qd::platform::scripts
