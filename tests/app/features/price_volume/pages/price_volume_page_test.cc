// The price-volume page against the sample backend while its market is open: the phone layout
// (900 px) with its pills, cards and stock sheet, the desktop layout (1280 px) with its filter
// pane, table, banner and inspector, the live refresh on the tester's clock, in both themes.
#include "app/features/price_volume/pages/price_volume_page.h"

#include <gtest/gtest.h>
#include <gtkmm/scrolledwindow.h>

#include "app/core/network/id_token_source.h"
#include "app/core/network/veltaro_api_client.h"
#include "app/core/ui/page_host.h"
#include "app/features/market/notifiers/market_summary_providers.h"
#include "app/features/price_volume/models/pva_views.h"
#include "app/features/price_volume/notifiers/pva_notifier.h"
#include "app/features/price_volume/repositories/pva_repository.h"
#include "app/features/scanner_views/utils/live_refresh_mixin.h"
#include "tests/support/sample_backend.h"
#include "tests/support/ui/ui_tester.h"

namespace veltaro {
namespace {

// The market's status as the test sets it.
class HeldSummary : public MarketSummaryStreamNotifier {
 public:
  std::optional<MarketSummary> build() override { return std::nullopt; }
  void push(const std::string& status) {
    MarketSummary s;
    s.marketStatus = status;
    setState(s);
  }
};

// The real reads, counted; while `down`, a scan fails as a backend that is down makes it.
class CountingPvaRepository : public PvaRepository {
 public:
  using PvaRepository::PvaRepository;
  int scans = 0;
  bool down = false;
  void scan(const PvaQuery& query, LifetimeToken owner,
            std::function<void(Outcome<PvaResponse>)> done) override {
    ++scans;
    if (down) {
      return done(Outcome<PvaResponse>::failure(
          std::make_exception_ptr(PvaException("Price & Volume could not load right now (503)."))));
    }
    PvaRepository::scan(query, owner, std::move(done));
  }
};

class PriceVolumePageTest : public ::testing::Test {
 protected:
  PriceVolumePage* mount(test::UiTester& t) {
    ApiClientSettings settings;
    settings.baseUrl = backend_.baseUrl();
    auto client = std::make_shared<VeltaroApiClient>(settings, signedOutTokenSource());
    repo_ = std::make_shared<CountingPvaRepository>(client);
    auto page = std::make_unique<PriceVolumePage>();
    PriceVolumePage* shown = page.get();
    t.mountPage(
        std::move(page),
        {veltaroApiClientProvider.overrideWithValue(client),
         pvaRepositoryProvider.overrideWithValue(std::static_pointer_cast<PvaRepository>(repo_))});
    return shown;
  }
  const PvaState& pva(test::UiTester& t) { return t.container().read(pvaProvider); }
  bool scanned(test::UiTester& t) {
    return t.pumpUntil([&] { return pva(t).response && !pva(t).isScanning; }, 30000);
  }

  test::SampleBackend backend_{{"--market", "open"}};
  std::shared_ptr<CountingPvaRepository> repo_;
};

TEST_F(PriceVolumePageTest, PhonePillsCardsAndSheet) {
  test::UiTester t({.width = 900, .height = 1000, .dark = false});
  mount(t);
  ASSERT_TRUE(scanned(t));
  EXPECT_TRUE(pva(t).query.isLive);
  // The page is built again from the answer on the main loop's next turns.
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Strong up"); }));
  EXPECT_TRUE(t.hasText("Price went up and a lot of shares traded. Buyers are serious."));
  EXPECT_TRUE(t.hasText("VOLUME STRENGTH"));
  EXPECT_TRUE(t.hasText("1.5\u00d7 avg"));
  EXPECT_TRUE(t.hasText("All sectors"));
  t.settle();
  t.screenshot("pva-900-light");

  // The volume sheet: a choice scans again with the new strength.
  ASSERT_TRUE(t.tap("1.5\u00d7 avg"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("2\u00d7 the average"); }));
  ASSERT_TRUE(t.tap("2\u00d7 the average"));
  ASSERT_TRUE(scanned(t));
  EXPECT_EQ(pva(t).query.volMultiplier, 2.0);
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("2\u00d7 avg"); }));

  // Another bucket, then a card's sheet.
  ASSERT_TRUE(t.tap("Weak up"));
  ASSERT_TRUE(scanned(t));
  EXPECT_EQ(pva(t).activeBucket, "bullishWeak");
  const auto rows = pva(t).response->listFor("bullishWeak");
  if (rows.empty()) {
    ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Nothing in this group right now"); }));
    return;
  }
  t.setDark(true);
  t.advance(std::chrono::milliseconds(600));
  t.settle();
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("pva-card-" + rows[0].symbol()) != nullptr; }));
  ASSERT_TRUE(t.tap("pva-card-" + rows[0].symbol()));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Up, but not many buyers"); }));
  EXPECT_TRUE(t.hasText("Open stock details"));
  EXPECT_TRUE(t.hasText("CONFIRMED?"));
  t.settle();
  t.screenshot("pva-900-dark-sheet");
}

