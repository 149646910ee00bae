// The results' states a desktop scanner page takes from its scanner state: loading while the
// options or a first scan load, refreshing over a reply, the failed load of the options before
// a failed scan (each with its retry; the scan's rows with the time they date from), and "Ready
// to scan" with its "Scan" once the options are there.
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>

#include "app/features/desk_scanners/widgets/desk_scanner_frame.h"

namespace veltaro {
namespace {

struct Reply {};
struct State {
  std::optional<Reply> response;
  std::optional<std::string> discovery;
  bool isLoadingDiscovery = false;
  bool isScanning = false;
  std::optional<std::string> discoveryError;
  std::optional<std::string> scanError;
  std::optional<std::chrono::system_clock::time_point> lastUpdated;
};

TEST(DeskScanResultsStates, ProgressOfTheOptionsAndTheScan) {
  struct Case {
    State s;
    bool loading, refreshing;
  };
  const Case cases[] = {
      {{.isLoadingDiscovery = true}, true, false},
      {{.discovery = "list", .isLoadingDiscovery = true}, false, false},
      {{.discovery = "list", .isScanning = true}, true, false},
      {{.response = Reply{}, .discovery = "list", .isScanning = true}, false, true},
      {{.response = Reply{}, .discovery = "list"}, false, false},
  };
  for (const Case& c : cases) {
    DeskScanResults<int> r;
    r.showProgressOf(c.s);
    EXPECT_EQ(r.loading, c.loading);
    EXPECT_EQ(r.refreshing, c.refreshing);
  }
}

TEST(DeskScanResultsStates, FailuresAndTheirRetries) {
  int rescans = 0, reloads = 0;
  const auto at = std::chrono::system_clock::now();
  const State both{.discoveryError = "No list", .scanError = "No scan", .lastUpdated = at};

  DeskScanResults<int> r;
  r.showFailureOf(
      both, [&] { ++rescans; }, [&] { ++reloads; });
  EXPECT_EQ(r.error, "No list");
  r.onRetry();
  EXPECT_EQ(reloads, 1);
  EXPECT_FALSE(r.asOf);

  // Without a reload of its own, or with the options there, the scan's failure shows.
  for (const State& s : {both, State{.discovery = "list",
                               .discoveryError = "No list",
                               .scanError = "No scan",
                               .lastUpdated = at}}) {
    DeskScanResults<int> failed;
    failed.showFailureOf(
        s, [&] { ++rescans; },
        s.discovery ? std::function<void()>([] {}) : std::function<void()>());
    EXPECT_EQ(failed.error, "No scan");
    EXPECT_EQ(failed.asOf, at);
    failed.onRetry();
  }
  EXPECT_EQ(rescans, 2);

  DeskScanResults<int> fine;
  fine.showFailureOf(State{.discovery = "list"}, [] {});
  EXPECT_FALSE(fine.error);
}

TEST(DeskScanResultsStates, ReadyToScanOnceTheOptionsAreThere) {
  int scans = 0;
  DeskScanResults<int> before;
  before.readyToScan(State{}, "gauge", [&] { ++scans; });
  ASSERT_TRUE(before.emptyBefore);
  EXPECT_EQ(before.emptyBefore->title, "Ready to scan");
  EXPECT_EQ(before.emptyBefore->icon, "gauge");
  EXPECT_FALSE(before.emptyBefore->onAction);

  DeskScanResults<int> ready;
  ready.readyToScan(State{.discovery = "list"}, "gauge", [&] { ++scans; });
  EXPECT_EQ(ready.emptyBefore->actionLabel, "Scan");
  ready.emptyBefore->onAction();
  EXPECT_EQ(scans, 1);
}

}  // namespace
}  // namespace veltaro
