#pragma once

#include <string_view>

namespace app {

inline constexpr std::string_view kProductName = "vrek-Mochito";
#ifdef VREK_VERSION_OVERRIDE
inline constexpr std::string_view kVersion = VREK_VERSION_OVERRIDE;
#else
inline constexpr std::string_view kVersion = "0.3.3";
#endif
// Names the data directory shared with the host application.
inline constexpr std::string_view kIdentifier = "com.vrek.mochito";

}  // namespace app
