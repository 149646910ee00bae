// The fundamental scanner against the sample backend. The phone page (900 px) runs a quick scan,
// tunes it in "More options" and the range sheet (typed bounds, a preset range; nothing scans
// before "Show results"), opens a company's preview and hands over to its detail page, and
// brings the results into sight after "Clear filters" on a short window. The desktop page
// (1280 px) fills its table and inspector, rescans on the direction, a typed range, a typical
// range and a quick scan, and filters the rows by its search; both themes.
#include "app/features/fundamental_scanner/pages/fundamental_scanner_page.h"

#include <gtest/gtest.h>
#include <gtkmm/entry.h>
#include <gtkmm/scrolledwindow.h>
#include <gtkmm/window.h>

#include "app/core/network/id_token_source.h"
#include "app/core/network/veltaro_api_client.h"
#include "app/core/router/app_routes.h"
#include "app/core/router/router.h"
#include "app/core/ui/assets.h"
#include "app/desk_kit/kit/desk_scan_rules.h"
#include "app/features/fundamental_scanner/models/fundamental_views.h"
#include "app/features/fundamental_scanner/notifiers/fundamental_scanner_notifier.h"
#include "tests/support/sample_backend.h"
#include "tests/support/ui/ui_tester.h"

namespace veltaro {
namespace {

using namespace fundamental;

class FundamentalScannerPageTest : public ::testing::Test {
 protected:
  void mount(test::UiTester& t) {
    ApiClientSettings settings;
    settings.baseUrl = backend_.baseUrl();
    auto client = std::make_shared<VeltaroApiClient>(settings, signedOutTokenSource());
    t.mountPage(std::make_unique<FundamentalScannerPage>(),
                {veltaroApiClientProvider.overrideWithValue(client)});
  }
  const FundamentalScannerState& state(test::UiTester& t) {
    return t.container().read(fundamentalScannerProvider);
  }
  bool scanned(test::UiTester& t) {
    return t.pumpUntil(
        [&] { return state(t).response && !state(t).isScanning && !state(t).isLoadingDiscovery; },
        30000);
  }
  // The page's own list: the tallest scrolled window shown.
  Gtk::ScrolledWindow* pageList(test::UiTester& t) {
    Gtk::ScrolledWindow* best = nullptr;
    for (Gtk::Widget* w : t.findAll(
             [](Gtk::Widget* w) { return dynamic_cast<Gtk::ScrolledWindow*>(w) != nullptr; })) {
      auto* s = static_cast<Gtk::ScrolledWindow*>(w);
      if (best == nullptr || s->get_allocated_height() > best->get_allocated_height()) best = s;
    }
    return best;
  }

