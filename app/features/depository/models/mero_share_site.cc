#include "app/features/depository/models/mero_share_site.h"

#include <cstdlib>

namespace veltaro {

std::string meroShareSiteUrl() {
  const char* configured = std::getenv("VELTARO_MEROSHARE_URL");
  const std::string value = configured != nullptr ? configured : "";
  if (value.rfind("https://", 0) == 0 && value.size() > 8) return value;
  return "https://meroshare.cdsc.com.np/";
}

}  // namespace veltaro
