/*
 * Keeps named running totals behind one switch, which starts off and leaves the adding functions
 * without effect. A scoped timer reads its thread's CPU clock when made and when destroyed, and
 * adds the difference to the same totals.
 */
#include "app/core/utils/probe_counters.h"

#include <ctime>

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

long long threadMicros() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<long long>(t.tv_sec) * 1000000LL + t.tv_nsec / 1000;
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

ProbeTimed::ProbeTimed(const char* name) : name_(name) {
  if (enabled()) started_ = threadMicros();
}

ProbeTimed::~ProbeTimed() {
  // Zero means counting was off when the timer was made, so one already alive when counting starts
  // adds nothing.
  if (started_ == 0) return;
  counts()[name_] += threadMicros() - started_;
  ++counts()[std::string(name_) + ":n"];
}

}  // namespace veltaro
