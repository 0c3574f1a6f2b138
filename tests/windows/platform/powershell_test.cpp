// The PowerShell runner under Wine, in two runs of this program (see CMakeLists.txt):
// - RealPowerShell: Wine's own powershell.exe, a stub that exits 0 and prints nothing, which the
//   runner must refuse instead of taking its silence for a script's answer;
// - PowerShellDouble: the test double first on the search path, which performs each script the
//   dock carries with Win32, so that the runner's arguments, environment, output decoding and exit
//   codes meet a program that keeps each script's contract.

#include <fstream>

#include "platform/scripts/clipboard_images.h"
#include "platform/scripts/clipboard_text.h"
#include "platform/scripts/contribution_fetch.h"
#include "platform/scripts/file_picker.h"
#include "platform/scripts/media_track.h"
#include "platform/scripts/powershell_probe.h"
#include "platform/scripts/update_scripts.h"
#include "wine_fixture.h"

namespace qd::platform {
namespace {

namespace scripts = platform::scripts;

// Options of the clipboard and image scripts, as the dock runs them.
PowerShellOptions clipboard_options(std::vector<EnvironmentVariable> environment = {}) {
  // The single-threaded apartment is what separates these options from the defaults; the scripts
  // that touch the clipboard end with code 1 without it. The environment is taken by value and
  // moved on, so callers can pass a braced list.
  return {.sta = true, .environment = std::move(environment)};
}

// The stub is first run as a plain child process to pin down how it behaves, then through each
// entry point of the runner. If a later Wine ships a powershell.exe that answers the probe, the
// first half fails and shows that the premise has changed.
TEST(RealPowerShell, TheStubIsDetectedAndEveryRunFailsWithItsReason) {
  if (!wine_test::wine_version()) GTEST_SKIP() << "Windows' own PowerShell runs scripts";
  // What Wine's powershell.exe does with the probe: nothing at all, and exit code 0.
  const auto stub =
      run_child_process({.program = powershell_program(),
                         .arguments = powershell_arguments(scripts::kPowerShellProbeScript, {}),
                         .creation_flags = CREATE_NO_WINDOW,
                         .capture_output = true});
  ASSERT_TRUE(stub) << stub.error();
  EXPECT_EQ(stub->exit_code, 0u);
  EXPECT_EQ(stub->output, "");

  // The whole text is compared, exit code included, so a change of wording in the runner has to be
  // made here as well.
  const std::string reason =
      "powershell.exe não executa scripts: a verificação terminou com o código 0 sem escrever nada";
  const auto ready = powershell_runs_scripts();
  ASSERT_FALSE(ready);
  EXPECT_EQ(ready.error(), reason);
  // The media script is a telling choice: it may rightly print nothing and exit with 0, so without
  // the refusal the stub's run would pass for "no track".
  const auto read = run_powershell(scripts::kMediaTrackScript, {});
  ASSERT_FALSE(read);
  EXPECT_EQ(read.error(), reason);
  // Starting without waiting has to report the same reason at once, since the caller gets no
  // output or exit code from which to notice that nothing was pasted.
  const auto paste = start_powershell(scripts::kPasteScript,
                                      clipboard_options({{"QUORIN_CLIP_TEXT", "nunca colado"}}));
  ASSERT_FALSE(paste);
  EXPECT_EQ(paste.error(), reason);
}

// Each test on this fixture depends on the double answering the probe. A failed assertion in SetUp
// makes GoogleTest skip the test's body, so a wrong search path gives this one message instead of
// a string of misleading failures.
class PowerShellDouble : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(powershell_runs_scripts())
        << "the double is not first on the search path (ctest sets WINEPATH)";
  }
};

