// The four level scanners against the sample backend: the phone page (900 px) with its cards and
// stock sheet, the desktop page (1280 px) with its table and inspector, in both themes; and the
// pivot scanner's live mode with its minute refresh.
#include <gtest/gtest.h>
#include <gtkmm/box.h>
#include <gtkmm/image.h>
#include <gtkmm/label.h>
#include <gtkmm/spinner.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <optional>

#include "app/core/layout/screen_layout.h"
#include "app/core/network/id_token_source.h"
#include "app/core/network/veltaro_api_client.h"
#include "app/core/router/app_routes.h"
#include "app/core/router/router.h"
#include "app/core/ui/animation.h"
#include "app/core/ui/page_host.h"
#include "app/core/ui/pointer_probe.h"
#include "app/desk_kit/theme/desk_palette.h"
#include "app/desk_kit/widgets/desk_fit_text.h"
#include "app/features/market/notifiers/market_summary_providers.h"
#include "app/features/market_scanners/notifiers/market_scanner_notifier.h"
#include "app/features/market_scanners/pages/market_scanner_page.h"
#include "app/features/market_scanners/utils/level_labels.h"
#include "app/features/market_scanners/widgets/level_scanner_widgets.h"
#include "app/features/scanner_views/utils/live_refresh_mixin.h"
#include "tests/app/features/desk_market/pages/live_parts_test_support.h"
#include "tests/support/sample_backend.h"
#include "tests/support/test_paths.h"
#include "tests/support/ui/animated_look.h"
#include "tests/support/ui/pointer_drag.h"
#include "tests/support/ui/ui_tester.h"

namespace veltaro {
namespace {

// The fill and border a box paints now (mid-transition: the colours of that moment).
struct BoxColours {
  Gdk::RGBA fill;
  Gdk::RGBA border;
  bool operator==(const BoxColours& o) const { return fill == o.fill && border == o.border; }
  friend void PrintTo(const BoxColours& c, std::ostream* os) {
    *os << "fill " << c.fill.to_string() << ", border " << c.border.to_string();
  }
};

BoxColours boxColours(Gtk::Widget& w) {
  auto ctx = w.get_style_context();
  GdkRGBA* fill = nullptr;
  GdkRGBA* border = nullptr;
  gtk_style_context_get(ctx->gobj(), gtk_style_context_get_state(ctx->gobj()), "background-color",
                        &fill, "border-top-color", &border, nullptr);
  BoxColours out{Gdk::RGBA(fill, true), Gdk::RGBA(border, true)};
  gdk_rgba_free(fill);
  gdk_rgba_free(border);
  return out;
}

double distance(const Gdk::RGBA& a, const Gdk::RGBA& b) {
  return std::abs(a.get_red() - b.get_red()) + std::abs(a.get_green() - b.get_green()) +
         std::abs(a.get_blue() - b.get_blue()) + std::abs(a.get_alpha() - b.get_alpha());
}

// The check box of a tier's row in the desktop filter pane.
Gtk::Widget* tierBox(test::UiTester& t, const std::string& tier) {
  Gtk::Widget* row = t.find("level-tier-" + tier);
  if (row == nullptr) return nullptr;
  std::vector<Gtk::Widget*> all{row};
  for (std::size_t i = 0; i < all.size(); ++i) {
    const int w = all[i]->get_allocated_width();
    if (dynamic_cast<Gtk::Box*>(all[i]) != nullptr && w == all[i]->get_allocated_height() &&
        w >= 16 && w <= 20) {
      return all[i];
    }
    if (auto* c = dynamic_cast<Gtk::Container*>(all[i])) {
      for (Gtk::Widget* child : c->get_children()) all.push_back(child);
    }
  }
  return nullptr;
}

class MarketScannerPagesTest : public ::testing::TestWithParam<MarketScannerKind> {
 protected:
  MarketScannerPage* mount(test::UiTester& t, MarketScannerKind kind,
                           std::vector<Override> overrides = {}) {
    ApiClientSettings settings;
    settings.baseUrl = backend_.baseUrl();
    auto client = std::make_shared<VeltaroApiClient>(settings, signedOutTokenSource());
    auto page = std::make_unique<MarketScannerPage>(kind);
    MarketScannerPage* raw = page.get();
    overrides.push_back(veltaroApiClientProvider.overrideWithValue(client));
    t.mountPage(std::move(page), std::move(overrides));
    return raw;
  }
  const MarketScannerState& state(test::UiTester& t, MarketScannerKind kind) {
    return t.container().read(marketScannerProvider(kind));
  }
  bool scanned(test::UiTester& t, MarketScannerKind kind) {
    return t.pumpUntil(
        [&] { return state(t, kind).response.has_value() && !state(t, kind).isScanning; }, 30000);
  }
  // A query that finds rows on the sample market.
  void widen(test::UiTester& t, MarketScannerKind kind) {
    auto& n = t.container().notifier(marketScannerProvider(kind));
    if (kind == MarketScannerKind::capitalization) {
      n.toggleTier("mid");
      n.toggleTier("low");
      n.scan();
    } else if (kind == MarketScannerKind::fibonacci) {
      n.setTolerance(0.02);
      n.scan();
    } else if (kind == MarketScannerKind::supportResistance) {
      n.setProximity(0.05);
      n.scan();
    }
    ASSERT_TRUE(scanned(t, kind));
    ASSERT_FALSE(state(t, kind).response->results.empty());
  }
  std::string shot(MarketScannerKind kind, const char* what) {
    return "levels-" + std::string(marketScannerKindName(kind)) + "-" + what;
  }