  test::SampleBackend backend_{{"--market", "closed"}};
};

TEST_F(FundamentalScannerPageTest, PhoneQuickScanRangeSheetAndPreview) {
  test::UiTester t({.width = 900, .height = 1000, .dark = false});
  mount(t);
  // The first scan follows the first load of the choices, by market cap.
  ASSERT_TRUE(scanned(t));
  EXPECT_TRUE(t.hasText("Rank companies by the numbers"));
  EXPECT_TRUE(t.hasText("All sectors"));
  EXPECT_TRUE(t.hasText("Market Cap · highest first"));
  EXPECT_TRUE(t.pumpUntil(
      [&] { return t.hasText(std::to_string(state(t).response->meta.total) + " matching"); }));
  EXPECT_TRUE(t.hasText("MCap ↓"));
  // Every quick scan's chip draws an icon of the app's set, not the missing-icon box.
  for (const ScannerPreset& p : scannerPresets()) EXPECT_TRUE(ui::hasIcon(p.icon)) << p.key;

  ASSERT_TRUE(t.tap("Cheap banks"));
  ASSERT_TRUE(scanned(t));
  EXPECT_EQ(state(t).query.sector, "banking");
  ASSERT_FALSE(state(t).response->results.empty());
  for (const FundamentalStock& s : state(t).response->results) {
    EXPECT_EQ(s.sector, "Commercial Banks");
    EXPECT_GE(*s.pe, 10);
    EXPECT_LE(*s.pe, 20);
  }
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("PE Ratio · lowest first · 1 filter"); }));
  // The tag stands beside the title, a gap after it.
  Gtk::Widget* tag = t.findShown("FILTERED");
  Gtk::Widget* title = t.findShown("More options");
  ASSERT_TRUE(tag != nullptr && title != nullptr);
  int tagX = 0, tagY = 0, titleX = 0, titleY = 0;
  ASSERT_TRUE(tag->translate_coordinates(t.window(), 0, 0, tagX, tagY));
  ASSERT_TRUE(title->translate_coordinates(t.window(), 0, 0, titleX, titleY));
  EXPECT_GE(tagX, titleX + title->get_allocated_width() + 6);
  EXPECT_LT(std::abs(tagY + tag->get_allocated_height() / 2 -
                     (titleY + title->get_allocated_height() / 2)),
            4);
  EXPECT_TRUE(t.hasText("Clear filters"));
  t.settle();
  t.screenshot("fundamental-900-light-cheap-banks");

  // "More options": the range sheet opens on the first ranged metric with its bounds; a preset
  // fills the fields and "Save range" stores it, without a scan.
  const std::size_t rowsBefore = state(t).response->results.size();
  ASSERT_TRUE(t.tap("fundamental-more-options"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("SHOW ON CARDS"); }));
  EXPECT_TRUE(t.hasText("PE 10-20"));
  ASSERT_TRUE(t.tap("Add range filter"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Range filters"); }));
  EXPECT_TRUE(t.hasText("Unit: value"));
  ASSERT_TRUE(t.tap("15-25"));
  ASSERT_TRUE(t.tap("fundamental-range-save"));
  ASSERT_TRUE(t.pumpUntil([&] { return !t.hasText("Range filters"); }));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("PE 15-25"); }));
  EXPECT_FALSE(state(t).isScanning);
  EXPECT_EQ(state(t).response->results.size(), rowsBefore);

  // Typed bounds: a text that is no number stays as typed, is named under its field and keeps
  // "Save range" from saving; mended, a minimum above the maximum is swapped on save.
  ASSERT_TRUE(t.tap("Add range filter"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Range filters"); }));
  for (const std::string typed : {"2x0", "12.3.4", "1e99"}) {
    ASSERT_TRUE(t.enter("fundamental-range-min", typed));
    t.pump();
    EXPECT_EQ(dynamic_cast<Gtk::Entry*>(t.find("fundamental-range-min"))->get_text(), typed);
    EXPECT_TRUE(t.hasText("Enter a number")) << typed;
    EXPECT_FALSE(t.tap("fundamental-range-save")) << typed;
  }
  EXPECT_TRUE(t.hasText("Range filters"));
  ASSERT_TRUE(t.enter("fundamental-range-min", "20"));
  ASSERT_TRUE(t.enter("fundamental-range-max", "12"));
  t.settle();
  EXPECT_FALSE(t.hasText("Enter a number"));
  t.screenshot("fundamental-900-light-range-sheet");
  ASSERT_TRUE(t.tap("fundamental-range-save"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("PE 12-20"); }));
  t.settle();
  t.screenshot("fundamental-900-light-options");
  ASSERT_TRUE(t.tap("Show results"));
  ASSERT_TRUE(t.pumpUntil([&] { return !t.hasText("SHOW ON CARDS"); }));
  ASSERT_TRUE(scanned(t));
  for (const FundamentalStock& s : state(t).response->results) {
    EXPECT_GE(*s.pe, 12);
    EXPECT_LE(*s.pe, 20);
  }

  // A card opens the preview; the company's own snapshot replaces the row when it arrives.
  ASSERT_FALSE(state(t).response->results.empty());
  const FundamentalStock row = state(t).response->results.front();
  ASSERT_TRUE(t.tap("fundamental-card-" + row.symbol));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Open " + row.symbol + " details"); }));
  ASSERT_TRUE(t.pumpUntil([&] { return state(t).symbolSnapshots.count(row.symbol) > 0; }, 30000));
  EXPECT_FALSE(state(t).loadingSymbol.has_value());
  const FundamentalStock& snap = state(t).symbolSnapshots.at(row.symbol);
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText(readingText(snap)); }));
  EXPECT_EQ(t.find("running-bar"), nullptr);  // the loading bar goes with the snapshot's arrival
  EXPECT_TRUE(t.hasText(filingLabel(snap)));
  EXPECT_TRUE(t.hasText("Floated Shares"));
  t.settle();
  t.screenshot("fundamental-900-light-preview");
  t.setDark(true);
  t.advance(std::chrono::milliseconds(600));
  t.settle();
  t.screenshot("fundamental-900-dark-preview");
  ASSERT_TRUE(t.tap("Open " + row.symbol + " details"));
  ASSERT_TRUE(t.pumpUntil(
      [&] { return router().location().rfind(std::string(StockDetailRoute::kPath), 0) == 0; }));
  EXPECT_NE(router().location().find(row.symbol), std::string::npos);
}

