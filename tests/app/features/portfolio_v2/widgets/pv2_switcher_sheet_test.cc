// The segment view over the embedded cloud: its portfolio switcher (create, rename, select, and
// the limit counted as the store counts it, the paper portfolio too) and its segments.
#include <gdk/gdkkeysyms.h>
#include <gtest/gtest.h>

#include <stdexcept>
#include <utility>

#include "app/core/platform/box_store.h"
#include "app/core/platform/cloud/cloud_providers.h"
#include "app/core/services/box_cache_service.h"
#include "app/features/portfolio/notifiers/portfolio_notifiers.h"
#include "app/features/portfolio/repositories/portfolio_repository.h"
#include "app/features/portfolio_v2/notifiers/pv2_view_providers.h"
#include "app/features/portfolio_v2/pages/portfolio_v2_page.h"
#include "tests/app/core/platform/cloud/cloud_test_env.h"
#include "tests/support/test_paths.h"
#include "tests/support/ui/ui_tester.h"

namespace veltaro {
namespace {

// A signed-in user of the embedded cloud with the local boxes open.
class Pv2SegmentView : public ::testing::Test {
 protected:
  void SetUp() override {
    BoxCacheService::resetForTesting();
    bool opened = false;
    BoxCacheService::init([&] { opened = true; }, &boxes);
    ASSERT_TRUE(test::pumpUntil([&] { return opened; }, 10000));
    auto user = cloud.signUp("segments@example.com");
    ASSERT_TRUE(user.ok());
    uid = user.value().uid;
  }
  void TearDown() override { BoxCacheService::resetForTesting(); }
  // The segment view with one classic portfolio, "Main"; true once it is stored.
  bool mountWithMain(test::UiTester& t) {
    t.mountPage(std::make_unique<PortfolioV2Page>(),
                {cloudServicesProvider.overrideWithValue(cloud.services)});
    std::optional<bool> made;
    t.container()
        .notifier(portfoliosProvider)
        .createPortfolio("Main", kDefaultPortfolioColor, [&](auto r) { made = r.ok(); });
    return t.pumpUntil([&] { return made.has_value(); }, 20000) && *made;
  }