  test::SampleBackend backend_{{"--market", "closed"}};
};

TEST_P(MarketScannerPagesTest, PhoneCardsAndStockSheet) {
  const MarketScannerKind kind = GetParam();
  test::UiTester t({.width = 900, .height = 1000, .dark = false});
  mount(t, kind);
  ASSERT_TRUE(scanned(t, kind));
  widen(t, kind);
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText(marketScannerKindTitle(kind)); }));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("All sectors"); }));
  const MarketScannerRow row = state(t, kind).response->results.front();
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("level-row-" + row.symbol()) != nullptr; }));
  t.settle();
  // The cards dimmed for the scan are back at full strength once it is done.
  EXPECT_EQ(t.find("level-results")->get_opacity(), 1.0);
  t.screenshot(shot(kind, "900-light"));

  // The kind's own filters.
  const char* filterText = kind == MarketScannerKind::pivot            ? "AT LEVEL"
                           : kind == MarketScannerKind::capitalization ? "COMPANY SIZE"
                           : kind == MarketScannerKind::fibonacci      ? "MOVE SIZE"
                                                                       : "HOW CLOSE";
  EXPECT_TRUE(t.hasText(filterText));
  if (kind == MarketScannerKind::fibonacci) {  // the sample offers both lists as objects
    EXPECT_NE(t.find("level-lookback-" + periodLabel(std::string("3M"))), nullptr);
    EXPECT_NE(t.find("level-swing-min20"), nullptr);
  }

  // The about sheet is the app's feature explainer, without the disclaimer block.
  ASSERT_TRUE(t.tap("About this scanner"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("About This Feature"); }));
  EXPECT_TRUE(t.hasText("I Understand"));
  EXPECT_FALSE(t.hasText("Disclaimer"));
  t.key(GDK_KEY_Escape);
  ASSERT_TRUE(t.pumpUntil([&] { return !t.hasText("About This Feature"); }));

  ASSERT_TRUE(t.tap("level-row-" + row.symbol()));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Open " + row.symbol() + " details"); }));
  EXPECT_TRUE(t.hasText("PRICE"));
  EXPECT_EQ(t.hasText("PREVIEW"), kind != MarketScannerKind::capitalization);
  ASSERT_TRUE(
      t.pumpUntil([&] { return state(t, kind).detailFor(row.symbol()) != nullptr; }, 30000));
  const char* blockText = kind == MarketScannerKind::pivot            ? "NEAREST"
                          : kind == MarketScannerKind::capitalization ? "SIZE SCALE"
                          : kind == MarketScannerKind::fibonacci      ? "MOVE SIZE"
                                                                      : "52-wk high";
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText(blockText); }, 30000));
  // The level lines stand 12 design units apart (larger on this window's scale), the
  // support/resistance rows 12 px.
  if (kind == MarketScannerKind::fibonacci || kind == MarketScannerKind::supportResistance) {
    t.settle();
    Gtk::Widget* band = t.find("level-band");
    ASSERT_NE(band, nullptr);
    EXPECT_EQ(band->get_margin_top() + band->get_allocated_height() + band->get_margin_bottom(),
              kind == MarketScannerKind::fibonacci ? scaledPx(12) : 12);
  }
  if (kind == MarketScannerKind::fibonacci) {  // the level chip is 46 design units wide
    ASSERT_GT(ScreenScale::factor(), 1.05);
    const auto chips = t.findAll([](Gtk::Widget* w) {
      int width = -1, height = -1;
      w->get_size_request(width, height);
      return width == scaledPx(46);
    });
    EXPECT_FALSE(chips.empty());
  }
  {  // The detail block stands 16 below the chart, or 14 below the figures without one.
    t.settle();
    Gtk::Widget* gap = t.find("level-sheet-detail-gap");
    ASSERT_NE(gap, nullptr);
    EXPECT_EQ(gap->get_allocated_height(), kind == MarketScannerKind::capitalization ? 14 : 16);
  }
  // The sheet opens at 88 % of the height and is dragged between 50 % and 95 %.
  const ui::ModalRef sheet = t.host()->overlay().topModal();
  test::expectSheetOutline(t, true);
  test::expectSheetDrags(t, 0.88, 0.5, 0.95);
  // A theme switch builds the open sheet again in the new theme.
  const auto lightClasses = sheet.surface()->get_style_context()->list_classes();
  t.setDark(true);
  t.advance(std::chrono::milliseconds(600));
  t.settle();
  EXPECT_NE(sheet.surface()->get_style_context()->list_classes(), lightClasses);
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText(blockText); }, 30000));
  t.screenshot(shot(kind, "900-dark-sheet"));
  // The button closes the sheet and then opens the stock's page.
  ASSERT_TRUE(t.tap("level-sheet-open"));
  EXPECT_TRUE(t.pumpUntil(
      [&] { return router().location() == StockDetailRoute{.symbol = row.symbol()}.location(); }));
}

