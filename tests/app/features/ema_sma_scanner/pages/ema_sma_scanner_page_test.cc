// The crossover scanner against the sample backend: the phone page (900 px) with the default
// quick scan's matches, the custom setup sheet and a match's preview with its price path; the
// desktop page (1280 px) with the rail, the table and the reading panel, where a custom change
// scans at once; both themes.
#include "app/features/ema_sma_scanner/pages/ema_sma_scanner_page.h"

#include <gtest/gtest.h>
#include <gtkmm/entry.h>
#include <gtkmm/scrolledwindow.h>
#include <gtkmm/window.h>

#include "app/core/network/id_token_source.h"
#include "app/core/network/veltaro_api_client.h"
#include "app/core/router/app_routes.h"
#include "app/core/router/router.h"
#include "app/core/theme/app_colors.h"
#include "app/core/ui/animated_size.h"
#include "app/core/widgets/app_snack_bar.h"
#include "app/features/ema_sma_scanner/notifiers/ema_sma_scanner_notifier.h"
#include "tests/support/sample_backend.h"
#include "tests/support/test_paths.h"
#include "tests/support/ui/drawn_colour.h"
#include "tests/support/ui/ui_tester.h"

namespace veltaro {
namespace {

using namespace ema_sma_scanner;

class CrossPageTest : public ::testing::Test {
 protected:
  void mount(test::UiTester& t) {
    ApiClientSettings settings;
    settings.baseUrl = backend_.baseUrl();
    auto client = std::make_shared<VeltaroApiClient>(settings, signedOutTokenSource());
    t.mountPage(std::make_unique<EmaSmaScannerPage>(),
                {veltaroApiClientProvider.overrideWithValue(client)});
  }
  const EmaScannerState& state(test::UiTester& t) { return t.container().read(emaScannerProvider); }
  bool scanned(test::UiTester& t) {
    return t.pumpUntil([&] { return state(t).response && !state(t).isScanning; }, 30000);
  }

  test::SampleBackend backend_{{"--market", "closed"}};
};

TEST_F(CrossPageTest, PhoneQuickScanCustomSetupAndPreview) {
  test::UiTester t({.width = 900, .height = 1200, .dark = false});
  mount(t);
  ASSERT_TRUE(scanned(t));  // the default quick scan runs on its own
  const std::size_t n = state(t).response->results.size();
  ASSERT_GT(n, 0u);
  EXPECT_TRUE(t.pumpUntil([&] { return t.hasText(std::to_string(n) + " Matching Stocks"); }));
  EXPECT_TRUE(t.hasText("Bullish 9 / 20"));
  EXPECT_FALSE(t.hasText("Golden Cross 50 / 200"));
  EXPECT_TRUE(t.hasText("EMA 9/20 \u00b7 bullish"));
  t.settle();
  t.screenshot("cross-900-light-results");

  ASSERT_TRUE(t.tap("cross-custom"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("SIGNAL DIRECTION"); }));
  t.settle();
  {  // The period chips are 30 px pills at least 34 wide; "+" is outlined in dashes until chosen.
    Gtk::Widget* nine = t.find("chip:9");
    ASSERT_NE(nine, nullptr);
    EXPECT_EQ(nine->get_allocated_height(), 30);
    EXPECT_GE(nine->get_allocated_width(), 34);
    EXPECT_NE(t.find("cross-dashed-chip"), nullptr);
  }
  {  // A new direction fades the tiles' looks over 200 ms.
    test::ManualAnimations time(t);
    ASSERT_TRUE(t.tap("cross-direction-Bearish"));
    ASSERT_TRUE(t.pumpUntil([&] { return t.find("cross-tile-on-Bearish") != nullptr; }));
    time.advance(1);  // the run's first frame
    time.advance(100);
    const double partWay = t.find("cross-tile-on-Bearish")->get_opacity();
    EXPECT_GT(partWay, 0.05);
    EXPECT_LT(partWay, 0.95);
    time.advance(110);
    EXPECT_DOUBLE_EQ(t.find("cross-tile-on-Bearish")->get_opacity(), 1.0);
  }
  EXPECT_EQ(state(t).query.direction, "bearish");
  EXPECT_FALSE(state(t).query.presetKey);
  ASSERT_TRUE(t.tap("50"));
  EXPECT_EQ(state(t).query.slow, 50);
  // The price condition compares with the average chosen in its drop-down; its row grows in.
  {
    test::ManualAnimations time(t);
    t.container().notifier(emaScannerProvider).setPriceVsFast(EmaPriceCondition::above);
    ASSERT_TRUE(t.pumpUntil([&] { return t.find("cross-target") != nullptr; }));
    auto* reveal = dynamic_cast<ui::AnimatedSize*>(t.find("cross-price-reveal"));
    ASSERT_NE(reveal, nullptr);
    ASSERT_TRUE(t.pumpUntil([&] { return reveal->animating(); }, 2000));
    time.advance(1);  // the run's first frame
    time.advance(110);
    EXPECT_TRUE(reveal->animating());
    time.advance(115);
    EXPECT_FALSE(reveal->animating());
  }
  EXPECT_TRUE(t.hasText("EMA 9"));
  ASSERT_TRUE(t.tap("cross-target"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("EMA 50"); }));
  ASSERT_TRUE(t.tap("EMA 50"));
  EXPECT_EQ(state(t).query.priceVsSlow, EmaPriceCondition::above);
  EXPECT_EQ(state(t).query.priceVsFast, EmaPriceCondition::off);
  ASSERT_TRUE(
      t.pumpUntil([&] { return t.find("cross-target") != nullptr && t.hasText("EMA 50"); }));
  // "Apply" is twice as wide as "Reset".
  t.settle();
  Gtk::Widget* reset = t.find("cross-reset");
  Gtk::Widget* apply = t.find("cross-apply");
  ASSERT_NE(reset, nullptr);
  ASSERT_NE(apply, nullptr);
  EXPECT_NEAR(apply->get_allocated_width(), 2 * reset->get_allocated_width(), 1);
  EXPECT_EQ(apply->get_allocated_height(), 46);
  EXPECT_EQ(reset->get_allocated_height(), 46);
  t.screenshot("cross-900-light-custom");
  t.container().notifier(emaScannerProvider).setPriceVsSlow(EmaPriceCondition::off);
  ASSERT_TRUE(t.tap("cross-apply"));
  ASSERT_TRUE(scanned(t));
  // The matches shown dim while a rescan runs by fading from full opacity, and come back.
  auto matchesOpacity = [&] {
    Gtk::Widget* w = t.find("cross-matches");
    return w != nullptr ? w->get_opacity() : -1.0;
  };
  ASSERT_TRUE(t.pumpUntil([&] { return matchesOpacity() == 1.0; }));
  {
    test::ManualAnimations frames(t);
    t.container().notifier(emaScannerProvider).scan();
    ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Updating\u2026"); }));
    EXPECT_EQ(matchesOpacity(), 1.0);
  }
  ASSERT_TRUE(scanned(t));
  ASSERT_TRUE(t.settle());
  EXPECT_EQ(matchesOpacity(), 1.0);
  EXPECT_EQ(state(t).response->direction, "bearish");
  EXPECT_TRUE(t.pumpUntil([&] { return t.hasText("ACTIVE"); }));

