#include "app/features/profile/utils/app_package_info.h"

#include "app/core/services/app_update_service.h"

#ifndef VELTARO_BUILD_NUMBER
#define VELTARO_BUILD_NUMBER "1"
#endif

namespace veltaro {

AppPackageInfo appPackageInfo() {
  return {installedAppVersion(), VELTARO_BUILD_NUMBER};
}

}  // namespace veltaro