TEST_P(MarketScannerPagesTest, DesktopTableAndInspector) {
  const MarketScannerKind kind = GetParam();
  test::UiTester t({.width = 1280, .height = 860, .dark = true});
  mount(t, kind);
  ASSERT_TRUE(scanned(t, kind));
  widen(t, kind);
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("scan-results") != nullptr; }));
  const MarketScannerRow row = state(t, kind).response->results.front();
  // The frame selects the first row and the page asks for its levels.
  ASSERT_TRUE(
      t.pumpUntil([&] { return state(t, kind).detailFor(row.symbol()) != nullptr; }, 30000));
  ASSERT_TRUE(t.pumpUntil([&] {
    return t.hasText(kind == MarketScannerKind::capitalization ? "Free float" : "Levels on chart");
  }));
  t.settle();
  if (kind == MarketScannerKind::pivot) {
    // The ladder's level tags keep their own width at the left of their 52 px column.
    Gtk::Label* title = t.findText("Pivot levels");
    ASSERT_NE(title, nullptr);
    Gtk::Widget* ladder = title->get_parent()->get_parent();
    const auto names = t.findAll([&](Gtk::Widget* w) {
      auto* l = dynamic_cast<Gtk::Label*>(w);
      return l != nullptr && l->get_text() == "PP" && w->is_ancestor(*ladder);
    });
    ASSERT_EQ(names.size(), 1u);
    Gtk::Widget* tag = names.front()->get_parent()->get_parent();
    EXPECT_LT(tag->get_allocated_width(), 52);
    EXPECT_GT(tag->get_allocated_width(), names.front()->get_allocated_width());
  }
  t.screenshot(shot(kind, "1280-dark"));
  t.setDark(false);
  t.settle();
  t.screenshot(shot(kind, "1280-light"));
}

// The capitalization detail draws its design sizes on the phone scale: the size scale 34 high,
// the float bar 12 and the stat grid's cells 8 apart at scale 1, a quarter larger at 1.25.
TEST(LevelDetailBlockTest, TheCapitalizationDetailFollowsThePhoneScale) {
  const auto detail = nlohmann::json::parse(
      R"({"marketCap": 3.2e10, "floatMarketCap": 9.6e9, "listedShares": 1.2e8,
          "floatedShares": 3.6e7})");
  struct Case {
    double scale;
    int scaleHeight, barHeight, cellGap;
  };
  for (const Case& c : {Case{1.0, 34, 12, 8}, Case{1.25, 43, 15, 10}}) {
    SCOPED_TRACE(c.scale);
    test::UiTester t({.width = 420, .height = 900});
    const double factor = ScreenScale::factor();
    ScreenScale::set(c.scale);
    Gtk::Widget* block = levelDetailBlock(MarketScannerKind::capitalization, detail, 0);
    ScreenScale::set(factor);
    t.mount(block);
    t.settle();
    Gtk::Widget* drawing = t.find("cap-size-scale");
    Gtk::Widget* bar = t.find("cap-float-bar");
    ASSERT_NE(drawing, nullptr);
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(drawing->get_allocated_height(), c.scaleHeight);
    EXPECT_EQ(bar->get_allocated_height(), c.barHeight);
    Gtk::Widget* cap = t.findText("MARKET CAP");
    Gtk::Widget* free = t.findText("FREE FLOAT");
    ASSERT_NE(cap, nullptr);
    ASSERT_NE(free, nullptr);
    int freeX = 0, capX = 0, y = 0;
    free->translate_coordinates(*block, 0, 0, freeX, y);
    cap->translate_coordinates(*block, 0, 0, capX, y);
    // Two equal cells and one gap fill the width.
    EXPECT_NEAR(freeX - capX, (block->get_allocated_width() + c.cellGap) / 2.0, 1.5);
  }
}

