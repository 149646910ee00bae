// The EMA 9/30 scanner against the sample backend: the phone page (900 px) with its tabs, search,
// cards and a stock's sheet with the chart; the desktop page (1280 px) with the signal filter,
// the table, the search box that keeps its focus while the table follows it, and the signal
// panel; both themes.
#include "app/features/ema_scanner/pages/ema_scanner_page.h"

#include <gtest/gtest.h>

#include <gtkmm/entry.h>
#include <gtkmm/label.h>
#include <algorithm>

#include "app/core/layout/screen_layout.h"
#include "app/core/network/id_token_source.h"
#include "app/core/network/veltaro_api_client.h"
#include "app/core/router/app_routes.h"
#include "app/core/router/router.h"
#include "app/core/ui/virtual_list.h"
#include "app/core/widgets/widget_helpers.h"
#include "app/features/ema_scanner/notifiers/ema_scanner_notifier.h"
#include "tests/support/local_http_server.h"
#include "tests/support/sample_backend.h"
#include "tests/support/test_paths.h"
#include "tests/support/ui/ui_tester.h"

namespace veltaro {
namespace {

using namespace ema_scanner;

class EmaScannerPageTest : public ::testing::Test {
 protected:
  EmaScannerPage* mount(test::UiTester& t, std::string baseUrl = {}) {
    ApiClientSettings settings;
    settings.baseUrl = baseUrl.empty() ? backend_.baseUrl() : baseUrl;
    auto client = std::make_shared<VeltaroApiClient>(settings, signedOutTokenSource());
    auto page = std::make_unique<EmaScannerPage>();
    EmaScannerPage* raw = page.get();
    t.mountPage(std::move(page), {veltaroApiClientProvider.overrideWithValue(client)});
    return raw;
  }
  const EmaScannerState& state(test::UiTester& t) { return t.container().read(emaScannerProvider); }
  bool loaded(test::UiTester& t) {
    return t.pumpUntil(
        [&] { return state(t).response && !state(t).isLoading && !state(t).isRescanning; }, 30000);
  }