// On a narrow phone the bucket row scrolls: a tap on the last pill glides it to the middle,
// and the row keeps that place when the answer rebuilds it.
TEST_F(PriceVolumePageTest, TheActiveBucketPillScrollsIntoView) {
  test::UiTester t({.width = 420, .height = 900, .dark = true});
  mount(t);
  ASSERT_TRUE(scanned(t));
  auto offset = [&] {
    auto* row = dynamic_cast<Gtk::ScrolledWindow*>(t.find("pva-bucket-pills"));
    return row != nullptr ? row->get_hadjustment()->get_value() : -1.0;
  };
  auto room = [&] {
    auto* row = dynamic_cast<Gtk::ScrolledWindow*>(t.find("pva-bucket-pills"));
    if (row == nullptr) return 0.0;
    auto adj = row->get_hadjustment();
    return adj->get_upper() - adj->get_page_size();
  };
  t.settle();
  ASSERT_GT(room(), 0.0) << "the five pills fit: nothing to scroll";
  EXPECT_EQ(offset(), 0.0);
  ASSERT_TRUE(t.tap(pvaBucketLabel("neutral")));
  ASSERT_TRUE(scanned(t));
  EXPECT_EQ(pva(t).activeBucket, "neutral");
  // The last pill is centred as far as the row goes: the end.
  ASSERT_TRUE(t.pumpUntil([&] { return std::abs(offset() - room()) < 1; }, 5000));
  t.settle();
  EXPECT_NEAR(offset(), room(), 1);
  t.screenshot("pva-420-dark-last-bucket");
  // Back to the first: the row glides back to its start.
  ASSERT_TRUE(t.tap(pvaBucketLabel("bullishConfirmed")));
  ASSERT_TRUE(scanned(t));
  ASSERT_TRUE(t.pumpUntil([&] { return offset() == 0.0; }, 5000));
}

TEST_F(PriceVolumePageTest, DesktopTableBannerAndModes) {
  test::UiTester t({.width = 1280, .height = 860, .dark = true});
  PriceVolumePage* page = mount(t);
  ASSERT_TRUE(scanned(t));
  // The filters come with the scanner's sectors and choices, which may land after the scan.
  EXPECT_TRUE(
      t.pumpUntil([&] { return t.hasText("Price and volume") && t.hasText("Heavy volume"); }));
  // The results region takes the answer in on its next build.
  EXPECT_TRUE(t.pumpUntil([&] { return t.hasText("Volume projected to the full day"); }, 5000));
  // The table of the first bucket that has stocks (a live answer lists the active bucket's
  // rows and counts them all).
  std::string bucket;
  for (const char* k : kPvaBuckets) {
    if (pva(t).response->countFor(k) > 0) {
      bucket = k;
      break;
    }
  }
  ASSERT_FALSE(bucket.empty());
  if (bucket != pva(t).activeBucket) {
    ASSERT_TRUE(t.tap(pvaBucketLabel(bucket)));
    ASSERT_TRUE(scanned(t));
  }
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Vs usual"); }));
  // The inspector's first bar, projected.
  EXPECT_TRUE(t.pumpUntil([&] { return t.hasText("Today (est.)"); }, 5000));
  const long long count = pva(t).response->countFor(bucket);
  const long long shown = static_cast<long long>(pva(t).response->listFor(bucket).size());
  EXPECT_TRUE(t.hasText(pvaDeskTitle(bucket, std::max(count, shown))));
  // The live refresh runs while the market is open and stops with the live mode.
  ASSERT_TRUE(page->liveRefresh() != nullptr);
  ASSERT_TRUE(t.pumpUntil([&] { return page->liveRefresh()->liveTimerRunning(); }));
  t.settle();
  t.screenshot("pva-1280-dark");

  ASSERT_TRUE(t.tap("Last session"));
  ASSERT_TRUE(scanned(t));
  EXPECT_FALSE(pva(t).query.isLive);
  ASSERT_TRUE(t.pumpUntil([&] { return !t.hasText("Volume projected to the full day"); }));
  EXPECT_FALSE(t.hasText("Today (est.)"));
  EXPECT_FALSE(page->liveRefresh()->liveTimerRunning());
  // Buckets come from the one end-of-day answer: no request.
  const int scansBefore = repo_->scans;
  ASSERT_TRUE(t.tap("Weak down"));
  EXPECT_EQ(repo_->scans, scansBefore);
  EXPECT_EQ(pva(t).activeBucket, "bearishWeak");
  ASSERT_TRUE(t.pumpUntil([&] {
    for (const std::string& s : t.texts()) {
      if (s.ends_with(" fell on light volume")) return true;
    }
    return false;
  }));
  t.setDark(false);
  t.settle();
  t.screenshot("pva-1280-light-last-session");

  // Back to live: the refresh starts again and a minute on the clock scans silently.
  ASSERT_TRUE(t.tap("Live"));
  ASSERT_TRUE(scanned(t));
  ASSERT_TRUE(t.pumpUntil([&] { return page->liveRefresh()->liveTimerRunning(); }));
  const int before = repo_->scans;
  t.advance(LiveRefreshMixin::kLivePeriod);
  EXPECT_EQ(repo_->scans, before + 1);
  EXPECT_FALSE(pva(t).isScanning);  // silent: no "Updating"
}

