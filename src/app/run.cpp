#include "app/run.h"

#include <cstdio>
#include <cstdlib>
#include <optional>

#include "app/embedded_assets.h"
#include "app/invoke_handler.h"
#include "app/manifest.h"
#include "app/setup.h"
#include "framework/builder.h"
#include "os/process_umask.h"
#include "os/stack_thread.h"

namespace app {

namespace {

// 8 MiB, fixed: the start's failure text names this size, and what starts the pet reads it.
constexpr size_t kContextStack = 8 * 1024 * 1024;

[[noreturn]] void fail_start(const std::string& message) {
  std::fprintf(stderr, "%s\n", message.c_str());
  std::fflush(stderr);
  std::_Exit(101);
}

}  // namespace

void run() {
  // Before any thread, and before the engine's processes that inherit it.
  os::narrow_umask_for_process();
  fw::Builder builder;
  builder.setup(setup);
  builder.invoke_handler(handle_invoke);

  std::optional<util::Result<fw::Context>> built;
  const auto started = os::run_on_thread_and_wait("generate-context", kContextStack, [&] {
    built.emplace(build_context(embedded_assets(), embedded_script_digests()));
  });
  if (!started) fail_start("unable to create thread with 8MiB stack: " + started.error());
  if (!built || !built->ok()) {
    fail_start("the generated application context failed during its creation: " +
               (built ? built->error() : std::string("no context")));
  }

  auto application = builder.build(std::move(built->value()));
  if (!application) fail_start("error while running application: " + application.error());
  (*application)->run();
  std::abort();  // run() does not return
}

}  // namespace app
