// The volume scanner against the sample backend: the phone page (900 px) with its two tabs, a
// period scan, the advanced sheet's custom value, a stock's preview and the way to its page, and
// the spike alert saved and turned off; the desktop page (1280 px) with its table, the trend
// view, the inspector's history and the alert dialog; both themes.
#include "app/features/volume_scanner/pages/volume_scanner_page.h"
#include "app/core/models/json_values.h"
#include "app/features/volume_scanner/widgets/volume_phone.h"

#include <gtest/gtest.h>
#include <gtkmm/entry.h>
#include <gtkmm/scrolledwindow.h>

#include <cmath>
#include <cstdint>
#include <tuple>

#include "app/core/layout/screen_layout.h"
#include "app/core/network/veltaro_api_client.h"
#include "app/core/router/app_routes.h"
#include "app/core/router/router.h"
#include "app/core/theme/app_colors.h"
#include "app/core/ui/look_fade.h"
#include "app/core/widgets/app_snack_bar.h"
#include "app/desk_kit/kit/desk_kit_rules.h"
#include "app/features/volume_scanner/models/volume_views.h"
#include "app/features/volume_scanner/notifiers/volume_scanner_notifier.h"
#include "app/features/volume_scanner/notifiers/volume_spike_alert_notifier.h"
#include "tests/app/features/watchlist/scripted_server.h"
#include "tests/support/sample_backend.h"
#include "tests/support/test_paths.h"
#include "tests/support/ui/pointer_drag.h"
#include "tests/support/ui/ui_tester.h"

namespace veltaro {
namespace {

using namespace std::chrono_literals;

// The box that outlines the entry named `name`, and its outline as 0xRRGGBB.
Gtk::Widget* outlineOf(test::UiTester& t, const std::string& name) {
  Gtk::Widget* entry = t.find(name);
  for (Gtk::Widget* w = entry != nullptr ? entry->get_parent() : nullptr; w != nullptr;
       w = w->get_parent()) {
    if (g_object_get_data(G_OBJECT(w->gobj()), "vx-look") != nullptr) return w;
  }
  return nullptr;
}
std::uint32_t outlineColour(Gtk::Widget* box) {
  const Gdk::RGBA c = box->get_style_context()->get_border_color(Gtk::STATE_FLAG_NORMAL);
  auto channel = [](double v) { return static_cast<std::uint32_t>(std::lround(v * 255)); };
  return channel(c.get_red()) << 16 | channel(c.get_green()) << 8 | channel(c.get_blue());
}

class VolumeScannerPageTest : public ::testing::Test {
 protected:
  VolumeScannerPage* mount(test::UiTester& t, const std::string& uid) {
    auto client = std::make_shared<VeltaroApiClient>(
        ApiClientSettings{.baseUrl = backend_.baseUrl()},
        std::make_shared<test::FakeUserTokens>(uid, backend_.idTokenKey()));
    auto page = std::make_unique<VolumeScannerPage>();
    VolumeScannerPage* raw = page.get();
    t.mountPage(std::move(page), {veltaroApiClientProvider.overrideWithValue(client)});
    return raw;
  }
  const VolumeScannerState& state(test::UiTester& t) {
    return t.container().read(volumeScannerProvider);
  }
  bool todayLoaded(test::UiTester& t) {
    return t.pumpUntil(
        [&] { return state(t).hasLoadedToday && !state(t).isLoadingToday && state(t).discovery; },
        30000);
  }
  // Saves the alert from the open sheet, then opens it again and turns it off.
  void saveAndDelete(test::UiTester& t, const std::function<void()>& open,
                     const std::string& shot) {
    open();
    ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Turn on alerts"); }, 30000));
    EXPECT_TRUE(t.hasText("Whole market"));
    t.settle();
    t.screenshot(shot);
    ASSERT_TRUE(t.tap("alert-multiplier-3"));
    // The picked chip moves to its chosen look (over 180 ms, across the sheet's rebuild).
    auto look = [&t]() -> ui::LookFade* {
      Gtk::Widget* chip = t.find("alert-multiplier-3");
      auto all = t.findAll([chip](Gtk::Widget* w) {
        return chip != nullptr && dynamic_cast<ui::LookFade*>(w) != nullptr &&
               w->is_ancestor(*chip);
      });
      return all.empty() ? nullptr : dynamic_cast<ui::LookFade*>(all.front());
    };
    ASSERT_NE(look(), nullptr);
    EXPECT_TRUE(t.pumpUntil([&] { return look() != nullptr && look()->share() == 1.0; }, 3000));
    ASSERT_TRUE(t.tap("Turn on alerts"));
    ASSERT_TRUE(t.pumpUntil(
        [&] {
          return AppSnackBar::currentMessage() ==
                 "Alert saved. We will ping you on big volume jumps.";
        },
        30000));
    ASSERT_TRUE(t.pumpUntil([&] { return !t.hasText("Turn on alerts"); }));
    open();
    ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Save changes"); }, 30000));
    EXPECT_NE(t.find("alert-multiplier-3"), nullptr);
    ASSERT_TRUE(t.tap("alert-delete"));
    ASSERT_TRUE(
        t.pumpUntil([&] { return AppSnackBar::currentMessage() == "Alert turned off."; }, 30000));
  }

