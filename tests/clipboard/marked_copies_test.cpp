// A copy that its program marked not to be kept (a password manager's) reaches no road into the
// library: the watcher does not file it, the read the pages file from answers nothing, the image
// capture saves nothing; the log says that one went by, never what it was.

#include <spdlog/sinks/ringbuffer_sink.h>
#include <spdlog/spdlog.h>

#include <filesystem>

#include "clipboard/clipboard_bridge.h"
#include "clipboard/clipboard_images.h"
#include "clipboard/watcher.h"
#include "clipboard_fixture.h"
#include "event_recorder.h"
#include "platform/environment.h"
#include "text_image.h"

namespace qd::clipboard {
namespace {

namespace sim = platform::sim;
using MarkedCopies = testing::ClipboardTest;
using testing::clip;

// The log's lines while it lives.
class LogLines {
 public:
  LogLines() : saved_(spdlog::default_logger()) {
    spdlog::set_default_logger(std::make_shared<spdlog::logger>("test", sink_));
  }
  ~LogLines() { spdlog::set_default_logger(saved_); }
  LogLines(const LogLines&) = delete;
  LogLines& operator=(const LogLines&) = delete;

  std::string text() const {
    std::string lines;
    for (const auto& record : sink_->last_raw()) {
      lines.append(record.payload.begin(), record.payload.end()).append("\n");
    }
    return lines;
  }

 private:
  std::shared_ptr<spdlog::sinks::ringbuffer_sink_mt> sink_ =
      std::make_shared<spdlog::sinks::ringbuffer_sink_mt>(16);
  std::shared_ptr<spdlog::logger> saved_;
};

TEST_F(MarkedCopies, ACopyMarkedNotToBeKeptIsNeitherFiledNorReadNorSaved) {
  const auto png = testing::blank_png(8, 8);
  const struct {
    const char* name;
    platform::ClipboardMarks marks;
    bool kept;
  } cases[] = {
      {"ExcludeClipboardContentFromMonitorProcessing", {true, std::nullopt}, false},
      {"CanIncludeInClipboardHistory 0", {false, 0u}, false},
      {"both, the history asked for", {true, 1u}, false},
      {"CanIncludeInClipboardHistory 1 alone", {false, 1u}, true},
      {"no mark", {}, true},
  };
  for (const auto& [name, marks, kept] : cases) {
    SCOPED_TRACE(name);
    store({{clip("antes")}, {}});
    sim::reset();
    const std::string password = std::string("s3nh@ ") + name;
    testing::EventRecorder recorder;
    ClipboardWatcher watcher(recorder.sink());
    const LogLines log;

    sim::set_clipboard_text(password, marks);
    watcher.check_clipboard();
    const auto read = read_system_clipboard_text();
    sim::set_clipboard_image({png.bytes, png.width, png.height}, marks);
    const auto image = save_clipboard_image_for_wsl();

    EXPECT_EQ(stored().clips.front().content, kept ? password : "antes");
    EXPECT_EQ(recorder.events().size(), kept ? 1u : 0u);
    EXPECT_EQ(read, kept ? std::optional(password) : std::nullopt);
    EXPECT_EQ(log.text().find(password), std::string::npos) << log.text();
    if (kept) {
      ASSERT_TRUE(image) << image.error();
      std::filesystem::remove(image->windows_path);
    } else {
      ASSERT_FALSE(image);
      EXPECT_EQ(image.error(), kMarkedNotToKeepText);
      EXPECT_TRUE(sim::log().launches.empty());  // no script ever saw the image
      EXPECT_EQ(log.text(),
                "a copy marked by its program not to be kept was left out of the library\n"
                "a copied image marked by its program not to be kept was not saved\n");
    }
  }
}

}  // namespace
}  // namespace qd::clipboard
