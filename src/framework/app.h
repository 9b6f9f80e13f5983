#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "framework/geometry.h"
#include "framework/window.h"
#include "util/json.h"
#include "util/result.h"

namespace fw {

// The application as the system's own code sees it. Thread-safe.
class App {
 public:
  virtual ~App() = default;

  // The window registered under this label, or null.
  virtual std::shared_ptr<Window> get_window(const std::string& label) = 0;

  // Builds a window with its web view. Refused when the label is already
  // registered ("a window with label `<label>` already exists").
  virtual util::Result<std::shared_ptr<Window>> build_window(const WindowConfig& config) = 0;

  // Delivers the event to every page that listens to it at this moment.
  virtual util::Status emit(const std::string& event, const util::Json& payload) = 0;

  // Ends the event loop; the process exits with this code.
  virtual void exit(int code) = 0;

  // The app-local-data directory: the user's data folder joined with the
  // application identifier. Fails with "unknown path" when there is none.
  virtual util::Result<std::filesystem::path> app_local_data_dir() = 0;

  // Runs the job on the worker pool. When the job throws, what escaped is
  // reported on stderr and `failed` runs in its place, to answer the job's
  // caller.
  virtual void spawn(std::function<void()> job, std::function<void()> failed) = 0;
};

}  // namespace fw
