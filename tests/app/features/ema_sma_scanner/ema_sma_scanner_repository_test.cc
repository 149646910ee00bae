// The crossover scanner's backend client: its paths and the symbol as one path segment. The
// sentence each failed scan becomes is in the scanners' table,
// tests/app/features/scanner_repositories_test.cc.
#include <gtest/gtest.h>

#include "app/core/utils/market_time.h"
#include "app/features/ma_scanners/repositories/ma_series_repositories.h"
#include "tests/support/scanner_backend.h"

namespace veltaro::ema_sma_scanner {
namespace {

using ma_scanners::EmaScannerException;
using ma_scanners::EmaScannerRepository;

using test::scanners::await;

template <typename T>
std::string failureText(const Outcome<T>& r) {
  return test::scanners::failureTextOf<EmaScannerException>(r);
}

using CrossRepositoryTest = test::scanners::ScannerRepositoryTest<EmaScannerRepository>;

TEST_F(CrossRepositoryTest, EachRequestHasItsPathAndSentence) {
  reply(200, "[]");
  EXPECT_EQ(failureText(await<Outcome<EmaDiscovery>>(
                [&](auto done) { repo_->fetchDiscovery(owner_.token(), done); })),
            "EMA / SMA filter list is not available yet.");
  EXPECT_EQ(path(), "/api/ema/list");
  EXPECT_EQ(failureText(await<Outcome<EmaSymbolSnapshot>>([&](auto done) {
              repo_->fetchSymbol(" ab/c ", "ema", 9, 20, "1D", owner_.token(), done);
            })),
            "EMA / SMA value is not available for this stock.");
  EXPECT_EQ(path(), "/api/ema/symbol/AB%2FC");
  EXPECT_EQ(
      params_,
      (httplib::Params{{"fast", "9"}, {"indicator", "ema"}, {"slow", "20"}, {"timeframe", "1D"}}));
  reply(200, R"({"symbol": "nabil", "series": []})");
  std::tm tm{};
  tm.tm_year = 125;
  tm.tm_mon = 2;
  tm.tm_mday = 14;
  tm.tm_hour = 12;
  tm.tm_isdst = -1;
  auto series = await<Outcome<ma_scanners::EmaSeriesResponse>>([&](auto done) {
    repo_->fetchSeries(" nabil ", "ema", 9, 20, "1D",
                       std::chrono::system_clock::from_time_t(MarketTime::fromFields(tm)),
                       owner_.token(), done);
  });
  ASSERT_TRUE(series.ok());
  EXPECT_EQ(path(), "/api/ema/symbol/NABIL/series");
  EXPECT_EQ(params_.find("from")->second, "2025-03-14");
}

}  // namespace
}  // namespace veltaro::ema_sma_scanner
