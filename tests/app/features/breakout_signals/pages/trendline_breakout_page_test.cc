// The trendline breakout page against the sample backend: on the phone (900 px) its tabs, which
// ask for nothing, the filters that come and go with the tab, the cards and a stock's sheet with
// its chart drawn in; on the desktop (1280 px) the filter pane, the count line, the table that
// drops columns as it narrows and the inspector's facts; both themes.
#include <gtest/gtest.h>

#include "app/core/network/id_token_source.h"
#include "app/core/network/veltaro_api_client.h"
#include "app/core/ui/look_fade.h"
#include "app/core/ui/press_scale.h"
#include "app/features/breakout_signals/notifiers/dow_notifier.h"
#include "app/features/breakout_signals/pages/trendline_breakout_page.h"
#include "app/features/breakout_signals/utils/trendline_texts.h"
#include "tests/support/sample_backend.h"
#include "tests/support/ui/ui_tester.h"

namespace veltaro {
namespace {

class TrendlineBreakoutPageTest : public ::testing::Test {
 protected:
  void mount(test::UiTester& t) {
    ApiClientSettings settings;
    settings.baseUrl = backend_.baseUrl();
    auto client = std::make_shared<VeltaroApiClient>(settings, signedOutTokenSource());
    t.mountPage(std::make_unique<TrendlineBreakoutPage>(),
                {veltaroApiClientProvider.overrideWithValue(client)});
  }
  static const DowState& state(test::UiTester& t) {
    return t.container().read(dowProvider(DowKind::trendline));
  }
  static bool settled(test::UiTester& t) {
    const DowState& s = state(t);
    return s.response && !s.isScanning && !s.isLoadingDiscovery;
  }
  // A shown text (a column header among them) reads exactly `text`.
  static bool shows(test::UiTester& t, const std::string& text) { return t.hasText(text); }

  test::SampleBackend backend_{{"--market", "closed"}};
};

TEST_F(TrendlineBreakoutPageTest, PhoneTabsFiltersCardsAndSheet) {
  test::UiTester t({.width = 900, .height = 1100, .dark = false});
  mount(t);
  ASSERT_TRUE(t.pumpUntil([&] { return settled(t); }, 30000));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("SECTOR / SUB-INDEX"); }));
  EXPECT_TRUE(
      t.hasText("Stocks crossing a diagonal trendline drawn through recent peaks or "
                "troughs"));
  EXPECT_EQ(state(t).activeSignalType, "breaksResistance");
  EXPECT_TRUE(t.hasText("Broke within"));
  EXPECT_TRUE(t.hasText("Change %"));
  const std::size_t up = state(t).response->listFor("breaksResistance").size();
  EXPECT_TRUE(t.pumpUntil([&] { return t.hasText(trendlineCountText(up)); })) << up;
  t.settle();
  t.screenshot("trendline-900-light-list");

  // The tabs only switch the list shown; a near tab has no "Broke within".
  for (std::string type : {"nearSupport", "nearResistance", "breaksSupport"}) {
    ASSERT_TRUE(t.tap("trendline-tab-" + type)) << type;
    EXPECT_EQ(state(t).activeSignalType, type);
    EXPECT_FALSE(state(t).isScanning) << type;
    const auto& rows = state(t).response->listFor(type);
    EXPECT_TRUE(t.pumpUntil([&] {
      return t.hasText(trendlineCountText(rows.size())) &&
             (rows.empty() ? t.hasText(trendlineEmptyTitle(type))
                           : t.hasText(trendlineBadgeWord(type)));
    })) << type;
    EXPECT_EQ(t.hasText("Broke within"), dowIsBreakEvent(type)) << type;
  }

  // The direction and a sort from the menu scan again, and the backend takes them.
  ASSERT_TRUE(t.tap("trendline-direction"));
  EXPECT_EQ(state(t).query.direction, "asc");
  ASSERT_TRUE(t.tap("trendline-sort"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Slope"); }));
  ASSERT_TRUE(t.tap("Slope"));
  EXPECT_EQ(state(t).query.sort, "slope");
  ASSERT_TRUE(t.pumpUntil([&] { return settled(t); }, 30000));
  EXPECT_FALSE(state(t).scanError) << *state(t).scanError;
  EXPECT_TRUE(t.pumpUntil([&] { return t.hasText("Slope"); }));  // the select shows it

  // A card opens the sheet, whose chart draws in.
  std::string type, symbol;
  for (const std::string& k : trendlineSignalTypes()) {
    const auto& rows = state(t).response->listFor(k);
    if (!rows.empty() && rows.front().anchorA() && rows.front().anchorB()) {
      type = k;
      symbol = rows.front().symbol();
      break;
    }
  }
  ASSERT_FALSE(symbol.empty());
  ASSERT_TRUE(t.tap("trendline-tab-" + type));
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("trendline-card-" + symbol) != nullptr; }));
  t.click(t.find("trendline-card-" + symbol));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Open " + symbol); }));
  EXPECT_TRUE(t.hasText("WHAT HAPPENED"));
  EXPECT_TRUE(t.hasText("THE TRENDLINE"));
  EXPECT_TRUE(t.hasText("First point"));
  EXPECT_TRUE(t.hasText("Trendline (A\u2192B)"));
  EXPECT_TRUE(t.hasText("LINE TODAY"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("tl-" + symbol + "-" + type) != nullptr; }, 30000));
  t.settle();
  t.screenshot("trendline-900-light-sheet");
  t.setDark(true);
  t.settle();
  t.screenshot("trendline-900-dark-sheet");
}

