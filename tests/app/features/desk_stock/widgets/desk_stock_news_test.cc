// The news tab builds its rows as they near the view: a long list starts with a batch and
// grows as it is scrolled, until every item has its row.
#include "app/features/desk_stock/widgets/desk_stock_news.h"

#include <gtest/gtest.h>
#include <gtkmm/scrolledwindow.h>

#include <memory>
#include <string>
#include <vector>

#include "app/core/ui/page.h"
#include "app/features/stock_detail/repositories/market_data_services.h"
#include "tests/support/ui/ui_tester.h"

namespace veltaro {
namespace {

using News = std::vector<CompanyNewsItem>;

// Answers every read with `count` announcements.
class FixedNews : public CompanyNewsNotifier {
 public:
  FixedNews(std::string symbol, int count)
      : CompanyNewsNotifier(std::move(symbol)), count_(count) {}

 protected:
  // The answer comes before `fetch` returns, so no read is left pending here; only the building of
  // the rows takes time.
  void fetch(LifetimeToken, std::function<void(Outcome<News>)> done) override {
    News items;
    for (int i = 0; i < count_; ++i) {
      CompanyNewsItem item;
      // Numbering starts at 1, so with 40 items the last headline is "Announcement 40", the text
      // looked for at the end.
      item.headline = "Announcement " + std::to_string(i + 1);
      item.newsSource = "Exchange";
      items.push_back(item);
    }
    done(Outcome<News>::success(std::move(items)));
  }

 private:
  int count_;
};

class NewsTabPage : public ui::Page {
 public:
  Gtk::Widget* buildPhone(ui::BuildContext& ctx) override { return deskStockNewsTab(ctx, "NABIL"); }
};

TEST(DeskStockNewsTab, ALongListBuildsItsRowsAsTheyScrollIntoView) {
  for (const int count : {3, 40}) {
    SCOPED_TRACE(count);
    test::UiTester t({.width = 1000, .height = 600});
    t.mountPage(std::make_unique<NewsTabPage>(),
                {companyNewsProvider.overrideWith([count](const std::string& symbol) {
                  return std::make_unique<FixedNews>(symbol, count);
                })});
    // The widgets are searched afresh on each call, because rows are added while the list scrolls.
    auto findRows = [&] {
      return t.findAll([](Gtk::Widget* w) { return w->get_name() == "desk-news-row"; });
    };
    auto rows = [&] { return findRows().size(); };
    ASSERT_TRUE(t.pumpUntil([&] { return rows() > 0; }));
    t.settle();
    if (count == 3) {
      EXPECT_EQ(rows(), 3u);
      continue;
    }
    // Without this check the test would also pass if the whole list were built at once.
    EXPECT_LT(rows(), 40u);
    Gtk::ScrolledWindow* scroller = nullptr;
    // Climbs from a row through its parents to the nearest scroller; a null parent ends the climb
    // at the top.
    for (Gtk::Widget* w = findRows().front(); w != nullptr && scroller == nullptr;
         w = w->get_parent()) {
      scroller = dynamic_cast<Gtk::ScrolledWindow*>(w);
    }
    ASSERT_NE(scroller, nullptr);
    // Ten jumps at most, so a list that stops growing fails the count below instead of looping
    // forever.
    for (int i = 0; i < 10 && rows() < 40u; ++i) {
      auto adjustment = scroller->get_vadjustment();
      // The furthest scroll position is the content's height less one page. It is worked out on
      // each pass because new rows raise the upper bound.
      adjustment->set_value(adjustment->get_upper() - adjustment->get_page_size());
      t.settle();
    }
    EXPECT_EQ(rows(), 40u);
    EXPECT_TRUE(t.hasText("Announcement 40"));
  }
}

}  // namespace
}  // namespace veltaro