// The stock column is the kit's symbol column (never cut on a narrow table) and the figures are
// cell kinds, so a live push shows a new price in the cell already shown.
TEST(LevelDeskColumnsTest, StockIsASymbolColumnAndFiguresUpdateInPlace) {
  const auto response = MarketScannerResponse::fromJson(nlohmann::json::parse(
      R"({"results": [{"symbol": "NTIN", "ltp": 420, "changePct": 1.5, "nearestLevel": "R1",
                       "levels": {"r1": 430}}]})"));
  const auto columns =
      levelDeskColumns(MarketScannerKind::pivot, response, 2000, DeskPalette::of());
  ASSERT_FALSE(columns.empty());
  EXPECT_EQ(columns.front().label, "Stock");
  EXPECT_TRUE(columns.front().symbol);
  const MarketScannerRow& row = response.results.front();
  nlohmann::json pushed = row.json();
  pushed["ltp"] = 425;
  const MarketScannerRow moved(pushed);
  for (const char* label : {"LTP", "Change", "Level price"}) {
    const auto it = std::find_if(columns.begin(), columns.end(),
                                 [&](const auto& c) { return c.label == label; });
    ASSERT_NE(it, columns.end()) << label;
    EXPECT_TRUE(it->cell.update()) << label;
  }
  const auto ltp =
      std::find_if(columns.begin(), columns.end(), [](const auto& c) { return c.label == "LTP"; });
  EXPECT_NE(ltp->keyOf(row), ltp->keyOf(moved));
  EXPECT_EQ(columns.front().keyOf(row), columns.front().keyOf(moved));
}

// Another order from the results' menu rescans once, and the table shows the rows of that scan,
// with the market open (its live pushes reach the page meanwhile).
TEST(MarketScannerOrderTest, DesktopOrderMenuShowsTheRowsOfTheNewOrder) {
  const auto kind = MarketScannerKind::capitalization;
  test::SampleBackend backend({"--market", "open"});
  test::UiTester t({.width = 1280, .height = 860, .dark = false});
  ApiClientSettings settings;
  settings.baseUrl = backend.baseUrl();
  auto client = std::make_shared<VeltaroApiClient>(settings, signedOutTokenSource());
  t.mountPage(std::make_unique<MarketScannerPage>(kind),
              {veltaroApiClientProvider.overrideWithValue(client)});
  auto state = [&]() -> const MarketScannerState& {
    return t.container().read(marketScannerProvider(kind));
  };
  ASSERT_TRUE(
      t.pumpUntil([&] { return state().response.has_value() && !state().isScanning; }, 30000));
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("scan-results") != nullptr; }));
  const std::string biggest = state().response->results.front().symbol();
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText(biggest); }));
  // The first row's levels arrive for the inspector.
  ASSERT_TRUE(t.pumpUntil([&] { return state().detailFor(biggest) != nullptr; }, 30000));
  t.settle();
  // Another stock's levels arriving leave the order menu and the table shown alone.
  Gtk::Label* menu = t.findText("Biggest first");
  ASSERT_NE(menu, nullptr);
  Gtk::Widget* table = t.find("scan-results");
  const std::string other = state().response->results.at(1).symbol();
  t.container().notifier(marketScannerProvider(kind)).loadDetail(other);
  ASSERT_TRUE(t.pumpUntil([&] { return state().detailFor(other) != nullptr; }, 30000));
  t.settle();
  EXPECT_EQ(t.findText("Biggest first"), menu);
  EXPECT_EQ(t.find("scan-results"), table);
  // The pointer rests on the rows from here on, as it does after a pick from the menu that lies
  // over them: the rows of the new order still show at once, in a table of their own.
  setPointerProbe([](Gtk::Widget&) { return true; });
  struct ProbeEnd {
    ~ProbeEnd() { setPointerProbe(nullptr); }
  } probeEnd;
  ASSERT_TRUE(t.tap("Biggest first"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Smallest first"); }));
  ASSERT_TRUE(t.tap("Smallest first"));
  EXPECT_EQ(state().query.direction, "asc");
  t.advance(std::chrono::seconds(1));
  ASSERT_TRUE(t.pumpUntil(
      [&] {
        const auto& s = state();
        return !s.isScanning && s.response && !s.response->results.empty() &&
               s.response->results.front().symbol() != biggest;
      },
      30000))
      << "the rescan kept the earlier order";
  const std::string smallest = state().response->results.front().symbol();
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText(smallest); }));
  t.advance(std::chrono::seconds(3));
  t.settle();
  EXPECT_EQ(state().query.direction, "asc");
  EXPECT_EQ(state().response->results.front().symbol(), smallest);
  EXPECT_TRUE(t.hasText("Smallest first"));
  EXPECT_FALSE(t.hasText(biggest)) << "the rows of the earlier order are still shown";
}

