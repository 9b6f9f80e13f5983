/*
 * Tests the page commands through the harness: each call names a command, its arguments and the
 * calling window, and its outcome tells whether the handler took it, how often it answered and
 * with what value or error. The fake application records windows, emitted events and the exit
 * code, and the harness's cells hold shared state such as the hit declaration and the rendezvous
 * directory. The tests cover dispatch and argument errors, the hit and shown-area declarations,
 * relays, settings storage and layout, and size limits from the primary monitor.
 */
#include <gtest/gtest.h>

#include "app/commands.h"
#include "app/hit_test.h"
#include "app/settings_store.h"
#include "codecs/records.h"
#include "codecs/write.h"
#include "test_support.h"

namespace {

using testing_support::Harness;
using testing_support::TempDir;
using util::Json;

// Which names are dispatched is held against the contract in contract_test.cpp.
TEST(Dispatch, EveryDispatchedNameIsTakenAndAnsweredOnceAndNothingElse) {
  // This harness has no windows and only serves the unknown names below.
  Harness h;
  for (const app::DispatchedCommand& command : app::dispatched_commands()) {
    const std::string name(command.name);
    // A fresh harness per command, with a pet window as caller, keeps one command's effects out of
    // the next.
    Harness fresh;
    fresh.app.add_window("pet");
    const auto outcome = fresh.call(name, Json::object(), fresh.app.window("pet"));
    EXPECT_TRUE(outcome.handled) << name;
    EXPECT_EQ(outcome.answers, 1) << name;
  }
  // Matching is exact: a changed case, a leading or trailing space, an empty name or a hyphen for
  // the underscore is not taken and gets no answer.
  for (const char* name : {"Show_pet", "show_pet ", " get_init", "", "SET_HIT", "open-url"}) {
    const auto outcome = h.call(name);
    EXPECT_FALSE(outcome.handled) << name;
    EXPECT_EQ(outcome.answers, 0) << name;
  }
}

TEST(Dispatch, MissingAndIllTypedArguments) {
  Harness h;
  const std::tuple<const char*, Json, const char*> cases[] = {
      {"set_hit", Json{{"force", false}},
       "invalid args `rects` for command `set_hit`: command set_hit missing required key rects"},
      {"set_hit", Json::object(),
       "invalid args `force` for command `set_hit`: command set_hit missing required key force"},
      {"set_hit", Json{{"force", "yes"}, {"rects", Json::array()}},
       "invalid args `force` for command `set_hit`: invalid type: string \"yes\", expected a "
       "boolean"},
      {"set_hit", Json{{"force", false}, {"rects", nullptr}},
       "invalid args `rects` for command `set_hit`: invalid type: null, expected a sequence"},
      {"set_trace", Json::object(),
       "invalid args `on` for command `set_trace`: command set_trace missing required key on"},
      {"set_trace", Json{{"on", nullptr}},
       "invalid args `on` for command `set_trace`: invalid type: null, expected a boolean"},
      {"set_working", Json::array(),
       "invalid args `active` for command `set_working`: command set_working missing required "
       "key active"},
      {"open_url", Json{{"url", 5}},
       "invalid args `url` for command `open_url`: invalid type: integer `5`, expected a string"},
      {"pet_test", Json::object(),
       "invalid args `payload` for command `pet_test`: command pet_test missing required key "
       "payload"},
      {"pet_trace", nullptr,
       "invalid args `entry` for command `pet_trace`: command pet_trace missing required key "
       "entry"},
      {"set_settings", Json{{"settings", Json{{"bubble_ms", 8000.0}}}},
       "invalid args `settings` for command `set_settings`: invalid type: floating point "
       "`8000.0`, expected u32"},
      {"preview_size", Json{{"settings", Json{{"bubble_ms", 8000.0}}}},
       "invalid args `settings` for command `preview_size`: invalid type: floating point "
       "`8000.0`, expected u32"},
      {"set_settings", Json{{"settings", nullptr}},
       "invalid args `settings` for command `set_settings`: invalid type: null, expected struct "
       "Settings"},
      {"preview_size", Json::object(),
       "invalid args `settings` for command `preview_size`: command preview_size missing "
       "required key settings"},
  };
  for (const auto& [command, args, expected] : cases) {
    EXPECT_EQ(h.rejection(command, args), expected) << command << " " << args.dump();
  }
  // Refused calls emit no events.
  EXPECT_TRUE(h.app.events.empty());
}

TEST(SetHit, ReplacesTheDeclarationOnlyWhenAccepted) {
  Harness h;
  ASSERT_TRUE(
      h.call("set_hit", Json{{"force", false}, {"rects", Json::parse("[[1,2,3,4]]")}}).value);
  EXPECT_EQ(h.cells.hit_config.get()->rects.size(), 1u);
  // Each rectangle needs exactly four numbers in array form; a three-member object is refused too.
  for (const char* bad : {"[[1,2,3]]", "[[1,2,3,4,5]]", "[5]", R"([{"x":1,"y":2,"w":3}])"}) {
    EXPECT_TRUE(h.call("set_hit", Json{{"force", true}, {"rects", Json::parse(bad)}}).error);
  }
  // This failing call has force true, and the next line shows force stays false: a refused
  // declaration changes no field.
  EXPECT_TRUE(h.call("set_hit", Json{{"force", true}}).error);
  EXPECT_FALSE(h.cells.hit_config.get()->force);
  EXPECT_EQ(h.cells.hit_config.get()->rects.at(0), (records::Rect{.x = 1, .y = 2, .w = 3, .h = 4}));

  // An unknown member such as x is ignored, and an empty rects list is accepted and clears the
  // rectangles.
  auto empty = h.call("set_hit", Json{{"force", false}, {"rects", Json::array()}, {"x", 1}});
  EXPECT_EQ(empty.value, Json(nullptr));
  EXPECT_TRUE(h.cells.hit_config.get()->rects.empty());
}

// The declaration may come from any window, but only the pet window's input shape changes.
TEST(SetHit, KeepsInputOnTheGrownAreasOfThePetWindow) {
  Harness h;
  auto pet = h.app.add_window("pet");
  auto settings = h.app.add_window("settings");
  ASSERT_TRUE(
      h.call("set_hit", Json{{"force", false}, {"rects", Json::parse("[[10,20,30,40]]")}}, settings)
          .value);
  // Each rectangle is grown by the margin on every side: [10,20,30,40] becomes x 10-m, y 20-m, w
  // 30+2m, h 40+2m.
  const double m = app::kHitMargin;
  EXPECT_EQ(pet->kept_areas(),
            (std::vector<fw::LogicalRect>{{10 - m, 20 - m, 30 + 2 * m, 40 + 2 * m}}));
  EXPECT_TRUE(settings->kept_areas().empty());
  // A refused declaration leaves the shape as it was; a new one replaces it.
  EXPECT_TRUE(h.call("set_hit", Json{{"force", false}, {"rects", Json::parse("[5]")}}).error);
  EXPECT_EQ(pet->kept_areas().size(), 1u);
  ASSERT_TRUE(h.call("set_hit", Json{{"force", true}, {"rects", Json::array()}}).value);
  EXPECT_TRUE(pet->kept_areas().empty());
  // Forced, she is solid all over, whatever rectangles come with it.
  ASSERT_TRUE(
      h.call("set_hit", Json{{"force", true}, {"rects", Json::parse("[[10,20,30,40]]")}}).value);
  EXPECT_TRUE(pet->kept_areas().empty());
}

// The areas reach the pet window exactly as sent, fractions included, whichever window sends them.
TEST(SetShownAreas, HandsThePetWindowTheAreasAsDrawn) {
  Harness h;
  auto pet = h.app.add_window("pet");
  auto settings = h.app.add_window("settings");
  ASSERT_TRUE(h.call("set_shown_areas",
                     Json{{"rects", Json::parse("[[18,80,180,246],[20.5,4,150,60]]")}}, settings)
                  .value);
  EXPECT_EQ(pet->shown_areas(),
            (std::vector<fw::LogicalRect>{{18, 80, 180, 246}, {20.5, 4, 150, 60}}));
  EXPECT_TRUE(settings->shown_areas().empty());
  // A refused declaration leaves the areas as they were; a new one replaces them.
  EXPECT_TRUE(h.call("set_shown_areas", Json{{"rects", Json::parse("[[1,2,3]]")}}).error);
  EXPECT_EQ(pet->shown_areas().size(), 2u);
  ASSERT_TRUE(h.call("set_shown_areas", Json{{"rects", Json::array()}}).value);
  EXPECT_TRUE(pet->shown_areas().empty());
}

TEST(GetInitAndHitDebug, Answers) {
  Harness h;
  // get_init fails until the init_info cell is filled.
  EXPECT_EQ(h.call("get_init").error, "init info not ready");
  records::InitInfo info;
  info.version = "0.3.3";
  info.sprite_w = 110;
  h.cells.init_info.set(info);
  EXPECT_EQ(h.call("get_init").value->at("sprite_w"), 110.0);
  // The compact text tells floats from integers: the cursor and scale fields print 0.0, while the
  // origin, counts and ticks print 0.
  EXPECT_EQ(codecs::write_compact(*h.call("get_hit_debug").value),
            R"({"cursor_x":0.0,"cursor_y":0.0,"origin_x":0,"origin_y":0,"scale":0.0,"rects":0,)"
            R"("force":false,"inside":false,"want":false,"applied":0,"ticks":0})");
}

TEST(ShowPet, ShowsTheCallersWindow) {
  Harness h;
  auto pet = h.app.add_window("pet");
  auto settings = h.app.add_window("settings");
  // The arguments are ignored: naming the settings window still shows only the caller's.
  EXPECT_EQ(h.call("show_pet", Json{{"app", 1}, {"win", "settings"}}, pet).value, Json(nullptr));
  EXPECT_TRUE(pet->visible);
  EXPECT_FALSE(settings->visible);
  pet->operations_fail = true;
  // A failing window operation still answers null; only a call without a calling window is an
  // error.
  EXPECT_EQ(h.call("show_pet", Json::object(), pet).value, Json(nullptr));
  EXPECT_TRUE(h.call("show_pet").error);
}

TEST(Relays, EmitOnlyWhileTheirWindowExists) {
  Harness h;
  // With no windows, each relay answers null yet emits nothing.
  EXPECT_EQ(h.call("pet_test", Json{{"payload", Json{{"cmd", "x"}}}}).value, Json(nullptr));
  EXPECT_EQ(h.call("set_trace", Json{{"on", true}}).value, Json(nullptr));
  EXPECT_EQ(h.call("pet_trace", Json{{"entry", 1}}).value, Json(nullptr));
  EXPECT_TRUE(h.app.events.empty());

  h.app.add_window("pet");
  h.call("pet_test", Json{{"payload", nullptr}});
  h.call("set_trace", Json{{"on", false}});
  // Sent before the test window exists, this entry is dropped: it is not among the events below.
  h.call("pet_trace", Json{{"entry", "dropped"}});
  h.app.add_window("test");
  const Json entry = Json::parse(R"({"t":1,"type":"line","tool":null,"text":"嗨","result":"ok"})");
  h.call("pet_trace", Json{{"entry", entry}});
  // reset_position ignores its arguments and emits with a null payload.
  h.call("reset_position", Json{{"unused", 1}});
  h.call("request_vrek_shutdown");
  ASSERT_EQ(h.app.event_names(), (std::vector<std::string>{"pet-test", "trace-enabled", "pet-trace",
                                                           "reset-position", "vrek-shutdown"}));
  EXPECT_EQ(h.app.events[0].payload, Json(nullptr));
  // set_trace emits its flag as the payload.
  EXPECT_EQ(h.app.events[1].payload, Json(false));
  EXPECT_EQ(h.app.events[2].payload, entry);
  EXPECT_EQ(h.app.events[3].payload, Json(nullptr));
}

TEST(QuitPet, ExitsWithZero) {
  Harness h;
  EXPECT_EQ(h.call("quit_pet").value, Json(nullptr));
  EXPECT_EQ(h.app.exit_code, 0);
}

// The captured text must match byte for byte, newline included.
TEST(NoteNoHost, SaysOnStandardErrorWhySheCloses) {
  Harness h;
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(h.call("note_no_host").value, Json(nullptr));
  const std::string said = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(
      said,
      "vrek-mochito: no VREK connected within 30 s of her start, so she closes; she is VREK's "
      "companion and runs while a VREK runs\n");
  EXPECT_FALSE(h.app.exit_code.has_value()) << "the page closes her window itself";
}

class SettingsCommands : public ::testing::Test {
 protected:
  // Before each test both variables are unset and the rendezvous directory points at a fresh
  // temporary one, where settings.json is written.
  void SetUp() override {
    unsetenv("VREK_PET_WS_URL");
    unsetenv("VREK_PET_DEBUG");
    h.cells.rendezvous_dir.set(dir.path());
  }
  TempDir dir;
  Harness h;
  // Initialised after h, in declaration order, since it adds its window to h's application.
  std::shared_ptr<fake::Window> pet = h.app.add_window("pet");
};

TEST_F(SettingsCommands, EmptyRecordWritesDefaultsLaysOutAndEmitsInOrder) {
  EXPECT_EQ(h.call("set_settings", Json{{"settings", Json::object()}}).value, Json(nullptr));
  // An empty record is filled with defaults and written in the pretty form, byte for byte.
  EXPECT_EQ(testing_support::read_file(dir / "settings.json"),
            codecs::write_pretty(codecs::to_json(records::Settings{})));
  // layout-changed must come before settings-changed.
  ASSERT_EQ(h.app.event_names(), (std::vector<std::string>{"layout-changed", "settings-changed"}));
  EXPECT_EQ(h.app.events[1].payload, codecs::to_json(records::Settings{}));
  EXPECT_EQ(pet->size, (fw::PhysicalSize{216, 326}));
  // No temporary file is left beside the settings file after a successful save.
  EXPECT_FALSE(std::filesystem::exists(dir / "settings.json.tmp"));
}

TEST_F(SettingsCommands, StoresUnboundedValuesAndDropsUnknownKeys) {
  h.call("set_settings", Json{{"settings", Json{{"pet_scale", 3.0}, {"theme", "x"}}}});
  const std::string file = testing_support::read_file(dir / "settings.json");
  // The file and the event keep 3.0 as given, while the window size is worked out from the bounded
  // scale.
  EXPECT_NE(file.find("\"pet_scale\": 3.0"), std::string::npos);
  EXPECT_EQ(file.find("theme"), std::string::npos);
  EXPECT_EQ(h.app.events.back().payload.at("pet_scale"), 3.0);
  EXPECT_FALSE(h.app.events.back().payload.contains("theme"));
  EXPECT_EQ(pet->size, (fw::PhysicalSize{216, 396}));  // bounded at 2.0: sprite 216
  EXPECT_EQ(h.call("get_settings").value->at("pet_scale"), 3.0);
}

TEST_F(SettingsCommands, FailedWriteRejectsWithTheSystemTextAndKeepsTheOldRecord) {
  records::Settings saved;
  saved.bubble_ms = 9000;
  ASSERT_TRUE(app::save_settings_file(dir / "settings.json", saved));
  // A directory where the temporary file would go makes the write fail.
  std::filesystem::create_directory(dir / "settings.json.tmp");
  const auto outcome = h.call("set_settings", Json{{"settings", Json::object()}});
  ASSERT_TRUE(outcome.error);
  // The error text is the system's message for the failure with its error number appended.
  EXPECT_EQ(*outcome.error, "Is a directory (os error 21)");
  EXPECT_TRUE(h.app.events.empty());
  // A failed save lays nothing out: the pet window got no calls.
  EXPECT_EQ(pet->calls.size(), 0u);
  EXPECT_EQ(app::load_settings_file(dir / "settings.json"), saved);
}

TEST_F(SettingsCommands, DirectoryInPlaceOfTheFile) {
  std::filesystem::create_directory(dir / "settings.json");
  const auto outcome = h.call("set_settings", Json{{"settings", Json::object()}});
  ASSERT_TRUE(outcome.error);
  // Only the error number suffix is held fixed here.
  EXPECT_TRUE(outcome.error->ends_with(" (os error 21)")) << *outcome.error;
  EXPECT_TRUE(h.app.events.empty());
}

TEST_F(SettingsCommands, PreviewLaysOutOnly) {
  // Preview writes no file, emits only layout-changed and leaves the stored settings at their
  // defaults.
  h.call("preview_size", Json{{"settings", Json{{"pet_scale", 1.5}}}});
  EXPECT_FALSE(std::filesystem::exists(dir / "settings.json"));
  EXPECT_EQ(h.app.event_names(), std::vector<std::string>{"layout-changed"});
  // unit 108 × 1.5 = 162 tall; bubble at the default 1.2.
  EXPECT_EQ(pet->size, (fw::PhysicalSize{216, 342}));
  EXPECT_EQ(h.call("get_settings").value, codecs::to_json(records::Settings{}));
}

TEST_F(SettingsCommands, WithoutThePetWindow) {
  h.app.destroy_window("pet");
  // Without the pet window the record is still saved and settings-changed still emitted, but
  // nothing is laid out.
  EXPECT_EQ(h.call("set_settings", Json{{"settings", Json{{"sound", false}}}}).value,
            Json(nullptr));
  EXPECT_EQ(h.app.event_names(), std::vector<std::string>{"settings-changed"});
  // Preview then emits nothing at all: the event count stays at one.
  EXPECT_EQ(h.call("preview_size", Json{{"settings", Json::object()}}).value, Json(nullptr));
  EXPECT_EQ(h.app.events.size(), 1u);
  // size_limits falls back to [0.5,2.0,2.0] when there is no pet window.
  EXPECT_EQ(*h.call("size_limits").value, Json::parse("[0.5,2.0,2.0]"));
}

TEST(SettingsCommandsNoDirectory, RejectsSaveButStillPreviews) {
  Harness h;
  auto pet = h.app.add_window("pet");
  // With no rendezvous directory set, saving is refused with a fixed text and emits nothing.
  EXPECT_EQ(h.call("set_settings", Json{{"settings", Json::object()}}).error, "会合目录未就绪");
  EXPECT_TRUE(h.app.events.empty());
  h.call("preview_size", Json{{"settings", Json::object()}});
  EXPECT_EQ(h.app.event_names(), std::vector<std::string>{"layout-changed"});
  EXPECT_EQ(h.call("get_settings").value, codecs::to_json(records::Settings{}));
}

TEST(SizeLimits, FromThePrimaryMonitor) {
  // Each case pairs a primary monitor with the expected middle value of [0.5, max, 2.0]; widths
  // 1924 and 1925 at height 3000 fall on either side of where the 2.0 value stops holding, and the
  // largest monitor drops to 0.5.
  const std::pair<fw::Monitor, double> cases[] = {
      {fake::monitor(1920, 1080), 2.0},
      {fake::monitor(3840, 2160, 1.5), 1.7777777777777777},
      {fake::monitor(1925, 3000), 1.9896373056994818},
      {fake::monitor(1924, 3000), 2.0},
      {fake::monitor(7675, 9000), 0.5},
  };
  for (const auto& [monitor, expected] : cases) {
    Harness h;
    h.app.add_window("pet")->primary = monitor;
    const Json answer = *h.call("size_limits").value;
    EXPECT_EQ(answer, Json::array({0.5, expected, 2.0}));
    // The middle value stays a floating-point number even at 2.0.
    EXPECT_TRUE(answer[1].is_number_float());
  }
  Harness failing;
  failing.app.add_window("pet")->primary_fails = true;
  // A primary monitor that fails to read, or none at all, gives the same fallback as having no pet
  // window.
  EXPECT_EQ(*failing.call("size_limits").value, Json::parse("[0.5,2.0,2.0]"));
  Harness none;
  none.app.add_window("pet")->primary.reset();
  EXPECT_EQ(*none.call("size_limits").value, Json::parse("[0.5,2.0,2.0]"));
}

}  // namespace
