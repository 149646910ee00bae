#include "app/core/ui/view_region.h"

#include <gtest/gtest.h>
#include <gtkmm/button.h>
#include <gtkmm/label.h>

#include <cairomm/context.h>
#include <cairomm/surface.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/core/ui/builders.h"
#include "app/core/ui/page_host.h"
#include "app/core/ui/page_root.h"
#include "app/core/ui/patch.h"
#include "app/core/ui/virtual_list.h"
#include "tests/support/ui/ui_tester.h"

namespace veltaro {
namespace {

struct Quote {
  std::string symbol;
  double price = 0;
  long volume = 0;  // not shown by the regions below
};

struct Market {
  std::vector<Quote> quotes;
  int pushes = 0;
};

class MarketNotifier : public Notifier<Market> {
 public:
  Market build() override {
    return {{{"NABIL", 500, 10}, {"HDL", 1200, 20}, {"UPPER", 210, 30}}, 0};
  }
  void push(Market m) { setState(std::move(m)); }
};
const NotifierProvider<MarketNotifier> marketProvider("marketProvider");

// What the rows show: one record per stock, compared by value.
struct RowView {
  std::string symbol;
  std::string price;
  bool operator==(const RowView&) const = default;
};
std::vector<RowView> rowsOf(const Market& m) {
  std::vector<RowView> rows;
  for (const Quote& q : m.quotes) rows.push_back({q.symbol, std::to_string(int(q.price))});
  return rows;
}

struct Counts {
  int builds = 0;
  int updates = 0;
};

// A table whose rows are built once and rebound in place.
class BoardPage : public ui::Page {
 public:
  explicit BoardPage(Counts& counts, bool inPlace = true) : counts_(counts), inPlace_(inPlace) {}
  ui::VirtualList* list = nullptr;

  Gtk::Widget* buildPhone(ui::BuildContext& ctx) override {
    auto select = [](ui::BuildContext& c) { return rowsOf(c.watch(marketProvider)); };
    auto build = [this](const std::vector<RowView>& rows) {
      ++counts_.builds;
      rows_ = rows;
      list = ui::virtualList(
          30, [] { return ui::text(""); },
          [this](Gtk::Widget& row, std::size_t i) {
            static_cast<Gtk::Label&>(row).set_text(rows_[i].symbol + " " + rows_[i].price);
          });
      list->setCount(rows.size());
      list->set_size_request(300, 200);
      return list;
    };
    if (!inPlace_) return ui::viewRegion(ctx, select, build);
    return ui::viewRegion(ctx, select, build,
                          [this](ui::VirtualList& shown, const std::vector<RowView>& rows) {
                            ++counts_.updates;
                            rows_ = rows;
                            shown.setCount(rows.size());
                            shown.rebind();
                          });
  }

