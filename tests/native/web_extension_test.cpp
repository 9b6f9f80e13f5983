#include <glib.h>
#include <gtest/gtest.h>

#include <string>

#include "framework/bridge_protocol.h"
#include "framework/glib/call_text.h"
#include "framework/gtk/rules/web_extension_dir.h"
#include "web_extension/serves_page.h"

namespace {

using web_extension::serves_page;

TEST(WebExtension, OnlyHerOwnPagesGetTheCallObject) {
  const std::string origin(fw::kAppOrigin);
  struct Case {
    const char* uri;
    bool served;
  } cases[] = {
      {"vrek://localhost/index.html", true},
      {"vrek://localhost/settings.html", true},
      {"vrek://localhost/test.html#panel", true},
      // Look-alikes of her origin.
      {"vrek://localhost.example.com/index.html", false},
      {"vrek://localhost:8080/index.html", false},
      {"vrek://user@localhost/index.html", false},
      {"vrek://other/index.html", false},
      {"vrek:index.html", false},
      {"vrek://localhost", false},
      // Documents of other schemes, and those a frame starts with.
      {"https://localhost/index.html", false},
      {"http://127.0.0.1:8080/index.html", false},
      {"file:///home/user/index.html", false},
      {"data:text/html,<script>vrek://localhost/</script>", false},
      {"blob:vrek://localhost/0b5c-4a1e", false},
      {"about:blank", false},
      {"about:srcdoc", false},
      {"", false},
  };
  for (const auto& c : cases) EXPECT_EQ(serves_page(c.uri, origin), c.served) << c.uri;
}

TEST(WebExtension, WithoutAWholeOriginNoPageIsServed) {
  // What the extension has when the program gave it no origin, or a cut one.
  for (const char* origin : {"", "vrek://localhost", "vrek:"})
    EXPECT_FALSE(serves_page("vrek://localhost/index.html", origin)) << origin;
}

// Takes the floating parameters and answers what `read` makes of them, as
// the other side of the message would.
template <typename Read>
auto read_sunk(GVariant* parameters, Read read) {
  g_variant_ref_sink(parameters);
  auto value = read(parameters);
  g_variant_unref(parameters);
  return value;
}

std::optional<std::string> read_back(GVariant* parameters) {
  return read_sunk(parameters, fw::call_text_of);
}

TEST(CallMessage, CarriesTheCallsTextUnchanged) {
  for (const std::string& text :
       {std::string(R"({"cmd":"get_init","args":{}})"), std::string(""),
        std::string(R"({"cmd":"say","args":{"text":"你好 \u00e9"}})"), std::string(4096, 'x')})
    EXPECT_EQ(read_back(fw::call_text_parameters(text)), text);
}

TEST(CallMessage, TextThatIsNotUtf8IsCarriedMadeValid) {
  const auto carried = read_back(fw::call_text_parameters("{\"cmd\":\"a\xff\xfe\"}"));
  ASSERT_TRUE(carried);
  EXPECT_TRUE(g_utf8_validate(carried->c_str(), static_cast<gssize>(carried->size()), nullptr));
  EXPECT_EQ(carried->substr(0, 9), "{\"cmd\":\"a");
  // A NUL, which a GVariant string cannot hold, is replaced too.
  const std::string with_nul("{\"cmd\":\"a\"}\0tail", 16);
  const auto replaced = read_back(fw::call_text_parameters(with_nul));
  ASSERT_TRUE(replaced);
  EXPECT_EQ(replaced->find('\0'), std::string::npos);
  EXPECT_EQ(replaced->substr(0, 11), "{\"cmd\":\"a\"}");
  EXPECT_NE(replaced->find("tail"), std::string::npos);
}

TEST(CallMessage, AMessageWithoutACallsTextIsAnsweredAsAnUnreadableCall) {
  GVariant* malformed[] = {
      g_variant_new_int32(5),
      g_variant_new("(s)", R"({"cmd":"get_init"})"),
      g_variant_new_bytestring(R"({"cmd":"get_init"})"),
      g_variant_new_variant(g_variant_new_string(R"({"cmd":"get_init"})")),
      g_variant_new_object_path("/get_init"),
  };
  for (GVariant* parameters : malformed) {
    const std::string type = g_variant_get_type_string(parameters);
    const auto text = read_back(parameters);
    EXPECT_FALSE(text) << type;
    // What the program dispatches in its place.
    const auto call = fw::parse_bridge_message(text.value_or(""));
    ASSERT_FALSE(call) << type;
    EXPECT_EQ(call.error(), "invalid bridge message") << type;
  }
  EXPECT_FALSE(fw::call_text_of(nullptr));
}

std::optional<fw::EventText> event_back(GVariant* parameters) {
  return read_sunk(parameters, fw::event_text_of);
}

TEST(EventMessage, CarriesTheEventsNameAndPayload) {
  const auto event = event_back(fw::event_text_parameters("layout-changed", R"({"w":110})"));
  ASSERT_TRUE(event);
  EXPECT_EQ(event->name, "layout-changed");
  EXPECT_EQ(event->payload, R"({"w":110})");
  const auto made_valid = event_back(fw::event_text_parameters("a\xff", "null"));
  ASSERT_TRUE(made_valid);
  EXPECT_TRUE(g_utf8_validate(made_valid->name.c_str(), -1, nullptr));
  EXPECT_EQ(made_valid->payload, "null");
}

TEST(EventMessage, AMessageOfAnotherFormIsNoEvent) {
  GVariant* malformed[] = {
      g_variant_new_string("layout-changed"),
      g_variant_new("(si)", "layout-changed", 1),
      g_variant_new("(sss)", "layout-changed", "null", "x"),
      g_variant_new("((ss))", "layout-changed", "null"),
  };
  for (GVariant* parameters : malformed) {
    const std::string type = g_variant_get_type_string(parameters);
    EXPECT_FALSE(event_back(parameters)) << type;
  }
  EXPECT_FALSE(fw::event_text_of(nullptr));
}

TEST(WebExtensionDir, TheBuildTreesFolderComesBeforeTheInstalledOne) {
  EXPECT_EQ(fw::web_extension_dirs("/work/build", "../lib/vrek-mochito/web-extension"),
            (std::vector<std::filesystem::path>{"/work/build/web-extension",
                                                "/work/lib/vrek-mochito/web-extension"}));
  // Installed under a prefix whose library folder is given absolute.
  EXPECT_EQ(fw::web_extension_dirs("/opt/her/bin", "/usr/lib/x86_64-linux-gnu/vrek-mochito/we"),
            (std::vector<std::filesystem::path>{"/opt/her/bin/web-extension",
                                                "/usr/lib/x86_64-linux-gnu/vrek-mochito/we"}));
}

}  // namespace
