// The EMA 9/30 scanner's backend client: the query it sends and the sector list, which only a
// 200 reply gives. The sentence each failed scan becomes is in the scanners' table,
// tests/app/features/scanner_repositories_test.cc.
#include "app/features/ema_scanner/repositories/ema_scanner_repository.h"

#include <gtest/gtest.h>

#include "tests/support/scanner_backend.h"

namespace veltaro::ema_scanner {
namespace {

using test::scanners::await;

// Turns the callback methods into plain calls: await hands in the callback and returns what it
// receives. The base class supplies the repository, the token's owner and the last request as the
// server saw it.
class EmaScannerRepositoryTest
    : public test::scanners::ScannerRepositoryTest<EmaScannerRepository> {
 protected:
  Outcome<EmaScannerResponse> scan(std::optional<Day> date = {},
                                   std::optional<std::string> sector = {}) {
    return await<Outcome<EmaScannerResponse>>(
        [&](auto done) { repo_->scan(date, sector, owner_.token(), done); });
  }
  std::vector<std::string> sectors() {
    return await<std::vector<std::string>>(
        [&](auto done) { repo_->fetchSectors(owner_.token(), done); });
  }
};

TEST_F(EmaScannerRepositoryTest, SendsTheNineThirtyQuery) {
  ASSERT_TRUE(scan().ok());
  EXPECT_EQ(target_.substr(0, target_.find('?')), "/api/ema/scan");
  // The whole map is compared, so this also shows that no date or sector key is sent when neither
  // is given.
  EXPECT_EQ(
      params_,
      (httplib::Params{{"fast", "9"}, {"indicator", "ema"}, {"slow", "30"}, {"timeframe", "1D"}}));
  ASSERT_TRUE(scan(std::chrono::sys_days{std::chrono::year{2025} / 3 / 5}, "Hydro Power").ok());
  EXPECT_EQ(params_.find("date")->second, "2025-03-05");
  // The parameter is compared in decoded form, so the space has to survive the trip through the
  // URL.
  EXPECT_EQ(params_.find("sector")->second, "Hydro Power");
  // An empty sector counts as none and its key is left out.
  ASSERT_TRUE(scan({}, "").ok());
  EXPECT_EQ(params_.count("sector"), 0u);
}

TEST_F(EmaScannerRepositoryTest, SectorsComeOnlyFromAGoodReply) {
  reply(200, R"({"sectors": ["Banking", " ", 12]})");
  EXPECT_EQ(sectors(), (std::vector<std::string>{"Banking", "12"}));
  EXPECT_EQ(target_, "/api/ema/list");
  // The 404 and 503 bodies hold well-formed lists, so the status alone must rule them out; the 200
  // reply fails by its shape, an array without the object around it.
  for (auto [status, body] : {std::pair{404, R"({"sectors": ["Stale"]})"},
                              {200, "[]"},
                              {503, R"({"sectors": ["Down"]})"}}) {
    reply(status, body);
    EXPECT_TRUE(sectors().empty()) << status << " " << body;
  }
}

}  // namespace
}  // namespace veltaro::ema_scanner
