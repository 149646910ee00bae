// The desktop news page against the sample backend: the list and its reader, the arrow keys, an
// outlet from the side pane and a stock from the symbol filter.
#include "app/features/desk_news/pages/desktop_news_page.h"

#include <gtest/gtest.h>
#include <gtkmm/button.h>
#include <gtkmm/label.h>
#include <gtkmm/scrolledwindow.h>

#include <algorithm>

#include "app/core/network/veltaro_api_client.h"
#include "app/desk_kit/widgets/desk_list_panes.h"
#include "app/features/desk_news/pages/news_list_page.h"
#include "app/features/news/notifiers/news_notifier.h"
#include "app/features/stock/notifiers/stock_notifier.h"
#include "tests/app/features/watchlist/scripted_server.h"
#include "tests/support/sample_backend.h"
#include "tests/support/ui/ui_tester.h"

namespace veltaro {
namespace {

const NewsListState& listOf(test::UiTester& t, const NewsQuery& q) {
  return t.container().read(newsProvider(q));
}

std::string readerTitle(test::UiTester& t) {
  auto* label = dynamic_cast<Gtk::Label*>(t.find("news-reader-title"));
  return label != nullptr ? std::string(label->get_text()) : std::string();
}

// The row named `name` is shown and would take a tap.
bool rowTakesTaps(test::UiTester& t, const std::string& name) {
  Gtk::Widget* row = t.find(name);
  return row != nullptr && row->get_mapped() && row->is_sensitive() && !t.covered(row);
}

TEST(DesktopNewsPageTest, ListReaderKeysOutletAndSymbolFeeds) {
  test::SampleBackend backend({"--market", "closed"});
  auto client = std::make_shared<VeltaroApiClient>(
      ApiClientSettings{.baseUrl = backend.baseUrl()},
      std::make_shared<test::FakeUserTokens>("news-user", backend.idTokenKey()));
  test::UiTester t({.width = 1280, .height = 860, .dark = false});
  t.mountPage(std::make_unique<NewsListPage>(),
              {veltaroApiClientProvider.overrideWithValue(client)});
  const NewsQuery all;
  ASSERT_TRUE(t.pumpUntil([&] { return listOf(t, all).hasData(); }, 20000));
  const auto first = *listOf(t, all).value();
  ASSERT_GE(first.size(), 3u);
  // The first item is read at once; the list shows every item of the page.
  ASSERT_TRUE(t.pumpUntil([&] { return readerTitle(t) == first[0].title; }, 20000));
  EXPECT_NE(t.find("news-row:" + first[2].id), nullptr);
  EXPECT_TRUE(t.hasText("All news"));
  EXPECT_TRUE(t.hasText("Sources"));
  t.settle();
  t.screenshot("desk-news-1280-light");
  // Narrower, the list gives way before the reader is pressed below its least width.
  for (const int width : {1100, 960}) {
    t.resize(width, 860);
    t.settle();
    t.screenshot("desk-news-" + std::to_string(width) + "-light");
    const auto panes = t.findAll([](Gtk::Widget* w) { return dynamic_cast<DeskListPanes*>(w); });
    ASSERT_EQ(panes.size(), 1u);
    const std::vector<Gtk::Widget*> parts = static_cast<Gtk::Container*>(panes[0])->get_children();
    ASSERT_EQ(parts.size(), 2u);
    int least = 0, natural = 0;
    parts[1]->get_preferred_width(least, natural);
    EXPECT_GE(parts[1]->get_allocated_width(), least) << width << " px";
  }
  t.resize(1280, 860);
  t.settle();

  // An item with a picture shows it across the column, 16:9 and at least 160 px high.
  const auto pictured =
      std::find_if(first.begin(), first.end(), [](const NewsModel& n) { return n.hasImage(); });
  ASSERT_NE(pictured, first.end());
  ASSERT_TRUE(t.tap("news-row:" + pictured->id));
  ASSERT_TRUE(t.pumpUntil([&] { return readerTitle(t) == pictured->title; }));
  t.settle();
  Gtk::Widget* picture = t.find("news-reader-picture");
  ASSERT_NE(picture, nullptr);
  EXPECT_TRUE(picture->get_mapped());
  EXPECT_GE(picture->get_allocated_height(), 160);
  EXPECT_EQ(picture->get_allocated_height(),
            std::clamp(picture->get_allocated_width() * 9 / 16, 160, 380));
  ASSERT_TRUE(t.tap("news-row:" + first[0].id));
  ASSERT_TRUE(t.pumpUntil([&] { return readerTitle(t) == first[0].title; }));

  // Down moves the selection and the reader; Up on the first row stays there.
  t.key(GDK_KEY_Down);
  ASSERT_TRUE(t.pumpUntil([&] { return readerTitle(t) == first[1].title; }));
  t.key(GDK_KEY_Up);
  t.key(GDK_KEY_Up);
  ASSERT_TRUE(t.pumpUntil([&] { return readerTitle(t) == first[0].title; }));
  // A click selects a row.
  ASSERT_TRUE(t.tap("news-row:" + first[2].id));
  ASSERT_TRUE(t.pumpUntil([&] { return readerTitle(t) == first[2].title; }));

  // One outlet from the side pane: only its items, the first one read.
  Gtk::Widget* sources = t.find("news-sources");
  ASSERT_NE(sources, nullptr);
  Gtk::Widget* outletRow = nullptr;
  for (Gtk::Widget* w : t.findAll([](Gtk::Widget* w) {
         auto* l = dynamic_cast<Gtk::Label*>(w);
         return l != nullptr && l->get_text() == "ShareSansar";
       })) {
    if (w->is_ancestor(*sources)) outletRow = w;
  }
  ASSERT_NE(outletRow, nullptr);
  Gtk::Button* outletButton = nullptr;
  for (Gtk::Widget* w = outletRow; w != nullptr && outletButton == nullptr; w = w->get_parent()) {
    outletButton = dynamic_cast<Gtk::Button*>(w);
  }
  ASSERT_NE(outletButton, nullptr);
  outletButton->clicked();
  t.settle();
  const NewsQuery sharesansar{std::nullopt, NewsSource::sharesansar};
  ASSERT_TRUE(t.pumpUntil([&] { return listOf(t, sharesansar).hasData(); }, 20000));
  const auto outlet = *listOf(t, sharesansar).value();
  ASSERT_FALSE(outlet.empty());
  for (const NewsModel& n : outlet) EXPECT_EQ(n.source, "sharesansar");
  ASSERT_TRUE(t.pumpUntil([&] { return readerTitle(t) == outlet[0].title; }, 20000));

  // A stock from the symbol filter: Enter takes the first match.
  ASSERT_TRUE(t.enter("news-symbol-filter", "pamc"));
  t.settle();
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("news-symbol-match:PAMC") != nullptr; }, 20000));
  // Arrow keys typed in the field leave the list's selection alone.
  t.key(GDK_KEY_Down);
  t.key(GDK_KEY_Up);
  EXPECT_EQ(readerTitle(t), outlet[0].title);
  t.key(GDK_KEY_Return);
  t.settle();
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("news-symbol-selected") != nullptr; }, 20000));
  const NewsQuery pamc{std::string("PAMC"), std::nullopt};
  ASSERT_TRUE(t.pumpUntil([&] { return listOf(t, pamc).hasData(); }, 20000));
  for (const NewsModel& n : *listOf(t, pamc).value()) EXPECT_EQ(n.symbol, "PAMC");
  t.settle();
  t.screenshot("desk-news-symbol-1280-light");
  t.setDark(true);
  t.settle();
  t.screenshot("desk-news-symbol-1280-dark");
  t.resize(1600, 900);
  t.settle();
  t.screenshot("desk-news-symbol-1600-dark");
}

