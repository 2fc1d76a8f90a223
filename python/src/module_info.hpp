#pragma once

namespace zsql::py {

// The module's version: version() and __version__.
inline constexpr const char* kModuleVersion = "0.9.0";

}  // namespace zsql::py