TEST_F(FundamentalScannerPageTest, PhoneSearchAndClearFiltersBringTheResultsIntoSight) {
  test::UiTester t({.width = 900, .height = 420, .dark = true});
  mount(t);
  ASSERT_TRUE(scanned(t));
  ASSERT_TRUE(t.tap("Cheap banks"));
  ASSERT_TRUE(scanned(t));
  Gtk::ScrolledWindow* list = pageList(t);
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->get_vadjustment()->get_value(), 0);

  // "Clear filters" starts over: the section comes back below the fold, so the list scrolls.
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("fundamental-clear-filters") != nullptr; }));
  ASSERT_TRUE(t.tap("fundamental-clear-filters"));
  ASSERT_TRUE(scanned(t));
  EXPECT_FALSE(state(t).query.hasFilters());
  ASSERT_TRUE(t.pumpUntil([&] { return list->get_vadjustment()->get_value() > 0; }));
  t.settle();
  t.screenshot("fundamental-900-dark-scrolled");

  // The search filters the loaded cards without a scan; a miss says so.
  ASSERT_TRUE(t.enter("fundamental-search", "zzzz"));
  EXPECT_FALSE(state(t).isScanning);
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText(noMatchTitle("zzzz")); }));
  EXPECT_TRUE(t.hasText("0 of " + std::to_string(state(t).response->results.size()) + " shown"));
  // The clear button (like the search icon) sits inside the field's outline: the nearest box
  // holding both it and the text is the field, not the results column.
  Gtk::Widget* entry = t.find("fundamental-search");
  Gtk::Widget* clear = t.find("fundamental-search-clear");
  ASSERT_NE(entry, nullptr);
  ASSERT_NE(clear, nullptr);
  Gtk::Widget* outline = clear->get_parent();
  while (outline != nullptr && !entry->is_ancestor(*outline)) outline = outline->get_parent();
  ASSERT_NE(outline, nullptr);
  EXPECT_LT(outline->get_allocated_height(), 2 * entry->get_allocated_height() + 24);
  ASSERT_TRUE(t.tap("fundamental-search-clear"));
  ASSERT_TRUE(t.pumpUntil([&] { return !t.hasText(noMatchTitle("zzzz")); }));
  EXPECT_EQ(state(t).searchQuery, "");
}