  test::SampleBackend backend_{{"--market", "closed"}};
};

TEST_F(VolumeScannerPageTest, PhoneTabsPreviewAdvancedAndAlert) {
  test::UiTester t({.width = 900, .height = 1000, .dark = false});
  VolumeScannerPage* page = mount(t, "volume-phone");
  ASSERT_TRUE(todayLoaded(t));
  EXPECT_TRUE(t.hasText("Spot unusual trading volume"));
  EXPECT_TRUE(t.hasText("At least 2× the 20-day average · any direction"));
  // The market is closed: no poll.
  EXPECT_FALSE(page->polling());
  ASSERT_TRUE(state(t).today);
  ASSERT_FALSE(state(t).today->results.empty()) << "the sample's defaults find spikes";
  const VolumeStockResult first = state(t).today->results.front();
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("volume-card-" + first.symbol) != nullptr; }));
  t.settle();
  t.screenshot("volume-900-light-live");
  // The card's volume bar follows the screen's scale.
  ASSERT_NE(t.find("volume-bar-" + first.symbol), nullptr);
  EXPECT_EQ(t.find("volume-bar-" + first.symbol)->get_allocated_height(), scaledPx(26));

  // A period scan from the segments.
  ASSERT_TRUE(t.tap("1W"));
  ASSERT_TRUE(t.pumpUntil([&] { return state(t).hasApplied && !state(t).isScanning; }, 30000));
  EXPECT_EQ(state(t).mode, VolumeViewMode::timeframe1W);
  EXPECT_EQ(state(t).query.timeframe, "1W");

  // The advanced sheet: a custom threshold that is no number is refused; 2.5 is applied.
  ASSERT_TRUE(t.tap("volume-more-options"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("HOW BIG A SPIKE"); }));
  // Closed, "Custom" is the last chip of its preset chips' line.
  {
    auto* line =
        dynamic_cast<Gtk::Container*>(t.find("volume-custom-threshold-chip")->get_parent());
    ASSERT_NE(line, nullptr);
    const auto chips = line->get_children();
    ASSERT_EQ(chips.size(), 4u) << "2×, 3×, 5× and Custom";
    EXPECT_EQ(chips.back(), t.find("volume-custom-threshold-chip"));
  }
  ASSERT_TRUE(t.tap("volume-custom-threshold-chip"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("volume-custom-threshold") != nullptr; }));
  // The line names the rule as it is typed, the text stays, and Apply waits until it is mended.
  const std::pair<std::string, std::string> refused[] = {
      {"nan", "Enter a number"}, {"-3", "Must be 1.5 to 20"}, {"1e1", "Enter a number"}};
  // The field is the app's outlined text field: "times" inside its outline, green while
  // focused, in the loss colour while its line says why the text is refused.
  Gtk::Widget* outline = outlineOf(t, "volume-custom-threshold");
  ASSERT_NE(outline, nullptr);
  ASSERT_TRUE(t.findText("times") != nullptr && t.findText("times")->is_ancestor(*outline));
  t.find("volume-custom-threshold")->grab_focus();
  t.pump();
  EXPECT_EQ(outlineColour(outline), kBrandGreen.rgb);
  for (const auto& [typed, line] : refused) {
    ASSERT_TRUE(t.enter("volume-custom-threshold", typed));
    ASSERT_TRUE(t.pumpUntil([&] { return t.hasText(line); })) << typed;
    EXPECT_EQ(dynamic_cast<Gtk::Entry*>(t.find("volume-custom-threshold"))->get_text(), typed);
    EXPECT_EQ(outlineColour(outline), AppColors::loss().rgb) << typed;
    EXPECT_FALSE(t.tap("Apply")) << typed;
  }
  // Emptied, the field waits without a line; Enter there says what it needs.
  ASSERT_TRUE(t.enter("volume-custom-threshold", ""));
  ASSERT_TRUE(t.pumpUntil([&] { return !t.hasText("Enter a number"); }));
  dynamic_cast<Gtk::Entry*>(t.find("volume-custom-threshold"))->activate();
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Enter a number"); }));
  EXPECT_EQ(outlineColour(outline), AppColors::loss().rgb);
  EXPECT_DOUBLE_EQ(state(t).query.threshold, 2.0);
  ASSERT_TRUE(t.enter("volume-custom-threshold", "2.5"));
  EXPECT_FALSE(t.hasText("Must be 1.5 to 20"));
  EXPECT_NE(outlineColour(outline), AppColors::loss().rgb);
  ASSERT_TRUE(t.tap("Apply"));
  ASSERT_TRUE(t.pumpUntil([&] { return state(t).query.threshold == 2.5; }));
  EXPECT_FALSE(state(t).activeQuickScan);
  t.settle();
  t.screenshot("volume-900-light-advanced");
  ASSERT_TRUE(t.tap("volume-advanced-reset"));
  ASSERT_TRUE(t.pumpUntil([&] { return state(t).query.threshold == 2.0; }));
  // The choices scroll on their own; "Show results" stays at the foot of the sheet.
  {
    auto* choices = dynamic_cast<Gtk::ScrolledWindow*>(
        t.findText("HOW BIG A SPIKE")->get_ancestor(GTK_TYPE_SCROLLED_WINDOW));
    ASSERT_NE(choices, nullptr);
    ASSERT_TRUE(choices->is_ancestor(*t.find("volume-advanced-sheet")));
    ASSERT_NE(t.findText("Show results"), nullptr);
    EXPECT_FALSE(t.findText("Show results")->is_ancestor(*choices));
  }
  ASSERT_TRUE(t.tap("Show results"));
  ASSERT_TRUE(t.pumpUntil([&] { return !t.hasText("HOW BIG A SPIKE"); }));

  // The trend tab.
  ASSERT_TRUE(t.tap("volume-tab-trend"));
  EXPECT_EQ(page->tab(), 1);
  ASSERT_TRUE(t.pumpUntil([&] { return state(t).trend && !state(t).isLoadingTrend; }, 30000));
  ASSERT_TRUE(
      t.pumpUntil([&] { return t.hasText("Spiked repeatedly") || t.hasText("No repeat spikes"); }));
  t.settle();
  t.screenshot("volume-900-light-trend");
  ASSERT_TRUE(t.tap("volume-tab-spiking"));
  ASSERT_TRUE(t.tap("Live"));
  ASSERT_TRUE(todayLoaded(t));

  // The preview fills in with the reading and history; its button opens the stock.
  const VolumeStockResult shown = state(t).today->results.front();
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("volume-card-" + shown.symbol) != nullptr; }));
  ASSERT_TRUE(t.tap("volume-card-" + shown.symbol));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Open " + shown.symbol + " details"); }));
  test::expectSheetOutline(t, true);
  ASSERT_TRUE(t.pumpUntil(
      [&] {
        return state(t).seriesBySymbol.count(shown.symbol) &&
               state(t).snapshotBySymbol.count(shown.symbol);
      },
      30000));
  EXPECT_TRUE(t.hasText("VOLUME HISTORY"));
  t.setDark(true);
  t.advance(600ms);
  t.settle();
  t.screenshot("volume-900-dark-preview");
  ASSERT_TRUE(t.tap("Open " + shown.symbol + " details"));
  EXPECT_TRUE(t.pumpUntil(
      [&] { return router().location() == StockDetailRoute{.symbol = shown.symbol}.location(); }));
}