 private:
  Counts& counts_;
  bool inPlace_;
  std::vector<RowView> rows_;
};

Market withPrice(Market m, std::size_t index, double price) {
  m.quotes[index].price = price;
  ++m.pushes;
  return m;
}

TEST(ViewRegion, UnchangedViewDataLeavesTheWidgetsAlone) {
  for (bool inPlace : {true, false}) {
    SCOPED_TRACE(inPlace ? "in place" : "rebuild");
    test::UiTester t({.width = 400, .height = 300});
    Counts counts;
    auto page = std::make_unique<BoardPage>(counts, inPlace);
    BoardPage* p = page.get();
    t.mountPage(std::move(page));
    ASSERT_EQ(counts.builds, 1);
    Gtk::Widget* list = p->list;

    // A push that changes only what the rows do not show (volume, the push count).
    auto& market = t.container().notifier(marketProvider);
    Market m = market.state();
    for (Quote& q : m.quotes) q.volume += 5;
    ++m.pushes;
    market.push(m);
    t.pump();
    EXPECT_EQ(counts.builds, 1);
    EXPECT_EQ(counts.updates, 0);
    EXPECT_EQ(p->list, list);
    EXPECT_TRUE(t.hasText("HDL 1200"));

    // A changed price: in place it reaches the same list, else the list is built again.
    market.push(withPrice(market.state(), 1, 1250));
    t.pump();
    EXPECT_TRUE(t.hasText("HDL 1250"));
    EXPECT_EQ(counts.builds, inPlace ? 1 : 2);
    EXPECT_EQ(counts.updates, inPlace ? 1 : 0);
  }
}

TEST(ViewRegion, AChangedPriceRebindsTheSameRowWidget) {
  test::UiTester t({.width = 400, .height = 300});
  Counts counts;
  auto page = std::make_unique<BoardPage>(counts);
  BoardPage* p = page.get();
  t.mountPage(std::move(page));
  ui::VirtualList* list = p->list;
  Gtk::Widget* hdlRow = list->rowWidget(1);
  ASSERT_NE(hdlRow, nullptr);
  const std::size_t built = list->builtRows();

  auto& market = t.container().notifier(marketProvider);
  market.push(withPrice(market.state(), 1, 1190.4));
  t.pump();
  EXPECT_EQ(p->list, list);
  EXPECT_EQ(list->rowWidget(1), hdlRow);
  EXPECT_EQ(list->builtRows(), built);
  EXPECT_EQ(static_cast<Gtk::Label*>(hdlRow)->get_text(), "HDL 1190");
  EXPECT_EQ(counts.builds, 1);
}

TEST(ViewRegion, PushesWithinOneFrameApplyOnce) {
  test::UiTester t({.width = 400, .height = 300});
  Counts counts;
  t.mountPage(std::make_unique<BoardPage>(counts));
  auto& market = t.container().notifier(marketProvider);
  for (int i = 1; i <= 40; ++i) market.push(withPrice(market.state(), 0, 500 + i));
  t.pump();
  EXPECT_EQ(counts.updates, 1);
  EXPECT_EQ(counts.builds, 1);
  EXPECT_TRUE(t.hasText("NABIL 540"));
}

// After a failed build's error view took the region, the next change builds the widgets again
// rather than updating ones that are gone.
TEST(ViewRegion, AfterAFailedSelectTheWidgetsAreBuiltAgain) {
  ui::setErrorViewBuilder([](std::exception_ptr) { return ui::text("Something went wrong"); });
  test::UiTester t({.width = 400, .height = 300});
  int builds = 0, updates = 0;
  class Failing : public ui::Page {
   public:
    Failing(int& builds, int& updates) : builds_(builds), updates_(updates) {}
    Gtk::Widget* buildPhone(ui::BuildContext& ctx) override {
      return ui::viewRegion(
          ctx,
          [](ui::BuildContext& c) {
            const Market& m = c.watch(marketProvider);
            if (m.quotes.empty()) throw std::runtime_error("no quotes");
            return m.quotes[0].price;
          },
          [this](double price) {
            ++builds_;
            return ui::text("First " + std::to_string(int(price)));
          },
          [this](Gtk::Label& label, double price) {
            ++updates_;
            label.set_text("First " + std::to_string(int(price)));
          });
    }
    int& builds_;
    int& updates_;
  };
  t.mountPage(std::make_unique<Failing>(builds, updates));
  auto& market = t.container().notifier(marketProvider);
  market.push(Market{});
  t.pump();
  EXPECT_TRUE(t.hasText("Something went wrong"));
  market.push(Market{{{"NABIL", 505, 1}}, 1});
  t.pump();
  t.pump();
  EXPECT_TRUE(t.hasText("First 505"));
  EXPECT_EQ(builds, 2);
  EXPECT_EQ(updates, 0);
  ui::setErrorViewBuilder(nullptr);
}

// A board of plain builders shown through `ui::patchRegion`: what the last drawing of its bar
// painted and how often its build ran are kept for the test.
class PatchedBoard : public ui::Page {
 public:
  int builds = 0;
  double painted = -1;
  bool withButton = false;

