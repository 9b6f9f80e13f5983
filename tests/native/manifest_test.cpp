/*
 * Tests the declared application context and the bridge between pages and native code: the
 * identity and the single pet window, version parsing, the default icon's pixels, the window
 * permission table, call routing by origin and window label, bridge-message parsing with its
 * nesting limit, and reply encoding. Some tests read shipped sources, namely the icon file and the
 * page scripts, so the permission table and the icon are checked against them.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <set>
#include <string>

#include "app/embedded_assets.h"
#include "app/manifest.h"
#include "framework/bridge_protocol.h"
#include "framework/builtin_operations.h"
#include "framework/gtk/icon_pixbuf.h"
#include "test_support.h"

namespace {

// The declared identity and the pet window, as one table: the system tests
// cover what they do (the data folder, the hello's version, the hidden
// transparent window found by its title).
TEST(Manifest, DeclaresTheIdentityAndThePetWindow) {
  // build_context returns a result, and error() explains a failure.
  auto context = app::build_context(app::embedded_assets(), app::embedded_script_digests());
  ASSERT_TRUE(context.ok()) << context.error();
  ASSERT_EQ(context->windows.size(), 1u);
  // Each pair is an actual value and its expected text. Through value_or, the policy check passes
  // when no policy is set or when the policy text is "none".
  const std::vector<std::pair<std::string, std::string>> declared = {
      {context->product_name, "vrek-Mochito"},
      {context->version_text, testing_support::project_version()},
      {context->identifier, "com.vrek.mochito"},
      {context->package.package_name, "vrek-mochito"},
      {context->content_security_policy.value_or("none"), "none"},
      {testing_support::describe(context->windows[0]),
       "pet index.html vrek-Mochito 384x512 transparent on-top no-taskbar focus "
       "ends-app-when-lost"},
  };
  for (const auto& [actual, expected] : declared) EXPECT_EQ(actual, expected);
}

// The rejected texts cover missing and extra parts, leading zeros, letters, an empty or
// leading-zero pre-release, an empty part and a leading space.
TEST(SemVer, ParsesTheVersionAndRejectsMalformedTexts) {
  auto v = fw::SemVer::parse("0.3.3");
  ASSERT_TRUE(v.ok());
  EXPECT_EQ(v->major, 0u);
  EXPECT_EQ(v->minor, 3u);
  EXPECT_EQ(v->patch, 3u);
  EXPECT_TRUE(v->pre_release.empty());
  EXPECT_TRUE(v->build.empty());
  auto pre = fw::SemVer::parse("1.2.3-rc.1+build.5");
  ASSERT_TRUE(pre.ok());
  EXPECT_EQ(pre->pre_release, "rc.1");
  EXPECT_EQ(pre->build, "build.5");
  for (const char* bad : {"", "0.3", "0.3.3.1", "01.2.3", "a.b.c", "1.2.3-", "1.2.3-01", "1..3",
                          "not-a-version", " 0.3.3"})
    EXPECT_FALSE(fw::SemVer::parse(bad).ok()) << bad;
}

// What the program sets as every window's icon: the embedded PNG as the
// backend decodes it.
TEST(DefaultIcon, EqualsTheDecodedFirstImageOfTheIconFile) {
  const auto ico = std::filesystem::path(VREK_SOURCE_DIR) / "icons" / "icon.ico";
  ASSERT_TRUE(std::filesystem::exists(ico)) << ico;
  // ImageMagick decodes independently of the program's own decoder.
  const std::string command = "convert '" + ico.string() + "[0]' -depth 8 rgba:- 2>/dev/null";
  FILE* pipe = popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  // The buffer is larger than 32 × 32 × 4 = 4096 bytes, so any extra output shows up as a wrong
  // size.
  std::vector<uint8_t> expected(8192);
  expected.resize(fread(expected.data(), 1, expected.size(), pipe));
  pclose(pipe);
  ASSERT_EQ(expected.size(), 4096u);

  auto context = app::build_context(app::embedded_assets(), app::embedded_script_digests());
  ASSERT_TRUE(context.ok()) << context.error();
  const auto pixbuf = fw::gtk::decode_png(context->default_icon.png);
  ASSERT_TRUE(pixbuf);
  GdkPixbuf* icon = pixbuf.get();
  ASSERT_EQ(gdk_pixbuf_get_width(icon), 32);
  ASSERT_EQ(gdk_pixbuf_get_height(icon), 32);
  ASSERT_EQ(gdk_pixbuf_get_n_channels(icon), 4);
  ASSERT_EQ(gdk_pixbuf_get_bits_per_sample(icon), 8);
  // Each row's 128 bytes (32 pixels × 4) are compared at the pixbuf's rowstride, because its rows
  // may be padded.
  const uint8_t* pixels = gdk_pixbuf_read_pixels(icon);
  for (int row = 0; row < 32; ++row)
    EXPECT_TRUE(std::equal(expected.begin() + row * 128, expected.begin() + (row + 1) * 128,
                           pixels + row * gdk_pixbuf_get_rowstride(icon)))
        << "row " << row;
}

TEST(WindowPermissions, AdmitsExactlyTheGrantedWindows) {
  const fw::PermissionTable table = app::window_permissions();
  const auto local = fw::Origin::local;
  // Every listed operation is admitted for pet and settings from the local origin, and only listen
  // and unlisten for test. Labels are matched case-sensitively, and the remote origin is never
  // admitted.
  for (const std::string& op : table.operations()) {
    EXPECT_TRUE(table.admits(op, "pet", local)) << op;
    EXPECT_TRUE(table.admits(op, "settings", local)) << op;
    const bool listening = op == "plugin:event|listen" || op == "plugin:event|unlisten";
    EXPECT_EQ(table.admits(op, "test", local), listening) << op;
    EXPECT_FALSE(table.admits(op, "Pet", local)) << op;
    EXPECT_FALSE(table.admits(op, "pet", fw::Origin::remote)) << op;
  }
  // These operations are withheld from pet.
  for (const char* op : {"plugin:window|show", "plugin:window|set_ignore_cursor_events",
                         "plugin:window|set_focus", "plugin:webview|create_webview"})
    EXPECT_FALSE(table.admits(op, "pet", local)) << op;
  for (const char* op :
       {"plugin:window|set_position", "plugin:window|set_size", "plugin:window|close",
        "plugin:window|scale_factor", "plugin:window|primary_monitor", "plugin:event|listen"})
    EXPECT_TRUE(table.admits(op, "pet", local)) << op;
  // The refusal text names the operation.
  EXPECT_EQ(fw::acl_refusal("plugin:window|scale_factor"),
            "Command plugin:window|scale_factor not allowed by ACL");
}

// The built-in operations named anywhere in the pages' sources.
std::set<std::string> operations_the_pages_call() {
  std::set<std::string> found;
  // Group 1 captures a plugin:module|name literal made of lowercase letters and underscores,
  // enclosed in single quotes, double quotes or backticks, without the quotes.
  const std::regex literal(R"(['"`](plugin:[a-z_]+\|[a-z_]+)['"`])");
  for (const auto& entry :
       std::filesystem::recursive_directory_iterator(std::string(VREK_SOURCE_DIR) + "/web/src")) {
    if (entry.path().extension() != ".js") continue;
    std::ifstream in(entry.path());
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    for (std::sregex_iterator it(text.begin(), text.end(), literal), end; it != end; ++it)
      found.insert((*it)[1]);
  }
  return found;
}

TEST(WindowPermissions, EveryOperationThePagesCallIsGrantedAndServed) {
  const fw::PermissionTable table = app::window_permissions();
  const auto called = operations_the_pages_call();
  // An empty set, for example from a wrong source path, would let the loop below pass without
  // checking anything.
  ASSERT_FALSE(called.empty());
  for (const std::string& op : called) {
    EXPECT_TRUE(table.admits(op, "pet", fw::Origin::local)) << op;
    const auto builtin = fw::find_builtin(op);
    ASSERT_TRUE(builtin.has_value()) << op;
    // Being admitted is not enough: each called operation also needs a handler other than
    // not_served.
    EXPECT_NE(builtin->handler, fw::Builtin::not_served) << op;
  }
  // Every operation the table lists is granted, served or not.
  for (const fw::BuiltinOperation& op : fw::kBuiltinOperations)
    EXPECT_TRUE(table.admits("plugin:" + std::string(op.module) + "|" + std::string(op.name), "pet",
                             fw::Origin::local));
}

TEST(BridgeProtocol, RoutesCallsByOriginAndWindow) {
  const fw::PermissionTable table = app::window_permissions();
  using fw::CallRoute;
  const auto local = fw::Origin::local, remote = fw::Origin::remote;
  // Commands without the plugin: prefix go to the handler from the local origin whatever the
  // label, even "Pet" and "test". The remote origin is refused even for an unknown command.
  // plugin: operations are routed as builtin only where the table admits them for that label.
  EXPECT_EQ(fw::route_call(table, "get_init", "pet", local), CallRoute::invoke_handler);
  EXPECT_EQ(fw::route_call(table, "set_trace", "test", local), CallRoute::invoke_handler);
  EXPECT_EQ(fw::route_call(table, "get_init", "Pet", local), CallRoute::invoke_handler);
  EXPECT_EQ(fw::route_call(table, "get_init", "pet", remote), CallRoute::refused);
  EXPECT_EQ(fw::route_call(table, "no_such_command", "pet", remote), CallRoute::refused);
  EXPECT_EQ(fw::route_call(table, "plugin:event|listen", "test", local), CallRoute::builtin);
  EXPECT_EQ(fw::route_call(table, "plugin:window|close", "test", local), CallRoute::refused);
  EXPECT_EQ(fw::route_call(table, "plugin:event|listen", "Pet", local), CallRoute::refused);
  EXPECT_EQ(fw::route_call(table, "plugin:window|close", "pet", remote), CallRoute::refused);
}

TEST(BridgeProtocol, OriginsMessagesAndReplies) {
  // localhost.evil counts as remote, so the host must be exactly localhost and not merely begin
  // with it.
  EXPECT_EQ(fw::origin_of("vrek://localhost/index.html"), fw::Origin::local);
  EXPECT_EQ(fw::origin_of("https://example.com/"), fw::Origin::remote);
  EXPECT_EQ(fw::origin_of("vrek://localhost.evil/"), fw::Origin::remote);
  EXPECT_EQ(fw::app_page_url("settings.html"), "vrek://localhost/settings.html");

  auto message = fw::parse_bridge_message(R"({"cmd":"set_hit","args":{"force":true}})");
  ASSERT_TRUE(message.ok());
  EXPECT_EQ(message->cmd, "set_hit");
  EXPECT_EQ(message->args["force"], true);
  // Non-JSON text, a message without cmd, and a value that is not an object all give the same
  // error.
  for (const char* text : {"not json", R"({"args":{}})", "[1,2]"})
    EXPECT_EQ(fw::parse_bridge_message(text).error(), "invalid bridge message") << text;

  EXPECT_EQ(fw::encode_reply(util::Json(nullptr)), R"({"ok":true,"value":null})");
  EXPECT_EQ(fw::encode_reply(util::fail<util::Json>("会合目录未就绪")),
            R"({"ok":false,"error":"\u4f1a\u5408\u76ee\u5f55\u672a\u5c31\u7eea"})");
  // Invalid UTF-8 from the system never breaks the reply.
  EXPECT_EQ(fw::encode_reply(util::fail<util::Json>("bad \xFF")),
            R"({"ok":false,"error":"bad \ufffd"})");
}

// Deep values are refused before parsing: copying or serialising them would
// overflow the stack.
TEST(BridgeProtocol, RefusesMessagesNestedDeeperThan128Levels) {
  // Builds args as depth openers around a 0 followed by depth closers.
  const auto nested = [](size_t depth, const std::string& open, const std::string& close) {
    std::string value;
    for (size_t i = 0; i < depth; ++i) value += open;
    value += "0";
    for (size_t i = 0; i < depth; ++i) value += close;
    return R"({"cmd":"x","args":)" + value + "}";
  };
  // The message object itself is one level.
  EXPECT_TRUE(fw::parse_bridge_message(nested(127, "[", "]")).ok());
  EXPECT_TRUE(fw::parse_bridge_message(nested(127, R"({"a":)", "}")).ok());
  const std::string refused = "bridge message nested deeper than 128 levels";
  EXPECT_EQ(fw::parse_bridge_message(nested(128, "[", "]")).error(), refused);
  // Even 100000 levels are refused with the same message, without being parsed.
  EXPECT_EQ(fw::parse_bridge_message(nested(100000, "[", "]")).error(), refused);
  // Brackets inside strings, escaped quotes included, are text.
  EXPECT_EQ(fw::json_nesting_depth(R"({"a":"[[[\"{{{"})"), 1u);
  // The outer array, the object and the inner [1] make 3 levels.
  EXPECT_EQ(fw::json_nesting_depth(R"([{"a":[1]},[]])"), 3u);
  // "\\" is an escaped backslash, so the quote after it ends the string and [1] counts, giving 2
  // levels.
  EXPECT_EQ(fw::json_nesting_depth(R"({"a":"\\","b":[1]})"), 2u);
}

}  // namespace