// The phone's tab header rides under the hero, then stays at the top of the list, 62 high,
// while the cards scroll under it; its tabs still answer there.
TEST_F(VolumeScannerPageTest, PhoneTabHeaderStaysAtTheTopOnceScrolledThere) {
  // A tall window: the phone design's sizes are scaled up (the header is 62 scaled units).
  test::UiTester t({.width = 900, .height = 1000, .dark = false});
  VolumeScannerPage* page = mount(t, "volume-phone-pinned");
  ASSERT_TRUE(todayLoaded(t));
  ASSERT_TRUE(t.pumpUntil([&] {
    return !state(t).today->results.empty() &&
           t.find("volume-card-" + state(t).today->results.back().symbol) != nullptr;
  }));
  t.settle();
  Gtk::Widget* slot = t.find("pinned-header-slot");
  ASSERT_NE(slot, nullptr);
  auto* list = dynamic_cast<Gtk::ScrolledWindow*>(slot->get_ancestor(GTK_TYPE_SCROLLED_WINDOW));
  ASSERT_NE(list, nullptr);
  // The header: the part of the overlay holding the tab bar.
  auto header = [&] {
    Gtk::Widget* w = t.find("volume-tab-spiking");
    while (w != nullptr && w->get_parent() != nullptr &&
           w->get_parent()->get_name() != "pinned-header")
      w = w->get_parent();
    return w;
  };
  auto topInList = [&](Gtk::Widget* w) {
    int x = 0, y = 0;
    EXPECT_TRUE(w->translate_coordinates(*list, 0, 0, x, y));
    return y;
  };
  ASSERT_NE(header(), nullptr);
  ASSERT_GT(ScreenScale::factor(), 1.1);
  EXPECT_EQ(header()->get_allocated_height(), scaledPx(62));
  const int atRest = topInList(header());
  EXPECT_GT(atRest, 100) << "under the hero";
  EXPECT_EQ(atRest, topInList(slot));

  auto adjustment = list->get_vadjustment();
  ASSERT_GT(adjustment->get_upper() - adjustment->get_page_size(), atRest + 200)
      << "the list is long enough to scroll the header up";
  adjustment->set_value(atRest + 200);
  t.pump();
  EXPECT_LT(topInList(slot), 0);
  EXPECT_EQ(topInList(header()), 0);
  EXPECT_EQ(header()->get_allocated_height(), scaledPx(62));
  EXPECT_TRUE(t.find("volume-tab-trend")->get_mapped());
  t.screenshot("volume-900-light-pinned-header");

  // Scrolled back a little (the slot not at the top yet), the header sits in its place again.
  adjustment->set_value(atRest / 2.0);
  t.pump();
  EXPECT_EQ(topInList(header()), topInList(slot));
  EXPECT_GT(topInList(header()), 0);

  adjustment->set_value(atRest + 200);
  t.pump();
  ASSERT_TRUE(t.tap("volume-tab-trend"));
  EXPECT_EQ(page->tab(), 1);
}