  Gtk::Widget* buildPhone(ui::BuildContext& ctx) override {
    return ui::patchRegion(
        ctx, [](ui::BuildContext& c) { return rowsOf(c.watch(marketProvider)); },
        [this](const std::vector<RowView>& rows) {
          ++builds;
          ui::Children lines;
          for (const RowView& r : rows) {
            const bool high = std::stoi(r.price) >= 1000;
            lines.push_back(
                ui::row({ui::text(r.symbol), ui::gap(8),
                         ui::text(r.price, AppTextStyle().color(high ? Color::hex(0x00AA00)
                                                                     : Color::hex(0x333333)))}));
          }
          const double price = rows.empty() ? 0 : std::stod(rows.front().price);
          lines.push_back(ui::named(ui::paint([this, price](const Cairo::RefPtr<Cairo::Context>&,
                                                            double, double) { painted = price; }),
                                    "bar"));
          if (withButton) lines.push_back(Gtk::make_managed<Gtk::Button>("Buy"));
          return ui::column(lines);
        });
  }
};

void paintNow(Gtk::Widget* area) {
  auto surface = Cairo::ImageSurface::create(Cairo::FORMAT_ARGB32, 10, 10);
  auto cr = Cairo::Context::create(surface);
  gtk_widget_draw(area->gobj(), cr->cobj());
}

std::vector<std::string> lookOf(Gtk::Widget* w) {
  std::vector<std::string> out;
  for (const auto& c : w->get_style_context()->list_classes()) out.push_back(c);
  std::sort(out.begin(), out.end());
  return out;
}

TEST(PatchRegion, ChangedFiguresReachTheShownLabelsStylesAndPaintings) {
  test::UiTester t({.width = 400, .height = 300});
  auto page = std::make_unique<PatchedBoard>();
  PatchedBoard* p = page.get();
  t.mountPage(std::move(page));
  Gtk::Label* hdl = t.findText("1200");
  Gtk::Label* nabil = t.findText("500");
  Gtk::Widget* bar = t.find("bar");
  ASSERT_NE(hdl, nullptr);
  ASSERT_NE(bar, nullptr);
  const auto look = lookOf(hdl);
  ASSERT_EQ(p->builds, 1);

  // Only what the board does not show: nothing is built, nothing changes.
  auto& market = t.container().notifier(marketProvider);
  Market m = market.state();
  for (Quote& q : m.quotes) q.volume += 5;
  market.push(m);
  t.pump();
  EXPECT_EQ(p->builds, 1);

  // Two prices change, one of them crossing the colour line: the same labels show them, in the
  // new colour, and the bar draws the new figure.
  m = withPrice(market.state(), 0, 1010);
  m.quotes[1].price = 1190;
  market.push(m);
  t.pump();
  EXPECT_EQ(p->builds, 2);  // the fresh tree, built off screen and freed
  EXPECT_EQ(t.findText("1010"), nabil);
  EXPECT_EQ(t.findText("1190"), hdl);
  EXPECT_EQ(t.find("bar"), bar);
  EXPECT_NE(lookOf(nabil), lookOf(t.findText("NABIL")));
  EXPECT_EQ(lookOf(nabil), look);
  paintNow(bar);
  EXPECT_EQ(p->painted, 1010);

  // A stock more is another structure: the board is built anew.
  m = market.state();
  m.quotes.push_back({"NICA", 700, 1});
  market.push(m);
  t.pump();
  EXPECT_TRUE(t.hasText("NICA"));
  EXPECT_NE(t.find("bar"), bar);
}

// A widget that is no plain builder widget (a button with a handler) is never patched without a
// shape: the board is built again and shows the fresh widgets.
TEST(PatchRegion, APartWithHandlersIsBuiltAgainUnlessItsShapeSaysOtherwise) {
  test::UiTester t({.width = 400, .height = 300});
  auto page = std::make_unique<PatchedBoard>();
  page->withButton = true;
  t.mountPage(std::move(page));
  Gtk::Label* hdl = t.findText("1200");
  auto& market = t.container().notifier(marketProvider);
  market.push(withPrice(market.state(), 1, 1250));
  t.pump();
  ASSERT_TRUE(t.hasText("1250"));
  EXPECT_NE(t.findText("1250"), hdl);
}

// With a shape (the symbols the buttons stand for), the same part changes in place until the
// shape changes.
TEST(PatchRegion, AShapedPartChangesInPlaceUntilItsShapeChanges) {
  class Shaped : public ui::Page {
   public:
    Gtk::Widget* buildPhone(ui::BuildContext& ctx) override {
      return ui::patchRegion(
          ctx, [](ui::BuildContext& c) { return rowsOf(c.watch(marketProvider)); },
          [](const std::vector<RowView>& rows) {
            std::vector<std::string> symbols;
            for (const auto& r : rows) symbols.push_back(r.symbol);
            return symbols;
          },
          [](const std::vector<RowView>& rows) {
            ui::Children buttons;
            for (const RowView& r : rows) {
              auto* b = Gtk::make_managed<Gtk::Button>();
              b->add(*ui::text(r.symbol + " " + r.price));
              b->show();
              buttons.push_back(b);
            }
            return ui::column(buttons);
          });
    }
  };
  test::UiTester t({.width = 400, .height = 300});
  t.mountPage(std::make_unique<Shaped>());
  Gtk::Label* first = t.findText("NABIL 500");
  ASSERT_NE(first, nullptr);
  auto& market = t.container().notifier(marketProvider);
  market.push(withPrice(market.state(), 0, 505));
  t.pump();
  EXPECT_EQ(t.findText("NABIL 505"), first);
  Market renamed = market.state();
  renamed.quotes[0].symbol = "NABILP";
  market.push(renamed);
  t.pump();
  ASSERT_TRUE(t.hasText("NABILP 505"));
  EXPECT_NE(t.findText("NABILP 505"), first);
}

// The stocks above 500, made from the market (counted).
int aboveBuilds = 0;
const Provider<std::vector<std::string>> aboveProvider("aboveProvider", [](Ref& ref) {
  ++aboveBuilds;
  std::vector<std::string> above;
  for (const Quote& q : ref.watch(marketProvider).quotes)
    if (q.price > 500) above.push_back(q.symbol);
  return above;
});

// A page with one region showing the first price, and a slot that is hidden until its region
// has a price above 500 to show (a region that shows its own parent), and the count above 500.
class PricePage : public ui::Page {
 public:
  ui::Region* region = nullptr;
  ui::Region* slotted = nullptr;
  Gtk::Widget* buildPhone(ui::BuildContext& ctx) override {
    region = ui::consumer(ctx, [](ui::BuildContext& c) {
      return ui::text("NABIL " + std::to_string(int(c.watch(marketProvider).quotes[0].price)));
    });
    auto* above = ui::consumer(ctx, [](ui::BuildContext& c) {
      return ui::text(std::to_string(c.watch(aboveProvider).size()) + " above 500");
    });
    auto* slot = Gtk::make_managed<Gtk::Box>();
    slotted = ui::consumer(ctx, [slot](ui::BuildContext& c) {
      const int price = int(c.watch(marketProvider).quotes[0].price);
      slot->set_visible(price > 500);
      return ui::text("Above 500 at " + std::to_string(price));
    });
    slot->add(*slotted);
    slot->hide();
    return ui::column({region, slot, above});
  }
};

class PlainPage : public ui::Page {
 public:
  Gtk::Widget* buildPhone(ui::BuildContext&) override { return ui::text("On top"); }
};

// A page under another marks its regions stale on a change and builds them once, with the
// newest data, when it is shown again; a hidden slot of the shown page builds as before. What
// its regions watch is not made again for them while it is covered.
TEST(ViewRegion, ACoveredPageBuildsOnceWhenUncovered) {
  test::UiTester t({.width = 400, .height = 300});
  auto page = std::make_unique<PricePage>();
  PricePage* p = page.get();
  ui::PageHost& host = t.mountPage(std::move(page));
  auto& market = t.container().notifier(marketProvider);

  market.push(withPrice(market.state(), 0, 505));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Above 500 at 505"); }));

  host.push(std::make_unique<PlainPage>());
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("On top") && !p->region->get_mapped(); }));
  const int builds = p->region->buildCount();
  const int slotBuilds = p->slotted->buildCount();
  const int madeAbove = aboveBuilds;
  for (int price : {510, 520, 530}) {
    market.push(withPrice(market.state(), 0, price));
    t.pump();
  }
  EXPECT_EQ(p->region->buildCount(), builds);
  EXPECT_EQ(p->slotted->buildCount(), slotBuilds);
  EXPECT_EQ(aboveBuilds, madeAbove);

  host.pop();
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("NABIL 530"); }));
  t.pump();
  EXPECT_EQ(p->region->buildCount(), builds + 1);
  EXPECT_EQ(p->slotted->buildCount(), slotBuilds + 1);
  EXPECT_TRUE(t.hasText("Above 500 at 530"));
  EXPECT_TRUE(t.hasText("2 above 500"));
  EXPECT_EQ(aboveBuilds, madeAbove + 1);
  // Shown again, it follows every change.
  market.push(withPrice(market.state(), 0, 400));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("1 above 500"); }));
}