TEST_F(FundamentalScannerPageTest, DesktopFiltersRangeEditorAndInspector) {
  test::UiTester t({.width = 1280, .height = 1200, .dark = true});
  mount(t);
  ASSERT_TRUE(scanned(t));
  const FundamentalScannerState first = state(t);
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText(deskCountLabel(first, 0)); }));
  EXPECT_TRUE(t.hasText("Rank by"));
  EXPECT_TRUE(t.hasText("Quick scans"));
  EXPECT_TRUE(t.hasText("Ranges"));
  // The header's search box keeps its own width.
  ASSERT_NE(t.find("fund-search"), nullptr);
  EXPECT_LE(t.find("fund-search")->get_allocated_width(), 176);
  if (auto note = deskFooterNote(first)) {
    EXPECT_TRUE(t.hasText(*note));
  }
  // The first row is selected by itself and its company's snapshot loads.
  const std::string top = first.response->results.front().symbol;
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("scan-inspector-" + top) != nullptr; }, 30000));
  ASSERT_TRUE(t.pumpUntil([&] { return state(t).symbolSnapshots.count(top) > 0; }, 30000));
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("running-bar") == nullptr; }));
  EXPECT_TRUE(t.hasText("#1 of " + std::to_string(first.response->meta.total) + " by Market cap"));
  t.settle();
  t.screenshot("fundamental-1280-dark-table");

  // The direction rescans at once.
  ASSERT_TRUE(t.tap("Lowest first"));
  ASSERT_TRUE(scanned(t));
  EXPECT_EQ(state(t).query.direction, "asc");
  const auto& asc = state(t).response->results;
  ASSERT_GE(asc.size(), 2u);
  EXPECT_LE(*asc[0].mcap, *asc[1].mcap);

  // A typed minimum on the book value is sent after its pause, then a typical range replaces it.
  ASSERT_TRUE(t.tap("BV"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("fund-range-bvps-0") != nullptr; }));
  ASSERT_TRUE(t.enter("fund-range-bvps-0", "100"));
  EXPECT_TRUE(state(t).query.ranges.empty());
  t.advance(std::chrono::milliseconds(700));
  ASSERT_TRUE(scanned(t));
  ASSERT_EQ(state(t).query.ranges.size(), 1u);
  EXPECT_EQ(state(t).query.ranges[0].second, (FundamentalRange{100.0, std::nullopt}));
  for (const FundamentalStock& s : state(t).response->results) EXPECT_GE(*s.bvps, 100);
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("BV 100+"); }));
  ASSERT_TRUE(t.tap("200 to 500"));
  ASSERT_TRUE(scanned(t));
  EXPECT_EQ(state(t).query.ranges[0].second, (FundamentalRange{200.0, 500.0}));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("BV 200 to 500"); }));
  // A minimum above the maximum stays as typed and says what it may be; nothing is sent, swapped
  // or dropped until it is mended, here by a larger maximum.
  ASSERT_TRUE(t.enter("fund-range-bvps-0", "600"));
  t.advance(std::chrono::milliseconds(700));
  t.pump();
  EXPECT_EQ(dynamic_cast<Gtk::Entry*>(t.find("fund-range-bvps-0"))->get_text(), "600");
  EXPECT_EQ(dynamic_cast<Gtk::Entry*>(t.find("fund-range-bvps-1"))->get_text(), "500");
  EXPECT_TRUE(t.hasText("Enter a number between 0 and 500"));
  EXPECT_EQ(state(t).query.ranges[0].second, (FundamentalRange{200.0, 500.0}));
  ASSERT_TRUE(t.enter("fund-range-bvps-1", "700"));
  t.advance(std::chrono::milliseconds(700));
  ASSERT_TRUE(t.pumpUntil([&] {
    return state(t).query.ranges[0].second == FundamentalRange{200.0, 700.0};
  }));
  t.advance(std::chrono::milliseconds(700));
  ASSERT_TRUE(t.pumpUntil([&] {
    return state(t).query.ranges[0].second == FundamentalRange{600.0, 700.0};
  }));
  ASSERT_TRUE(scanned(t));
  EXPECT_FALSE(t.hasText("Enter a number between 0 and 500"));
  ASSERT_TRUE(t.tap("200 to 500"));
  ASSERT_TRUE(scanned(t));
  t.settle();
  t.screenshot("fundamental-1280-dark-range-editor");
  ASSERT_TRUE(t.tap("fund-range-clear"));
  ASSERT_TRUE(scanned(t));
  EXPECT_TRUE(state(t).query.ranges.empty());

  // A quick scan, then the search narrows the rows without a scan.
  ASSERT_TRUE(t.tap(deskSentenceCase("Low PB hydro")));
  ASSERT_TRUE(scanned(t));
  EXPECT_EQ(state(t).query.sector, "hydro_power");
  ASSERT_FALSE(state(t).response->results.empty());
  const std::string hydro = state(t).response->results.front().symbol;
  ASSERT_TRUE(t.enter("fund-search", hydro));
  EXPECT_FALSE(state(t).isScanning);
  const std::size_t shown = state(t).visibleResults().size();
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText(deskCountLabel(state(t), shown)); }));
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("scan-inspector-" + hydro) != nullptr; }, 30000));
  t.setDark(false);
  t.advance(std::chrono::milliseconds(600));
  t.settle();
  t.screenshot("fundamental-1280-light-search");
}

// The range a typed minimum makes shows as a pill without moving the fields: the field being
// typed in stays where the pointer left it, with its text and the focus.
TEST_F(FundamentalScannerPageTest, DesktopRangeFieldsStayPutAsTheirPillAppears) {
  test::UiTester t({.width = 1280, .height = 1200, .dark = false});
  mount(t);
  ASSERT_TRUE(scanned(t));
  ASSERT_TRUE(t.tap("BV"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("fund-range-bvps-0") != nullptr; }));
  t.settle();
  auto top = [&](const char* name) {
    int x = 0, y = -1;
    Gtk::Widget* w = t.find(name);
    if (w != nullptr) w->translate_coordinates(t.window(), 0, 0, x, y);
    return y;
  };
  const int minAt = top("fund-range-bvps-0");
  const int maxAt = top("fund-range-bvps-1");
  ASSERT_TRUE(t.enter("fund-range-bvps-0", "100"));
  t.advance(std::chrono::milliseconds(700));
  ASSERT_TRUE(scanned(t));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("BV 100+"); }));
  t.settle();
  EXPECT_EQ(top("fund-range-bvps-0"), minAt);
  EXPECT_EQ(top("fund-range-bvps-1"), maxAt);
  auto* min = dynamic_cast<Gtk::Entry*>(t.find("fund-range-bvps-0"));
  ASSERT_NE(min, nullptr);
  EXPECT_TRUE(min->has_focus());
  EXPECT_EQ(min->get_text(), "100");
}

}  // namespace
}  // namespace veltaro
