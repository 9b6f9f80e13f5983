#pragma once

#include <memory>

#include "framework/context.h"
#include "framework/invoke.h"
#include "util/result.h"

namespace fw {

class Application {
 public:
  virtual ~Application() = default;
  // Runs the event loop on the calling thread and ends the process with the
  // loop's exit code; never returns.
  [[noreturn]] virtual void run() = 0;
};

class Builder {
 public:
  Builder& setup(SetupHook hook);
  Builder& invoke_handler(InvokeHandler handler);
  // Creates the event loop on the calling thread; fails when the display or
  // the web context cannot be set up.
  util::Result<std::unique_ptr<Application>> build(Context context);

 private:
  SetupHook setup_;
  InvokeHandler invoke_;
};

}  // namespace fw
