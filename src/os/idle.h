#pragma once

#include <cstdint>

namespace os {

// Milliseconds since the user's last keyboard or mouse input (the X screen
// saver extension's idle time, modulo 2^32); 0 when it cannot be told.
uint32_t user_idle_ms();

}  // namespace os
