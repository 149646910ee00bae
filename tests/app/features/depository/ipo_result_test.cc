// IPO results: the BOID check, the result service's companies and their cache, the check's
// request and reply, the entries, caption, cache key and rows of the share card, and the
// sample backend's result functions.
#include "app/features/depository/repositories/ipo_result_repository.h"

#include <gtest/gtest.h>

#include "app/core/platform/cloud/https_cloud_functions.h"
#include "app/core/services/app_logger.h"
#include "app/core/services/box_cache_service.h"
#include "app/features/depository/services/ipo_company_cache.h"
#include "backend/src/sample_ipo_issues.h"
#include "tests/app/features/auth/auth_test_env.h"
#include "tests/app/features/depository/log_text.h"
#include "tests/support/sample_backend.h"
#include "tests/support/sample_backend_tokens.h"

namespace veltaro {
namespace {

using nlohmann::json;

// Spaces are dropped before the check, so the grouped and the plain form of one number both pass.
// The rest fail one rule each: a different start, 15 digits, 17 digits, and a letter among 16
// characters.
TEST(IpoResultTest, BoidFormat) {
  const struct {
    const char* text;
    bool valid;
  } cases[] = {{"1301 0000 0001 2345", true}, {"1301000000012345", true},
               {"2301000000012345", false},   {"130100000001234", false},
               {"13010000000123456", false},  {"130100000001234a", false}};
  for (const auto& c : cases) EXPECT_EQ(IpoBoidModel::isValidBoid(c.text), c.valid) << c.text;
}

TEST(IpoResultTest, CompaniesReadBothKeySets) {
  // The result service's own keys. The name is trimmed, a missing scrip becomes empty text, and a
  // missing isFileUploaded counts as true.
  const auto service =
      IpoCdscCompany::fromJson(json{{"companyShareId", 5}, {"companyName", "  ACME Ltd "}});
  EXPECT_EQ(service, (IpoCdscCompany{5, "ACME Ltd", "", true}));
  // The keys of the cached form. When both ids are present, id wins over companyShareId, and the
  // real 7.9 is cut to 7.
  const auto cached = IpoCdscCompany::fromJson(json{{"id", 7.9},
                                                    {"companyShareId", 3},
                                                    {"name", "A"},
                                                    {"scrip", " AB "},
                                                    {"isFileUploaded", false}});
  EXPECT_EQ(cached, (IpoCdscCompany{7, "A", "AB", false}));
  // A company without any id gets 0; only an id of the wrong kind or size throws.
  EXPECT_EQ(IpoCdscCompany::fromJson(json{{"companyShareName", "B"}}).id, 0);
  // Writing always uses the cached keys, whichever set the company was read from.
  EXPECT_EQ(cached.toJson().dump(), R"({"id":7,"name":"A","scrip":"AB","isFileUploaded":false})");
  // An id past an int's range, real or whole, is refused rather than cast.
  for (const json& bad : {json{{"id", "7"}}, json{{"name", 1}}, json{{"scrip", false}},
                          json{{"isFileUploaded", "yes"}}, json{{"id", 3.456e300}},
                          json{{"companyShareId", 3000000000LL}}}) {
    // The whole number in the list, 3,000,000,000, fits in 64 bits but is above 2,147,483,647, the
    // largest 32-bit int.
    EXPECT_THROW(IpoCdscCompany::fromJson(bad), std::invalid_argument) << bad.dump();
  }
}

TEST(IpoResultTest, CompanyCacheKeepsOnlyAUsableList) {
  // The sink goes in before the first read, since that read is expected to log that there is no
  // box.
  auto lines = std::make_shared<test::LogText>();
  AppLogger::setSinkForTesting(lines);
  // The box service is shared by the whole process, so it is reset to make sure no box from an
  // earlier test is open.
  BoxCacheService::resetForTesting();
  EXPECT_EQ(IpoCompanyCache::read(), std::nullopt);  // no box
  EXPECT_NE(lines->all.find("IpoCompanyCache: cache_metadata not available"), std::string::npos);
  test::TempDir dir;
  BoxStore boxes(dir.path() + "/boxes");
  bool opened = false;
  BoxCacheService::init([&] { opened = true; }, &boxes);
  // Opening finishes through a callback, so events are pumped until it has run; the metadata box
  // is asked for only then.
  ASSERT_TRUE(test::pumpUntil([&] { return opened; }, 10000));
  auto box = BoxCacheService::metadataBox();
  EXPECT_EQ(IpoCompanyCache::read(), std::nullopt);
  box->put(IpoCompanyCache::kKey, "");
  EXPECT_EQ(IpoCompanyCache::read(), std::nullopt);
  // Valid JSON that is not a list is treated like no cache at all.
  box->put(IpoCompanyCache::kKey, "{}");
  EXPECT_EQ(IpoCompanyCache::read(), std::nullopt);
  // Cleared so that the message looked for below can only come from the undecodable text.
  lines->all.clear();
  box->put(IpoCompanyCache::kKey, "not json");
  EXPECT_EQ(IpoCompanyCache::read(), std::nullopt);
  EXPECT_NE(lines->all.find("IpoCompanyCache: failed to decode cached list"), std::string::npos);
  // One bad entry does not spoil the list: the bare number is skipped, and the object is kept with
  // defaults for what it lacks.
  box->put(IpoCompanyCache::kKey, R"([1, {"id": 2}])");
  EXPECT_EQ(IpoCompanyCache::read(), (std::vector<IpoCdscCompany>{{2, "", "", true}}));
  // A cached list written with the service's keys can be read as well.
  box->put(IpoCompanyCache::kKey, R"([{"companyShareId": 5, "companyName": " ACME Ltd "}])");
  EXPECT_EQ(IpoCompanyCache::read(), (std::vector<IpoCdscCompany>{{5, "ACME Ltd", "", true}}));
  // The round trip has to keep the order, which is not sorted by id, and an isFileUploaded of
  // false, which a default would turn into true.
  const std::vector<IpoCdscCompany> list = {{9, "Nine", "NN", true}, {4, "Four", "", false}};
  IpoCompanyCache::write(list);
  EXPECT_EQ(IpoCompanyCache::read(), list);
  // The service is reset while the box store and its directory still exist, as both are destroyed
  // when the test ends. The sink is process-wide too and is taken out again.
  BoxCacheService::resetForTesting();
  AppLogger::setSinkForTesting(nullptr);
}

TEST(IpoResultTest, CheckRequestAndReplies) {
  // The BOID is sent without its spaces, whichever way the user typed it.
  EXPECT_EQ(IpoResultRepository::checkPayload(42, "1301 0000 0001 2345").dump(),
            R"({"companyShareId":42,"boid":"1301000000012345"})");
  // Units are kept only when the outcome is allotted and they are a positive whole number. So 0,
  // -3, 2.5 and "10" leave the outcome allotted with no units, and notAllotted drops its 10. An
  // unknown outcome or an unexpected shape becomes checkFailed and does not throw.
  const struct {
    json reply;
    IpoCheckOutcome outcome;
    std::optional<int> units;
  } cases[] = {
      {{{"outcome", "allotted"}, {"units", 10}}, IpoCheckOutcome::allotted, 10},
      {{{"outcome", "allotted"}, {"units", nullptr}}, IpoCheckOutcome::allotted, std::nullopt},
      {{{"outcome", "allotted"}, {"units", 0}}, IpoCheckOutcome::allotted, std::nullopt},
      {{{"outcome", "allotted"}, {"units", -3}}, IpoCheckOutcome::allotted, std::nullopt},
      {{{"outcome", "allotted"}, {"units", 2.5}}, IpoCheckOutcome::allotted, std::nullopt},
      {{{"outcome", "allotted"}, {"units", "10"}}, IpoCheckOutcome::allotted, std::nullopt},
      {{{"outcome", "notAllotted"}, {"units", 10}}, IpoCheckOutcome::notAllotted, std::nullopt},
      {{{"outcome", "maybe"}}, IpoCheckOutcome::checkFailed, std::nullopt},
      {json::array(), IpoCheckOutcome::checkFailed, std::nullopt},
      {json::object(), IpoCheckOutcome::checkFailed, std::nullopt},
  };
  for (const auto& c : cases) {
    const auto r = IpoResultRepository::readCheck(c.reply);
    // A failed check is done as well: the status says that checking has ended, and the outcome
    // says how.
    EXPECT_EQ(r.status, IpoCheckStatus::done) << c.reply.dump();
    EXPECT_EQ(r.outcome, c.outcome) << c.reply.dump();
    EXPECT_EQ(r.allottedUnits, c.units) << c.reply.dump();
  }
  EXPECT_EQ(IpoResultRepository::readCompanies(
                json{{"companies", {{{"companyShareId", 3}, {"companyName", "C"}}}}}),
            (std::vector<IpoCdscCompany>{{3, "C", "", true}}));
  // An object without companies is an empty list, but a reply that is not an object throws.
  // std::logic_error also covers std::invalid_argument, which derives from it.
  EXPECT_TRUE(IpoResultRepository::readCompanies(json::object()).empty());
  EXPECT_THROW(IpoResultRepository::readCompanies(json::array()), std::logic_error);
}

// The label is the BOID with an L in front, so the two can be told apart in a row.
IpoShareEntry entry(const std::string& boid, IpoCheckOutcome o, std::optional<int> units = {}) {
  return {"L" + boid, boid, o, units};
}

TEST(IpoResultTest, FinishedEntriesCaptionAndCacheKey) {
  const std::vector<IpoBoidModel> boids = {{"a", "A", "1301000000000001"},
                                           {"b", "B", "1301000000000002"},
                                           {"c", "C", "1301000000000003"},
                                           {"d", "D", "1301000000000004"}};
  // Only a and c count as finished: b is still being checked, and d is done but has no outcome.
  std::map<std::string, IpoCheckResult> results = {
      {"a", {IpoCheckStatus::done, IpoCheckOutcome::allotted, 10}},
      {"b", {IpoCheckStatus::checking, std::nullopt, std::nullopt}},
      {"c", {IpoCheckStatus::done, IpoCheckOutcome::notAllotted, std::nullopt}},
      {"d", {IpoCheckStatus::done, std::nullopt, std::nullopt}}};
  // The lookup returns a pointer into the map, or null for an account with no result yet. The
  // entries follow the order of the accounts.
  const auto finished = ipoFinishedEntries(boids, [&](const std::string& id) {
    auto it = results.find(id);
    return it == results.end() ? nullptr : &it->second;
  });
  ASSERT_EQ(finished.size(), 2u);
  EXPECT_EQ(finished[0], (IpoShareEntry{"A", "1301000000000001", IpoCheckOutcome::allotted, 10}));
  EXPECT_EQ(finished[1].label, "C");
  // The key joins the company id with each BOID, outcome and units, so a change in any result
  // gives a new key. Missing units are written as 0.
  EXPECT_EQ(ipoShareCacheKey(42, finished),
            "42|1301000000000001:allotted:10,1301000000000003:notAllotted:0");
  EXPECT_EQ(ipoShareCacheKey(42, {entry("1301000000000009", IpoCheckOutcome::allotted)}),
            "42|1301000000000009:allotted:0");
  // One allotted entry is enough for this caption, although the other account got nothing. Without
  // any, the plainer caption below is used.
  EXPECT_EQ(ipoShareCaption(std::string("ABC"), finished),
            "My ABC IPO results \U0001F389 Check yours free on Veltaro \U0001F449 "
            "https://veltaro.app");
  EXPECT_EQ(ipoShareCaption(std::string("ABC"), {finished[1]}),
            "ABC IPO results \u2014 checked on Veltaro \U0001F449 https://veltaro.app");
  EXPECT_EQ(ipoShareCaption(std::string(""), {finished[1]}).rfind("my IPO IPO results", 0), 0u);
  EXPECT_EQ(ipoShareCaption(std::nullopt, finished).rfind("My my IPO IPO results", 0), 0u);
}

TEST(IpoResultTest, ShareRowsPutAllottedFirstAndCountTheRest) {
  using O = IpoCheckOutcome;
  std::vector<IpoShareEntry> eight;
  // Accounts 3 and 6 are allotted, account 1 failed, and the other five were not allotted.
  for (int i = 0; i < 8; ++i) {
    const O o = i == 3 || i == 6 ? O::allotted : (i == 1 ? O::checkFailed : O::notAllotted);
    eight.push_back(
        entry(std::to_string(i), o, o == O::allotted ? std::optional<int>(50) : std::nullopt));
  }
  // Six rows at most are shown. Allotted entries come first in their own order, then the others;
  // the failed account 1 stands behind 0 and 2, which were not allotted. Eight entries leave two
  // for the closing line.
  const auto rows = ipoShareRows(eight);
  EXPECT_EQ(rows.allottedCount, 2);
  EXPECT_EQ(rows.total, 8);
  EXPECT_EQ(rows.more, 2);
  ASSERT_EQ(rows.rows.size(), 6u);
  EXPECT_EQ(rows.rows[0].boid, "3");
  EXPECT_EQ(rows.rows[1].boid, "6");
  EXPECT_EQ(rows.rows[2].boid, "0");
  EXPECT_EQ(rows.rows[3].boid, "2");
  EXPECT_EQ(ipoShareMoreLine(rows.more), "+ 2 more accounts");
  // The round brackets build seven equal entries, one more than the card shows, which also gives
  // the singular wording below.
  EXPECT_EQ(ipoShareRows(std::vector<IpoShareEntry>(7, entry("x", O::notAllotted))).more, 1);
  EXPECT_EQ(ipoShareMoreLine(1), "+ 1 more account");
  EXPECT_EQ(ipoShareRows({entry("x", O::notAllotted)}).allottedCount, 0);
  EXPECT_EQ(ipoShareStatusText(entry("x", O::allotted)), "Allotted");
  // The number of units is shown when it is known; an allotment without it falls back to the plain
  // word above.
  EXPECT_EQ(ipoShareStatusText(entry("x", O::allotted, 50)), "50 units");
  EXPECT_EQ(ipoShareStatusText(entry("x", O::notAllotted)), "Not allotted");
  EXPECT_EQ(ipoShareStatusText(entry("x", O::checkFailed)), "Error");
}

TEST(IpoResultTest, SampleIssuesCoverEveryKindAndStage) {
  const auto today = backend::localToday();
  const auto issues = backend::sampleIpoIssues(today);
  std::set<std::string> kinds, stages, symbols;
  for (const auto& i : issues) {
    kinds.insert(i.type);
    stages.insert(i.stage);
    symbols.insert(i.symbol);
    if (i.stage == "undated") {
      // Fails if either date is set: an undated issue may have neither.
      EXPECT_FALSE(i.openingDate || i.closingDate);
    } else {
      ASSERT_TRUE(i.closingDate) << i.symbol;
    }
  }
  EXPECT_EQ(kinds.size(), 7u);
  EXPECT_EQ(stages, (std::set<std::string>{"closed", "listed", "open", "undated", "upcoming"}));
  // A set drops repeats, so equal sizes mean that no two sample issues share a symbol.
  EXPECT_EQ(symbols.size(), issues.size());
}

TEST(IpoResultTest, SampleBackendListsCompaniesAndChecksBoids) {
  test::SampleBackend backend({"--market", "closed"});
  test::TempDir dir;
  BoxStore boxes(dir.path() + "/boxes");
  // The box service starts empty and is then opened on this test's own directory, so the companies
  // found in the cache later come from this run.
  BoxCacheService::resetForTesting();
  bool opened = false;
  BoxCacheService::init([&] { opened = true; }, &boxes);
  ASSERT_TRUE(test::pumpUntil([&] { return opened; }, 10000));
  // The sink is in place before the first request, so the search at the end covers what was logged
  // during all the checks.
  auto lines = std::make_shared<test::LogText>();
  AppLogger::setSinkForTesting(lines);
  FunctionsSettings settings;
  settings.projectId = kCloudProjectId;
  // The functions are reached under the backend's address, then the project, then the region.
  settings.origin = backend.baseUrl() + "/" + kCloudProjectId + "/" + kCloudFunctionsRegion;
  IpoResultRepository repo(
      std::make_shared<HttpsCloudFunctions>(settings, test::sampleUserTokens(backend)));
  auto companies =
      test::awaitOutcome<std::vector<IpoCdscCompany>>([&](auto done) { repo.listCompanies(done); });
  ASSERT_TRUE(companies.ok()) << describeError(companies.error());
  ASSERT_FALSE(companies.value().empty());
  // Fetching the companies also stores them, so the cache now holds the same list in the same
  // order.
  EXPECT_EQ(IpoCompanyCache::read(), companies.value());
  // Runs one check and waits up to 20 seconds. There is a single callback, so failures arrive as
  // results too; if none comes, the test is marked failed and a default result is returned.
  auto check = [&](int id, const std::string& boid) {
    std::optional<IpoCheckResult> out;
    repo.check(id, boid, [&](IpoCheckResult r) { out = r; });
    EXPECT_TRUE(test::pumpUntil([&] { return out.has_value(); }, 20000));
    return out.value_or(IpoCheckResult{});
  };
  // HPC closed with its result published (company 402); LHD is still without one (424).
  EXPECT_EQ(check(402, "1301000000000011"),
            (IpoCheckResult{IpoCheckStatus::done, IpoCheckOutcome::allotted, 10, std::nullopt}));
  EXPECT_EQ(check(402, "1301000000000012").outcome, IpoCheckOutcome::notAllotted);
  // A failure reported by the service comes back as an outcome with its message, which can be
  // shown to the user.
  const auto failed = check(402, "1301000000009999");
  EXPECT_EQ(failed.outcome, IpoCheckOutcome::checkFailed);
  EXPECT_EQ(failed.message, std::optional<std::string>("The result service did not answer"));
  EXPECT_EQ(check(424, "1301000000000011").message,
            std::optional<std::string>("The result of LHD is not published yet"));
  // A BOID with another start fails its check in the same way, without an exception.
  EXPECT_EQ(check(402, "2301000000000011").outcome, IpoCheckOutcome::checkFailed);
  AppLogger::setSinkForTesting(nullptr);
  // This BOID was sent twice above, for companies 402 and 424, and must not turn up in any line
  // logged on the way.
  EXPECT_EQ(lines->all.find("1301000000000011"), std::string::npos) << "a BOID was logged";
  BoxCacheService::resetForTesting();
}

}  // namespace
}  // namespace veltaro