// A page just covered still fades out for a moment as a picture of itself: a change then waits
// for it to be shown again, as under any other page, and a page shown again before its fade
// ended builds with the newest data though it was never unmapped.
TEST(ViewRegion, APageFadingOutUnderANewOneWaitsToBeShown) {
  test::UiTester t({.width = 400, .height = 300});
  auto page = std::make_unique<PricePage>();
  PricePage* p = page.get();
  ui::PageHost& host = t.mountPage(std::move(page));
  auto& market = t.container().notifier(marketProvider);
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("NABIL 500"); }));
  const int builds = p->region->buildCount();

  // Changed as the page is covered, in the same turn: marked while in sight, built never.
  market.push(withPrice(market.state(), 0, 505));
  host.push(std::make_unique<PlainPage>());
  t.pump();
  ASSERT_TRUE(p->region->get_mapped()) << "the covered page fades out";
  market.push(withPrice(market.state(), 0, 510));
  t.pump();
  EXPECT_EQ(p->region->buildCount(), builds);

  host.pop();
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("NABIL 510"); }));
  EXPECT_EQ(p->region->buildCount(), builds + 1);
  ASSERT_TRUE(t.pumpUntil([] { return ui::pageFadesRunning() == 0; }));

  // A host gone while its stack fades leaves no fade counted.
  {
    test::UiTester gone({.width = 400, .height = 300});
    ui::PageHost& other = gone.mountPage(std::make_unique<PlainPage>());
    gone.pump();
    other.push(std::make_unique<PlainPage>());
    gone.pump();
    ASSERT_EQ(ui::pageFadesRunning(), 1);
  }
  EXPECT_EQ(ui::pageFadesRunning(), 0);
}

