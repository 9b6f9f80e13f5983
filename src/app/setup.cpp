#include "app/setup.h"

#include <cstdlib>
#include <filesystem>

#include "app/cells.h"
#include "app/hit_test.h"
#include "app/layout.h"
#include "app/names.h"
#include "app/settings_store.h"
#include "os/directories.h"
#include "os/files.h"
#include "os/instance_lock.h"
#include "util/thread_entry.h"

namespace app {

namespace {

// Starts the cursor applier, then the hit-test poller, both detached. No
// pointer source for the window: no click-through, as created.
util::Status start_hit_threads(Cells& cells, const std::shared_ptr<fw::Window>& pet) {
  // Opened here on the UI thread, then used by the poller alone.
  std::shared_ptr<fw::PointerSource> pointer = pet->open_pointer_source();
  if (!pointer) return util::ok_status();

  auto [sender, receiver] = DecisionChannel::make();
  HitSchedule schedule;
  schedule.wait_until = [pointer](HitSchedule::Clock::time_point deadline) {
    return pointer->wait_for_motion(deadline);
  };
  PointerSource source{
      .read = [pointer] { return pointer->read(); },
      .scale =
          [pet] {
            auto s = pet->scale_factor();
            return s ? *s : 1.0;
          },
      .moved = [pointer] { return pointer->moved(); },
  };
  // Either thread ending, by its end or by a failure, ends the other: each
  // notices when its side of the channel is gone.
  auto started = util::start_detached_thread(
      "cursor-applier", [&cells, receiver = std::move(receiver), pet]() mutable {
        run_cursor_applier(cells, std::move(receiver), pet);
      });
  if (!started) return started;
  return util::start_detached_thread(
      "hit-poller", [&cells, source = std::move(source), sender = std::move(sender),
                     schedule = std::move(schedule)]() mutable {
        run_hit_poller(cells, std::move(source), std::move(sender), std::move(schedule));
      });
}

}  // namespace

util::Status setup_with(fw::App& app, Cells& cells) {
  auto dir = app.app_local_data_dir();
  if (!dir) return util::fail(dir.error());

  // Private, as the XDG rules ask of what she keeps; what cannot be made
  // shows at the lock, whose failure names the path.
  (void)os::create_private_directories(*dir / "plugins");
  // What an earlier version left open to others is hers again: whoever may
  // write there can plant endpoints, or take her lock's name from her.
  os::narrow_open_entries(*dir, {"plugins", kSettingsFile, "lines.json"});

  const std::filesystem::path lock_path = *dir / "pet.lock";
  auto lock = os::take_instance_lock(lock_path);
  if (!lock) return util::fail("cannot lock " + lock_path.string() + ": " + lock.error());
  // Another instance runs: leave silently before the hidden pet window is
  // ever shown.
  if (!*lock) std::_Exit(0);
  cells.lock_file.set(**lock);
  cells.rendezvous_dir.set(*dir);
  // A save cut short by a crash leaves its temporary file; only this
  // instance, holding the lock, saves.
  os::remove_replace_leftover(*dir / kSettingsFile);

  std::shared_ptr<fw::Window> pet = app.get_window(kPetWindow);
  if (!pet) return util::ok_status();
  const Settings settings = load_settings_at_start(cells);
  apply_layout(app, cells, *pet, settings.pet_scale, settings.bubble_scale);
  return start_hit_threads(cells, pet);
}

util::Status setup(fw::App& app) { return setup_with(app, process_cells()); }

}  // namespace app
