#pragma once

#include <string>

namespace veltaro {

// The depository's MeroShare web site: the deployment's setting VELTARO_MEROSHARE_URL when it
// is an https address, else the public site.
std::string meroShareSiteUrl();

}  // namespace veltaro
