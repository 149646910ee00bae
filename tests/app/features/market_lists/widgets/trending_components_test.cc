// The trending components on fixtures: the crowd pulse card, tiles with their gauges, the stock
// sheet opened from a tile, and the filters sheet's draft applied by "Show results" and dropped
// by a dismissal, its actions at the foot under the scrolling list; in both themes at the phone
// width.
#include "app/features/market_lists/widgets/trending_components.h"

#include <gtest/gtest.h>
#include <gtkmm/box.h>
#include <gtkmm/entry.h>
#include <gtkmm/scrolledwindow.h>

#include <deque>

#include "app/core/ui/animated_switch.h"
#include "app/core/ui/builders.h"
#include "app/core/ui/consumer.h"
#include "app/core/ui/discard.h"
#include "app/core/ui/page.h"
#include "app/core/ui/page_host.h"
#include "app/desk_kit/widgets/desk_fit_text.h"
#include "app/features/market_lists/widgets/trending_sheets.h"
#include "app/features/trending/models/trending_format.h"
#include "app/features/trending/notifiers/trending_notifier.h"
#include "app/features/trending/repositories/trending_repository.h"
#include "tests/support/ui/ui_tester.h"

namespace veltaro {
namespace {

using json = nlohmann::json;

class HeldTrendingRepository : public TrendingRepository {
 public:
  HeldTrendingRepository() : TrendingRepository(nullptr) {}
  std::vector<TrendingQuery> loads;
  void fetchTrending(const TrendingQuery& query, LifetimeToken,
                     std::function<void(Outcome<TrendingResponse>)>) override {
    loads.push_back(query);
  }
  void fetchDiscovery(LifetimeToken, std::function<void(TrendingDiscovery)> done) override {
    done(TrendingDiscovery::fromJson(
        {{"filterKeys", {"marketCap", "pe", "eps"}},
         {"defaults",
          {{"windowDays", 10}, {"minTurnover", 500000}, {"minTxns", 50}, {"limit", 30}}}}));
  }
};

TrendingResponse fixture() {
  return TrendingResponse::fromJson(
      {{"windowDays", 10},
       {"matched", 100},
       {"stocks",
        {{{"symbol", "NABIL"},
          {"rank", 13},
          {"companyName", "Nabil Bank"},
          {"sector", "Commercial Banks"},
          {"ltp", 512.3},
          {"changePct", 1.25},
          {"score", 62},
          {"components",
           {{"turnover", 80}, {"volume", 60}, {"transactions", 50}, {"movement", 20}}},
          {"turnover", 125000000},
          {"volume", 250000},
          {"transactions", 1800},
          {"pe", 14.2},
          {"eps", -3.2}},
         {{"symbol", "UPPER"},
          {"rank", 2},
          {"sector", "Hydro Power"},
          {"ltp", 210},
          {"changePct", -0.8},
          {"score", 38},
          {"components",
           {{"turnover", 20}, {"volume", 70}, {"transactions", 30}, {"movement", 10}}},
          {"turnover", 42000000},
          {"volume", 190000},
          {"transactions", 900}},
         {{"symbol", "QUIET"}, {"rank", 3}, {"ltp", 99}, {"changePct", 0}, {"score", 10}}}}});
}

class TrendingFixturePage : public ui::Page {
 public:
  Gtk::Widget* buildPhone(ui::BuildContext& ctx) override {
    const TrendingResponse r = fixture();
    ui::Children parts{TrendingPulseCard{.pulse = TrendingPulse::of(r.stocks)}.build()};
    int i = 0;
    for (const TrendingStock& s : r.stocks) {
      ui::BuildContext bc = ctx;
      parts.push_back(TrendingStockTile{
          .stock = s,
          .sort = TrendingSort::volume,
          .onTap = [bc, s, r]() mutable { showTrendingStockSheet(bc, s, r.matched, r.windowDays); },
          .matched = r.matched,
          .index = i++}
                          .build());
    }
    ui::BuildContext bc = ctx;
    parts.push_back(
        ui::tap(ui::text("More filters"), [bc]() mutable { showTrendingFiltersSheet(bc); }));
    parts.push_back(TrendingSkeleton{.count = 1}.build());
    return ui::scroll(ui::padding(ui::column(parts, {.spacing = 10}), Insets::all(16)));
  }
};

class TrendingComponentsTest : public ::testing::Test {
 protected:
  void mount(test::UiTester& t) {
    t.mountPage(std::make_unique<TrendingFixturePage>(),
                {trendingRepositoryProvider.overrideWithValue(
                    std::static_pointer_cast<TrendingRepository>(repo_))});
    sub_ = t.container().listen(trendingNotifierProvider, [](const TrendingState&) {});
  }
  std::shared_ptr<HeldTrendingRepository> repo_ = std::make_shared<HeldTrendingRepository>();
  ProviderSubscription sub_;
};

TEST_F(TrendingComponentsTest, PulseTilesAndStockSheet) {
  test::UiTester t({.width = 420, .height = 900, .dark = false});
  mount(t);
  // 1 rising, 1 falling, 1 flat: a share of a third.
  EXPECT_TRUE(t.hasText("CROWD PULSE"));
  EXPECT_TRUE(t.hasText("Mostly falling"));
  EXPECT_TRUE(t.hasText("1 flat"));
  EXPECT_TRUE(t.hasText("Banks"));  // the busiest sector, short
  EXPECT_TRUE(t.hasText("1 of 3 stocks"));
  // The tile shows its position, the busier-than share of the backend's rank, the sort fact.
  EXPECT_TRUE(t.hasText("Busier than 87%"));
  EXPECT_TRUE(t.hasText("  \u00b7  2.5L shares traded"));
  EXPECT_TRUE(t.hasText("On fire"));
  EXPECT_TRUE(t.hasText("-"));  // QUIET has neither a name nor a sector
  // The money traded, counted up, starts at its box's left edge like the busiest sector's name.
  const std::string money = TrendingFormat::compactRs(125000000 + 42000000);
  Gtk::Label* moneyLabel = nullptr;
  ASSERT_TRUE(t.pumpUntil([&] {
    t.advance(std::chrono::milliseconds(100));
    for (Gtk::Widget* w : t.findAll([&](Gtk::Widget* w) {
           auto* l = dynamic_cast<Gtk::Label*>(w);
           return l != nullptr && l->get_text() == money;
         })) {
      moneyLabel = static_cast<Gtk::Label*>(w);
    }
    return moneyLabel != nullptr;
  }));
  t.settle();
  int textX = 0, textY = 0;
  moneyLabel->get_layout_offsets(textX, textY);
  EXPECT_GT(moneyLabel->get_allocated_width(),
            moneyLabel->get_layout()->get_pixel_logical_extents().get_width() + 20);
  EXPECT_NEAR(textX - moneyLabel->get_allocation().get_x(), 0, 1);
  t.settle();
  t.screenshot("trending-pieces-420-light");

  t.setDark(true);
  t.settle();
  ASSERT_TRUE(t.tap("trending-row-NABIL"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("WHY IT IS BUSY"); }));
  EXPECT_TRUE(t.hasText("Activity score \u00b7 busier than 87% of stocks"));
  EXPECT_TRUE(t.hasText("OVER THE LAST 2 WEEKS"));
  EXPECT_TRUE(t.hasText("Main reason"));
  EXPECT_TRUE(t.hasText("COMPANY NUMBERS"));
  EXPECT_TRUE(t.hasText("Rs -3.20"));
  // A tile's value stays whole on one line, scaled down (not cut) where the tile is too narrow.
  EXPECT_NE(dynamic_cast<DeskFitText*>(t.findShown(TrendingFormat::compactRs(125000000))), nullptr);
  EXPECT_TRUE(t.hasText("Open NABIL details"));
  EXPECT_TRUE(t.hasText(
      "NABIL is one of the busiest stocks right now. The price went up 1.25% on the latest day."));
  t.settle();
  t.screenshot("trending-sheet-420-dark");
}

TEST_F(TrendingComponentsTest, FiltersSheetAppliesTheDraftOnlyOnShowResults) {
  test::UiTester t({.width = 420, .height = 900, .dark = true});
  mount(t);
  ASSERT_TRUE(t.pumpUntil([&] { return !repo_->loads.empty(); }));
  const std::size_t first = repo_->loads.size();

  // A dismissed draft changes nothing.
  ASSERT_TRUE(t.tap("More filters"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("More options"); }));
  // The backend's half-million default stands among the money chips, the offered numbers only.
  EXPECT_TRUE(t.hasText("Rs 5L"));
  EXPECT_TRUE(t.hasText("Market value"));
  EXPECT_TRUE(t.hasText("Price to earnings (P/E)"));
  EXPECT_FALSE(t.hasText("Net profit"));
  ASSERT_TRUE(t.tap("Top 100"));
  t.host()->pop();
  ASSERT_TRUE(t.pumpUntil([&] { return !t.hasText("More options"); }));
  EXPECT_EQ(repo_->loads.size(), first);
  EXPECT_EQ(t.container().read(trendingNotifierProvider).query.limit, 30);

