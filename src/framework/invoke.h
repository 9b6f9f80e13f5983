#pragma once

#include <functional>
#include <memory>
#include <string>

#include "framework/app.h"
#include "framework/window.h"
#include "util/json.h"
#include "util/result.h"

namespace fw {

// Takes the one answer of a call: a JSON value or a plain error text.
// Safe to call from any thread, and at most once.
using Responder = std::function<void(util::Result<util::Json>)>;

// The answer of a call whose handling threw, wherever it ran.
inline constexpr char kCallFailed[] = "the call failed in the bridge";

// One command call from a page.
struct Invocation {
  std::string command;
  util::Json args;
  std::shared_ptr<Window> caller;
  Responder respond;
};

// Returns false when the command is not one of the system's own; the bridge
// then answers "Command <name> not found".
using InvokeHandler = std::function<bool(App& app, Invocation& call)>;

// Runs once on the UI thread after the manifest's windows exist. A failure
// ends the start with exit code 101.
using SetupHook = std::function<util::Status(App& app)>;

}  // namespace fw
