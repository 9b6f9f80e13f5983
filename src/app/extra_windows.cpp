#include "app/extra_windows.h"

#include "app/commands.h"
#include "app/names.h"

namespace app {

// Titles in Chinese, as the user sees them; tools find the windows by these exact titles.
fw::WindowConfig settings_window_config() {
  fw::WindowConfig config;
  config.label = kSettingsWindow;
  config.page = "settings.html";
  config.title = "vrek-mochito 设置";
  config.size = {440, 560};
  config.min_size = fw::LogicalSize{380, 420};
  config.resizable = true;
  return config;
}

fw::WindowConfig test_window_config() {
  fw::WindowConfig config;
  config.label = kTestWindow;
  config.page = "test.html";
  config.title = "vrek-mochito 测试面板";
  config.size = {460, 680};
  config.min_size = fw::LogicalSize{400, 460};
  config.resizable = true;
  return config;
}

namespace {

// Failures of the three steps are ignored, each independently.
void bring_forward(fw::Window& window) {
  (void)window.unminimize();
  (void)window.show();
  (void)window.set_focus();
}

}  // namespace

Answer open_settings(fw::App& app) {
  std::shared_ptr<fw::Window> window = app.get_window(kSettingsWindow);
  if (window) {
    bring_forward(*window);
  } else {
    auto built = app.build_window(settings_window_config());
    if (!built) return util::fail<util::Json>(built.error());
    window = *built;
  }
  auto address = window->url();
  return util::Json(address ? *address : std::string());
}

Answer open_test(fw::App& app) {
  if (std::shared_ptr<fw::Window> window = app.get_window(kTestWindow)) {
    bring_forward(*window);
    return util::Json(nullptr);
  }
  auto built = app.build_window(test_window_config());
  if (!built) return util::fail<util::Json>(built.error());
  // Switches the pet page's trace forwarding off once the panel is gone.
  (*built)->on_destroyed([&app] {
    if (app.get_window(kPetWindow)) (void)app.emit(kTraceEnabledEvent, false);
  });
  return util::Json(nullptr);
}

}  // namespace app
