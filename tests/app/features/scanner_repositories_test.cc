// Every scanner's backend client against one table of scan replies, each over a fake backend:
// the sentence each refused or unreadable reply becomes (a known code in the scanner's own words,
// a server text as it stands where the scanner shows them, else the status sentence), and the
// path the scan took. A scanner joins with its cases and the one call that sends its scan.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/features/bollinger_scanner/repositories/bollinger_scanner_repository.h"
#include "app/features/ema_scanner/repositories/ema_scanner_repository.h"
#include "app/features/fundamental_scanner/repositories/fundamental_scanner_repository.h"
#include "app/features/ma_scanners/repositories/ma_series_repositories.h"
#include "app/features/ma_scanners/repositories/macd_signal_repository.h"
#include "app/features/ma_scanners/repositories/rsi_filter_repository.h"
#include "tests/support/scanner_backend.h"

namespace veltaro {
namespace {

// One fake reply and the text it must lead to. A reply with status 200 counts as a failure too
// when its body can't be read as a scan, so each scanner has a row for that.
struct Failure {
  // The status alone doesn't choose the sentence: a known code is put into words under 400 as well
  // as under 500. The number itself shows only in the status sentence, as in "RSI filter could not
  // load right now (404)."
  int status;
  // Held as raw text, not as a JSON object, so a row can also send a bare string, an array or
  // nothing at all.
  std::string body;
  // Compared whole, outer spaces included: Fundamental's " Try after the close. " keeps them,
  // while " invalid_limit " is still recognised as a code in spite of them.
  std::string sentence;
};

// Makes the scanner's repository on the backend at a base address and gives the call that
// sends one scan with the default query and returns the sentence of its failure.
using ScanStart = std::function<std::function<std::string()>(const std::string& baseUrl)>;

struct Scanner {
  // Becomes the end of the test's name, so it must be unique and made of characters GoogleTest
  // accepts there, without spaces.
  std::string name;
  // Not unique: EmaNineThirty and EmaSmaCrossover scan the same path and differ in their
  // sentences.
  std::string scanPath;
  // Sent in this order through one repository, so a later row also shows that an earlier failure
  // left nothing behind. With no rows no scan would be sent, and the path check would have nothing
  // to look at.
  std::vector<Failure> failures;
  // Takes the base address late, because the table is built before a fixture, and with it a
  // backend address, exists.
  ScanStart start;
};

// `send(repo, owner, done)` sends the scan; its failure must be an `Error`.
template <typename Repo, typename Error, typename Response, typename Send>
ScanStart scanOf(Send send) {
  // `send` is held by value, as the table keeps this function long after the call to `scanOf` has
  // returned.
  return [send](const std::string& baseUrl) -> std::function<std::string()> {
    auto repo = test::scanners::repositoryAt<Repo>(baseUrl);
    // Each scan takes a token from this owner, so it has to live as long as the returned call. It
    // is shared because a std::function must be copyable.
    auto owner = std::make_shared<Lifetime>();
    return [repo, owner, send] {
      // `await` turns the callback into a return value, so the caller gets its sentence before it
      // sets the next reply. `Error` and `Response` can't be deduced from `send`, which is why
      // each scanner names them.
      return test::scanners::failureTextOf<Error>(test::scanners::await<Outcome<Response>>(
          [&](auto done) { send(*repo, owner->token(), done); }));
    };
  };
}

// The two EMA scanners spell out their namespaces below: both have an EmaScannerRepository and an
// EmaScannerException, so the bare names would not tell them apart.
std::vector<Scanner> scanners() {
  using namespace rsi_filter;
  using namespace bollinger;
  using namespace macd_signal;
  using namespace fundamental;
  // Several rows fix which field wins. A null "message" gives way to "error", but one that is
  // empty, blank or a number does not: {"message": 5, "error": "invalid_signal"} ends in the
  // status sentence with (400), not in the sentence for the signal.
  return {
      {.name = "RsiFilter",
       .scanPath = "/api/rsi/live/scan",
       .failures =
           {
               {400, R"({"error": "  invalid_zone "})", "Please choose a valid RSI zone."},
               {400, R"({"message": null, "error": "Try a wider range."})", "Try a wider range."},
               {400, R"({"message": "", "error": "invalid_zone"})",
                "RSI filter could not load right now (400)."},
               {422, R"("invalid_sort")", "Please choose a valid sort order."},
               {400, R"({"error": "invalid_min_price_pct"})",
                "Minimum price move must be between 0 and 50 percent."},
               {404, R"([1, 2])", "RSI filter could not load right now (404)."},
               {500, R"({"message": "missing_filter"})",
                "Choose a zone or turn on a custom RSI range before scanning."},
               {200, R"([1])", "RSI scan returned an unknown response."},
           },
       .start = scanOf<RsiFilterRepository, RsiFilterException, RsiScanResponse>(
           [](auto& repo, LifetimeToken owner, auto done) {
             // The default query must get as far as the backend. Were it turned down before
             // sending, the rows could not give their different sentences.
             repo.scan(RsiScanQuery{}, owner, done);
           })},
      {.name = "Bollinger",
       .scanPath = "/api/bollinger/live/scan",
       .failures =
           {
               {404, R"({"message": "invalid_sector"})", "Please pick a valid sector."},
               {400, R"({"error": "  invalid_period "})", "Period must be between 5 and 200."},
               {400, R"("Markets are resting.")", "Markets are resting."},
               {404, "", "Bollinger scanner could not load right now (404)."},
               {400, R"({"message": 5, "error": "invalid_signal"})",
                "Bollinger scanner could not load right now (400)."},
               {500, R"({"message": "invalid_timeframe"})", "Please choose 1D, 1W, or 1M."},
               {400, R"({"error": "invalid_min_turnover"})",
                "Minimum volume must be a positive number."},
               {200, "[]", "Bollinger scan returned an unknown response."},
           },
       .start =
           scanOf<BollingerScannerRepository, BollingerScannerException, BollingerScanResponse>(
               [](auto& repo, LifetimeToken owner, auto done) {
                 repo.scan(BollingerScanQuery{}, owner, done);
               })},
      {.name = "EmaNineThirty",
       .scanPath = "/api/ema/scan",
       .failures =
           {
               {200, "[]", "EMA Scanner returned an unexpected response."},
               {400, R"({"error": "invalid_timeframe"})", "This timeframe is not supported."},
               {400, R"({"message": " missing_params "})", "Scan parameters were missing."},
               {404, "", "EMA Scanner could not load right now (404)."},
               {400, R"({"message": "No session that day."})", "No session that day."},
               {500, R"({"message": "missing_symbol"})", "Stock symbol is missing."},
           },
       .start =
           scanOf<ema_scanner::EmaScannerRepository, ema_scanner::EmaScannerException,
                  ema_scanner::EmaScannerResponse>([](auto& repo, LifetimeToken owner, auto done) {
             // This scan takes two optional values in place of a query object, and both are left
             // unset.
             repo.scan(std::nullopt, std::nullopt, owner, done);
           })},
      {.name = "EmaSmaCrossover",
       .scanPath = "/api/ema/scan",
       .failures =
           {
               {200, "[]", "EMA / SMA scan returned an unknown response."},
               {400, R"({"error": "fast_must_be_less_than_slow"})",
                "Fast period must be smaller than slow period."},
               {400, R"({"message": "  invalid_timeframe "})",
                "1H timeframe is not supported. Try 1D, 1W, or 1M."},
               {400, R"({"message": "Try a shorter period."})", "Try a shorter period."},
               {400, R"({"message": null, "error": "invalid_preset"})",
                "Please pick a valid preset."},
               {404, "", "EMA / SMA scanner could not load right now (404)."},
           },
       .start =
           scanOf<ma_scanners::EmaScannerRepository, ma_scanners::EmaScannerException,
                  ema_sma_scanner::EmaScanResponse>([](auto& repo, LifetimeToken owner, auto done) {
             // The query and the response come from ema_sma_scanner, the repository and its error
             // from ma_scanners.
             repo.scan(ema_sma_scanner::EmaScanQuery{}, owner, done);
           })},
      {.name = "Macd",
       .scanPath = "/api/macd/scan",
       .failures =
           {
               {400, R"({"error": "invalid_timeframe"})",
                "Please choose daily, weekly, or monthly candles."},
               {400, R"({"message": " invalid_signal "})",
                "Please choose a valid MACD signal type."},
               {422, R"({"message": "invalid_divergence"})",
                "Please choose a valid divergence filter."},
               {404, R"({"message": "Markets are resting."})", "Markets are resting."},
               {400, R"({"message": "  ", "error": "invalid_signal"})",
                "MACD filter could not load right now (400)."},
               {400, R"({"message": 5, "error": "invalid_signal"})",
                "MACD filter could not load right now (400)."},
               {404, "", "MACD filter could not load right now (404)."},
               {200, "[]", "MACD scan returned an unknown response."},
           },
       .start = scanOf<MacdSignalRepository, MacdSignalException, MacdScanResponse>(
           [](auto& repo, LifetimeToken owner, auto done) {
             repo.scan(MacdScanQuery{}, owner, done);
           })},
      {.name = "Fundamental",
       .scanPath = "/api/fundamental/scan",
       .failures =
           {
               {404, R"({"error": "invalid_sort"})", "Please choose a supported sort metric."},
               {400, R"({"message": null, "error": " invalid_limit "})",
                "Please choose a result limit between 1 and 500."},
               {404, "", "Fundamental scanner could not load right now (404)."},
               {400, R"({"message": " Try after the close. "})", " Try after the close. "},
               {500, R"({"message": "invalid_range"})",
                "Please check the min and max range values."},
               {500, R"({"message": "Scanner is warming up."})", "Scanner is warming up."},
               {200, "[]", "Fundamental scan returned an unknown response."},
           },
       .start = scanOf<FundamentalScannerRepository, FundamentalScannerException,
                       FundamentalScanResponse>([](auto& repo, LifetimeToken owner, auto done) {
         // The braces take their type from the first parameter of `scan`, so that argument is
         // simply its default value.
         repo.scan({}, FundamentalDiscovery::fallback(), owner, done);
       })},
  };
}

// TestWithParam already brings in ::testing::Test, so the backend joins as a second base with
// `baseUrl`, `reply` and `path`. GoogleTest makes a new fixture object for each scanner.
class ScannerRepositories : public ::testing::TestWithParam<Scanner>,
                            public test::scanners::ScannerBackend {};

TEST_P(ScannerRepositories, FailuresBecomeSentences) {
  const Scanner& s = GetParam();
  // Called once, before the loop, so all rows share one repository and one owner.
  const auto scan = s.start(baseUrl());
  for (const Failure& f : s.failures) {
    // The reply has to be in place before the scan is sent, since `scan()` returns only with the
    // outcome.
    reply(f.status, f.body);
    // A wrong sentence doesn't stop the rows after it. The status and body are printed because all
    // rows fail on this same line.
    EXPECT_EQ(scan(), f.sentence) << f.status << " " << f.body;
  }
  // One check after the loop is enough, as every row sends the same query through the same call.
  EXPECT_EQ(path(), s.scanPath);
}

// ValuesIn copies the table, so the temporary vector may go. A scanner added to the table gets its
// test without a change here.
INSTANTIATE_TEST_SUITE_P(Scanners, ScannerRepositories, ::testing::ValuesIn(scanners()),
                         [](const ::testing::TestParamInfo<Scanner>& info) {
                           // Ends the test's name in "/Macd", where GoogleTest would otherwise put
                           // the index, "/4".
                           return info.param.name;
                         });

}  // namespace
}  // namespace veltaro