// A window with an edit control in front of the desktop, as the application that keys go to.
class Editor {
 public:
  Editor() {
    // The edit control is itself the top-level window, so the window in front and the one that
    // takes the keys are the same. That lets a test reach it through GetForegroundWindow.
    window_ = ::CreateWindowExW(0, L"EDIT", L"", WS_OVERLAPPEDWINDOW | WS_VISIBLE | ES_MULTILINE,
                                100, 100, 400, 200, nullptr, nullptr, nullptr, nullptr);
    ::SetForegroundWindow(window_);
    ::SetFocus(window_);
    // Changing the window in front can take a moment, and keys sent before that would go to
    // another window. The outcome is not checked here; a test notices it when the expected text
    // does not show.
    wine_test::pump_until([&] { return ::GetForegroundWindow() == window_; });
  }
  // Windows lets only the thread that created a window destroy it, so an Editor has to live and
  // end on the test's own thread.
  ~Editor() { ::DestroyWindow(window_); }
  // Sets the whole content directly, without key input, as the starting state of a test.
  void type(const std::wstring& text) { ::SetWindowTextW(window_, text.c_str()); }
  // Reads at most 511 characters plus the terminator; a longer text would be cut. The length
  // returned leaves the terminator out, so it can be passed on as it is.
  std::string text() const {
    wchar_t buffer[512];
    const int length = ::GetWindowTextW(window_, buffer, 512);
    return win::narrow(buffer, static_cast<std::size_t>(length));
  }
  // The window belongs to this thread, so keys sent by the script's process take effect only while
  // this thread handles its messages. A plain sleep in place of the pumping wait would never see
  // the text arrive.
  bool shows(const std::string& expected) const {
    return wine_test::pump_until([&] { return text() == expected; });
  }

 private:
  HWND window_ = nullptr;
};

TEST_F(PowerShellDouble, PasteLeavesTheTextOnTheClipboardAndInTheApplicationInFront) {
  Editor editor;
  // The text mixes characters of one, two, three and four UTF-8 bytes; the last is a surrogate
  // pair in UTF-16. All of them have to survive the environment variable, the clipboard and the
  // paste.
  const std::string text = "Olá, ação ✓ \U0001F600";
  ASSERT_TRUE(
      start_powershell(scripts::kPasteScript, clipboard_options({{"QUORIN_CLIP_TEXT", text}})));
  EXPECT_TRUE(editor.shows(text)) << editor.text();

  const auto read = read_clipboard_text();
  ASSERT_TRUE(read) << read.error();
  EXPECT_EQ(read->text, text);
}

TEST_F(PowerShellDouble, ATypedTriggerIsErasedAndReplacedByTheSnippet) {
  Editor editor;
  // The text has 8 characters, so the selection 8 to 8 puts the caret at its end. Five backspaces
  // then erase ";sig " with its blank, which leaves "Oi " for the snippet to follow.
  editor.type(L"Oi ;sig ");
  ::SendMessageW(::GetForegroundWindow(), EM_SETSEL, 8, 8);
  ASSERT_TRUE(start_powershell(
      scripts::kPasteWithBackspacesScript,
      clipboard_options({{"QUORIN_BS_SEQ", "{BS 5}"}, {"QUORIN_CLIP_TEXT", "Ana — Quorin"}})));
  EXPECT_TRUE(editor.shows("Oi Ana — Quorin")) << editor.text();
}

// With the clipboard held open by another program the paste puts nothing there and sends no key:
// the application in front never receives what the clipboard held before.
TEST_F(PowerShellDouble, APasteWhileAnotherProgramHoldsTheClipboardFailsWithoutAKey) {
  Editor editor;
  // Puts a known text on the clipboard and in the editor before the holder starts. This run waits
  // for the script's end, and the next line waits until the editor has handled the keys.
  ASSERT_TRUE(run_powershell(scripts::kPasteScript, clipboard_options({{"QUORIN_CLIP_TEXT", "antes"}})));
  ASSERT_TRUE(editor.shows("antes"));
  ASSERT_TRUE(start_child_process({.program = path_to_utf8(wine_test::helper_program()),
                                   .arguments = {"hold-clipboard", "4000"}}));
  // A failing read is the sign that the helper has opened the clipboard. Without this wait the
  // paste below could get there first and succeed.
  ASSERT_TRUE(wine_test::pump_until([] { return !read_clipboard_text(); }));
  const auto paste =
      run_powershell(scripts::kPasteScript, clipboard_options({{"QUORIN_CLIP_TEXT", "depois"}}));
  // The run itself counts as a success because the script was started and ended; the script's
  // failure is told by its exit code and output. Callers have to check both levels.
  ASSERT_TRUE(paste) << paste.error();
  EXPECT_EQ(paste->exit_code, 1u);
  EXPECT_EQ(paste->output, "Requested Clipboard operation did not succeed.");
  ::Sleep(300);
  EXPECT_EQ(editor.text(), "antes");
  // The clipboard belongs to the whole desktop: the next test starts once the holder has let go.
  EXPECT_TRUE(wine_test::pump_until([] { return read_clipboard_text().has_value(); }));
}

