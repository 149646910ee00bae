#pragma once

#include <string>

namespace veltaro {

// The application's identity on the desktop: its id, the folder name of its data and its name.
inline constexpr const char* kApplicationId = "app.zembrak.veltaro";
inline constexpr const char* kAppName = "Veltaro";

// Where this run talks and keeps its data. By default the backend fixed when the app is built
// and the user's own data folder; the command line (`--backend-url=URL`, `--data-dir=DIR`) or,
// without it, the environment (`VELTARO_BACKEND_URL`, `VELTARO_DATA_DIR`) names others, so a test
// or a second copy never touches a user's own data. Arguments it does not know are left alone.
void applyRunArguments(int argc, const char* const* argv);

// The product backend's base URL.
const char* backendBaseUrl();

// The data folder this run was given, or empty for the user's own.
const std::string& runDataDirectory();

}  // namespace veltaro