  const EmaStockResult row = state(t).response->results.front();
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("cross-tile-" + row.symbol) != nullptr; }));
  t.click(t.find("cross-tile-" + row.symbol));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Price \u00b7 Fast \u00b7 Slow"); }));
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("cross-price-chart") != nullptr; }, 30000));
  EXPECT_TRUE(t.hasText("EMA 50"));
  {
    // The history chart fills its 168-high area down to the panel's inner edge.
    t.settle();
    Gtk::Widget* chart = t.find("cross-price-chart");
    Gtk::Widget* area = chart->get_parent();
    while (area != nullptr) {
      int w = 0, h = 0;
      area->get_size_request(w, h);
      if (h == 168) break;
      area = area->get_parent();
    }
    ASSERT_NE(area, nullptr);
    int x = 0, y = 0;
    ASSERT_TRUE(chart->translate_coordinates(*area, 0, 0, x, y));
    EXPECT_EQ(area->get_allocated_height(), 168);
    EXPECT_NEAR(y + chart->get_allocated_height(), 168 - 10, 1);
  }
  // The two ways on are full-width buttons 44 high.
  for (const char* name : {"cross-view-chart", "cross-open-details"}) {
    Gtk::Widget* button = t.find(name);
    ASSERT_NE(button, nullptr) << name;
    EXPECT_EQ(button->get_allocated_height(), 44) << name;
  }
  t.setDark(true);
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("cross-price-chart") != nullptr; }, 30000));
  t.settle();
  // The open sheet takes the new theme.
  ASSERT_NE(t.findText("Price \u00b7 Fast \u00b7 Slow"), nullptr);
  EXPECT_EQ(test::styledTextColour(*t.findText("Price \u00b7 Fast \u00b7 Slow")),
            AppColors::textPrimary());
  t.screenshot("cross-900-dark-preview");
  ASSERT_TRUE(t.tap("cross-view-chart"));
  EXPECT_TRUE(t.pumpUntil([&] { return router().location().rfind("/indicator-chart", 0) == 0; }));
}

void typeKeys(test::UiTester& t, const std::string& text) {
  for (char c : text) t.key(gdk_unicode_to_keyval(static_cast<guint32>(c)));
}

Gtk::Entry* focusedEntry(test::UiTester& t) {
  return dynamic_cast<Gtk::Entry*>(t.window().get_focus());
}

