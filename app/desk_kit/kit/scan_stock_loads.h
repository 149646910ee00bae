#pragma once

// What a scanner's state keeps of the stocks it reads one at a time (a stock's history and its
// latest reading): which are still loading and why a stock's load failed, each by symbol, so one
// stock's load never stands for another's.

#include <map>
#include <set>
#include <string>

namespace veltaro {

struct ScanStockLoads {
  std::set<std::string> seriesLoading;
  std::set<std::string> snapshotLoading;
  std::map<std::string, std::string> seriesErrors;
  std::map<std::string, std::string> snapshotErrors;
  bool operator==(const ScanStockLoads&) const = default;
};

}  // namespace veltaro