// A custom field opened while the sheet is scrolled a little takes the keys where it is: the
// sheet keeps its scroll.
TEST_F(VolumeScannerPageTest, PhoneCustomFieldOpensWhereTheSheetIsScrolled) {
  test::UiTester t({.width = 900, .height = 600, .dark = false});
  mount(t, "volume-phone-custom-scroll");
  ASSERT_TRUE(todayLoaded(t));
  ASSERT_TRUE(t.tap("volume-more-options"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("volume-custom-period-chip") != nullptr; }));
  t.settle();
  Gtk::Widget* chip = t.find("volume-custom-period-chip");
  auto* sheet = dynamic_cast<Gtk::ScrolledWindow*>(chip->get_ancestor(GTK_TYPE_SCROLLED_WINDOW));
  ASSERT_NE(sheet, nullptr);
  auto adjustment = sheet->get_vadjustment();
  ASSERT_GT(adjustment->get_upper() - adjustment->get_page_size(), 40)
      << "the sheet is long enough to scroll";
  adjustment->set_value(40);
  t.settle();
  ASSERT_TRUE(t.tap("volume-custom-period-chip"));
  ASSERT_TRUE(t.pumpUntil([&] {
    Gtk::Widget* field = t.find("volume-custom-period");
    return field != nullptr && field->has_focus();
  }));
  t.settle();
  EXPECT_DOUBLE_EQ(adjustment->get_value(), 40);
  int x = 0, y = 0;
  ASSERT_TRUE(t.find("volume-custom-period")->translate_coordinates(*sheet, 0, 0, x, y));
  EXPECT_GE(y, 0);
  EXPECT_LE(y + t.find("volume-custom-period")->get_allocated_height(),
            sheet->get_allocated_height());
}