// The capitalization scanner's "Company size" list: a check box per tier with its band as the
// tooltip; a click toggles the tier, and the last tier chosen stays.
TEST_F(MarketScannerPagesTest, DesktopTierListTogglesWithItsTooltips) {
  const auto kind = MarketScannerKind::capitalization;
  test::UiTester t({.width = 1280, .height = 860, .dark = false});
  mount(t, kind);
  ASSERT_TRUE(scanned(t, kind));
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("level-tier-mid") != nullptr; }));
  const std::vector<std::pair<std::string, std::string>> tips = {
      {"high", "Market cap 2,500 Cr or more"},
      {"mid", "Market cap 500 to 2,500 Cr"},
      {"low", "Market cap under 500 Cr"}};
  for (const auto& [tier, tip] : tips) {
    ASSERT_NE(t.find("level-tier-" + tier), nullptr) << tier;
    EXPECT_EQ(t.find("level-tier-" + tier)->get_tooltip_text(), tip);
  }
  EXPECT_TRUE(t.hasText("Large") && t.hasText("Medium") && t.hasText("Small"));
  const std::vector<std::string> before = state(t, kind).query.tiers;
  const bool wasOn = std::find(before.begin(), before.end(), "mid") != before.end();
  // The toggled box keeps its widget and eases from the old fill and border to the new (the
  // transition stretched, so a loaded machine's late frames still catch it under way): the first
  // style it takes with its new look paints colours nearer the old ones than the new.
  t.settle();
  Gtk::Widget* box = tierBox(t, "mid");
  ASSERT_NE(box, nullptr);
  const BoxColours old = boxColours(*box);
  const auto oldClasses = box->get_style_context()->list_classes();
  std::optional<BoxColours> first;
  auto restyled = box->signal_style_updated().connect([&] {
    if (!first && box->get_style_context()->list_classes() != oldClasses) first = boxColours(*box);
  });
  std::optional<test::SlowAnimations> slow(std::in_place, 20);
  ASSERT_TRUE(t.tap("level-tier-mid"));
  const auto& tiers = state(t, kind).query.tiers;
  EXPECT_NE(std::find(tiers.begin(), tiers.end(), "mid") != tiers.end(), wasOn);
  ASSERT_TRUE(t.pumpUntil([&] { return first.has_value(); }));
  Gtk::Widget* up = box;
  while (up != nullptr && up != t.find("level-tier-mid")) up = up->get_parent();
  EXPECT_NE(up, nullptr) << "the toggled row was built again";
  // It lands on the new colours: filled and bordered in the tier's tone when on, an empty box
  // when off.
  auto landed = [&] {
    const BoxColours now = boxColours(*box);
    return (wasOn ? now.fill.get_alpha() < 0.001 : now.fill.get_alpha() > 0.999) &&
           distance(now.border, old.border) > 0.1;
  };
  ASSERT_TRUE(t.pumpUntil(landed, 10000));
  const BoxColours shown = boxColours(*box);
  EXPECT_LT(distance(first->fill, old.fill) + distance(first->border, old.border),
            distance(first->fill, shown.fill) + distance(first->border, shown.border))
      << "first " << ::testing::PrintToString(*first) << ", old " << ::testing::PrintToString(old)
      << ", shown " << ::testing::PrintToString(shown);
  slow.reset();
  restyled.disconnect();
  t.advance(std::chrono::seconds(1));
  ASSERT_TRUE(scanned(t, kind));
  t.settle();
  t.screenshot("levels-capitalization-tiers-1280-light");
  // Every tier off but one: the last tier stays chosen.
  for (const char* tier : {"high", "mid", "low"}) {
    const auto& now = state(t, kind).query.tiers;
    if (now.size() > 1 && std::find(now.begin(), now.end(), tier) != now.end())
      t.tap("level-tier-" + std::string(tier));
  }
  ASSERT_EQ(state(t, kind).query.tiers.size(), 1u);
  const std::string last = state(t, kind).query.tiers.front();
  t.tap("level-tier-" + last);
  EXPECT_EQ(state(t, kind).query.tiers, std::vector<std::string>{last});
}

// A push of the market summary that leaves the market open builds nothing of the phone page (it
// once built its filters and results again on every push: with many results the builds outran
// the pushes and the window stopped drawing); the market closing builds them again.
TEST_F(MarketScannerPagesTest, PhonePushThatKeepsTheMarketOpenBuildsNothing) {
  const auto kind = MarketScannerKind::capitalization;
  test::UiTester t({.width = 900, .height = 1000, .dark = false});
  test::HandSummary* summary = nullptr;
  MarketSummary day;
  day.marketStatus = "open";
  day.asOf = "2:45 PM";
  mount(t, kind, {marketSummaryStreamProvider.overrideWith(test::hand(summary, day))});
  ASSERT_TRUE(scanned(t, kind));
  widen(t, kind);
  const std::string symbol = state(t, kind).response->results.front().symbol();
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText(symbol); }));
  t.settle();
  for (const char* time : {"2:46 PM", "2:47 PM"}) {
    test::PackCounter built;
    day.asOf = time;
    summary->show(day);
    t.settle();
    EXPECT_EQ(built.count(), 0) << time;
  }
  test::PackCounter built;
  day.marketStatus = "closed";
  summary->show(day);
  t.settle();
  EXPECT_GT(built.count(), 0);
}

