#pragma once

#include <string>

namespace app {

// The labels of the three windows.
inline const std::string kPetWindow = "pet";
inline const std::string kSettingsWindow = "settings";
inline const std::string kTestWindow = "test";

// The events the native side sends to the pages.
inline const std::string kLayoutChangedEvent = "layout-changed";
inline const std::string kSettingsChangedEvent = "settings-changed";
inline const std::string kPetTraceEvent = "pet-trace";
inline const std::string kPetTestEvent = "pet-test";
inline const std::string kTraceEnabledEvent = "trace-enabled";
inline const std::string kResetPositionEvent = "reset-position";
inline const std::string kShutdownEvent = "vrek-shutdown";

}  // namespace app
