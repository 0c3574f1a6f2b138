// Image clips: saving the clipboard's image, copying an image file back, text recognition with
// real OCR behind the simulated desktop, and the WSL path rules.

#include "clipboard/clipboard_images.h"

#include <sodium.h>

#include <chrono>
#include <fstream>

#include "clipboard/wsl_paths.h"
#include "clipboard_fixture.h"
#include "platform/environment.h"
#include "platform/scripts/clipboard_images.h"
#include "text_image.h"

namespace qd::clipboard {
namespace {

namespace sim = platform::sim;
using ClipboardImages = testing::ClipboardTest;

// The encoded length counts a closing NUL, so 3 bytes ask for a buffer of 5 and fill 4 characters;
// the text is cut at that NUL to compare equal with a plain string.
std::string base64(std::string_view bytes) {
  std::string text(sodium_base64_ENCODED_LEN(bytes.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
  sodium_bin2base64(text.data(), text.size(), reinterpret_cast<const unsigned char*>(bytes.data()),
                    bytes.size(), sodium_base64_VARIANT_ORIGINAL);
  return text.substr(0, text.find('\0'));
}

std::filesystem::path write_png(const std::filesystem::path& path, const testing::PngImage& png) {
  // The temporary stream closes at the end of this statement, so the file is complete before its
  // path is handed on.
  std::ofstream(path, std::ios::binary) << png.bytes;
  return path;
}

// Reads one environment variable of a logged launch, counted from 0. A launch that never happened
// makes at() throw and fails the test, while a variable that was not set gives nullopt, which
// equals no string.
std::optional<std::string> script_env(std::size_t launch, std::string_view name) {
  const auto launches = sim::log().launches;
  for (const auto& variable : launches.at(launch).environment) {
    if (variable.name == name) return variable.value;
  }
  return std::nullopt;
}

TEST_F(ClipboardImages, SaveWritesTheClipboardImageAndAnswersItsPathsDataAndSize) {
  const auto png = testing::blank_png(1920, 1080);
  sim::set_clipboard_image({png.bytes, png.width, png.height});
  // The file name is made from the clock's milliseconds, so a fixed clock makes it predictable:
  // 1700000000123 gives clip-1700000000123.png.
  sim::set_clock(std::chrono::system_clock::time_point(std::chrono::milliseconds(1700000000123)));

  const auto saved = save_clipboard_image_for_wsl();

  ASSERT_TRUE(saved) << saved.error();
  const auto file = platform::temp_directory() / "quorin-clips" / "clip-1700000000123.png";
  EXPECT_EQ(saved->windows_path, file.string());
  EXPECT_EQ(saved->wsl_path, windows_to_wsl_path(saved->windows_path));
  EXPECT_EQ(saved->dimensions, "1920x1080");
  EXPECT_EQ(saved->data_url, "data:image/png;base64," + base64(png.bytes));
  EXPECT_EQ(*storage::read_whole_file(file), png.bytes);
  // The script is told where to write through its environment, and that must be the same path the
  // caller is answered.
  EXPECT_EQ(script_env(0, "QUORIN_CLIP_DEST"), saved->windows_path);
  // The clip lies under the platform's temporary folder, not under data_folder(), so the test
  // removes it itself.
  std::filesystem::remove(file);
}

TEST_F(ClipboardImages, SaveWithoutAnImageOrPowerShellFailsWithItsSentence) {
  // Text on the clipboard is not an image: the script runs but finds nothing to save, and the
  // clock at 42 tells which file must not appear.
  sim::set_clipboard_text("only text");
  sim::set_clock(std::chrono::system_clock::time_point(std::chrono::milliseconds(42)));
  const auto saved = save_clipboard_image_for_wsl();
  ASSERT_FALSE(saved);
  EXPECT_EQ(saved.error(), "Nenhuma imagem encontrada na área de transferência do Windows.");
  EXPECT_FALSE(std::filesystem::exists(platform::temp_directory() / "quorin-clips/clip-42.png"));

  // From here PowerShell does not start at all, so the error is the prefix followed by the
  // system's own message instead of the missing image sentence.
  sim::fail_launches_of("powershell");
  const auto not_run = save_clipboard_image_for_wsl();
  ASSERT_FALSE(not_run);
  EXPECT_EQ(not_run.error(),
            "Falha ao acessar clipboard: The system cannot find the file specified. (os error 2)");
}

// What stands before the first bar is the size and the rest is the data URL, later bars included,
// with the line end dropped. Without a bar the size falls back to "Imagem" and the data stays
// empty, even when the output looks like a data URL; an empty output is still a success.
TEST_F(ClipboardImages, SaveSplitsTheScriptsLineAtTheFirstBar) {
  const struct {
    const char* output;
    const char* dimensions;
    const char* data_url;
  } cases[] = {
      {"1920x1080|data:image/png;base64,AAA|B\r\n", "1920x1080", "data:image/png;base64,AAA|B"},
      {"640x480|", "640x480", ""},
      {"", "Imagem", ""},
      {"data:image/png;base64,AAA", "Imagem", ""},
  };
  for (const auto& c : cases) {
    // Each turn registers a handler for the same script again, so the newest one has to answer the
    // save that follows.
    sim::register_script_handler(platform::scripts::kClipboardImageSaveScript,
                                 [&](const sim::ScriptRun&) {
                                   return sim::ScriptOutcome{0, c.output};
                                 });
    const auto saved = save_clipboard_image_for_wsl();
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->dimensions, c.dimensions) << c.output;
    EXPECT_EQ(saved->data_url, c.data_url) << c.output;
  }
}

TEST_F(ClipboardImages, CopyPutsAnImageFileOnTheClipboard) {
  const auto png = testing::blank_png(31, 17);
  const auto file = write_png(root_ / "a.png", png);

  // The spaces and the newline around the path are trimmed before the script gets it, as the
  // environment check at the end shows.
  ASSERT_TRUE(copy_image_file_to_clipboard("  " + file.string() + "\n"));

  const auto image = sim::clipboard_image();
  ASSERT_TRUE(image);
  EXPECT_EQ(image->png, png.bytes);
  EXPECT_EQ(image->width, 31u);
  EXPECT_EQ(image->height, 17u);
  EXPECT_EQ(script_env(0, "QUORIN_IMG_PATH"), file.string());
}

// A path that does not exist, an empty one and a file that is no image all end in the same
// sentence, and the clipboard is left without an image.
TEST_F(ClipboardImages, CopyOfAMissingOrUnreadableFileFails) {
  std::ofstream(root_ / "notes.txt") << "not an image";
  for (const std::string& path :
       std::vector<std::string>{"/mnt/c/Users/x/a.png", "", (root_ / "notes.txt").string()}) {
    const Status copied = copy_image_file_to_clipboard(path);
    ASSERT_FALSE(copied) << path;
    EXPECT_EQ(copied.error(), "Arquivo de imagem não encontrado.");
  }
  // Launch 0 belongs to the first path and shows that a WSL path is turned into its Windows form
  // before the script sees it.
  EXPECT_EQ(script_env(0, "QUORIN_IMG_PATH"), "C:\\Users\\x\\a.png");
  EXPECT_FALSE(sim::clipboard_image());

  sim::fail_launches_of("powershell");
  // No a.png was written in this test, but the launch fails before any script could look for it,
  // so the error is the one for a failed launch.
  const Status not_run = copy_image_file_to_clipboard((root_ / "a.png").string());
  ASSERT_FALSE(not_run);
  EXPECT_TRUE(not_run.error().starts_with("Erro ao copiar imagem para o clipboard: "));
}

TEST_F(ClipboardImages, TextRecognitionReadsTheTextOfAnImage) {
  const auto file =
      write_png(root_ / "words.png", testing::render_text_png("Área de transferência"));

  const auto text = run_ocr(file.string());

  ASSERT_TRUE(text) << text.error();
  EXPECT_EQ(*text, "Área de transferência");
  EXPECT_EQ(script_env(0, "QUORIN_OCR_PATH"), file.string());
  // The switch starts PowerShell in a single-threaded apartment; its place as the third argument
  // is checked too.
  EXPECT_EQ(sim::log().launches.at(0).arguments.at(2), "-STA");
}

// An image without text is a success that carries a sentence to show, while a file that cannot be
// read is an error. A launch that fails has a third text, with the cause after the prefix.
TEST_F(ClipboardImages, TextRecognitionOfABlankImageAMissingFileOrWithoutPowerShell) {
  const auto blank = write_png(root_ / "blank.png", testing::blank_png(200, 80));
  const auto nothing = run_ocr(blank.string());
  ASSERT_TRUE(nothing) << nothing.error();
  EXPECT_EQ(*nothing, "Nenhum texto legível detectado na imagem.");

  const auto missing = extract_image_ocr("/mnt/c/nothing.png");
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error(), "Não foi possível extrair texto desta imagem.");
  // Launch 1, because recognising the blank image was launch 0.
  EXPECT_EQ(script_env(1, "QUORIN_OCR_PATH"), "C:\\nothing.png");

  sim::fail_launches_of("powershell");
  const auto not_run = run_ocr(blank.string());
  ASSERT_FALSE(not_run);
  EXPECT_TRUE(not_run.error().starts_with("Falha ao executar motor de OCR: "));
}

// The text is trimmed first, then /mnt/, one character and a slash become an upper-case drive.
// "/mnt/c" lacks the closing slash and "/mnt/cd/x" has two characters, so both stay as they are;
// "/mnt/1/x" shows that the character need not be a letter. Other paths are only trimmed.
TEST(WslPaths, WslPathsBecomeWindowsPaths) {
  const struct {
    const char* from;
    const char* to;
  } cases[] = {
      {"/mnt/c/Users/ana/a.png", "C:\\Users\\ana\\a.png"},
      {" /mnt/d/ \n", "D:\\"},
      {"/mnt/c", "/mnt/c"},
      {"/mnt/cd/x", "/mnt/cd/x"},
      {"C:\\x.png", "C:\\x.png"},
      {"  /home/ana/a.png  ", "/home/ana/a.png"},
      {"/mnt/1/x", "1:\\x"},
  };
  for (const auto& c : cases) EXPECT_EQ(wsl_to_windows_path(c.from), c.to) << c.from;
}

// A drive path longer than 2 bytes gets /mnt/ and its letter in lower case, so the 3 bytes of
// "D:\" become "/mnt/d/". A share path only has its backslashes turned, and a path that already
// uses slashes comes back unchanged.
TEST(WslPaths, WindowsPathsBecomeWslPaths) {
  const struct {
    const char* from;
    const char* to;
  } cases[] = {
      {"C:\\Users\\ana\\AppData\\Local\\Temp\\quorin-clips\\clip-5.png",
       "/mnt/c/Users/ana/AppData/Local/Temp/quorin-clips/clip-5.png"},
      {"\\\\server\\share\\t\\quorin-clips\\clip-1.png",
       "//server/share/t/quorin-clips/clip-1.png"},
      {"D:\\", "/mnt/d/"},
      {"C:", "C:"},  // not more than 2 bytes
      {"/tmp/quorin-clips/clip-1.png", "/tmp/quorin-clips/clip-1.png"},
  };
  for (const auto& c : cases) EXPECT_EQ(windows_to_wsl_path(c.from), c.to) << c.from;
}

}  // namespace
}  // namespace qd::clipboard
