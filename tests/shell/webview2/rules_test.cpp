// The rules of the native front that need no Windows: window styles, the message framing, the
// private origin and its answers, the tray's command ids.
#include <gtest/gtest.h>

#include "manifest/app_manifest.h"
#include "records/clipboard_records.h"
#include "shell/fronts/webview2/message_framing.h"
#include "shell/fronts/webview2/page_address.h"
#include "shell/fronts/webview2/tray_menu.h"
#include "shell/fronts/webview2/window_style.h"

namespace qd::shell::webview2 {
namespace {

using namespace style_bits;

manifest::WindowDefinition window(std::string_view label) {
  for (const auto& definition : manifest::application_windows()) {
    if (definition.label == label) return definition;
  }
  ADD_FAILURE() << "no window " << label;
  return {};
}

TEST(WindowStyle, FollowsEachDefinition) {
  manifest::WindowDefinition fixed_frame = window("settings");
  fixed_frame.resizable = false;
  manifest::WindowDefinition passive = window("main");
  passive.focusable = false;
  passive.transparent = false;
  struct Case {
    const char* name;
    manifest::WindowDefinition definition;
    bool ignore_cursor;
    WindowStyle expected;
  };
  const Case cases[] = {
      {"dock bar", window("main"), false,
       {kPopup | kClipChildren, kExTopmost | kExToolWindow | kExNoRedirectionBitmap | kExLayered}},
      {"dock bar made click-through", window("main"), true,
       {kPopup | kClipChildren,
        kExTopmost | kExToolWindow | kExNoRedirectionBitmap | kExLayered | kExTransparent}},
      {"settings", window("settings"), false,
       {kCaption | kSysMenu | kMinimizeBox | kThickFrame | kMaximizeBox | kClipChildren, kExTopmost}},
      {"clipboard library", window("clipboard-library"), false,
       {kCaption | kSysMenu | kMinimizeBox | kThickFrame | kMaximizeBox | kClipChildren, kExTopmost}},
      {"framed, fixed size", fixed_frame, false,
       {kCaption | kSysMenu | kMinimizeBox | kClipChildren, kExTopmost}},
      {"never activated, opaque", passive, false,
       {kPopup | kClipChildren, kExTopmost | kExToolWindow | kExNoActivate}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(window_style_for(c.definition, c.ignore_cursor), c.expected) << c.name;
  }
}

TEST(WindowStyle, ClickThroughSwitchesOnlyItsOwnBits) {
  constexpr std::uint32_t kDock = kExTopmost | kExToolWindow | kExNoRedirectionBitmap;
  constexpr std::uint32_t kThrough = kExLayered | kExTransparent;
  constexpr auto kVisual = Hosting::visual;
  constexpr auto kWindowed = Hosting::windowed;
  struct Case {
    std::uint32_t before;
    bool ignore;
    Hosting hosting;
    std::uint32_t after;
  };
  const Case cases[] = {
      // A visual stays layered: only WS_EX_TRANSPARENT moves.
      {kDock | kExLayered, true, kVisual, kDock | kThrough},
      {kDock | kThrough, true, kVisual, kDock | kThrough},  // twice on stays on
      {kDock | kThrough, false, kVisual, kDock | kExLayered},
      {kDock, false, kVisual, kDock | kExLayered},  // a visual is always layered
      // A child-window web view is layered only while ignoring the cursor.
      {kDock, true, kWindowed, kDock | kThrough},
      {kDock | kThrough, false, kWindowed, kDock},
      {kDock | kExLayered, false, kWindowed, kDock},  // off leaves no layering behind
      {kDock, false, kWindowed, kDock},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ex_style_ignoring_cursor(c.before, c.ignore, c.hosting), c.after) << c.before << " " << c.ignore;
    EXPECT_EQ(ignores_cursor(c.after), c.ignore);
  }
}

TEST(WindowStyle, FallingBackToAChildWindowDropsTheLayeringUnlessClickingThrough) {
  constexpr std::uint32_t kDock = kExTopmost | kExToolWindow | kExNoRedirectionBitmap;
  EXPECT_EQ(hosting_for(window("main")), Hosting::visual);
  EXPECT_EQ(hosting_for(window("settings")), Hosting::windowed);
  EXPECT_EQ(ex_style_for_hosting(kDock | kExLayered, Hosting::windowed), kDock);
  EXPECT_EQ(ex_style_for_hosting(kDock | kExLayered | kExTransparent, Hosting::windowed),
            kDock | kExLayered | kExTransparent);
  EXPECT_EQ(ex_style_for_hosting(kDock, Hosting::visual), kDock | kExLayered);
}

TEST(MessageFraming, ReadsCallsAndTellsWhatIsWrongWithTheRest) {
  auto call = read_page_call(R"({"id":7,"cmd":"save_config","args":{"config":{"a":1}}})");
  ASSERT_TRUE(call);
  EXPECT_EQ(call->id, 7u);
  EXPECT_EQ(call->command, "save_config");
  EXPECT_TRUE(call->args.find("config")->is_object());

  // The arguments are read from the message's text as from its parsed tree: the last `args`
  // counts, and a record argument comes out whole.
  const std::string message =
      R"({"args":5,"id":8,"cmd":"save_clipboard_library","args":{"data":{"clips":[{"id":"a",)"
      R"("content":"Ol\u00e1 \"x\"","clip_type":"text","pinned":true,"timestamp":"Agora"}],)"
      R"("collections":[]}}} )";
  auto library = read_page_call(message);
  ASSERT_TRUE(library);
  auto data = records::read_command_arg<records::ClipboardLibraryData>(library->command, "data",
                                                                       library->args);
  ASSERT_TRUE(data) << data.error();
  ASSERT_EQ(data->clips.size(), 1u);
  EXPECT_EQ(data->clips[0].content, "Olá \"x\"");
  EXPECT_EQ(*library->args.arguments(), *records::parse_json_value(message)->find("args"));

  auto bare = read_page_call(R"({"cmd":"get_config","id":0})");
  ASSERT_TRUE(bare);
  EXPECT_TRUE(bare->args.arguments()->is_object());
  EXPECT_TRUE(bare->args.arguments()->as_object().empty());

  struct Case {
    const char* message;
    std::optional<std::uint64_t> id;  // none: cannot be answered
  };
  const Case bad[] = {
      {"{\"id\":1,", std::nullopt},
      {"[1,\"get_config\"]", std::nullopt},
      {R"({"cmd":"get_config"})", std::nullopt},
      {R"({"id":-1,"cmd":"get_config"})", std::nullopt},
      {R"({"id":1.5,"cmd":"get_config"})", std::nullopt},
      {R"({"id":"1","cmd":"get_config"})", std::nullopt},
      {R"({"id":9007199254740993,"cmd":"get_config"})", std::nullopt},
      {R"({"id":3})", 3},
      {R"({"id":4,"cmd":""})", 4},
      {R"({"id":5,"cmd":["get_config"]})", 5},
  };
  for (const Case& c : bad) {
    auto read = read_page_call(c.message);
    ASSERT_FALSE(read) << c.message;
    EXPECT_EQ(read.error().id, c.id) << c.message;
    EXPECT_FALSE(read.error().reason.empty());
  }
  const std::string faulty_args = R"({"id":1,"cmd":"x","args":{"a":[1,]}})";
  EXPECT_EQ(read_page_call(faulty_args).error().reason,
            "not JSON: " + records::parse_json_value(faulty_args).error().message);
}

