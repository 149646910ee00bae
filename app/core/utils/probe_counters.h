// Counts of events a system test wants to see handled by the running program (e.g. live market
// pushes). The UI probe writes them with the window's description; nothing else reads them.
#pragma once

#include <map>
#include <string>

namespace veltaro {

// Counting is off (a no-op) until the probe turns it on, so a normal run pays nothing for it.
void enableProbeCounts();
bool probeCountsEnabled();
void countProbeEvent(const std::string& name);
// Adds `amount` to a running total (e.g. microseconds spent in one kind of work).
void addProbeCount(const std::string& name, long long amount);
const std::map<std::string, long long>& probeCounts();

// While counting is on, adds the calling thread's CPU time from its making to its end to `name`
// (microseconds) and counts it under `name` + ":n" (e.g. the main loop's posts and timers).
class ProbeTimed {
 public:
  explicit ProbeTimed(const char* name);
  ~ProbeTimed();
  ProbeTimed(const ProbeTimed&) = delete;
  ProbeTimed& operator=(const ProbeTimed&) = delete;

 private:
  const char* name_;
  long long started_ = 0;
};

}  // namespace veltaro