// The "+" chip opens the custom-period sheet: its field has the keys at once and keeps every
// one typed; Apply takes a period within the bounds and refuses any other with the bounds named.
TEST_F(CrossPageTest, PhoneCustomPeriodSheetKeepsTheTypedPeriod) {
  AppSnackBar::clearQueue();
  test::UiTester t({.width = 900, .height = 1200, .dark = true});
  mount(t);
  ASSERT_TRUE(scanned(t));
  ASSERT_TRUE(t.tap("cross-custom"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("MOVING AVERAGES"); }));
  const EmaBounds b = state(t).choices().bounds;
  // Each field's quick picks stay on one line that scrolls sideways, the "+" chip after it.
  t.settle();
  for (const std::string label : {"FAST", "SLOW"}) {
    auto* picks = dynamic_cast<Gtk::ScrolledWindow*>(t.find("cross-picks-" + label));
    ASSERT_NE(picks, nullptr) << label;
    Gtk::Widget* plus = t.find("cross-custom-" + label);
    int x = 0, y = 0;
    plus->translate_coordinates(*picks, 0, 0, x, y);
    EXPECT_GE(x, picks->get_allocated_width()) << label;
    EXPECT_LT(picks->get_allocated_height(), 2 * plus->get_allocated_height()) << label;
  }
  for (const auto& [label, hi] :
       std::vector<std::pair<std::string, int>>{{"FAST", b.fastMax}, {"SLOW", b.slowMax}}) {
    ASSERT_TRUE(t.tap("cross-custom-" + label)) << label;
    ASSERT_TRUE(t.pumpUntil([&] { return t.hasText(customPeriodTitle(label)); })) << label;
    EXPECT_TRUE(t.hasText(customPeriodRange(label == "FAST" ? b.fastMin : b.slowMin, hi)));
    t.pump();
    Gtk::Entry* field = focusedEntry(t);
    ASSERT_NE(field, nullptr) << label;
    EXPECT_EQ(field->get_name(), "cross-period-" + label);
    // Past the bound, or no whole number (kept as typed, never cut to its digits "11").
    for (const std::string& typed : {std::to_string(hi + 1), std::string("1e1")}) {
      field->set_text("");
      typeKeys(t, typed);
      EXPECT_EQ(field->get_text(), typed);
      ASSERT_TRUE(t.tap("cross-period-apply"));
      ASSERT_TRUE(t.pumpUntil([&] {
        return AppSnackBar::currentMessage() ==
               customPeriodRefusal(label == "FAST" ? b.fastMin : b.slowMin, hi);
      })) << typed;
      EXPECT_TRUE(t.hasText(customPeriodTitle(label)));  // still open
      AppSnackBar::clearQueue();
    }
    field->set_text("");
    typeKeys(t, label == "FAST" ? "15" : "200");
    EXPECT_EQ(field->get_text(), label == "FAST" ? "15" : "200");
    ASSERT_TRUE(t.tap("cross-period-apply"));
    ASSERT_TRUE(t.pumpUntil([&] { return !t.hasText(customPeriodTitle(label)); }));
    AppSnackBar::clearQueue();
  }
  EXPECT_EQ(state(t).query.fast, 15);
  EXPECT_EQ(state(t).query.slow, 200);
  EXPECT_FALSE(state(t).query.presetKey);
  // Periods off the quick picks show on the chosen "+" chips.
  EXPECT_TRUE(t.pumpUntil([&] { return t.hasText("15"); }));
}

TEST_F(CrossPageTest, DesktopRailTableAndPanel) {
  test::UiTester t({.width = 1280, .height = 900, .dark = true});
  mount(t);
  ASSERT_TRUE(scanned(t));
  const std::size_t n = state(t).response->results.size();
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText(crossResultTitle(n, state(t).query)); }));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Quick scans"); }));
  EXPECT_TRUE(t.hasText("Crossover Scanner"));
  EXPECT_TRUE(t.hasText("Quick scans"));
  EXPECT_TRUE(t.hasText("Bullish 9 / 20"));
  EXPECT_TRUE(t.hasText("EMA 9 / 20"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Price path"); }, 30000));
  EXPECT_TRUE(t.hasText("EMA 9 above EMA 20"));
  t.settle();
  t.screenshot("cross-1280-dark-table");

  // A custom change on the rail scans at once (no 320 ms wait).
  ASSERT_TRUE(t.tap("Bearish"));
  EXPECT_EQ(state(t).query.direction, "bearish");
  ASSERT_TRUE(t.pumpUntil(
      [&] { return state(t).response && state(t).response->direction == "bearish"; }, 30000));
  EXPECT_TRUE(t.pumpUntil([&] { return t.hasText("Active"); }));
  t.setDark(false);
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Price path"); }, 30000));
  t.settle();
  t.screenshot("cross-1280-light-bearish");
}

// Periods the scan refuses ("Fast must be below slow") leave the table as it was: its rows and
// what they are labelled with, not the edited averages.
TEST_F(CrossPageTest, DesktopRefusedPeriodsKeepTheTableAndItsLabels) {
  test::UiTester t({.width = 1280, .height = 900, .dark = false});
  mount(t);
  ASSERT_TRUE(scanned(t));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("EMA 9 / 20"); }));
  const std::size_t n = state(t).response->results.size();
  auto& cross = t.container().notifier(emaScannerProvider);
  cross.setFast(50);
  cross.scan();
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Fast must be below slow"); }));
  t.settle();
  EXPECT_TRUE(t.hasText("EMA 9 / 20"));
  EXPECT_FALSE(t.hasText("EMA 50 / 20"));
  EXPECT_EQ(state(t).response->results.size(), n);
  EXPECT_TRUE(t.hasText(crossResultTitle(n, *state(t).responseQuery)));
  t.screenshot("cross-1280-light-refused-periods");
}