TEST(MessageFraming, WritesAnswersAndEvents) {
  EXPECT_EQ(answer_message(3, {true, R"({"a":[1,2]})", {}}), R"({"id":3,"ok":{"a":[1,2]}})");
  EXPECT_EQ(answer_message(4, {false, "Command \"x\" not found\n", {}}),
            R"({"id":4,"err":"Command \"x\" not found\n"})");
  EXPECT_EQ(event_message({"global-hotkey", "\"quick-paste\"", {}}),
            R"({"event":"global-hotkey","payload":"quick-paste"})");
  // A result or payload that begins with a shared text: the part of it that is used, then the rest.
  const SharedText stored(std::make_shared<const std::string>(R"({"clips":[]})"), 11);
  EXPECT_EQ(answer_message(5, {true, R"(,"revision":7})", stored}),
            R"({"id":5,"ok":{"clips":[],"revision":7}})");
  EXPECT_EQ(event_message({"clipboard-library-updated", R"(,"revision":7})", stored}),
            R"({"event":"clipboard-library-updated","payload":{"clips":[],"revision":7}})");
}

TEST(PageAddress, OpensEachPageOnThePrivateOriginWithItsLabel) {
  EXPECT_EQ(page_address(window("main")), "https://quorin.localhost/index.html#window=main");
  EXPECT_EQ(page_address(window("settings")),
            "https://quorin.localhost/index.html?view=settings#window=settings");
}

TEST(PageAddress, KnowsTheOriginFromEveryOtherAddress) {
  const std::pair<const char*, std::optional<std::string>> cases[] = {
      {"https://quorin.localhost/index.html?view=settings#window=settings", "/index.html"},
      {"https://quorin.localhost/assets/app.js", "/assets/app.js"},
      {"https://quorin.localhost", "/"},
      {"https://quorin.localhost?x=1", "/"},
      {"https://quorin.localhost.example.com/index.html", std::nullopt},
      {"https://quorin.localhost:8443/index.html", std::nullopt},
      {"http://quorin.localhost/index.html", std::nullopt},
      {"https://example.com/https://quorin.localhost/", std::nullopt},
      {"about:blank", std::nullopt},
  };
  for (const auto& [address, path] : cases) EXPECT_EQ(app_path_of(address), path) << address;
}

