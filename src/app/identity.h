#pragma once

#include <string_view>

namespace app {

inline constexpr std::string_view kProductName = "vrek-Mochito";
// The build gives the version, which package.json holds.
#ifdef VREK_VERSION_OVERRIDE
inline constexpr std::string_view kVersion = VREK_VERSION_OVERRIDE;
#else
inline constexpr std::string_view kVersion = VREK_VERSION;
#endif
// Names the data directory shared with the host application.
inline constexpr std::string_view kIdentifier = "com.vrek.mochito";

}  // namespace app