// The pivot advanced sheet holds its picks until "Apply"; the support/resistance pills and the
// sheet's steppers write the query; "Reset" puts the discovery's defaults back and scans.
TEST_F(MarketScannerPagesTest, PhoneAdvancedSheetsApplyAndReset) {
  test::UiTester t({.width = 900, .height = 1000, .dark = false});
  mount(t, MarketScannerKind::pivot);
  const auto pivot = MarketScannerKind::pivot;
  ASSERT_TRUE(scanned(t, pivot));
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("level-advanced") != nullptr; }));
  EXPECT_TRUE(t.hasText("Standard \u00b7 1 month \u00b7 within 1%"));
  ASSERT_TRUE(t.tap("level-advanced"));
  ASSERT_TRUE(t.pumpUntil([&] {
    return t.hasText("Fine-tune how pivot levels are calculated. These apply on Apply.");
  }));
  int scans = 0;
  auto sub = t.container().listen(marketScannerProvider(pivot),
                                  [&, was = false](const MarketScannerState& st) mutable {
                                    if (st.isScanning && !was) ++scans;
                                    was = st.isScanning;
                                  });
  ASSERT_TRUE(t.tap("level-method-CAM"));
  ASSERT_TRUE(t.tap("level-proximity-2%"));
  t.advance(std::chrono::milliseconds(400));
  t.settle();
  EXPECT_EQ(state(t, pivot).query.method, "CAM");
  EXPECT_DOUBLE_EQ(state(t, pivot).query.proximity, 0.02);
  EXPECT_EQ(scans, 0);
  t.screenshot("levels-pivot-900-light-advanced");
  ASSERT_TRUE(t.tap("level-advanced-apply"));
  ASSERT_TRUE(t.pumpUntil([&] { return scans == 1 && !state(t, pivot).isScanning; }, 30000));
  EXPECT_FALSE(t.hasText("Fine-tune how pivot levels are calculated. These apply on Apply."));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Camarilla \u00b7 1 month \u00b7 within 2%"); }));
}

// On a narrow phone the Period segments are too small for their labels: each label is drawn
// smaller on its one line rather than cut.
TEST_F(MarketScannerPagesTest, PhonePeriodSegmentShrinksItsLabels) {
  test::UiTester t({.width = 360, .height = 800, .dark = false});
  const auto pivot = MarketScannerKind::pivot;
  mount(t, pivot);
  ASSERT_TRUE(scanned(t, pivot));
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("level-advanced") != nullptr; }));
  ASSERT_TRUE(t.tap("level-advanced"));
  const std::string month = periodLabel(state(t, pivot).query.timeframe);
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("level-period-" + month) != nullptr; }));
  t.settle();
  const auto labels = t.findAll([&](Gtk::Widget* w) {
    auto* fit = dynamic_cast<DeskFitText*>(w);
    return fit != nullptr && fit->text() == month;
  });
  ASSERT_EQ(labels.size(), 1u);
  auto* fit = dynamic_cast<DeskFitText*>(labels.front());
  EXPECT_GT(fit->lastScale(), 0.0);
  EXPECT_LT(fit->lastScale(), 1.0);
}

TEST_F(MarketScannerPagesTest, PhoneSupportResistancePillsAndSteppers) {
  test::UiTester t({.width = 900, .height = 1000, .dark = true});
  const auto sr = MarketScannerKind::supportResistance;
  mount(t, sr);
  ASSERT_TRUE(scanned(t, sr));
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("level-band-Wide") != nullptr; }));
  {  // A type pill shows its icon before its label.
    Gtk::Widget* pill = t.find("level-type-Support");
    auto inPill = [&](auto* kind) {
      return t.findAll([&](Gtk::Widget* w) {
        return dynamic_cast<decltype(kind)>(w) != nullptr && w->is_ancestor(*pill);
      });
    };
    const auto icons = inPill(static_cast<Gtk::Image*>(nullptr));
    const auto labels = inPill(static_cast<Gtk::Label*>(nullptr));
    ASSERT_EQ(icons.size(), 1u);
    ASSERT_EQ(labels.size(), 1u);
    EXPECT_LT(icons[0]->get_allocation().get_x(), labels[0]->get_allocation().get_x());
  }
  ASSERT_TRUE(t.tap("level-band-Wide"));
  ASSERT_TRUE(t.tap("level-type-Support"));
  EXPECT_EQ(state(t, sr).query.nearMaxPct, 8.0);
  EXPECT_EQ(state(t, sr).query.type, "support");
  t.advance(std::chrono::milliseconds(400));
  ASSERT_TRUE(scanned(t, sr));
  ASSERT_TRUE(t.tap("level-advanced"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("level-touches-plus") != nullptr; }));
  // "Times tested" starts at its minimum: minus is inert.
  ASSERT_TRUE(t.tap("level-touches-plus"));
  EXPECT_EQ(state(t, sr).query.minTouches, 3);
  t.settle();
  t.screenshot("levels-supportResistance-900-dark-advanced");
  ASSERT_TRUE(t.tap("level-advanced-reset"));
  EXPECT_EQ(state(t, sr).query.minTouches, 2);
  EXPECT_FALSE(state(t, sr).query.type);
  EXPECT_EQ(state(t, sr).query.nearMaxPct, 2.0);
  ASSERT_TRUE(scanned(t, sr));
  // A reset from elsewhere leaves nothing applied: the page starts the next scan itself.
  t.container().notifier(marketScannerProvider(sr)).resetFilters();
  EXPECT_FALSE(state(t, sr).response);
  ASSERT_TRUE(scanned(t, sr));
}