TEST(DesktopNewsPageTest, AnUnlistedSymbolGetsItsOwnEmptyFeedAndShowAllNewsReturns) {
  test::SampleBackend backend({"--market", "closed"});
  auto client = std::make_shared<VeltaroApiClient>(
      ApiClientSettings{.baseUrl = backend.baseUrl()},
      std::make_shared<test::FakeUserTokens>("news-user", backend.idTokenKey()));
  test::UiTester t({.width = 1280, .height = 860, .dark = true});
  t.mountPage(std::make_unique<NewsListPage>(),
              {veltaroApiClientProvider.overrideWithValue(client)});
  ASSERT_TRUE(t.pumpUntil([&] { return listOf(t, NewsQuery{}).hasData(); }, 20000));
  ASSERT_TRUE(t.enter("news-symbol-filter", "zzqx"));
  t.key(GDK_KEY_Return);
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("No news for ZZQX"); }, 20000));
  EXPECT_TRUE(t.hasText("ZZQX"));
  t.screenshot("desk-news-empty-1280-dark");
  ASSERT_TRUE(t.tap("Show all news"));
  ASSERT_TRUE(t.pumpUntil([&] { return !readerTitle(t).empty(); }, 20000));
  EXPECT_FALSE(t.hasText("No news for ZZQX"));
}