  ASSERT_TRUE(t.tap("More filters"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("More options"); }));
  t.settle();
  // The title heads the sheet and the actions close it at its foot, after the list, which
  // scrolls between them.
  auto top = [&](Gtk::Widget* w) {
    int x = 0, y = 0;
    w->translate_coordinates(t.window(), 0, 0, x, y);
    return y;
  };
  Gtk::Widget* apply = t.findShown("Show results");
  Gtk::Widget* lastRow = t.findShown("Price to earnings (P/E)");
  ASSERT_NE(apply, nullptr);
  ASSERT_NE(lastRow, nullptr);
  EXPECT_LT(top(t.findShown("More options")), top(t.findShown("HOW MANY TO SHOW")));
  EXPECT_GT(top(apply), top(lastRow));
  EXPECT_GT(top(apply) + apply->get_allocated_height(), 900 - 60);
  Gtk::ScrolledWindow* list = nullptr;
  for (Gtk::Widget* w = lastRow; w != nullptr && list == nullptr; w = w->get_parent()) {
    list = dynamic_cast<Gtk::ScrolledWindow*>(w);
  }
  ASSERT_NE(list, nullptr);
  const int applyTop = top(apply);
  t.resize(420, 520);
  t.settle();
  auto adj = list->get_vadjustment();
  ASSERT_GT(adj->get_upper(), adj->get_page_size());
  adj->set_value(adj->get_upper() - adj->get_page_size());
  t.settle();
  EXPECT_GT(top(apply), top(lastRow));
  EXPECT_GT(top(apply) + apply->get_allocated_height(), 520 - 60);
  t.screenshot("trending-filters-scrolled-420-dark");
  t.resize(420, 900);
  t.settle();
  EXPECT_EQ(top(apply), applyTop);
  // A text that is no number of 0 or more stays as typed, is named under the field and keeps
  // "Show results" waiting until mended.
  for (const std::string typed : {"25x0", "-3", "1e99"}) {
    ASSERT_TRUE(t.enter("marketCapMin", typed));
    t.pump();
    EXPECT_EQ(dynamic_cast<Gtk::Entry*>(t.find("marketCapMin"))->get_text(), typed);
    EXPECT_TRUE(t.hasText("Enter a number of 0 or more")) << typed;
    EXPECT_FALSE(t.tap("Show results")) << typed;
  }
  EXPECT_EQ(repo_->loads.size(), first);
  ASSERT_TRUE(t.enter("marketCapMin", "250"));
  t.pump();
  EXPECT_FALSE(t.hasText("Enter a number of 0 or more"));
  ASSERT_TRUE(t.tap("Top 50"));
  t.settle();
  // The four segments are equal, each under its quarter of the thumb's track.
  for (const char* segment : {"segment:Top 30", "segment:Top 50", "segment:Top 100"}) {
    // (a homogeneous box hands the odd pixel to one)
    EXPECT_NEAR(t.find(segment)->get_allocated_width(),
                t.find("segment:Top 10")->get_allocated_width(), 1)
        << segment;
  }
  t.screenshot("trending-filters-420-dark");
  ASSERT_TRUE(t.tap("Show results"));
  ASSERT_TRUE(t.pumpUntil([&] { return repo_->loads.size() == first + 1; }));
  const TrendingQuery& q = repo_->loads.back();
  EXPECT_EQ(q.limit, 50);
  EXPECT_EQ(q.filter("marketCapMin"), 250 * 10000000.0);
  EXPECT_EQ(q.minTurnover, 500000);
}

