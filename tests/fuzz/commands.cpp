// The commands on the fake framework, driven as a local page drives them:
// one bridge message per line, with lines that change the fake windows in
// between ("!as <label>", "!destroy <label>", "!fail", "!monitor W H S",
// "!nomonitor"). Each call the handler takes is answered exactly once, and
// the answer encodes to an ASCII reply; settings and the working flag read
// back as they were set.
#include <algorithm>
#include <sstream>

#include "app/commands.h"
#include "app/manifest.h"
#include "app/names.h"
#include "app/settings_store.h"
#include "codecs/args.h"
#include "codecs/records.h"
#include "framework/bridge_protocol.h"
#include "fuzz_support.h"
#include "test_support.h"

namespace {

using fuzz_support::require;

// The rendezvous directory the commands read: one host descriptor, lines.
struct Rendezvous {
  testing_support::TempDir dir{fuzz_support::scratch_base()};
  Rendezvous() {
    std::filesystem::create_directory(dir / "plugins");
    testing_support::write_file(dir.path() / "plugins" / "host.json",
                                R"({"pid":42,"port":8123,"label":"VREK"})");
    testing_support::write_file(dir / "lines.json", R"({"idle":["…"]})");
  }
};

const testing_support::TempDir& rendezvous() {
  static const Rendezvous made;
  return made.dir;
}

class Session {
 public:
  Session() {
    h_.cells.rendezvous_dir.set(rendezvous().path());
    caller_ = h_.app.add_window(app::kPetWindow);
  }

  void run(std::string_view line) {
    if (line.starts_with("!")) return change_windows(std::string(line.substr(1)));
    const auto message = fw::parse_bridge_message(line);
    if (!message) return;
    const std::string label = caller_ ? caller_->label() : "";
    if (fw::route_call(permissions(), message->cmd, label, fw::Origin::local) !=
        fw::CallRoute::invoke_handler)
      return;
    const auto outcome = h_.call(message->cmd, message->args, caller_);
    static const auto commands = app::dispatched_commands();
    const bool known = std::any_of(commands.begin(), commands.end(), [&](const auto& command) {
      return command.name == message->cmd;
    });
    require(outcome.handled == known, "the handler takes exactly the listed commands");
    require(outcome.answers == (known ? 1 : 0), "a taken call is answered once");
    if (!known) return;
    const util::Result<util::Json> answer = outcome.value ? util::Result<util::Json>(*outcome.value)
                                                          : util::fail<util::Json>(*outcome.error);
    require(fuzz_support::is_ascii(fw::encode_reply(answer)), "replies are ASCII");
    check_state(message->cmd, message->args, answer);
  }

 private:
  // What one command stores, the next one reads back: settings through the
  // file, the working flag through its cell.
  void check_state(const std::string& cmd, const util::Json& args,
                   const util::Result<util::Json>& answer) {
    const codecs::Args named(args, cmd);
    if (cmd == "set_settings" && answer) {
      saved_ = *named.settings("settings");
    } else if (cmd == "get_settings") {
      require(answer && *answer == codecs::to_json(saved_), "the settings read are the ones set");
    } else if (cmd == "set_working" && answer) {
      working_ = *named.boolean("active");
    } else if (cmd == "is_working") {
      require(answer && *answer == util::Json(working_), "the working flag reads as set");
    }
  }

  static const fw::PermissionTable& permissions() {
    static const fw::PermissionTable table = app::window_permissions();
    return table;
  }

  void change_windows(const std::string& change) {
    std::istringstream words(change);
    std::string verb, label;
    words >> verb;
    auto pet = h_.app.window(app::kPetWindow);
    if (verb == "as") {
      words >> label;
      caller_ = h_.app.window(label);
    } else if (verb == "destroy") {
      words >> label;
      h_.app.destroy_window(label);
      if (caller_ && caller_->label() == label) caller_ = nullptr;
    } else if (verb == "fail" && pet) {
      pet->operations_fail = !pet->operations_fail;
    } else if (verb == "monitor" && pet) {
      uint32_t width = 0, height = 0;
      double scale = 1;
      words >> width >> height >> scale;
      pet->primary = fake::monitor(width, height, scale);
      pet->scale = scale;
    } else if (verb == "nomonitor" && pet) {
      pet->primary.reset();
    }
  }

  testing_support::Harness h_;
  std::shared_ptr<fake::Window> caller_;
  app::Settings saved_;
  bool working_ = false;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::error_code ignored;
  std::filesystem::remove(rendezvous() / app::kSettingsFile, ignored);
  Session session;
  std::string_view rest = fuzz_support::text_of(data, size);
  for (int calls = 0; !rest.empty() && calls < 32; ++calls) {
    const size_t end = std::min(rest.find('\n'), rest.size());
    session.run(rest.substr(0, end));
    rest.remove_prefix(std::min(end + 1, rest.size()));
  }
  return 0;
}