// A period field says what it refuses: emptied or out of its bounds it names its rule under
// itself and sends nothing, and the order line speaks only of two periods that are typed.
TEST_F(CrossPageTest, DesktopPeriodFieldsNameWhatTheyRefuse) {
  test::UiTester t({.width = 1280, .height = 900, .dark = true});
  mount(t);
  ASSERT_TRUE(scanned(t));
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("cross-days-0") != nullptr; }));
  const EmaBounds b = state(t).choices().bounds;
  const std::string rule = "Enter a whole number between " + std::to_string(b.fastMin) + " and " +
                           std::to_string(b.fastMax);
  ASSERT_TRUE(t.enter("cross-days-0", "50"));
  t.advance(std::chrono::milliseconds(700));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Fast must be below slow"); }));
  EXPECT_EQ(state(t).query.fast, 50);
  ASSERT_TRUE(t.enter("cross-days-0", ""));
  t.advance(std::chrono::milliseconds(700));
  ASSERT_TRUE(t.pumpUntil([&] { return !t.hasText("Fast must be below slow"); }));
  EXPECT_TRUE(t.hasText(rule));
  EXPECT_EQ(dynamic_cast<Gtk::Entry*>(t.find("cross-days-0"))->get_text(), "");
  ASSERT_TRUE(t.enter("cross-days-0", std::to_string(b.fastMax + 1)));
  t.advance(std::chrono::milliseconds(700));
  EXPECT_TRUE(t.hasText(rule));
  EXPECT_EQ(dynamic_cast<Gtk::Entry*>(t.find("cross-days-0"))->get_text(),
            std::to_string(b.fastMax + 1));
  EXPECT_EQ(state(t).query.fast, 50);  // nothing sent
  ASSERT_TRUE(t.enter("cross-days-0", "9"));
  t.advance(std::chrono::milliseconds(700));
  ASSERT_TRUE(t.pumpUntil([&] { return !t.hasText(rule); }));
  EXPECT_EQ(state(t).query.fast, 9);
  EXPECT_FALSE(t.hasText("Fast must be below slow"));
}

// A refusal that builds the pane anew leaves each period field's caret where it was: the one
// typed into before stays after its text, and the refused one keeps the focus there.
TEST_F(CrossPageTest, DesktopRefusedPeriodKeepsTheOtherFieldsCaret) {
  test::UiTester t({.width = 1280, .height = 900, .dark = false});
  mount(t);
  ASSERT_TRUE(scanned(t));
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("cross-days-1") != nullptr; }));
  auto entry = [&t](const char* name) { return dynamic_cast<Gtk::Entry*>(t.find(name)); };
  ASSERT_TRUE(t.enter("cross-days-1", "40"));
  t.advance(std::chrono::milliseconds(700));
  ASSERT_TRUE(t.pumpUntil([&] { return state(t).query.slow == 40 && !state(t).isScanning; }));
  const EmaBounds b = state(t).choices().bounds;
  ASSERT_TRUE(t.enter("cross-days-0", "abc"));
  ASSERT_TRUE(t.pumpUntil([&] {
    return t.hasText("Enter a whole number between " + std::to_string(b.fastMin) + " and " +
                     std::to_string(b.fastMax));
  }));
  t.settle();
  ASSERT_NE(entry("cross-days-1"), nullptr);
  EXPECT_EQ(entry("cross-days-1")->get_text(), "40");
  EXPECT_EQ(entry("cross-days-1")->get_position(), 2);
  ASSERT_NE(entry("cross-days-0"), nullptr);
  EXPECT_TRUE(entry("cross-days-0")->has_focus());
  EXPECT_EQ(entry("cross-days-0")->get_position(), 3);
}

}  // namespace
}  // namespace veltaro