  test::SampleBackend backend_{{"--market", "closed"}};
};

// Until the first reply the phone page shows its placeholder in place of the body and the cards,
// scrolling within the window rather than asking it for the placeholder's whole height.
TEST_F(EmaScannerPageTest, APhoneFirstLoadIsThePlaceholder) {
  test::HeldApiServer server;
  test::UiTester t({.width = 900, .height = 1100, .dark = false});
  mount(t, server.url(""));
  ASSERT_TRUE(t.pumpUntil([&] {
    Gtk::Widget* w = t.find("ema-skeleton");
    return w != nullptr && w->is_visible();
  }));
  EXPECT_FALSE(t.hasText("Find stocks trending up or down"));
  int minimum = 0, natural = 0;
  t.find("ema-skeleton")->get_preferred_height(minimum, natural);
  EXPECT_LT(minimum, 200);
  server.answer();
}

TEST_F(EmaScannerPageTest, PhoneTabsSearchAndSheet) {
  test::UiTester t({.width = 900, .height = 1100, .dark = false});
  mount(t);
  auto skeletonShown = [&] {
    Gtk::Widget* w = t.find("ema-skeleton");
    return w != nullptr && w->is_visible();
  };
  ASSERT_TRUE(loaded(t));
  EXPECT_TRUE(t.pumpUntil([&] { return !skeletonShown(); }));
  const EmaScannerState& s = state(t);
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Find stocks trending up or down"); }));
  EXPECT_TRUE(t.hasText("All  " + std::to_string(s.counts().forFilter(EmaSignalFilter::all))));
  EXPECT_TRUE(t.hasText(resultCountLabel(s.response->results.size())));
  EXPECT_TRUE(t.hasText("All sectors"));
  t.settle();
  t.screenshot("ema-900-light-list");

  // A tab narrows the list without a request.
  ASSERT_TRUE(t.tap("Sell  " + std::to_string(s.counts().sell)));
  EXPECT_EQ(state(t).filter, EmaSignalFilter::sell);
  const auto sells = state(t).visibleRows();
  ASSERT_FALSE(sells.empty());
  EXPECT_TRUE(t.pumpUntil([&] { return t.hasText(resultCountLabel(sells.size())); }));
  EXPECT_TRUE(t.find("ema-card-" + sells.front().symbol) != nullptr);

  // The search box is not built again while the list follows it (it keeps the focus).
  const EmaScannerRow row = sells.front();
  Gtk::Entry* entry = entryIn(t.find("ema-search"));
  ASSERT_NE(entry, nullptr);
  ASSERT_TRUE(t.enter("ema-search", row.symbol));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText(resultCountLabel(1)); }));
  EXPECT_EQ(entryIn(t.find("ema-search")), entry);
  ASSERT_TRUE(t.enter("ema-search", "zzzz"));
  EXPECT_TRUE(t.pumpUntil([&] { return t.hasText("No stocks match your search."); }));
  ASSERT_TRUE(t.enter("ema-search", row.symbol));

  ASSERT_TRUE(t.pumpUntil([&] { return t.find("ema-card-" + row.symbol) != nullptr; }));
  t.click(t.find("ema-card-" + row.symbol));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Open " + row.symbol + " details"); }));
  EXPECT_TRUE(t.hasText("Last 90 days \u00b7 daily"));
  EXPECT_TRUE(t.hasText("MOVING AVERAGES"));
  EXPECT_TRUE(t.hasText("SELL"));
  // The header's pill is medium where the cards' pills are bold, and the explanation's lines are
  // spaced at 1.45.
  auto weightOf = [](Gtk::Widget* w) {
    PangoFontDescription* font = nullptr;
    GtkStyleContext* sc = gtk_widget_get_style_context(w->gobj());
    gtk_style_context_get(sc, gtk_style_context_get_state(sc), "font", &font, nullptr);
    const int weight = font != nullptr ? pango_font_description_get_weight(font) : 0;
    if (font != nullptr) pango_font_description_free(font);
    return weight;
  };
  std::vector<int> pillWeights;
  for (Gtk::Widget* w : t.findAll([](Gtk::Widget* w) {
         auto* l = dynamic_cast<Gtk::Label*>(w);
         return l != nullptr && l->get_text() == "SELL" && l->get_is_drawable();
       })) {
    pillWeights.push_back(weightOf(w));
  }
  EXPECT_NE(std::find(pillWeights.begin(), pillWeights.end(), 500), pillWeights.end());
  Gtk::Label* how = t.findText(
      "EMA 9 is below EMA 30 \u2014 short-term momentum is leaning down. The wider the gap, the "
      "stronger the lean. This is a hint, not a signal \u2014 always confirm before acting.");
  ASSERT_NE(how, nullptr);
  PangoAttrList* attrs = gtk_label_get_attributes(how->gobj());
  ASSERT_NE(attrs, nullptr);
  PangoAttrIterator* it = pango_attr_list_get_iterator(attrs);
  auto* lineHeight =
      reinterpret_cast<PangoAttrFloat*>(pango_attr_iterator_get(it, PANGO_ATTR_LINE_HEIGHT));
  ASSERT_NE(lineHeight, nullptr);
  EXPECT_DOUBLE_EQ(lineHeight->value, 1.45);
  pango_attr_iterator_destroy(it);
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("ema-chart") != nullptr; }, 30000));
  t.settle();
  // 220 design units: taller on this window's larger scale.
  ASSERT_GT(ScreenScale::factor(), 1.05);
  EXPECT_EQ(t.find("ema-chart")->get_allocated_height(), scaledPx(220));
  t.screenshot("ema-900-light-sheet");
  t.setDark(true);
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("ema-chart") != nullptr; }, 30000));
  t.settle();
  t.screenshot("ema-900-dark-sheet");
  ASSERT_TRUE(t.tap("ema-open-stock"));
  EXPECT_TRUE(t.pumpUntil(
      [&] { return router().location() == StockDetailRoute{.symbol = row.symbol}.location(); }));
}

// The whole market's cards are a virtual list: only the cards in view are built, every card fits
// its slot (on a 320 px phone the averages shrink to leave the gap inside the card), and a new
// scan rebinds the cards where the user left the list.
TEST_F(EmaScannerPageTest, PhoneListBuildsTheCardsInViewAndKeepsItsPlace) {
  test::UiTester t({.width = 320, .height = 900, .dark = true});
  mount(t);
  ASSERT_TRUE(loaded(t));
  const std::size_t all = state(t).response->results.size();
  ASSERT_GT(all, 40u);
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("ema-list") != nullptr; }));
  auto* list = dynamic_cast<ui::VirtualList*>(t.find("ema-list"));
  ASSERT_NE(list, nullptr);
  ASSERT_TRUE(t.pumpUntil([&] { return list->builtRows() > 0; }));
  t.settle();
  EXPECT_EQ(list->count(), all);
  EXPECT_LT(list->builtRows(), 20u);
  for (std::size_t i = 0; i < all; ++i) {
    Gtk::Widget* row = list->rowWidget(i);
    if (row == nullptr) continue;
    int minimum = 0, natural = 0;
    row->get_preferred_height(minimum, natural);
    EXPECT_LE(natural, list->rowHeight()) << i;
    // The card and the page's side padding fit the list's width.
    for (Gtk::Widget* card : static_cast<Gtk::Container*>(row)->get_children()) {
      if (!card->get_visible()) continue;
      const Gtk::Allocation a = card->get_allocation();
      EXPECT_GE(a.get_x(), 16) << i;
      EXPECT_LE(a.get_width() + 32, list->get_allocated_width()) << i;
    }
  }
  // The gap figure of every card stays on one line and ends inside the card's padding.
  const auto gaps = t.findAll([](Gtk::Widget* w) { return w->get_name() == "ema-gap"; });
  ASSERT_FALSE(gaps.empty());
  for (Gtk::Widget* gap : gaps) {
    if (!gap->get_is_drawable()) continue;
    Gtk::Widget* card = gap;
    while (card != nullptr && card->get_name().raw().rfind("ema-card-", 0) != 0)
      card = card->get_parent();
    ASSERT_NE(card, nullptr);
    int x = 0, y = 0;
    ASSERT_TRUE(gap->translate_coordinates(*card, 0, 0, x, y));
    EXPECT_LE(x + gap->get_allocated_width(), card->get_allocated_width() - 14) << card->get_name();
    EXPECT_EQ(static_cast<Gtk::Label*>(gap)->get_layout()->get_line_count(), 1) << card->get_name();
  }

  list->get_vadjustment()->set_value(20.0 * list->rowHeight());
  t.settle();
  const std::size_t firstShown = list->shownRange().first;
  EXPECT_GE(firstShown, 15u);
  t.container().notifier(emaScannerProvider).refresh();
  ASSERT_TRUE(loaded(t));
  t.settle();
  EXPECT_EQ(dynamic_cast<ui::VirtualList*>(t.find("ema-list")), list);
  EXPECT_DOUBLE_EQ(list->get_vadjustment()->get_value(), 20.0 * list->rowHeight());
  EXPECT_EQ(list->shownRange().first, firstShown);
  t.screenshot("ema-320-dark-list-scrolled");

  // A tab narrows the same list.
  t.container().notifier(emaScannerProvider).setFilter(EmaSignalFilter::buy);
  ASSERT_TRUE(t.pumpUntil([&] { return list->count() == state(t).visibleRows().size(); }));
  EXPECT_EQ(dynamic_cast<ui::VirtualList*>(t.find("ema-list")), list);
  t.settle();
}

