#pragma once

#include <string>

namespace veltaro {

// The installed app's version and build number.
struct AppPackageInfo {
  std::string version;
  std::string buildNumber;
  bool operator==(const AppPackageInfo&) const = default;
};

AppPackageInfo appPackageInfo();

}  // namespace veltaro
