#include "app/core/utils/probe_counters.h"

namespace veltaro {

namespace {
std::map<std::string, long long>& counts() {
  static std::map<std::string, long long> c;
  return c;
}

bool& enabled() {
  static bool on = false;
  return on;
}

}  // namespace

void enableProbeCounts() {
  enabled() = true;
}

bool probeCountsEnabled() {
  return enabled();
}

void countProbeEvent(const std::string& name) {
  if (enabled()) ++counts()[name];
}

void addProbeCount(const std::string& name, long long amount) {
  if (enabled()) counts()[name] += amount;
}

const std::map<std::string, long long>& probeCounts() {
  return counts();
}

}  // namespace veltaro