  test::TempDir dir;
  BoxStore boxes{dir.path() + "/boxes"};
  test::CloudEnv cloud{dir.path() + "/cloud"};
  std::string uid;
};

TEST_F(Pv2SegmentView, SwitcherCreateRenameSelectAndTheStoreLimit) {
  test::AnimationsOff still;
  test::UiTester t({.width = 1280, .height = 900, .dark = true});
  ASSERT_TRUE(mountWithMain(t));
  ASSERT_TRUE(t.tap("pv2-switcher"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Your portfolios"); }));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("New portfolio"); }, 20000));
  EXPECT_EQ(t.find("delete-Main"), nullptr);  // one portfolio: no delete
  ASSERT_TRUE(t.tap("new-portfolio"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("create-name") != nullptr; }));
  // The form opens with its name field focused, and Enter in it creates.
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("create-name")->has_focus(); }));
  ASSERT_TRUE(t.enter("create-name", "  Trading "));
  t.key(GDK_KEY_Return);
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("portfolio-row-Trading") != nullptr; }, 20000));
  t.screenshot("pv2-switcher-dark");
  ASSERT_TRUE(t.tap("rename-Trading"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("rename-field") != nullptr; }));
  ASSERT_TRUE(t.enter("rename-field", " Swing "));
  ASSERT_TRUE(t.tap("rename-save"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("portfolio-row-Swing") != nullptr; }, 20000));
  // Blanks only write nothing; the dialog closes and the name stays.
  ASSERT_TRUE(t.tap("rename-Swing"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Rename portfolio"); }));
  EXPECT_TRUE(t.hasText("5/30"));
  ASSERT_TRUE(t.enter("rename-field", "   "));
  ASSERT_TRUE(t.tap("rename-save"));
  ASSERT_TRUE(t.pumpUntil([&] { return !t.hasText("Rename portfolio"); }));
  EXPECT_NE(t.find("portfolio-row-Swing"), nullptr);
  // The disc opens "Pick a color"; a pick recolours the portfolio and closes that sheet.
  ASSERT_TRUE(t.tap("palette-Swing"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Pick a color"); }));
  t.screenshot("pv2-pick-a-color-dark");
  ASSERT_TRUE(t.tap("colour-Swing-" + std::to_string(0xFF8B5CF6u)));
  ASSERT_TRUE(t.pumpUntil([&] { return !t.hasText("Pick a color"); }));
  ASSERT_TRUE(t.pumpUntil(
      [&] {
        const auto* list = t.container().read(portfoliosProvider).data();
        if (list == nullptr) return false;
        for (const Portfolio& p : *list)
          if (p.name == "Swing") return p.colorValue == 0xFF8B5CF6;
        return false;
      },
      20000));
  ASSERT_TRUE(t.tap("portfolio-row-Swing"));
  ASSERT_TRUE(t.pumpUntil([&] { return !t.hasText("Your portfolios"); }));
  EXPECT_EQ(t.container().read(selectedPortfolioProvider)->name, "Swing");

  // Seven more real ones and the paper portfolio: ten documents, so no new one is offered.
  for (int i = 0; i < 7; ++i) {
    std::optional<bool> more;
    t.container()
        .notifier(portfoliosProvider)
        .createPortfolio("P" + std::to_string(i), kDefaultPortfolioColor,
                         [&](auto r) { more = r.ok(); });
    ASSERT_TRUE(t.pumpUntil([&] { return more.has_value(); }, 20000));
    ASSERT_TRUE(*more);
  }
  Portfolio paper;
  paper.id = "paper1";
  paper.name = "Paper";
  paper.type = PortfolioType::paper;
  ASSERT_TRUE(cloud.set("users/" + uid + "/portfolios/paper1", paper.toJson()).ok());
  t.setDark(false);
  ASSERT_TRUE(t.tap("pv2-switcher"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Portfolio limit reached"); }, 20000));
  EXPECT_FALSE(t.hasText("Paper"));
  t.screenshot("pv2-switcher-limit-light");
}

// A repository whose next read of every portfolio document can be held or made to fail.
class CountingRepository : public PortfolioRepository {
 public:
  using PortfolioRepository::PortfolioRepository;
  void loadPortfolios(std::function<void(Outcome<std::vector<Portfolio>>)> done) override {
    if (hold) {
      hold = false;
      held = std::move(done);
      return;
    }
    if (fail) {
      fail = false;
      return done(Outcome<std::vector<Portfolio>>::failure(
          std::make_exception_ptr(std::runtime_error("offline"))));
    }
    PortfolioRepository::loadPortfolios(std::move(done));
  }
  void release() { PortfolioRepository::loadPortfolios(std::exchange(held, nullptr)); }
  bool hold = false;
  bool fail = false;
  std::function<void(Outcome<std::vector<Portfolio>>)> held;
};

// The store's count only ever narrows what the list allows: while it is unknown, or when it
// could not be read, the listed portfolios decide; a delete frees its place at once.
TEST_F(Pv2SegmentView, TheCountUnknownOrUnreadIsNoLimitAndADeleteFreesAPlace) {
  test::AnimationsOff still;
  test::UiTester t({.width = 1280, .height = 900, .dark = false});
  auto repo = std::make_shared<CountingRepository>(cloud.services);
  t.mountPage(std::make_unique<PortfolioV2Page>(),
              {cloudServicesProvider.overrideWithValue(cloud.services),
               portfolioRepositoryProvider.overrideWithValue(
                   std::static_pointer_cast<PortfolioRepository>(repo))});
  auto create = [&](const std::string& name) {
    std::optional<bool> made;
    t.container()
        .notifier(portfoliosProvider)
        .createPortfolio(name, kDefaultPortfolioColor, [&](auto r) { made = r.ok(); });
    return t.pumpUntil([&] { return made.has_value(); }, 20000) && *made;
  };
  ASSERT_TRUE(create("Main"));
  ASSERT_TRUE(
      t.pumpUntil([&] { return t.container().read(portfoliosProvider).data() != nullptr; }, 20000));
  auto open = [&] {
    ASSERT_TRUE(t.tap("pv2-switcher"));
    ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Your portfolios"); }));
  };
  auto close = [&] {
    t.key(GDK_KEY_Escape);
    ASSERT_TRUE(t.pumpUntil([&] { return !t.hasText("Your portfolios"); }));
  };

  // Counting: one portfolio listed, so a new one is offered.
  repo->hold = true;
  ASSERT_NO_FATAL_FAILURE(open());
  ASSERT_TRUE(t.pumpUntil([&] { return repo->held != nullptr; }));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("New portfolio"); }));
  EXPECT_FALSE(t.hasText("Portfolio limit reached"));
  repo->release();
  t.pump();
  EXPECT_TRUE(t.hasText("New portfolio"));
  ASSERT_NO_FATAL_FAILURE(close());

  // The count could not be read: creating is still open.
  repo->fail = true;
  ASSERT_NO_FATAL_FAILURE(open());
  ASSERT_TRUE(t.pumpUntil([&] { return !repo->fail && t.hasText("New portfolio"); }));
  ASSERT_TRUE(t.tap("new-portfolio"));
  EXPECT_TRUE(t.pumpUntil([&] { return t.find("create-name") != nullptr; }));
  ASSERT_NO_FATAL_FAILURE(close());

  // Ten documents (nine real ones and the paper one) reach the limit; deleting one frees it.
  for (int i = 0; i < 8; ++i) ASSERT_TRUE(create("P" + std::to_string(i)));
  Portfolio paper;
  paper.id = "paper1";
  paper.name = "Paper";
  paper.type = PortfolioType::paper;
  ASSERT_TRUE(cloud.set("users/" + uid + "/portfolios/paper1", paper.toJson()).ok());
  ASSERT_NO_FATAL_FAILURE(open());
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Portfolio limit reached"); }, 20000));
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("delete-P0") != nullptr; }));
  ASSERT_TRUE(t.tap("delete-P0"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Delete \"P0\"?"); }));
  ASSERT_TRUE(t.tap("Delete"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("portfolio-row-P0") == nullptr; }, 20000));
  EXPECT_TRUE(t.pumpUntil([&] { return t.hasText("New portfolio"); }));
}