TEST_F(PowerShellDouble, TheClipboardScriptsNeedASingleThreadedApartment) {
  // Only the sta option is left out and the variable is still given, so the apartment is what
  // makes this paste fail.
  const auto paste = run_powershell(scripts::kPasteScript, {.environment = {{"QUORIN_CLIP_TEXT", "x"}}});
  ASSERT_TRUE(paste);
  EXPECT_EQ(paste->exit_code, 1u);
}

// A 3x2 picture as a 32-bit BMP file, each pixel its own colour.
std::filesystem::path write_bitmap(const std::filesystem::path& file) {
  // Each value is 0xAARRGGBB, which little-endian memory holds as blue, green, red, alpha, the
  // order a 32-bit BMP expects. A row takes 3 x 4 = 12 bytes, already a multiple of four, so no
  // padding is needed.
  const std::uint32_t pixels[6] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF,
                                   0xFFFFFFFF, 0xFF000000, 0xFF808080};
  BITMAPFILEHEADER header{};
  BITMAPINFOHEADER info{};
  // The bytes "BM" read as a little-endian number.
  header.bfType = 0x4D42;
  // The pixels follow the two headers directly: 14 + 40 = 54 bytes. With the 24 bytes of pixels
  // the file size becomes 78.
  header.bfOffBits = sizeof header + sizeof info;
  header.bfSize = header.bfOffBits + sizeof pixels;
  info.biSize = sizeof info;
  info.biWidth = 3;
  // A positive height means that rows are stored from the bottom up, so red, green and blue form
  // the lower row of the picture.
  info.biHeight = 2;
  info.biPlanes = 1;
  info.biBitCount = 32;
  // Binary mode matters: in text mode each byte 0x0A would be written as two bytes and shift the
  // data after it. The stream closes when the function returns, so the caller gets the path of a
  // complete file.
  std::ofstream out(file, std::ios::binary);
  out.write(reinterpret_cast<const char*>(&header), sizeof header);
  out.write(reinterpret_cast<const char*>(&info), sizeof info);
  out.write(reinterpret_cast<const char*>(pixels), sizeof pixels);
  return file;
}