TEST_F(VolumeScannerPageTest, PhoneAlertSaveAndDelete) {
  test::UiTester t({.width = 900, .height = 1000, .dark = true});
  mount(t, "volume-phone-alert");
  ASSERT_TRUE(todayLoaded(t));
  saveAndDelete(
      t,
      [&] {
        ASSERT_TRUE(t.tap("volume-alerts"));
        // On the phone the settings scroll between the header and the footer, which stay.
        ASSERT_TRUE(t.pumpUntil([&] { return t.findText("HOW BIG A JUMP") != nullptr; }, 30000));
        auto* settings = dynamic_cast<Gtk::ScrolledWindow*>(
            t.findText("HOW BIG A JUMP")->get_ancestor(GTK_TYPE_SCROLLED_WINDOW));
        ASSERT_NE(settings, nullptr);
        ASSERT_TRUE(settings->is_ancestor(*t.find("volume-alert-sheet")));
        EXPECT_FALSE(t.findText("Volume spike alerts")->is_ancestor(*settings));
        EXPECT_FALSE(t.find("alert-footer")->is_ancestor(*settings));
      },
      "volume-900-dark-alert");
}

// Emptying a custom value changes nothing: the size and period typed stay in force, and once
// the person leaves the emptied field it shows them again (no chip is lit for them), with
// nothing sent.
TEST_F(VolumeScannerPageTest, DesktopAnEmptiedCustomValueShowsTheOneInForceOnceLeft) {
  test::UiTester t({.width = 1280, .height = 860, .dark = false});
  mount(t, "volume-desk-empty");
  ASSERT_TRUE(todayLoaded(t));
  auto entry = [&t](const char* name) { return dynamic_cast<Gtk::Entry*>(t.find(name)); };
  ASSERT_TRUE(t.pumpUntil([&] { return entry("volume-custom-period-0") != nullptr; }));
  ASSERT_TRUE(t.enter("volume-custom-threshold-0", "12.5"));
  t.advance(700ms);
  ASSERT_TRUE(t.pumpUntil([&] { return state(t).query.threshold == 12.5; }));
  ASSERT_TRUE(todayLoaded(t));
  ASSERT_TRUE(t.enter("volume-custom-period-0", "12"));
  t.advance(700ms);
  ASSERT_TRUE(t.pumpUntil([&] { return state(t).query.period == 12; }));
  ASSERT_TRUE(todayLoaded(t));
  for (const auto& [field, other, shown] :
       {std::tuple{"volume-custom-threshold-0", "volume-custom-period-0", "12.5"},
        std::tuple{"volume-custom-period-0", "volume-custom-threshold-0", "12"}}) {
    ASSERT_TRUE(t.enter(field, ""));
    t.advance(700ms);
    t.settle();
    ASSERT_NE(entry(field), nullptr);
    EXPECT_EQ(entry(field)->get_text(), "") << field << ": as typed while it has the focus";
    entry(other)->grab_focus();
    ASSERT_TRUE(t.pumpUntil([&] { return entry(field)->get_text() == shown; })) << field;
    t.advance(700ms);
    t.settle();
    EXPECT_EQ(entry(field)->get_text(), shown) << field;
    EXPECT_EQ(state(t).query.threshold, 12.5);
    EXPECT_EQ(state(t).query.period, 12);
    EXPECT_FALSE(state(t).isLoadingToday) << field << ": nothing is sent";
  }
}