TEST(PageAddress, OnlyHttpAddressesOutsideTheApplicationOpenInTheDefaultBrowser) {
  const std::pair<std::string_view, bool> cases[] = {
      {"https://github.com/quorin/dock", true},
      {"HTTP://example.com/", true},
      {"https://quorin.localhost/index.html?view=settings", false},
      {"file:///C:/Windows/win.ini", false},
      {"javascript:alert(1)", false},
      {"ms-settings:display", false},
      {"https:", false},
      {"about:blank", false},
  };
  for (const auto& [address, opens] : cases) EXPECT_EQ(opens_in_default_browser(address), opens) << address;
}

TEST(PageAddress, AnswersPagesUnderTheirPolicyWithFreshNonces) {
  const manifest::AppManifest app = manifest::build_app_manifest(manifest::embedded_asset_table());
  const auto header = [](const WebResource& resource, std::string_view name) {
    for (const auto& [key, value] : resource.headers) {
      if (key == name) return value;
    }
    return std::string();
  };
  const WebResource first = answer_web_resource(app, "https://quorin.localhost/index.html#window=main");
  const WebResource second = answer_web_resource(app, "https://quorin.localhost/index.html?view=settings");
  ASSERT_EQ(first.status, 200);
  EXPECT_EQ(header(first, "Content-Type"), "text/html; charset=utf-8");
  EXPECT_EQ(header(first, "Cache-Control"), "no-store");
  const std::string policy = header(first, "Content-Security-Policy");
  ASSERT_NE(policy.find("'nonce-"), std::string::npos) << policy;
  EXPECT_NE(policy, header(second, "Content-Security-Policy"));  // a new nonce per page load
  EXPECT_NE(first.body.find("nonce="), std::string::npos);
  EXPECT_EQ(header_block(first).find("Content-Type: text/html; charset=utf-8\r\n"), 0u);

  const WebResource foreign = answer_web_resource(app, "https://example.com/index.html");
  EXPECT_EQ(foreign.status, 404);
  EXPECT_EQ(foreign.body, "not found");
}

TEST(TrayMenu, NumbersTheItemsPerIconAndRoutesCommandsBack) {
  TrayIcon dock;
  dock.menu = {{"show", "Exibir / Ocultar Dock"},
               {"quick-paste", "Quick Paste Anywhere (Ctrl+Alt+V)"},
               {"clipboard-library", "Biblioteca de Clipboard & OCR (Ctrl+Alt+L)"},
               {"settings", "Ajustes do Quorin Dock..."},
               {"quit", "Sair do Quorin Dock"}};
  TrayIcon second;
  second.menu = {{"open", "Abrir"}, {"off", "Desligado", false}};
  const std::vector<TrayIcon> trays = {dock, second};

  const auto entries = tray_menu_entries(dock, 0);
  ASSERT_EQ(entries.size(), 5u);
  EXPECT_EQ(entries[0].command, 1001u);
  EXPECT_EQ(entries[4].command, 1005u);
  EXPECT_EQ(entries[4].text, "Sair do Quorin Dock");
  EXPECT_EQ(entries[2].text, "Biblioteca de Clipboard && OCR (Ctrl+Alt+L)");
  EXPECT_EQ(tray_menu_entries(second, 1)[1].command, 2002u);
  EXPECT_FALSE(tray_menu_entries(second, 1)[1].enabled);

  const std::pair<std::uint32_t, std::optional<std::string>> routes[] = {
      {1001, "show"}, {1005, "quit"}, {2001, "open"},
      {2002, std::nullopt},  // disabled
      {1006, std::nullopt}, {1000, std::nullopt}, {3001, std::nullopt}, {5, std::nullopt},
  };
  for (const auto& [command, item] : routes) {
    EXPECT_EQ(tray_item_for_command(trays, command), item) << command;
  }
}

TEST(TrayMenu, ShowsEveryAmpersandOfAnItemAsItself) {
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"Sem marca", "Sem marca"}, {"A & B", "A && B"},   {"&Abrir", "&&Abrir"},
      {"Fim &", "Fim &&"},        {"&&", "&&&&"},        {"", ""},
  };
  for (const auto& [text, shown] : cases) EXPECT_EQ(menu_item_text(text), shown) << text;
}

TEST(TrayMenu, CutsLongTooltipsBetweenCharacters) {
  EXPECT_EQ(tray_tooltip("Quorin Dock"), u"Quorin Dock");
  const std::string long_text = std::string(126, 'a') + "\xF0\x9F\x98\x80";  // emoji: 2 units
  EXPECT_EQ(tray_tooltip(long_text), std::u16string(126, u'a'));
  EXPECT_EQ(tray_tooltip(std::string(300, 'b')).size(), 127u);
}

}  // namespace
}  // namespace qd::shell::webview2