// A file that cannot be opened reads as an empty string, so a missing file shows up as a failed
// comparison in the test.
std::string read_file(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

TEST_F(PowerShellDouble, AnImageFileGoesToTheClipboardAndIsSavedBackAsPng) {
  const auto folder = wine_test::scratch_folder();
  // The blank and the accent in the name are deliberate: the path travels in an environment
  // variable, where it needs no quoting.
  const auto image = write_bitmap(folder / "imagem com espaço.bmp");
  const auto copy = run_powershell(scripts::kImageCopyScript,
                                   clipboard_options({{"QUORIN_IMG_PATH", path_to_utf8(image)}}));
  ASSERT_TRUE(copy) << copy.error();
  EXPECT_EQ(copy->exit_code, 0u);

  const auto png = folder / "clip-1.png";
  const auto save = run_powershell(scripts::kClipboardImageSaveScript,
                                   clipboard_options({{"QUORIN_CLIP_DEST", path_to_utf8(png)}}));
  ASSERT_TRUE(save) << save.error();
  EXPECT_EQ(save->exit_code, 0u);
  const std::string saved = read_file(png);
  // These eight bytes are the PNG signature; they show that the bitmap was really converted and
  // not copied under another name.
  EXPECT_EQ(saved.substr(0, 8), "\x89PNG\r\n\x1A\n");
  // The output gives width and height first, here the 3x2 of write_bitmap, then a bar and the
  // picture as a data URI.
  ASSERT_TRUE(save->output.starts_with("3x2|data:image/png;base64,iVBORw0KGgo")) << save->output;
}

TEST_F(PowerShellDouble, TheImageScriptsAnswerWithTheirExitCodes) {
  const auto folder = wine_test::scratch_folder();
  std::ofstream(folder / "texto.png") << "not an image";
  // Code 2 stands for a path that is empty, blank or leads to no file. The image copy answers 1
  // for a file that exists but holds no picture, which texto.png shows: its content decides, not
  // its extension.
  const struct {
    std::string_view script;
    std::string variable;
    std::string value;
    std::uint32_t exit_code;
  } cases[] = {
      {scripts::kImageCopyScript, "QUORIN_IMG_PATH", "", 2},
      {scripts::kImageCopyScript, "QUORIN_IMG_PATH", "C:\\nada\\nada.png", 2},
      {scripts::kImageCopyScript, "QUORIN_IMG_PATH", path_to_utf8(folder / "texto.png"), 1},
      {scripts::kTextRecognitionScript, "QUORIN_OCR_PATH", "  ", 2},
      // Wine has no text recognition: the answer of a Windows without a recognition language.
      {scripts::kTextRecognitionScript, "QUORIN_OCR_PATH", path_to_utf8(folder / "texto.png"), 3},
  };
  for (const auto& c : cases) {
    const auto run = run_powershell(c.script, clipboard_options({{c.variable, c.value}}));
    ASSERT_TRUE(run) << run.error();
    EXPECT_EQ(run->exit_code, c.exit_code) << c.variable << "=" << c.value;
    EXPECT_EQ(run->output, "");
  }

  // With only text on the clipboard there is no image to save.
  ASSERT_TRUE(
      run_powershell(scripts::kPasteScript, clipboard_options({{"QUORIN_CLIP_TEXT", "x"}})));
  const auto save = run_powershell(
      scripts::kClipboardImageSaveScript,
      clipboard_options({{"QUORIN_CLIP_DEST", path_to_utf8(folder / "nenhuma.png")}}));
  ASSERT_TRUE(save);
  // Here 2 means that the clipboard holds no image, as distinct from a failed save.
  EXPECT_EQ(save->exit_code, 2u);
}

// Stands in for the web: the double looks up the path of a URL below this folder, so the fetching
// scripts run without a network. For example, /v4/octo is answered from the file v4/octo.
class WebRoot : public PowerShellDouble {
 protected:
  void SetUp() override {
    // The base version has to be called by hand, as this override replaces it; without the call
    // the check for the double would be lost.
    PowerShellDouble::SetUp();
    root_ = wine_test::scratch_folder();
    std::filesystem::create_directories(root_ / "stable" / "quorin-dock");
    std::filesystem::create_directories(root_ / "v4");
    std::ofstream(root_ / "stable" / "quorin-dock" / "latest.json", std::ios::binary) << kManifest;
    std::ofstream(root_ / "v4" / "octo", std::ios::binary) << R"({"total":{"lastYear":3}})";
    // The dock's environment reaches its scripts.
    ::SetEnvironmentVariableW(L"QUORIN_TEST_WEB_ROOT", root_.c_str());
  }
  // The variable belongs to the whole test process, so it is removed before later tests start
  // children that would inherit it.
  void TearDown() override { ::SetEnvironmentVariableW(L"QUORIN_TEST_WEB_ROOT", nullptr); }

  // The closing line break is there on purpose: the fetched output comes back without it, while
  // the downloaded file must keep it.
  static constexpr std::string_view kManifest = "{\"notes\":\"Correções ✓\"}\n";
  std::filesystem::path root_;
};

// The address reaches the script through a variable, not as part of its text, so its characters
// cannot change the command.
Expected<PowerShellResult> fetch_manifest(std::string url) {
  return run_powershell(scripts::kUpdateManifestFetchScript,
                        {.environment = {{std::string(scripts::kUpdateUrlVariable), url}}});
}

TEST_F(WebRoot, TheUpdateScriptsFetchAndDownloadFromTheLocalFolder) {
  const auto manifest =
      fetch_manifest("https://releases.quorin.dev/stable/quorin-dock/latest.json");
  ASSERT_TRUE(manifest) << manifest.error();
  EXPECT_EQ(manifest->exit_code, 0u);
  EXPECT_EQ(manifest->output, "{\"notes\":\"Correções ✓\"}");

  // Three ways to get nothing: a file that is not there, a path that climbs out of the folder, and
  // a scheme other than https. Each ends with 1 and no output, so an error text cannot be mistaken
  // for a manifest.
  for (const char* url : {"https://releases.quorin.dev/stable/quorin-dock/missing.json",
                          "https://releases.quorin.dev/stable/../../outside.json",
                          "ftp://releases.quorin.dev/stable/quorin-dock/latest.json"}) {
    const auto missing = fetch_manifest(url);
    ASSERT_TRUE(missing);
    EXPECT_EQ(missing->exit_code, 1u) << url;
    EXPECT_EQ(missing->output, "");
  }

  const auto target = root_ / "baixado.exe.part";
  const auto download = run_powershell(
      scripts::kInstallerDownloadScript,
      {.environment = {{std::string(scripts::kUpdateUrlVariable),
                        "https://releases.quorin.dev/stable/quorin-dock/latest.json?cache=no"},
                       {std::string(scripts::kUpdateOutFileVariable), path_to_utf8(target)},
                       {std::string(scripts::kUpdateTimeoutVariable), "300"}}});
  ASSERT_TRUE(download);
  EXPECT_EQ(download->exit_code, 0u);
  // The query after the question mark plays no part in finding the file. The comparison is byte
  // for byte, line break included.
  EXPECT_EQ(read_file(target), kManifest);
}

TEST_F(WebRoot, TheContributionFetchPrintsTheBodyOrAnEmptyObject) {
  const auto fetch = [](std::string_view account) {
    return run_powershell(
        scripts::kContributionFetchScript,
        {.environment = {{std::string(scripts::kContributionUrlVariable),
                          "https://github-contributions-api.jogruber.de/v4/" +
                              std::string(account) + "?y=last"}}});
  };
  const auto found = fetch("octo");
  ASSERT_TRUE(found);
  EXPECT_EQ(found->output, R"({"total":{"lastYear":3}})");
  // No file exists for this account. The script then prints an empty object, so its reader gets
  // valid JSON in both cases.
  const auto missing = fetch("ninguem");
  ASSERT_TRUE(missing);
  EXPECT_EQ(missing->output, "{}");
}

TEST_F(PowerShellDouble, ScriptsWithNothingToShowPrintNothingAndUnknownOnesFail) {
  // Silence with exit code 0 is a proper answer here, the same as the stub gives to everything.
  // This is why the runner has to probe first and cannot judge by a script's own result.
  for (const auto script : {scripts::kMediaTrackScript, scripts::kFilePickerScript}) {
    const auto run = run_powershell(script, {});
    ASSERT_TRUE(run);
    EXPECT_EQ(run->exit_code, 0u);
    EXPECT_EQ(run->output, "");
  }
  // The double ends with 1 for a script it does not know, so a test that expects 0 cannot pass on
  // a script that was never performed.
  const auto unknown = run_powershell("Write-Output 'não é da doca'", {});
  ASSERT_TRUE(unknown);
  EXPECT_EQ(unknown->exit_code, 1u);
}

}  // namespace
}  // namespace qd::platform
