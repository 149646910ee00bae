#pragma once

namespace veltaro {

// The application's identity on the desktop: its id, the folder name of its data and its name.
inline constexpr const char* kApplicationId = "app.zembrak.veltaro";
inline constexpr const char* kAppName = "Veltaro";

// The product backend's base URL, fixed when the app is built.
const char* backendBaseUrl();

}  // namespace veltaro