// A chip, a size tile or an order pill that changes its look fades over from the old look (180 ms
// for chips and tiles, 220 ms for the order labels) while the order thumb slides across.
TEST_F(MarketScannerPagesTest, PhoneControlsChangeTheirLookOverTime) {
  test::UiTester t({.width = 900, .height = 1000, .dark = false});
  const auto cap = MarketScannerKind::capitalization;
  mount(t, cap);
  ASSERT_TRUE(scanned(t, cap));
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("level-order-Smallest") != nullptr; }));
  t.settle();
  test::ManualAnimations frames(t);
  ASSERT_TRUE(t.tap("level-order-Smallest"));
  frames.advance(0);
  frames.advance(120);
  ASSERT_NE(test::lookOf(t, "level-order-Smallest"), nullptr);
  EXPECT_TRUE(test::lookOf(t, "level-order-Smallest")->animating());
  EXPECT_TRUE(test::lookOf(t, "level-order-Biggest")->animating());
  EXPECT_GE(ui::animationsInFlight(), 3);  // the two labels and the thumb
  t.screenshot("levels-capitalization-900-light-order-sliding");
  frames.advance(110);
  EXPECT_FALSE(test::lookOf(t, "level-order-Smallest")->animating());
  EXPECT_EQ(ui::animationsInFlight(), 0);
  EXPECT_EQ(state(t, cap).query.direction, "asc");
  t.screenshot("levels-capitalization-900-light-order-smallest");

  ASSERT_TRUE(t.tap("level-tier-mid"));
  frames.advance(0);
  frames.advance(100);
  ASSERT_NE(test::lookOf(t, "level-tier-mid"), nullptr);
  EXPECT_TRUE(test::lookOf(t, "level-tier-mid")->animating());
  frames.advance(90);
  EXPECT_FALSE(test::lookOf(t, "level-tier-mid")->animating());
  EXPECT_EQ(ui::animationsInFlight(), 0);
  // An unchanged control does not fade.
  ASSERT_NE(test::lookOf(t, "level-tier-high"), nullptr);
  EXPECT_FALSE(test::lookOf(t, "level-tier-high")->animating());
}

// A pivot level chip has one width for every key and takes its group's tone over 160 ms, a
// quicker change than the general chips' 180 ms; a second tap clears the level.
TEST_F(MarketScannerPagesTest, PhonePivotLevelChipsChangeTheirLookOverTheirOwnTime) {
  test::UiTester t({.width = 900, .height = 1000, .dark = false});
  const auto pivot = MarketScannerKind::pivot;
  mount(t, pivot);
  ASSERT_TRUE(scanned(t, pivot));
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("level-key-r1") != nullptr; }));
  t.settle();
  EXPECT_EQ(t.find("level-key-r1")->get_allocated_width(),
            t.find("level-key-pp")->get_allocated_width());
  test::ManualAnimations frames(t);
  ASSERT_TRUE(t.tap("level-key-r1"));
  frames.advance(0);
  frames.advance(150);
  ASSERT_NE(test::lookOf(t, "level-key-r1"), nullptr);
  EXPECT_TRUE(test::lookOf(t, "level-key-r1")->animating());
  frames.advance(20);
  EXPECT_FALSE(test::lookOf(t, "level-key-r1")->animating());
  EXPECT_EQ(state(t, pivot).query.pivotLevel, std::optional<std::string>("r1"));
  t.screenshot("levels-pivot-900-light-level-r1");
  ASSERT_TRUE(t.tap("level-key-r1"));
  EXPECT_TRUE(t.pumpUntil([&] { return !state(t, pivot).query.pivotLevel.has_value(); }));
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, MarketScannerPagesTest,
    ::testing::Values(MarketScannerKind::pivot, MarketScannerKind::capitalization,
                      MarketScannerKind::fibonacci, MarketScannerKind::supportResistance),
    [](const auto& info) { return std::string(marketScannerKindName(info.param)); });

class OpenMarket : public MarketSummaryStreamNotifier {
 public:
  std::optional<MarketSummary> build() override {
    MarketSummary s;
    s.marketStatus = "OPEN";
    return s;
  }
};

// Live pivot levels refresh every minute while the market is open, and turning live mode on
// starts one scan, not two.
// A page that shows only the results section, for a state the test gives.
class ResultsOnlyPage : public ui::Page {
 public:
  explicit ResultsOnlyPage(MarketScannerState state) : state_(std::move(state)) {}
  Gtk::Widget* buildPhone(ui::BuildContext& ctx) override {
    auto& notifier = ctx.container().notifier(marketScannerProvider(state_.kind));
    return levelResultsSection(
        state_, notifier, [](const MarketScannerRow&) {}, [this] { ++retries; });
  }
  int retries = 0;