TEST_F(EmaScannerPageTest, AFailedFirstLoadShowsItsMessageUnderABandOfTheWindow) {
  test::UiTester t({.width = 600, .height = 1000, .dark = false});
  mount(t, "http://127.0.0.1:9");
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("ema-retry") != nullptr; }, 30000));
  ASSERT_TRUE(t.settle());
  // 28 % of 1000 px above the icon, the message and the button.
  Gtk::Widget* retry = t.find("ema-retry");
  int x = 0, y = 0;
  ASSERT_TRUE(retry->translate_coordinates(*retry->get_toplevel(), 0, 0, x, y));
  EXPECT_GT(y, 280 + 44);
  EXPECT_LT(y, 1000 / 2);
}

TEST_F(EmaScannerPageTest, DesktopFiltersTableSearchAndPanel) {
  test::UiTester t({.width = 1280, .height = 860, .dark = true});
  mount(t);
  ASSERT_TRUE(loaded(t));
  const std::size_t all = state(t).response->results.size();
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText(std::to_string(all) + " stocks"); }));
  EXPECT_TRUE(t.hasText("EMA Scanner"));
  EXPECT_TRUE(t.hasText("Trading day"));
  ASSERT_TRUE(t.pumpUntil([&] {
    return t.hasText("Buy signal") || t.hasText("Sell signal") || t.hasText("Hold signal");
  }));
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("ema-chart") != nullptr; }, 30000));
  EXPECT_TRUE(t.hasText("EMA 9"));
  EXPECT_TRUE(t.hasText("90 days"));
  t.settle();
  t.screenshot("ema-1280-dark-table");

  t.container().notifier(emaScannerProvider).setFilter(EmaSignalFilter::hold);
  const std::size_t holds = state(t).visibleRows().size();
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText(std::to_string(holds) + " on hold"); }));

  // The header's search box is 200 by 32.
  Gtk::Widget* searchBox = t.find("ema-desk-search-box");
  ASSERT_NE(searchBox, nullptr);
  EXPECT_EQ(searchBox->get_allocated_width(), 200);
  EXPECT_EQ(searchBox->get_allocated_height(), 32);

  // The box is not built again while the table follows it; clearing brings the rows back.
  Gtk::Entry* entry = entryIn(t.find("ema-desk-search"));
  ASSERT_NE(entry, nullptr);
  ASSERT_TRUE(t.enter("ema-desk-search", "zzzz"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("0 matches"); }));
  EXPECT_EQ(entryIn(t.find("ema-desk-search")), entry);
  ASSERT_TRUE(t.tap("Clear search"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText(std::to_string(holds) + " on hold"); }));
  t.setDark(false);
  t.settle();
  t.screenshot("ema-1280-light-hold");

  // A narrower window keeps the stock, signal and gap columns under All.
  t.container().notifier(emaScannerProvider).setFilter(EmaSignalFilter::all);
  t.resize(1000, 860);
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText(std::to_string(all) + " stocks"); }));
  EXPECT_TRUE(t.hasText("Gap"));
  EXPECT_FALSE(t.hasText("Crossed"));
  t.settle();
  t.screenshot("ema-1000-light-narrow");
}

}  // namespace
}  // namespace veltaro