// A new mood cross-fades the pulse card's chip over 250 ms and a new sort a tile's sort fact over
// 200 ms; the same mood or sort, rebuilt, swaps at once.
TEST(TrendingComponentsMotion, MoodChipAndSortFactCrossFadeOverTheirTimes) {
  test::UiTester t({.width = 420, .height = 600, .dark = false});
  test::ManualAnimations time(t);
  Gtk::Box* box = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL);
  t.mount(box);
  const TrendingResponse r = fixture();
  auto show = [&](Gtk::Widget* child) {
    for (Gtk::Widget* old : box->get_children()) ui::discard(old);
    box->pack_start(*child, Gtk::PACK_SHRINK);
    box->show_all();
    t.pump();
    std::vector<Gtk::Widget*> found =
        t.findAll([](Gtk::Widget* w) { return dynamic_cast<ui::AnimatedSwitch*>(w) != nullptr; });
    return found.empty() ? nullptr : dynamic_cast<ui::AnimatedSwitch*>(found.front());
  };
  auto mood = std::make_shared<ui::SwitchMemory>();
  auto card = [&](std::vector<TrendingStock> stocks) {
    return TrendingPulseCard{.pulse = TrendingPulse::of(stocks), .moodMemory = mood}.build();
  };
  auto fact = std::make_shared<ui::SwitchMemory>();
  auto tile = [&](TrendingSort sort) {
    return TrendingStockTile{.stock = r.stocks[0], .sort = sort, .factMemory = fact}.build();
  };
  struct Run {
    std::string what;
    std::function<Gtk::Widget*()> first, second;
    int runsMs;
  };
  const std::vector<Run> runs = {
      {"mood chip", [&] { return card(r.stocks); }, [&] { return card({r.stocks[0]}); }, 250},
      {"sort fact", [&] { return tile(TrendingSort::volume); },
       [&] { return tile(TrendingSort::transactions); }, 200},
  };
  for (const Run& run : runs) {
    SCOPED_TRACE(run.what);
    show(run.first());
    time.advance(1200);
    ui::AnimatedSwitch* same = show(run.first());
    ASSERT_NE(same, nullptr);
    EXPECT_FALSE(same->animating());
    ui::AnimatedSwitch* changed = show(run.second());
    ASSERT_NE(changed, nullptr);
    EXPECT_TRUE(changed->animating());
    time.advance(run.runsMs - 20);
    EXPECT_TRUE(changed->animating());
    time.advance(40);
    EXPECT_FALSE(changed->animating());
  }
  EXPECT_TRUE(t.hasText("  \u00b7  1.8K trades"));
}

}  // namespace
}  // namespace veltaro
