// Counts of events a system test wants to see handled by the running program (e.g. live market
// pushes). The UI probe writes them with the window's description; nothing else reads them.
#pragma once

#include <map>
#include <string>

namespace veltaro {

void countProbeEvent(const char* name);
const std::map<std::string, long long>& probeCounts();

}  // namespace veltaro