 private:
  MarketScannerState state_;
};

// The section's own cards: a 20 px spinner while it loads or scans, an error whose "Try again"
// runs the retry, and an empty prompt whose icon stands on a disc.
TEST_F(MarketScannerPagesTest, PhoneLoadingErrorAndEmptyCardsAreTheSectionsOwn) {
  MarketScannerState loading;  // nothing applied yet
  MarketScannerState scanning;
  scanning.hasApplied = true;
  scanning.isScanning = true;
  MarketScannerState failed;
  failed.hasApplied = true;
  failed.scanError = "The server did not answer";
  MarketScannerState empty;
  empty.hasApplied = true;
  empty.query.pivotLevel = "s1";
  empty.response = MarketScannerResponse{};
  struct Case {
    MarketScannerState state;
    std::string text;
  };
  for (const Case& c : std::vector<Case>{{loading, "Loading pivots..."},
                                         {scanning, "Scanning the market..."},
                                         {failed, "Scan did not finish"},
                                         {empty, "No stocks around S1 right now"}}) {
    SCOPED_TRACE(c.text);
    test::UiTester t({.width = 900, .height = 800});
    auto page = std::make_unique<ResultsOnlyPage>(c.state);
    ResultsOnlyPage* raw = page.get();
    t.mountPage(std::move(page));
    t.pump();
    EXPECT_TRUE(t.hasText(c.text));
    std::vector<Gtk::Spinner*> spinners;
    std::vector<Gtk::Widget*> all{&t.window()};
    for (std::size_t i = 0; i < all.size(); ++i) {
      if (auto* sp = dynamic_cast<Gtk::Spinner*>(all[i]); sp != nullptr && sp->get_is_drawable())
        spinners.push_back(sp);
      if (auto* box = dynamic_cast<Gtk::Container*>(all[i])) {
        for (Gtk::Widget* child : box->get_children()) all.push_back(child);
      }
    }
    const bool loads = c.text.find("...") != std::string::npos;
    ASSERT_EQ(spinners.size(), loads ? 1u : 0u);
    if (loads) {
      EXPECT_EQ(spinners[0]->get_allocated_width(), scaledPx(20));
    }
    if (c.state.scanError) {
      ASSERT_TRUE(t.tap("Try again"));
      EXPECT_EQ(raw->retries, 1);
    }
    if (c.state.response) {
      EXPECT_TRUE(
          t.hasText("No stock is trading near its s1 level. Try another level, a wider band, or "
                    "\u201cAll\u201d."));
      ASSERT_NE(t.find("level-empty"), nullptr);
    }
  }
}

TEST(MarketScannerLiveTest, LivePivotRefreshesWhileTheMarketIsOpen) {
  test::SampleBackend backend({"--market", "open"});
  test::UiTester t({.width = 1280, .height = 860, .dark = false});
  ApiClientSettings settings;
  settings.baseUrl = backend.baseUrl();
  auto client = std::make_shared<VeltaroApiClient>(settings, signedOutTokenSource());
  auto page = std::make_unique<MarketScannerPage>(MarketScannerKind::pivot);
  MarketScannerPage* p = page.get();
  t.mountPage(
      std::move(page),
      {veltaroApiClientProvider.overrideWithValue(client),
       marketSummaryStreamProvider.overrideWith([] { return std::make_unique<OpenMarket>(); })});
  auto& n = t.container().notifier(marketScannerProvider(MarketScannerKind::pivot));
  const auto& s = [&]() -> const MarketScannerState& {
    return t.container().read(marketScannerProvider(MarketScannerKind::pivot));
  };
  ASSERT_TRUE(t.pumpUntil([&] { return s().response && !s().isScanning; }, 30000));
  int scans = 0;
  auto sub = t.container().listen(marketScannerProvider(MarketScannerKind::pivot),
                                  [&, was = false](const MarketScannerState& st) mutable {
                                    if (st.isScanning && !was) ++scans;
                                    was = st.isScanning;
                                  });
  n.setLive(true);
  ASSERT_TRUE(
      t.pumpUntil([&] { return s().response && s().response->live && !s().isScanning; }, 30000));
  ASSERT_NE(p->liveRefresh(), nullptr);
  ASSERT_TRUE(t.pumpUntil([&] { return p->liveRefresh()->liveTimerRunning(); }));
  EXPECT_EQ(scans, 1);
  t.advance(std::chrono::seconds(60));
  ASSERT_TRUE(t.pumpUntil([&] { return scans == 2 && !s().isScanning; }, 30000));
  // Back to the last session: the refresh stops.
  n.setTimeframe("1W");
  n.setLive(false);
  ASSERT_TRUE(t.pumpUntil([&] { return !p->liveRefresh()->liveTimerRunning(); }));
}

}  // namespace
}  // namespace veltaro
