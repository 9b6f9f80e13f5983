/*
 * Tests the host commands the page calls through a Harness, plus the helpers they rest on:
 * file_extension, read_descriptor and url_refusal. The Harness holds cells, services and records
 * of opened URLs and idle time. call returns either a value or an error. File-based commands find
 * nothing until a TempDir is set as cells.rendezvous_dir, so each test sets it before writing
 * files.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>

#include "app/host_endpoints.h"
#include "app/lines_file.h"
#include "app/url_check.h"
#include "test_support.h"

namespace {

using testing_support::Harness;
using testing_support::TempDir;
using testing_support::write_file;
using util::Json;

TEST(FileExtension, LastDotNotFirst) {
  EXPECT_EQ(app::file_extension("a.json"), "json");
  EXPECT_EQ(app::file_extension("a.b.json"), "json");
  EXPECT_EQ(app::file_extension("a.json.bak"), "bak");
  // A leading dot alone gives no extension while a trailing dot gives an empty one; only the text
  // after the last dot counts.
  EXPECT_EQ(app::file_extension(".json"), std::nullopt);
  EXPECT_EQ(app::file_extension("a."), "");
  EXPECT_EQ(app::file_extension("json"), std::nullopt);
}

// pid keeps its low 32 bits, so 4294967298 becomes 2 and 18446744073709551615 becomes 4294967295.
// Port is not range-checked, a non-string label reads as empty and extra keys are ignored. Numbers
// must be unsigned integer literals without sign, fraction or exponent that fit 64 bits. The text
// must be one UTF-8 object with only whitespace around it and no byte order mark.
TEST(Descriptor, Rules) {
  const std::pair<const char*, std::optional<records::PluginInfo>> cases[] = {
      {R"({"pid":12,"port":8123})", records::PluginInfo{.pid = 12, .url = "ws://127.0.0.1:8123"}},
      {R"( {"pid":4294967298,"port":70000,"label":"VREK"} )",
       records::PluginInfo{.pid = 2, .url = "ws://127.0.0.1:70000", .label = "VREK"}},
      {R"({"pid":18446744073709551615,"port":0,"label":5})",
       records::PluginInfo{.pid = 4294967295u, .url = "ws://127.0.0.1:0"}},
      {R"({"pid":1,"port":2,"label":null,"extra":[]})",
       records::PluginInfo{.pid = 1, .url = "ws://127.0.0.1:2"}},
      {R"({"pid":1,"port":2.0})", std::nullopt},
      {R"({"pid":1,"port":2e3})", std::nullopt},
      {R"({"pid":1,"port":"8123"})", std::nullopt},
      {R"({"pid":1,"port":-1})", std::nullopt},
      {R"({"pid":-0,"port":1})", std::nullopt},
      {R"({"pid":18446744073709551616,"port":1})", std::nullopt},
      {R"({"port":8123})", std::nullopt},
      {R"({"pid":1})", std::nullopt},
      {"\xEF\xBB\xBF{\"pid\":1,\"port\":2}", std::nullopt},
      {R"({"pid":1,"port":2} x)", std::nullopt},
      {R"([{"pid":1,"port":2}])", std::nullopt},
      {"{\"pid\":1,\"port\":2,\"label\":\"\xff\"}", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& [text, expected] : cases)
    EXPECT_EQ(app::read_descriptor(text), expected) << text;
}

TEST(ListPlugins, ReadsOnlyJsonFilesInListingOrder) {
  Harness h;
  // Each missing level answers an empty array rather than an error: the rendezvous setting, the
  // plugins directory or any descriptor.
  EXPECT_EQ(*h.call("list_plugins").value, Json::array()) << "no rendezvous directory";
  TempDir dir;
  h.cells.rendezvous_dir.set(dir.path());
  EXPECT_EQ(*h.call("list_plugins").value, Json::array()) << "no plugins directory";
  const auto plugins = dir / "plugins";
  std::filesystem::create_directory(plugins);
  EXPECT_EQ(*h.call("list_plugins").value, Json::array()) << "empty";

  const std::string good = R"({"pid":12,"port":8123})";
  write_file(plugins / "a.json", good);
  write_file(plugins / "b.v2.json", R"({"pid":13,"port":8123,"label":"two"})");
  // The match is on the exact, case-sensitive last extension json, so each of these is skipped.
  for (const char* skipped : {"c.JSON", "d.json.bak", "e.txt", ".json", "f.", "g"}) {
    write_file(plugins / skipped, good);
  }
  // An unparseable file, a directory, a FIFO, an endless device and an oversized file must each be
  // left out without failing the call.
  write_file(plugins / "h.json", "not json");
  std::filesystem::create_directory(plugins / "i.json");
  // Neither a FIFO nor a device may stall or flood the listing.
  ASSERT_EQ(mkfifo((plugins / "j.json").c_str(), 0600), 0);
  std::filesystem::create_symlink("/dev/zero", plugins / "k.json");
  // A valid descriptor just over the limit is skipped unread.
  write_file(plugins / "l.json", R"({"pid":14,"port":8123,"label":")" +
                                     std::string(app::kMaxDescriptorBytes, 'x') + "\"}");

  const Json answer = *h.call("list_plugins").value;
  std::vector<std::string> names;
  // The expectation follows directory_iterator order, which is unspecified, so the answer is
  // checked against the listing order rather than sorted names.
  for (const auto& entry : std::filesystem::directory_iterator(plugins)) {
    names.push_back(entry.path().filename().string());
  }
  std::vector<Json> expected;
  for (const auto& name : names) {
    if (name == "a.json")
      expected.push_back(Json::parse(R"({"pid":12,"url":"ws://127.0.0.1:8123","label":""})"));
    if (name == "b.v2.json")
      expected.push_back(Json::parse(R"({"pid":13,"url":"ws://127.0.0.1:8123","label":"two"})"));
  }
  EXPECT_EQ(answer, Json(expected));
}

TEST(GetLines, TheTextAsStoredForThePageToJudge) {
  Harness h;
  // Null, not an error, when there is no directory or no file.
  EXPECT_EQ(h.call("get_lines").value, Json(nullptr)) << "no rendezvous directory";
  TempDir dir;
  h.cells.rendezvous_dir.set(dir.path());
  EXPECT_EQ(h.call("get_lines").value, Json(nullptr)) << "no file";
  // The wrapper adds 11 bytes to kMaxLinesFileBytes spaces, putting the text just over the limit.
  const std::string big = R"({"done":[)" + std::string(app::kMaxLinesFileBytes, ' ') + "]}";
  // text, answered with the text itself (true) or null, and the message.
  const std::vector<std::tuple<std::string, bool, std::string>> cases = {
      {"", true, ""},
      {R"({"done":[{"t":"好","face":"开心"}],"_说明":["x"]})", true, ""},
      {"\xEF\xBB\xBF{\"done\":[]}\n", true, ""},
      {" {x", true, ""},
      {"[1]", true, ""},
      {"[]", true, ""},
      {"{}", true, ""},
      {R"({"done":"x"})", true, ""},
      {"null", true, ""},
      {"{\"done\":\"\xff\"}", false, "it is not UTF-8 text"},
      {big, false, "it is larger than 4 MiB"},
  };
  // Any UTF-8 text within the limit comes back unparsed, even when empty, with a BOM or not an
  // object; judging it is left to the page.
  for (const auto& [text, answered, message] : cases) {
    SCOPED_TRACE(text.substr(0, 40));
    write_file(dir / "lines.json", text);
    testing::internal::CaptureStderr();
    const auto answer = h.call("get_lines").value;
    const std::string printed = testing::internal::GetCapturedStderr();
    EXPECT_EQ(answer, answered ? Json(text) : Json(nullptr));
    if (message.empty()) {
      EXPECT_EQ(printed, "");
    } else {
      EXPECT_NE(printed.find("lines.json ignored: " + message), std::string::npos) << printed;
      // Each ignored file is reported in exactly one line.
      EXPECT_EQ(std::count(printed.begin(), printed.end(), '\n'), 1);
    }
  }
  std::filesystem::remove(dir / "lines.json");
  // A directory in the file's place cannot be read and answers null.
  std::filesystem::create_directory(dir / "lines.json");
  EXPECT_EQ(h.call("get_lines").value, Json(nullptr)) << "unreadable";
}

TEST(OpenUrl, ChecksInOrder) {
  const std::string chinese700 = [] {
    std::string s = "http://";
    for (int i = 0; i < 700; ++i) s += "中";
    return s;
  }();
  // 8 + 2040 = 2048 bytes, the longest address accepted; one byte more is refused.
  const std::string exactly2048 = "https://" + std::string(2040, 'a');
  const std::pair<std::string, std::optional<std::string>> cases[] = {
      {"http://", std::nullopt},
      {"https://example.com/a b", std::nullopt},
      {exactly2048, std::nullopt},
      {exactly2048 + "a", "地址不合法"},
      {chinese700, "地址不合法"},
      {"HTTP://example.com", "只接受 http/https 地址"},
      {"Https://example.com", "只接受 http/https 地址"},
      {"ftp://example.com", "只接受 http/https 地址"},
      {"https:/example.com", "只接受 http/https 地址"},
      {"file:///" + std::string(3000, 'a'), "只接受 http/https 地址"},
      {"http://a\tb", "地址不合法"},
      {"http://a\nb", "地址不合法"},
      {"http://a\x7f", "地址不合法"},
      {"http://a\xc2\x85", "地址不合法"},
      {"http://a\xc2\x9f", "地址不合法"},
      {"http://a\xc2\xa0", std::nullopt},
      {std::string("http://a\0b", 10), "地址不合法"},
  };
  // The scheme is checked before length, so the 3000-byte file address gets the scheme message.
  // Tab, newline, DEL, NUL and the C1 controls U+0085 and U+009F are refused, while U+00A0 and a
  // plain space pass.
  for (const auto& [url, expected] : cases) EXPECT_EQ(app::url_refusal(url), expected) << url;
  // The limit counts bytes: 7 for the scheme plus 3 per character gives 2107, over 2048 with only
  // 707 characters.
  EXPECT_EQ(chinese700.size(), 2107u);
}

TEST(OpenUrl, HandsTheAddressOverUnchanged) {
  Harness h;
  EXPECT_EQ(h.call("open_url", Json{{"url", "https://example.com/?q=%20 x"}}).value, Json(nullptr));
  EXPECT_EQ(h.call("open_url", Json{{"url", "HTTPS://x"}}).error, "只接受 http/https 地址");
  // The refused address never reached the opener; the accepted one kept its escape and space.
  EXPECT_EQ(h.opened_urls, std::vector<std::string>{"https://example.com/?q=%20 x"});
  // The opener's failure text becomes the call's error as it stands.
  h.services.open_in_browser = [](std::string) { return util::fail("failed to spawn thread: x"); };
  EXPECT_EQ(h.call("open_url", Json{{"url", "http://x"}}).error, "failed to spawn thread: x");
}

TEST(Working, FlagAndIdle) {
  Harness h;
  EXPECT_EQ(h.call("is_working").value, Json(false));
  h.call("set_working", Json{{"active", true}});
  EXPECT_EQ(h.call("is_working").value, Json(true));
  h.call("set_working", Json{{"active", false}});
  EXPECT_EQ(h.call("is_working").value, Json(false));
  h.idle = 4294967295u;
  EXPECT_EQ(h.call("system_idle_ms").value, Json(4294967295u));
}

}  // namespace