// Segments by source, the gainers/losers filter, the grid and the empty segment's pie mark.
TEST_F(Pv2SegmentView, SegmentsFilterGridAndEmptyMark) {
  test::AnimationsOff still;
  test::UiTester t({.width = 900, .height = 800, .dark = false});
  ASSERT_TRUE(mountWithMain(t));
  ASSERT_TRUE(t.pumpUntil([&] { return t.container().read(selectedPortfolioProvider).has_value(); },
                          20000));
  const std::string id = t.container().read(selectedPortfolioProvider)->id;

  // An IPO allotment and two market buys.
  struct Buy {
    const char* symbol;
    double units;
    double price;
    TransactionSource source;
  };
  int stored = 0;
  const std::vector<Buy> buys = {{"NABIL", 10, 100, TransactionSource::ipo},
                                 {"HDL", 20, 1200, TransactionSource::secondaryBuy},
                                 {"NICA", 15, 900, TransactionSource::auction}};
  for (const Buy& b : buys) {
    StockTransaction tx;
    tx.portfolioId = id;
    tx.symbol = b.symbol;
    tx.units = b.units;
    tx.price = b.price;
    tx.source = b.source;
    tx.date = DateTime::now();
    t.container().notifier(transactionsProvider(b.symbol)).addTransaction(tx, [&](auto r) {
      stored += r.ok() ? 1 : 100;
    });
  }
  ASSERT_TRUE(t.pumpUntil([&] { return stored >= 3; }, 20000));
  ASSERT_EQ(stored, 3);
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("pv2-holding-NICA") != nullptr; }, 20000));
  EXPECT_NE(t.find("pv2-hero"), nullptr);
  t.screenshot("pv2-summary-light-900");

  // The IPO segment has only NABIL; the secondary one HDL and NICA, in a grid.
  ASSERT_TRUE(t.tap("IPO"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("pv2-holding-HDL") == nullptr; }));
  EXPECT_NE(t.find("pv2-holding-NABIL"), nullptr);
  ASSERT_TRUE(t.tap("Secondary"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("pv2-holding-HDL") != nullptr; }));
  EXPECT_NE(t.find("pv2-holding-NICA"), nullptr);
  EXPECT_EQ(t.find("pv2-holding-NABIL"), nullptr);
  ASSERT_TRUE(t.tap("pv2-layout"));
  ASSERT_TRUE(t.pumpUntil(
      [&] { return t.container().read(holdingsLayoutProvider) == HoldingsLayout::grid; }));
  t.setDark(true);
  t.screenshot("pv2-secondary-grid-dark-900");

  // Gainers and losers split the segment between them.
  auto shown = [&] {
    return static_cast<int>(t.find("pv2-holding-HDL") != nullptr) +
           static_cast<int>(t.find("pv2-holding-NICA") != nullptr);
  };
  ASSERT_TRUE(t.tap("pv2-filter-Gainers"));
  t.pump();
  const int gainers = shown();
  ASSERT_TRUE(t.tap("pv2-filter-Losers"));
  t.pump();
  EXPECT_EQ(gainers + shown(), 2);

  // Bonus & Rights holds nothing: the pie mark and its lines.
  ASSERT_TRUE(t.tap("pv2-filter-All"));
  ASSERT_TRUE(t.tap("Bonus & Rights"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Nothing here yet"); }));
  t.setDark(false);
  t.screenshot("pv2-empty-segment-light-900");
}

}  // namespace
}  // namespace veltaro