TEST_F(VolumeScannerPageTest, DesktopTableTrendInspectorAndAlert) {
  test::UiTester t({.width = 1280, .height = 860, .dark = true});
  VolumeScannerPage* page = mount(t, "volume-desk");
  ASSERT_TRUE(todayLoaded(t));
  const std::size_t rows = state(t).today->results.size();
  ASSERT_GT(rows, 0u);
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText(volumeSpikeTitle(rows, true)); }));
  EXPECT_TRUE(t.hasText("Vs normal"));
  EXPECT_TRUE(t.hasText("2× · 20-day avg"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("volume-desk-history") != nullptr; }, 30000));
  t.settle();
  t.screenshot("volume-1280-dark-spiking");

  // The custom spike size: a sign stays as typed and names the bounds, changing nothing; a size
  // past the most allowed is taken at it, and the field says so.
  ASSERT_TRUE(state(t).discovery.has_value());
  const VolumeBounds bounds = state(t).discovery->bounds;
  const double before = state(t).query.threshold;
  auto* custom = dynamic_cast<Gtk::Entry*>(t.find("volume-custom-threshold-0"));
  ASSERT_NE(custom, nullptr);
  ASSERT_TRUE(t.enter("volume-custom-threshold-0", "-3"));
  t.advance(700ms);
  t.pump();
  EXPECT_EQ(custom->get_text(), "-3");
  EXPECT_TRUE(t.hasText(deskNumberRuleText(
      {.decimal = true, .min = bounds.thresholdMin, .max = bounds.thresholdMax})));
  EXPECT_EQ(state(t).query.threshold, before);
  ASSERT_TRUE(t.enter("volume-custom-threshold-0", "500"));
  t.advance(700ms);
  ASSERT_TRUE(t.pumpUntil([&] { return state(t).query.threshold == bounds.thresholdMax; }));
  custom = dynamic_cast<Gtk::Entry*>(t.find("volume-custom-threshold-0"));
  ASSERT_NE(custom, nullptr);
  EXPECT_EQ(custom->get_text(), "500");
  EXPECT_TRUE(
      t.hasText("Taken as " + deskNumberText(bounds.thresholdMax, false) + ", the most allowed"));
  ASSERT_TRUE(todayLoaded(t));

  ASSERT_TRUE(t.tap("Trend"));
  EXPECT_EQ(page->tab(), 1);
  ASSERT_TRUE(t.pumpUntil([&] { return state(t).trend && !state(t).isLoadingTrend; }, 30000));
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("volume-desk-trend") != nullptr; }));
  EXPECT_FALSE(t.hasText("Window"));
  t.setDark(false);
  t.advance(600ms);
  t.settle();
  t.screenshot("volume-1280-light-trend");

  saveAndDelete(
      t, [&] { ASSERT_TRUE(t.tap("Spike alerts")); }, "volume-1280-light-alert");

  // The desktop shows the settings in a dialog at most 540 wide with its close button in the
  // header (no empty band above or below them); on a short window the settings scroll between
  // the header and the footer, which stay in view.
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("volume-alert-sheet") == nullptr; }));
  t.resize(1280, 640);
  t.settle();
  ASSERT_TRUE(t.tap("Spike alerts"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("volume-desk-alert-dialog") != nullptr; }));
  t.settle();
  EXPECT_LE(t.find("volume-desk-alert-dialog")->get_allocated_width(), 540);
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Turn on alerts"); }, 30000));
  t.settle();
  {
    Gtk::Widget* sheet = t.find("volume-alert-sheet");
    int x = 0, closeTop = 0;
    ASSERT_TRUE(t.find("volume-alert-close")->translate_coordinates(*sheet, 0, 0, x, closeTop));
    EXPECT_GE(closeTop, 0);
    EXPECT_LT(closeTop, 24);
    Gtk::Widget* surface = t.host()->overlay().topModal().surface();
    int top = 0;
    ASSERT_TRUE(surface->translate_coordinates(t.window(), 0, 0, x, top));
    EXPECT_GE(top, 0);
    EXPECT_LE(top + surface->get_allocated_height(), 640);
    int closeY = 0, footerY = 0;
    ASSERT_TRUE(t.find("volume-alert-close")->translate_coordinates(t.window(), 0, 0, x, closeY));
    ASSERT_TRUE(t.find("alert-footer")->translate_coordinates(t.window(), 0, 0, x, footerY));
    EXPECT_GE(closeY, top);
    EXPECT_LE(footerY + t.find("alert-footer")->get_allocated_height(),
              top + surface->get_allocated_height());
  }
  t.screenshot("volume-1280x640-light-alert-dialog");
  // The sheet is laid out at its final height from the first: a chip's tap moves nothing.
  Gtk::Widget* footer = t.find("alert-footer");
  ASSERT_NE(footer, nullptr);
  const int sheetHeight = t.find("volume-alert-sheet")->get_allocated_height();
  int x = 0, footerTop = 0;
  footer->translate_coordinates(*t.find("volume-alert-sheet"), 0, 0, x, footerTop);
  ASSERT_TRUE(t.tap("alert-multiplier-3"));
  t.settle();
  EXPECT_EQ(t.find("volume-alert-sheet")->get_allocated_height(), sheetHeight);
  int footerTopAfter = 0;
  t.find("alert-footer")
      ->translate_coordinates(*t.find("volume-alert-sheet"), 0, 0, x, footerTopAfter);
  EXPECT_EQ(footerTopAfter, footerTop);
  ASSERT_TRUE(t.tap("volume-alert-close"));
  EXPECT_TRUE(t.pumpUntil([&] { return t.find("volume-desk-alert-dialog") == nullptr; }));
}