// A failed refresh over shown rows keeps them under "Couldn't refresh" with Retry, on both
// layouts; a failed first load is the error card, and a live refresh that fails leaves it (and
// its Retry) in place.
TEST_F(PriceVolumePageTest, AFailedRefreshKeepsTheRowsMarkedAndAFailedLoadKeepsItsCard) {
  for (const int width : {1280, 900}) {
    SCOPED_TRACE(width);
    test::UiTester t({.width = width, .height = 900, .dark = false});
    mount(t);
    ASSERT_TRUE(scanned(t));
    // The first group that has stocks (a live answer lists the active group's rows and counts
    // them all).
    std::string bucket;
    for (const char* k : kPvaBuckets) {
      if (bucket.empty() && pva(t).response->countFor(k) > 0) bucket = k;
    }
    ASSERT_FALSE(bucket.empty());
    if (bucket != pva(t).activeBucket) {
      t.container().notifier(pvaProvider).setActiveBucket(bucket);
      ASSERT_TRUE(scanned(t));
    }
    ASSERT_FALSE(pva(t).response->listFor(bucket).empty());
    const std::string symbol = pva(t).response->listFor(bucket)[0].symbol();
    ASSERT_TRUE(t.pumpUntil([&] { return t.hasText(symbol); }));
    repo_->down = true;
    t.container().notifier(pvaProvider).refresh();
    ASSERT_TRUE(t.pumpUntil([&] {
      return t.find(width >= 1180 ? "desk-stale" : "StaleNotice") != nullptr;
    }));
    EXPECT_TRUE(t.hasText(symbol));
    EXPECT_TRUE(t.pumpUntil([&] { return t.hasText("Retry"); }));
    t.settle();
    t.screenshot("pva-" + std::to_string(width) + "-stale");

    // Other filters with the backend down: nothing of theirs to show, so the failure shows.
    t.container().notifier(pvaProvider).setVolMultiplier(7.5);
    ASSERT_TRUE(t.pumpUntil([&] { return !pva(t).response && pva(t).scanError; }));
    if (width < 1180) {
      ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Could not load results"); }));
      t.container().notifier(pvaProvider).scan(true);  // the live refresh
      t.advance(std::chrono::milliseconds(100));
      EXPECT_TRUE(t.pumpUntil([&] { return t.hasText("Could not load results"); }));
      EXPECT_TRUE(t.hasText("Try again"));  // the card's retry
      EXPECT_EQ(t.find("desk-skeleton"), nullptr);
    } else {
      EXPECT_TRUE(t.pumpUntil([&] { return t.hasText("Couldn't load"); }));
    }
    repo_->down = false;
  }
}

}  // namespace
}  // namespace veltaro
