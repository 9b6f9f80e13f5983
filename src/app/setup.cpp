#include "app/setup.h"

namespace app {

fw::Status setup(fw::App& app) {
  auto dir = app.app_local_data_dir();
  if (!dir) return fw::fail(dir.error());
  return fw::ok_status();
}

}  // namespace app
