/*
 * Runs open_settings and open_test through the harness and the fake app. The first call builds the
 * window with a fixed configuration, later calls bring it forward, and destroying it allows a
 * rebuild. Build errors and thrown exceptions become call errors. Closing the test window sends
 * trace-enabled false to the pet only while the pet still exists.
 */
#include <gtest/gtest.h>

#include "app/extra_windows.h"
#include "test_support.h"

namespace {

using testing_support::Harness;
using util::Json;

TEST(OpenSettings, BuildsOnceThenBringsForward) {
  Harness h;
  auto first = h.call("open_settings", Json{{"anything", 1}});
  EXPECT_EQ(first.value, Json("vrek://localhost/"));
  ASSERT_EQ(h.app.built.size(), 1u);
  EXPECT_EQ(testing_support::describe(h.app.built[0]),
            "settings settings.html vrek-mochito 设置 440x560 min 380x420 decorated visible "
            "resizable focus");

  auto window = h.app.window("settings");
  window->calls.clear();
  // Each step is still tried in the order unminimize, show, set_focus, and the command still
  // answers with the address.
  window->operations_fail = true;  // every step fails, each is still tried
  EXPECT_EQ(h.call("open_settings").value, Json("vrek://localhost/"));
  EXPECT_EQ(window->calls, (std::vector<std::string>{"unminimize", "show", "set_focus"}));
  EXPECT_EQ(h.app.built.size(), 1u);

  window->address.reset();
  // Without an address the command answers with an empty string, not an error.
  EXPECT_EQ(h.call("open_settings").value, Json(""));

  h.app.destroy_window("settings");
  EXPECT_EQ(h.call("open_settings").value, Json("vrek://localhost/"));
  EXPECT_EQ(h.app.built.size(), 2u);
  EXPECT_TRUE(h.app.events.empty()) << "closing the settings window emits nothing";
}

TEST(OpenSettings, BuildErrorsRejectWithTheirText) {
  Harness h;
  h.app.build_error = "a window with label `settings` already exists";
  EXPECT_EQ(h.call("open_settings").error, "a window with label `settings` already exists");
  EXPECT_EQ(h.call("open_test").error, "a window with label `settings` already exists");
}

// As a synchronous command's exception is answered by the bridge.
TEST(OpenSettings, ABuildThatThrowsIsAnsweredAsAFailedCall) {
  Harness h;
  h.app.build_throws = true;
  // The exception becomes the bridge's generic failure text, not the exception's message.
  EXPECT_EQ(h.call("open_settings").error, fw::kCallFailed);
  EXPECT_EQ(h.call("open_test").error, fw::kCallFailed);
}

TEST(OpenTest, OneDestroyHandlerThatSwitchesTraceOff) {
  Harness h;
  h.app.add_window("pet");
  EXPECT_EQ(h.call("open_test").value, Json(nullptr));
  ASSERT_EQ(h.app.built.size(), 1u);
  EXPECT_EQ(testing_support::describe(h.app.built[0]),
            "test test.html vrek-mochito 测试面板 460x680 min 400x460 decorated visible "
            "resizable focus");

  // A second open_test on an existing window must not register a second destroy handler, so
  // destroying the window emits only once.
  EXPECT_EQ(h.call("open_test").value, Json(nullptr));
  auto test = h.app.window("test");
  EXPECT_EQ(test->destroy_handler_count(), 1u);
  h.app.destroy_window("test");
  ASSERT_EQ(h.app.event_names(), std::vector<std::string>{"trace-enabled"});
  EXPECT_EQ(h.app.events[0].payload, Json(false));
}

TEST(OpenTest, NothingEmittedWhenThePetIsGone) {
  Harness h;
  h.app.add_window("pet");
  h.call("open_test");
  h.app.destroy_window("pet");
  h.app.destroy_window("test");
  EXPECT_TRUE(h.app.events.empty());
}

}  // namespace
