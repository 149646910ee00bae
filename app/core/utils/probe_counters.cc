#include "app/core/utils/probe_counters.h"

namespace veltaro {

namespace {
std::map<std::string, long long>& counts() {
  static std::map<std::string, long long> c;
  return c;
}
}  // namespace

void countProbeEvent(const char* name) {
  ++counts()[name];
}

const std::map<std::string, long long>& probeCounts() {
  return counts();
}

}  // namespace veltaro
