#pragma once

namespace app {

// The process's whole life: builds the manifest, hands it with the setup hook
// and the invoke handler to the framework and runs the event loop.
[[noreturn]] void run();

}  // namespace app
