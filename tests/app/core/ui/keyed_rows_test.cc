#include "app/core/ui/keyed_rows.h"

#include <gtest/gtest.h>
#include <gtkmm/label.h>

#include <string>
#include <vector>

#include "app/core/ui/builders.h"
#include "app/core/ui/consumer.h"
#include "app/core/ui/discard.h"
#include "app/core/ui/observable.h"
#include "app/core/ui/page.h"
#include "app/core/ui/page_host.h"
#include "tests/support/ui/ui_tester.h"

namespace veltaro {
namespace {

struct Item {
  std::string symbol;
  std::string price;
  bool operator==(const Item&) const = default;
};

// A list filtered by a query, as a search field narrows it, with prices that change.
class FilteredPage : public ui::Page {
 public:
  ui::Observable<std::string> query;
  ui::Observable<std::vector<Item>> items{
      std::vector<Item>{{"NABIL", "500"}, {"HDL", "1200"}, {"UPPER", "210"}, {"NICA", "800"}}};
  int builtRows = 0;
  ui::KeyedRows* column = nullptr;

  Gtk::Widget* buildPhone(ui::BuildContext& ctx) override {
    return ui::consumer(ctx, [this](ui::BuildContext& c) -> Gtk::Widget* {
      const std::string& q = c.watch(query);
      std::vector<Item> shown;
      for (const Item& i : c.watch(items)) {
        if (i.symbol.find(q) != std::string::npos) shown.push_back(i);
      }
      if (shown.empty()) return ui::text("No match");
      column = held_.in(c, [] { return ui::keyedRows({.spacing = 4}); });
      column->setRows(shown.size(), [this, &shown](std::size_t i) {
        return ui::KeyedRow{
            .key = shown[i].symbol, .content = shown[i].price, .build = [this, item = shown[i]] {
              ++builtRows;
              return ui::row({ui::text(item.symbol), ui::text(item.price)});
            }};
      });
      return column;
    });
  }

  std::vector<std::string> shownTexts() const {
    std::vector<std::string> out;
    for (Gtk::Widget* row : column->get_children()) {
      std::string line;
      for (Gtk::Widget* w : static_cast<Gtk::Container*>(row)->get_children())
        line += (line.empty() ? "" : " ") + static_cast<Gtk::Label*>(w)->get_text();
      out.push_back(line);
    }
    return out;
  }

 private:
  ui::HeldRows held_;
};

TEST(KeyedRows, AKeyKeepsTheRowsOfTheItemsItStillFindsAndBuildsNone) {
  test::UiTester t({.width = 400, .height = 300});
  auto page = std::make_unique<FilteredPage>();
  FilteredPage* p = page.get();
  t.mountPage(std::move(page));
  ui::KeyedRows* column = p->column;
  ASSERT_NE(column, nullptr);
  ASSERT_EQ(p->builtRows, 4);
  Gtk::Widget* nica = column->rowFor("NICA");
  Gtk::Widget* nabil = column->rowFor("NABIL");

  // "N" keeps NABIL and NICA (the same widgets, in the column shown) and frees the others.
  p->query.set("N");
  t.pump();
  EXPECT_EQ(p->column, column);
  EXPECT_EQ(p->builtRows, 4);
  EXPECT_EQ(column->rowFor("NICA"), nica);
  EXPECT_EQ(column->rowFor("NABIL"), nabil);
  EXPECT_EQ(p->shownTexts(), (std::vector<std::string>{"NABIL 500", "NICA 800"}));

  // "NI" leaves NICA alone.
  p->query.set("NI");
  t.pump();
  EXPECT_EQ(column->rowFor("NICA"), nica);
  EXPECT_EQ(p->shownTexts(), (std::vector<std::string>{"NICA 800"}));

  // Emptied, the rows that come back are built in their places around the one kept.
  p->query.set("");
  t.pump();
  EXPECT_EQ(p->builtRows, 7);
  EXPECT_EQ(column->rowFor("NICA"), nica);
  EXPECT_EQ(p->shownTexts(),
            (std::vector<std::string>{"NABIL 500", "HDL 1200", "UPPER 210", "NICA 800"}));
}

TEST(KeyedRows, NewContentAndANewOrderReachTheRowsShown) {
  test::UiTester t({.width = 400, .height = 300});
  auto page = std::make_unique<FilteredPage>();
  FilteredPage* p = page.get();
  t.mountPage(std::move(page));
  ui::KeyedRows* column = p->column;
  Gtk::Widget* hdl = column->rowFor("HDL");
  auto* hdlPrice = static_cast<Gtk::Container*>(hdl)->get_children().back();

  // A new price for HDL and a new order: HDL's row shows it in its own label, moved first; the
  // others are neither built nor touched.
  p->items.set({{"HDL", "1250"}, {"NABIL", "500"}, {"UPPER", "210"}, {"NICA", "800"}});
  t.pump();
  EXPECT_EQ(column->rowFor("HDL"), hdl);
  EXPECT_EQ(static_cast<Gtk::Container*>(hdl)->get_children().back(), hdlPrice);
  EXPECT_EQ(p->shownTexts(),
            (std::vector<std::string>{"HDL 1250", "NABIL 500", "UPPER 210", "NICA 800"}));
  EXPECT_EQ(p->builtRows, 5);  // HDL's new content, built apart and carried over

  // The list emptied shows its message; the column goes, and a new one comes with the rows.
  p->query.set("ZZZ");
  t.pump();
  ui::freeDiscarded();
  p->query.set("");
  t.pump();
  EXPECT_NE(p->column->rowFor("HDL"), nullptr);
  EXPECT_EQ(p->shownTexts().size(), 4u);
}

// A grid of tiles kept by key: a narrower search keeps the tiles it still finds, in the new
// order, and builds only a tile that comes.
TEST(KeyedRows, AWrapGridKeepsItsTilesByKey) {
  test::UiTester t({.width = 400, .height = 300});
  auto* grid = ui::keyedWrap({.spacing = 8, .runSpacing = 8});
  t.mount(grid);
  int built = 0;
  auto show = [&](const std::vector<std::string>& keys) {
    grid->setTiles(keys.size(), [&](std::size_t i) {
      return ui::KeyedRow{.key = keys[i], .content = keys[i], .build = [&built, key = keys[i]] {
                            ++built;
                            return ui::text(key);
                          }};
    });
    t.pump();
  };
  auto order = [&] {
    std::vector<std::string> out;
    for (Gtk::Widget* w : grid->get_children())
      out.push_back(static_cast<Gtk::Label*>(w)->get_text());
    return out;
  };
  show({"Calculator", "Risk Reward", "EMA Scanner", "Notes"});
  Gtk::Widget* ema = grid->tileFor("EMA Scanner");
  Gtk::Widget* calculator = grid->tileFor("Calculator");
  show({"EMA Scanner", "Calculator"});
  EXPECT_EQ(built, 4);
  EXPECT_EQ(grid->tileFor("EMA Scanner"), ema);
  EXPECT_EQ(grid->tileFor("Calculator"), calculator);
  EXPECT_EQ(order(), (std::vector<std::string>{"EMA Scanner", "Calculator"}));
  show({"Calculator", "Heatmap", "EMA Scanner"});
  EXPECT_EQ(built, 5);
  EXPECT_EQ(grid->tileFor("Calculator"), calculator);
  EXPECT_EQ(order(), (std::vector<std::string>{"Calculator", "Heatmap", "EMA Scanner"}));
}

}  // namespace
}  // namespace veltaro