// The LookFade inside a tab.
ui::LookFade* tabLook(Gtk::Widget* tab) {
  if (tab == nullptr) return nullptr;
  if (auto* fade = dynamic_cast<ui::LookFade*>(tab)) return fade;
  if (!GTK_IS_CONTAINER(tab->gobj())) return nullptr;
  ui::LookFade* found = nullptr;
  gtk_container_forall(
      GTK_CONTAINER(tab->gobj()),
      [](GtkWidget* w, gpointer out) {
        auto** f = static_cast<ui::LookFade**>(out);
        if (*f == nullptr) *f = tabLook(Glib::wrap(w));
      },
      &found);
  return found;
}

// Choosing a tab blends the two tabs between their looks over 180 ms rather than switching at
// once; a card is drawn at 0.985 while it is held.
TEST_F(TrendlineBreakoutPageTest, ATabBlendsToItsLookAndAHeldCardShrinks) {
  test::UiTester t({.width = 900, .height = 1100, .dark = false});
  test::ManualAnimations time(t);
  mount(t);
  ASSERT_TRUE(t.pumpUntil([&] { return settled(t); }, 30000));
  time.advance(0);
  time.advance(2000);
  auto look = [&](const std::string& type) { return tabLook(t.find("trendline-tab-" + type)); };
  std::string other;
  for (const std::string& k : trendlineSignalTypes()) {
    if (k != "breaksResistance" && !state(t).response->listFor(k).empty()) other = k;
  }
  ASSERT_FALSE(other.empty());
  ASSERT_TRUE(t.pumpUntil([&] { return look(other) != nullptr; }));
  EXPECT_EQ(look(other)->share(), 0);
  EXPECT_EQ(look("breaksResistance")->share(), 1);

  ASSERT_TRUE(t.tap("trendline-tab-" + other));
  t.pump();
  time.advance(0);
  time.advance(90);
  const double mid = look(other)->share();
  EXPECT_GT(mid, 0);
  EXPECT_LT(mid, 1);
  time.advance(200);
  EXPECT_EQ(look(other)->share(), 1);
  EXPECT_EQ(look("breaksResistance")->share(), 0);

  const std::string symbol = state(t).response->listFor(other).front().symbol();
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("trendline-card-" + symbol) != nullptr; }));
  Gtk::Widget* card = t.find("trendline-card-" + symbol);
  GdkEvent* e = gdk_event_new(GDK_BUTTON_PRESS);
  e->button.window = GDK_WINDOW(g_object_ref(card->get_window()->gobj()));
  e->button.send_event = TRUE;
  e->button.button = 1;
  e->button.x = e->button.y = 5;
  gtk_widget_event(card->gobj(), e);
  gdk_event_free(e);
  time.advance(0);
  time.advance(200);
  EXPECT_DOUBLE_EQ(drawnPressScale(card), 0.985);
}

TEST_F(TrendlineBreakoutPageTest, DesktopPaneCountLineColumnsAndInspector) {
  test::UiTester t({.width = 1280, .height = 860, .dark = true});
  mount(t);
  ASSERT_TRUE(t.pumpUntil([&] { return settled(t); }, 30000));
  auto title = [&](const std::string& type) {
    const DowResponse& r = *state(t).response;
    const auto shown = static_cast<std::int64_t>(r.listFor(type).size());
    return trendlineDeskTitle(type, std::max(shown, r.countFor(type)));
  };
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText(title("breaksResistance")); }));
  EXPECT_TRUE(t.hasText("Signal"));
  EXPECT_TRUE(t.hasText("Broke within"));
  EXPECT_TRUE(t.hasText("Trading day"));
  ASSERT_FALSE(state(t).response->listFor("breaksResistance").empty());

  // The table beside the pane and the inspector is narrow: the low ranks are dropped, and a
  // wide window shows them all.
  ASSERT_TRUE(t.pumpUntil([&] { return shows(t, "Past line") && shows(t, "Stock"); }));
  EXPECT_FALSE(shows(t, "Touches"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Line today"); }));  // the inspector's facts
  t.settle();
  t.screenshot("trendline-1280-dark-table");
  t.resize(2200, 860);
  EXPECT_TRUE(t.pumpUntil([&] { return shows(t, "Touches") && shows(t, "Volume"); }));
  t.resize(1280, 860);
  EXPECT_TRUE(t.pumpUntil([&] { return !shows(t, "Touches"); }));

  // A near type: no "Broke within", the distance column instead of the move past the line.
  ASSERT_TRUE(t.tap("Near floor"));
  EXPECT_EQ(state(t).activeSignalType, "nearSupport");
  EXPECT_TRUE(t.pumpUntil([&] { return t.hasText(title("nearSupport")); }));
  EXPECT_TRUE(t.pumpUntil([&] { return !t.hasText("Broke within"); }));
  if (!state(t).response->listFor("nearSupport").empty()) {
    EXPECT_TRUE(t.pumpUntil([&] { return shows(t, "To line") && !shows(t, "Past line"); }));
  }
  t.setDark(false);
  t.settle();
  t.screenshot("trendline-1280-light-near");
}

}  // namespace
}  // namespace veltaro