// A part built straight from what it watches takes each build into the widgets shown where it
// fits them (a form's result as a figure is typed); a build of another shape takes its place.
class TotalPage : public ui::Page {
 public:
  ui::Observable<int> units{10};
  ui::Region* region = nullptr;
  Gtk::Widget* buildPhone(ui::BuildContext& ctx) override {
    region = ui::patchingRegion(ctx, [this](ui::BuildContext& c) {
      const int n = c.watch(units);
      ui::Children lines{ui::text("You pay"), ui::text("Rs " + std::to_string(n * 5))};
      if (n > 100) lines.push_back(ui::text("A large order"));
      return ui::column(lines);
    });
    return region;
  }
};

TEST(PatchRegion, APatchingRegionTakesEachBuildIntoTheWidgetsShown) {
  test::UiTester t({.width = 400, .height = 300});
  auto page = std::make_unique<TotalPage>();
  TotalPage* p = page.get();
  t.mountPage(std::move(page));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Rs 50"); }));
  Gtk::Widget* card = p->region->get_children().front();
  Gtk::Widget* total = t.findShown("Rs 50");
  p->units.set(12);
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Rs 60"); }));
  EXPECT_EQ(p->region->get_children().front(), card);
  EXPECT_EQ(t.findShown("Rs 60"), total);
  p->units.set(200);  // another shape
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("A large order"); }));
  EXPECT_TRUE(t.hasText("Rs 1000"));
  EXPECT_NE(p->region->get_children().front(), card);
}

}  // namespace
}  // namespace veltaro
