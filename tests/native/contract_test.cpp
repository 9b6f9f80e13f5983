// The native side against the written contracts (contracts/bridge.json): the
// names, arguments and payloads it really reads and writes, not its source.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

#include "app/commands.h"
#include "app/layout.h"
#include "app/names.h"
#include "codecs/records.h"
#include "framework/bridge_carrier.h"
#include "framework/bridge_protocol.h"
#include "framework/builtin_operations.h"
#include "records/hit_debug_fields.h"
#include "records/init_info_fields.h"
#include "records/plugin_info_fields.h"
#include "records/settings_fields.h"
#include "test_support.h"

namespace {

using testing_support::Harness;
using testing_support::TempDir;
using util::Json;

// Parses the contract file named by the VREK_CONTRACT_FILE macro on first use and hands every test
// the same parsed object. A read or parse failure surfaces from this first call.
const Json& contract() {
  static const Json parsed = Json::parse(testing_support::read_file(VREK_CONTRACT_FILE));
  return parsed;
}

// Returns the keys in the object's iteration order. Tests compare these vectors element by
// element, so they check key order as well as membership.
std::vector<std::string> keys_of(const Json& object) {
  std::vector<std::string> keys;
  for (const auto& [key, _] : object.items()) keys.push_back(key);
  return keys;
}

// Turns a list into a set, so comparisons ignore order and repeats. For example, the same events
// emitted in any order still match the written list.
std::set<std::string> names(const std::vector<std::string>& list) {
  return {list.begin(), list.end()};
}

// Builds a Settings object from every written setting's "default" entry. at() throws if a setting
// has no default.
Json setting_defaults() {
  Json defaults = Json::object();
  for (const auto& [key, setting] : contract().at("settings").items())
    defaults[key] = setting.at("default");
  return defaults;
}

// A value of the argument's written type that the command accepts.
Json sample_argument(const std::string& type) {
  if (type == "boolean") return true;
  if (type == "string") return "https://example.com/";
  if (type == "Settings") return setting_defaults();
  if (type == "Rect[]") return Json::array({{{"x", 1}, {"y", 2}, {"w", 3}, {"h", 4}}});
  if (type == "any") return Json{{"cmd", "reset"}};
  // An unknown type fails the running test but still returns null. The caller keeps going, so this
  // failure is reported alongside any others.
  ADD_FAILURE() << "no sample for the argument type " << type;
  return nullptr;
}

// A harness with all three windows and a rendezvous directory, so that every
// command can do its whole work.
struct World {
  // Declared before the harness, so the temporary directory is created first and removed only
  // after the harness is gone.
  TempDir dir;
  Harness h;
  World() {
    // Points the rendezvous cell at the temporary directory, so commands that write there stay
    // inside the test's own files.
    h.cells.rendezvous_dir.set(dir.path());
    for (const std::string& label : {app::kPetWindow, app::kTestWindow}) h.app.add_window(label);
  }
};

// For each written command, fills the arguments from their written types and calls the command
// once from the pet window. It expects exactly one answer, no argument rejection and exactly the
// written events. Then it drops each argument in turn and expects the exact missing-key rejection.
TEST(Contract, EveryCommandReadsExactlyItsWrittenArguments) {
  for (const auto& [command, spec] : contract().at("commands").items()) {
    SCOPED_TRACE(command);
    Json args = Json::object();
    for (const auto& [key, type] : spec.at("args").items())
      args[key] = sample_argument(type.get<std::string>());
    {
      // A fresh World for each call keeps windows and events left by earlier calls out of the
      // comparison.
      World world;
      const auto outcome = world.h.call(command, args, world.h.app.window(app::kPetWindow));
      ASSERT_TRUE(outcome.handled);
      EXPECT_EQ(outcome.answers, 1);
      // Other errors are tolerated here. Only an argument rejection would show that the command
      // reads a name or type other than the written one.
      EXPECT_FALSE(outcome.error && outcome.error->starts_with("invalid args")) << *outcome.error;
      std::vector<std::string> emitted = world.h.app.event_names();
      std::vector<std::string> written;
      if (spec.contains("emits")) written = spec.at("emits").get<std::vector<std::string>>();
      // A command with no "emits" entry must emit nothing at all.
      EXPECT_EQ(names(emitted), names(written));
    }
    for (const auto& [key, _] : spec.at("args").items()) {
      Json without = args;
      without.erase(key);
      World world;
      // For a command x missing its argument url, the text must be "invalid args `url` for command
      // `x`: command x missing required key url".
      EXPECT_EQ(world.h.rejection(command, without), "invalid args `" + key + "` for command `" +
                                                         command + "`: command " + command +
                                                         " missing required key " + key);
    }
  }
}

// Each dispatched name may appear only once, and the dispatched set must equal the written one.
// The names flagged on_workers must match those written with "worker": true; an absent flag counts
// as false.
TEST(Contract, DispatchAnswersExactlyTheWrittenCommandsOnTheirThreads) {
  std::set<std::string> dispatched, on_workers;
  for (const app::DispatchedCommand& command : app::dispatched_commands()) {
    EXPECT_TRUE(dispatched.emplace(command.name).second) << command.name << " is dispatched twice";
    if (command.on_workers) on_workers.emplace(command.name);
  }
  std::set<std::string> written, written_on_workers;
  for (const auto& [command, spec] : contract().at("commands").items()) {
    written.insert(command);
    if (spec.value("worker", false)) written_on_workers.insert(command);
  }
  EXPECT_EQ(dispatched, written);
  EXPECT_EQ(on_workers, written_on_workers) << "the commands run on the worker pool";
}

TEST(Contract, TheEventNames) {
  std::set<std::string> written, framework;
  for (const auto& [event, spec] : contract().at("events").items()) {
    written.insert(event);
    if (spec.value("framework", false)) framework.insert(event);
  }
  // The written events must be exactly the app's event constants plus the framework's
  // network-process event. That event is also the only one flagged "framework".
  EXPECT_EQ(written, (std::set<std::string>{app::kLayoutChangedEvent, app::kSettingsChangedEvent,
                                            app::kPetTraceEvent, app::kPetTestEvent,
                                            app::kTraceEnabledEvent, app::kResetPositionEvent,
                                            app::kShutdownEvent, fw::kNetworkProcessEndedEvent}));
  EXPECT_EQ(framework, std::set<std::string>{fw::kNetworkProcessEndedEvent});
  // The payload of "layout-changed" is the InitInfo record.
  World world;
  // preview_size with the default settings must emit exactly one event, and its payload keys must
  // follow InitInfo's written keys in order.
  world.h.call("preview_size", Json{{"settings", setting_defaults()}});
  ASSERT_EQ(world.h.app.events.size(), 1u);
  EXPECT_EQ(keys_of(world.h.app.events[0].payload), keys_of(contract()["records"]["InitInfo"]));
}

// Whether the written scalar type names the JSON value's kind.
bool has_type(const Json& value, const std::string& type) {
  // Any other type name, such as a record or array type, yields false. A written "f64" needs a
  // floating-point value, so a double field encoded as an integer would fail.
  if (type == "string") return value.is_string();
  if (type == "boolean") return value.is_boolean();
  if (type == "f64") return value.is_number_float();
  if (type == "u32" || type == "u64") return value.is_number_unsigned();
  if (type == "i32") return value.is_number_integer();
  return false;
}

// Encodes a default-constructed value of each record and compares its key order with the written
// record. Types are then checked only for keys present in the encoding.
TEST(Contract, RecordKeysInOrderWithTheirTypes) {
  const Json& records = contract().at("records");
  const std::pair<const char*, Json> written[] = {
      {"Settings", codecs::to_json(records::Settings{})},
      {"InitInfo", codecs::to_json(records::InitInfo{})},
      {"HitDebug", codecs::to_json(records::HitDebug{})},
      {"PluginInfo", codecs::to_json(records::PluginInfo{})},
  };
  for (const auto& [name, json] : written) {
    SCOPED_TRACE(name);
    EXPECT_EQ(keys_of(json), keys_of(records.at(name)));
    for (const auto& [key, type] : records.at(name).items()) {
      if (json.contains(key)) {
        EXPECT_TRUE(has_type(json[key], type)) << key << ": " << type;
      }
    }
  }
  // A rectangle is read from the written keys, each to its own field.
  Json rect = Json::object();
  // Gives the written Rect keys the values 1, 2, 3, 4 in written order. The read must give {x=1,
  // y=2, w=3, h=4}, so a key routed to the wrong field shows up as swapped numbers.
  double value = 1;
  for (const auto& [key, _] : records.at("Rect").items()) rect[key] = value++;
  const auto read = codecs::read_rects(Json::array({rect}));
  ASSERT_TRUE(read) << read.error();
  EXPECT_EQ(read->at(0), (records::Rect{.x = 1, .y = 2, .w = 3, .h = 4}));
}

// The default Settings must encode to the written defaults and read back unchanged. Then every
// key, given alone with an empty array, must be rejected with its written type in the message. A
// boolean key, for example, gives "invalid type: sequence, expected a boolean".
TEST(Contract, SettingsDefaultsAndTheReaderKnowsEveryKey) {
  EXPECT_EQ(codecs::to_json(records::Settings{}), setting_defaults());
  const auto defaults = codecs::read_settings(setting_defaults(), codecs::MemberOrder::as_written);
  ASSERT_TRUE(defaults);
  EXPECT_EQ(*defaults, records::Settings{});
  const Json& types = contract().at("records").at("Settings");
  // The Settings record types and the settings table must list the same keys in the same order.
  EXPECT_EQ(keys_of(types), keys_of(contract().at("settings")));
  const std::map<std::string, std::string> expected{
      {"string", "a string"}, {"boolean", "a boolean"}, {"u32", "u32"}, {"f64", "f64"}};
  for (const auto& [key, type] : types.items()) {
    const auto read =
        codecs::read_settings(Json{{key, Json::array()}}, codecs::MemberOrder::by_name);
    // expected.at throws for a type outside its four entries, so a new written setting type needs
    // a message added here.
    ASSERT_FALSE(read) << key << " is not read";
    EXPECT_EQ(read.error(), "invalid type: sequence, expected " + expected.at(type)) << key;
  }
}

// For each row of the settings table, the alternative index of its member maps through kTypeOf to
// a written type. Bounds must exist exactly when the written setting has "min", with equal min and
// max. The row order must equal the written record's key order.
TEST(Contract, TheSettingsTableIsTheWrittenRecord) {
  const Json& types = contract().at("records").at("Settings");
  const Json& settings = contract().at("settings");
  std::vector<std::string> names;
  for (const records::SettingField& field : records::kSettingFields) {
    const std::string name(field.name);
    names.push_back(name);
    static constexpr const char* kTypeOf[] = {"string", "u32", "boolean", "f64"};
    EXPECT_EQ(types.value(name, ""), kTypeOf[field.member.index()]) << name;
    // A name missing from the settings table reads as an empty object. A bounded row then fails
    // the "min" check.
    const Json& written = settings.value(name, Json::object());
    EXPECT_EQ(field.bounds.has_value(), written.contains("min")) << name;
    if (field.bounds) {
      EXPECT_EQ(field.bounds->min, written.at("min").get<double>()) << name;
      EXPECT_EQ(field.bounds->max, written.at("max").get<double>()) << name;
    }
  }
  EXPECT_EQ(names, keys_of(types));
}

// The written type name of a member's C++ type.
template <typename T>
std::string written_type() {
  // There is no else chain, but each branch returns. A type matching none falls through to "no
  // written type", which never equals a written type, so the comparison fails.
  if constexpr (std::is_same_v<T, std::string>) return "string";
  if constexpr (std::is_same_v<T, bool>) return "boolean";
  if constexpr (std::is_same_v<T, double>) return "f64";
  if constexpr (std::is_same_v<T, uint32_t>) return "u32";
  if constexpr (std::is_same_v<T, uint64_t>) return "u64";
  if constexpr (std::is_same_v<T, int32_t>) return "i32";
  return "no written type";
}

// Deduces the member's type from a pointer to member, so each visited alternative of a row's
// member reports its own written type.
template <typename Record, typename T>
std::string written_type_of(T Record::*) {
  return written_type<T>();
}

// Each row's name in the written order, with the exact type of its member,
// which the written JSON alone cannot tell (u32 from u64).
template <typename Fields>
void expect_written_record(const Fields& fields, const char* record) {
  SCOPED_TRACE(record);
  const Json& types = contract().at("records").at(record);
  std::vector<std::string> names;
  for (const auto& field : fields) {
    const std::string name(field.name);
    names.push_back(name);
    // std::visit calls the generic lambda with whichever pointer-to-member alternative the row
    // holds.
    EXPECT_EQ(types.value(name, ""),
              std::visit([](auto member) { return written_type_of(member); }, field.member))
        << name;
  }
  EXPECT_EQ(names, keys_of(types));
}

TEST(Contract, EveryFieldTableIsItsWrittenRecord) {
  expect_written_record(records::kSettingFields, "Settings");
  expect_written_record(records::kInitInfoFields, "InitInfo");
  expect_written_record(records::kHitDebugFields, "HitDebug");
  expect_written_record(records::kPluginInfoFields, "PluginInfo");
}

TEST(Contract, SettingsScaleBounds) {
  const Json& settings = contract().at("settings");
  // pet_scale and bubble_scale must share one minimum. size_limits answers [minimum, pet maximum,
  // bubble maximum].
  const double low = settings["pet_scale"]["min"], pet_high = settings["pet_scale"]["max"];
  const double bubble_high = settings["bubble_scale"]["max"];
  EXPECT_EQ(settings["bubble_scale"]["min"].get<double>(), low);
  // A monitor on which the pet may take the largest written scale.
  World world;
  EXPECT_EQ(world.h.call("size_limits").value, Json::array({low, pet_high, bubble_high}));

  const fw::Monitor monitor = fake::monitor(1920, 1080);
  // Reduces a layout to sprite height and headroom, the two sizes that must react to the scales.
  const auto sizes = [&](double pet, double bubble) {
    const app::LayoutSizes s = app::compute_layout(monitor, pet, bubble);
    return std::pair{s.sprite_h, s.headroom};
  };
  // Each pair probes one bound of one scale. A value 0.25 outside the bound gives the same sizes
  // as the bound, while 0.25 inside gives different ones. So the clamp sits exactly at the written
  // bound, for the pet and the bubble alike.
  EXPECT_EQ(sizes(low - 0.25, 1), sizes(low, 1));
  EXPECT_NE(sizes(low + 0.25, 1), sizes(low, 1));
  EXPECT_EQ(sizes(pet_high + 0.25, 1), sizes(pet_high, 1));
  EXPECT_NE(sizes(pet_high - 0.25, 1), sizes(pet_high, 1));
  EXPECT_EQ(sizes(1, low - 0.25), sizes(1, low));
  EXPECT_NE(sizes(1, low + 0.25), sizes(1, low));
  EXPECT_EQ(sizes(1, bubble_high + 0.25), sizes(1, bubble_high));
  EXPECT_NE(sizes(1, bubble_high - 0.25), sizes(1, bubble_high));
}

// At pet and bubble scale 1 on a 1920x1080 monitor, the headroom and bubble width must equal the
// written layout values. This holds both from compute_layout and after make_init_info carries them
// over.
TEST(Contract, TheLayoutSizesAtBubbleScaleOne) {
  const Json& layout = contract().at("layout");
  const fw::Monitor monitor = fake::monitor(1920, 1080);
  const app::LayoutSizes sizes = app::compute_layout(monitor, 1, 1);
  EXPECT_EQ(sizes.headroom, layout.at("headroom").get<double>());
  EXPECT_EQ(sizes.bubble_w, layout.at("bubble_max_w").get<double>());
  const app::InitInfo info = app::make_init_info(monitor, sizes, 1);
  EXPECT_EQ(info.headroom, layout.at("headroom").get<double>());
  EXPECT_EQ(info.bubble_max_w, layout.at("bubble_max_w").get<double>());
}

TEST(Contract, TheBridgeMessageForm) {
  const Json& form = contract().at("message");
  // The written call form names two keys, the command key then the arguments key. A message built
  // from them must parse to get_init with the arguments {"a": 1}.
  const auto call = form.at("call").get<std::vector<std::string>>();
  ASSERT_EQ(call.size(), 2u);
  const auto parsed =
      fw::parse_bridge_message(Json{{call[0], "get_init"}, {call[1], {{"a", 1}}}}.dump());
  ASSERT_TRUE(parsed) << parsed.error();
  EXPECT_EQ(parsed->cmd, "get_init");
  EXPECT_EQ(parsed->args, (Json{{"a", 1}}));
  const auto written = [&form](const char* name) {
    return form.at(name).get<std::vector<std::string>>();
  };
  // Both the success reply and the error reply must carry exactly their written keys, in order.
  EXPECT_EQ(keys_of(Json::parse(fw::encode_reply(Json(5)))), written("reply_ok"));
  EXPECT_EQ(keys_of(Json::parse(fw::encode_reply(util::fail<Json>("no")))), written("reply_error"));
  EXPECT_EQ(form.at("max_nesting").get<size_t>(), fw::kMaxBridgeNesting);
  EXPECT_EQ(form.at("builtin_prefix").get<std::string>(), fw::kBuiltinPrefix);
  EXPECT_EQ(form.at("call_message").get<std::string>(), fw::kCallMessage);
  // The page calls through the bridge object's "call" member, so the written name is the object
  // name joined with ".call".
  EXPECT_EQ(form.at("page_call").get<std::string>(), std::string(fw::kPageBridgeObject) + ".call");
  EXPECT_EQ(form.at("event_message").get<std::string>(), fw::kEventMessage);
  EXPECT_EQ(form.at("event_dispatch").get<std::string>(),
            std::string(fw::kPageEventsObject) + "." + fw::kPageEventsDispatch);
}

TEST(Contract, TheServedBuiltInOperations) {
  std::set<std::string> served;
  // Rows whose handler is not_served are left out. The rest are keyed "plugin:<module>|<name>" and
  // must equal the written builtins exactly.
  for (const fw::BuiltinOperation& op : fw::kBuiltinOperations)
    if (op.handler != fw::Builtin::not_served)
      served.insert("plugin:" + std::string(op.module) + "|" + std::string(op.name));
  EXPECT_EQ(served, names(keys_of(contract().at("builtins"))));
}

}  // namespace