// A stock list the test moves by hand.
class MovedStocks : public StockNotifier {
 public:
  AppState<StockListPtr> build() override { return AppState<StockListPtr>::loading(); }
  void show(double ltp) {
    StockModel s;
    s.symbol = "PAMC";
    s.companyName = "PAMC Limited";
    s.ltp = ltp;
    s.previousClose = 500;
    setState(AppState<StockListPtr>::success(
        std::make_shared<const std::vector<StockModel>>(std::vector<StockModel>{s})));
  }
};

// Price pushes change nothing the page shows: the rows, the article read, the feeds pane and the
// list's scroll are the widgets already there.
TEST(DesktopNewsPageTest, PricePushesLeaveTheListTheReaderAndTheFeedsInPlace) {
  test::SampleBackend backend({"--market", "closed"});
  auto client = std::make_shared<VeltaroApiClient>(
      ApiClientSettings{.baseUrl = backend.baseUrl()},
      std::make_shared<test::FakeUserTokens>("news-user", backend.idTokenKey()));
  test::UiTester t({.width = 1280, .height = 600, .dark = false});
  MovedStocks* stocks = nullptr;
  t.mountPage(std::make_unique<NewsListPage>(),
              {veltaroApiClientProvider.overrideWithValue(client), stockProvider.overrideWith([&] {
                 auto n = std::make_unique<MovedStocks>();
                 stocks = n.get();
                 return n;
               })});
  // The app's other screens keep the stock list streaming.
  auto sub = t.container().listen(stockProvider, [](const auto&) {});
  const NewsQuery all;
  ASSERT_TRUE(t.pumpUntil([&] { return listOf(t, all).hasData() && stocks != nullptr; }, 20000));
  const auto first = *listOf(t, all).value();
  ASSERT_GE(first.size(), 3u);
  // The list's rows take taps once the list built for the data is shown (while it comes in, the
  // row found may still be the placeholder's or a fading one).
  ASSERT_TRUE(t.pumpUntil([&] { return rowTakesTaps(t, "news-row:" + first[2].id); }, 20000));
  ASSERT_TRUE(t.tap("news-row:" + first[2].id));
  ASSERT_TRUE(t.pumpUntil([&] { return readerTitle(t) == first[2].title; }, 20000));
  t.settle();
  auto* scroller = dynamic_cast<Gtk::ScrolledWindow*>(t.find("news-list"));
  ASSERT_NE(scroller, nullptr);
  auto adj = scroller->get_vadjustment();
  adj->set_value(std::min(60.0, adj->get_upper() - adj->get_page_size()));
  const double offset = adj->get_value();
  Gtk::Widget* row = t.find("news-row:" + first[2].id);
  Gtk::Widget* title = t.find("news-reader-title");
  Gtk::Widget* sources = t.find("news-sources");
  ASSERT_NE(row, nullptr);
  ASSERT_NE(title, nullptr);
  ASSERT_NE(sources, nullptr);
  for (double ltp : {501.0, 502.5, 499.0}) {
    stocks->show(ltp);
    t.settle();
  }
  EXPECT_EQ(t.find("news-list"), scroller);
  EXPECT_EQ(scroller->get_vadjustment()->get_value(), offset);
  EXPECT_EQ(t.find("news-row:" + first[2].id), row);
  EXPECT_EQ(t.find("news-reader-title"), title);
  EXPECT_EQ(t.find("news-sources"), sources);
  EXPECT_EQ(readerTitle(t), first[2].title);
  // Typed text still finds the stock of the newest list.
  ASSERT_TRUE(t.enter("news-symbol-filter", "pam"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("news-symbol-match:PAMC") != nullptr; }, 20000));
}

}  // namespace
}  // namespace veltaro