// On a phone the trend grid's stock column grows with the screen, the same in the header and
// in every row, so the day columns stay under their dates.
TEST(VolumeTrendTabTest, StockColumnScalesWithTheScreen) {
  test::UiTester t({.width = 900, .height = 1000, .dark = false});
  const double factor = ScreenScale::factor();
  ScreenScale::set(1.25);
  VolumeScannerState state;
  const Day day = *parseIsoDay("2025-03-05");
  state.trend = VolumeTrendResponse{
      .days = {day, day + std::chrono::days(1)},
      .results = {VolumeTrendRow{.symbol = "NABIL",
                                 .companyName = "Nabil Bank Limited with a long name",
                                 .daysSeen = 2,
                                 .cells = {{.date = day, .ratio = 2.4, .direction = "bullish"},
                                           {.date = day + std::chrono::days(1)}}}}};
  Gtk::Widget* tab = volumeTrendTab(state, {});
  ScreenScale::set(factor);
  t.mount(tab);
  Gtk::Widget* header = t.findShown("STOCK");
  Gtk::Widget* symbol = t.findShown("NABIL");
  ASSERT_NE(header, nullptr);
  ASSERT_NE(symbol, nullptr);
  auto columnWidth = [](Gtk::Widget* w) {
    int width = -1, height = -1;
    for (; w != nullptr; w = w->get_parent()) {
      w->get_size_request(width, height);
      if (width > 0) return width;
    }
    return -1;
  };
  EXPECT_EQ(columnWidth(header), 120);
  EXPECT_EQ(columnWidth(symbol), 120);
}

}  // namespace
}  // namespace veltaro
