// The stock pickers as a person uses them, keys sent to the window and not to a chosen widget:
// the search field has the keys as soon as a picker opens, typing filters, and Enter picks the
// first stock found.
#include <gtest/gtest.h>
#include <gtkmm/scrolledwindow.h>

#include <cstdio>

#include "app/core/services/analytics_service.h"
#include "app/core/ui/page_host.h"
#include "app/desk_kit/widgets/desk_fit_text.h"
#include "app/features/alert_views/widgets/add_target_alert_sheet.h"
#include "app/features/market/pages/search_screen.h"
#include "app/features/market/widgets/desk_stock_autocomplete.h"
#include "app/features/market/widgets/desk_stock_picker.h"
#include "app/features/stock/notifiers/stock_notifier.h"
#include "tests/support/ui/opener_page.h"
#include "tests/support/ui/pointer_drag.h"
#include "tests/support/ui/ui_tester.h"

namespace veltaro {
namespace {

StockModel pickable(const char* symbol, const char* name) {
  StockModel s;
  s.symbol = symbol;
  s.companyName = name;
  s.ltp = 100;
  return s;
}

class PickableStocks : public StockNotifier {
 public:
  AppState<StockListPtr> build() override {
    return AppState<StockListPtr>::success(std::make_shared<const std::vector<StockModel>>(
        std::vector<StockModel>{pickable("SNBL", "Sana Bank"), pickable("NABIL", "Nabil Bank"),
                                pickable("NB", "Nb Group"), pickable("NBBL", "Nb Bank")}));
  }
};

std::vector<Override> pickableStocks() {
  return {stockProvider.overrideWith([] { return std::make_unique<PickableStocks>(); })};
}

// Types `text` as key presses to the window, wherever its focus is.
void typeKeys(test::UiTester& t, const std::string& text) {
  for (char c : text) t.key(gdk_unicode_to_keyval(static_cast<guint32>(c)));
}

using Done = std::function<void(std::optional<StockModel>)>;

// A page that shows one field, as built by `build`.
class FieldPage : public ui::Page {
 public:
  explicit FieldPage(std::function<Gtk::Widget*(ui::BuildContext&)> build)
      : build_(std::move(build)) {}
  Gtk::Widget* buildPhone(ui::BuildContext& ctx) override {
    return ui::align(build_(ctx), ui::Alignment::topLeft);
  }

 private:
  std::function<Gtk::Widget*(ui::BuildContext&)> build_;
};

TEST(StockPickers, TypingGoesToTheSearchAndEnterPicksTheFirstStockFound) {
  struct Case {
    const char* name;
    std::function<void(ui::BuildContext&, Done)> open;
  };
  const Case cases[] = {
      {"search sheet", [](ui::BuildContext& ctx, Done done) { showStockSearchSheet(ctx, done); }},
      {"desktop picker",
       [](ui::BuildContext& ctx, Done done) { showDeskStockPicker(ctx, "Pick a stock", done); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::optional<StockModel>> picks;  // outlives the window, which closes the picker
    test::UiTester t({.width = 1280, .height = 800, .dark = false});
    t.mountPage(std::make_unique<test::OpenerPage>([&](ui::BuildContext& ctx) {
                  c.open(ctx, [&](std::optional<StockModel> s) { picks.push_back(s); });
                }),
                pickableStocks());
    ASSERT_TRUE(t.tap("open"));
    t.settle();
    typeKeys(t, "bbl");
    t.pump();
    t.key(GDK_KEY_Return);
    ASSERT_TRUE(t.pumpUntil([&] { return !picks.empty(); }));
    ASSERT_TRUE(picks[0].has_value());
    EXPECT_EQ(picks[0]->symbol, "NBBL");
  }
}

// With 3,000 stocks the desktop picker builds the rows that can be seen (they fill its view,
// which shows no more); the arrow keys and the scroll build further ones as they come near, and
// Enter picks the row lit.
TEST(StockPickers, TheDesktopPickerBuildsALongListAsItIsSeen) {
  class ManyStocks : public StockNotifier {
   public:
    AppState<StockListPtr> build() override {
      std::vector<StockModel> list;
      for (int i = 0; i < 3000; ++i) {
        char symbol[8];
        std::snprintf(symbol, sizeof symbol, "S%04d", i);
        list.push_back(pickable(symbol, "Company"));
      }
      return AppState<StockListPtr>::success(
          std::make_shared<const std::vector<StockModel>>(std::move(list)));
    }
  };
  std::optional<StockModel> picked;
  test::UiTester t({.width = 1280, .height = 800, .dark = false});
  t.mountPage(std::make_unique<test::OpenerPage>([&](ui::BuildContext& ctx) {
                showDeskStockPicker(ctx, "Pick a stock", [&](auto s) { picked = s; });
              }),
              {stockProvider.overrideWith([] { return std::make_unique<ManyStocks>(); })});
  ASSERT_TRUE(t.tap("open"));
  t.settle();
  auto rowsBuilt = [&] {
    return t.findAll([](Gtk::Widget* w) { return w->get_name().raw().starts_with("picker-S"); })
        .size();
  };
  EXPECT_EQ(rowsBuilt(), 10u);
  Gtk::ScrolledWindow* scroller = nullptr;
  for (Gtk::Widget* w = t.find("picker-S0000"); w != nullptr && scroller == nullptr;
       w = w->get_parent()) {
    scroller = dynamic_cast<Gtk::ScrolledWindow*>(w);
  }
  ASSERT_NE(scroller, nullptr);
  auto adj = scroller->get_vadjustment();
  EXPECT_GT(adj->get_upper(), adj->get_page_size());  // the rows built reach past the view
  for (int i = 0; i < 45; ++i) t.key(GDK_KEY_Down);
  t.settle();
  EXPECT_EQ(rowsBuilt(), 60u);
  EXPECT_GT(adj->get_value(), 0);  // the lit row was brought into view
  adj->set_value(adj->get_upper() - adj->get_page_size());
  t.settle();
  EXPECT_GT(rowsBuilt(), 60u);
  EXPECT_LT(rowsBuilt(), 3000u);
  t.key(GDK_KEY_Return);
  ASSERT_TRUE(t.pumpUntil([&] { return picked.has_value(); }));
  EXPECT_EQ(picked->symbol, "S0045");
}

// A keystroke shows the stocks it finds in the rows already built: no row is built for it, the
// rows past those found are hidden, and a tap on a row picks the stock it shows now.
TEST(StockPickers, TypingShowsTheStocksFoundInTheRowsBuilt) {
  std::optional<StockModel> picked;
  test::UiTester t({.width = 1280, .height = 800, .dark = false});
  t.mountPage(std::make_unique<test::OpenerPage>([&](ui::BuildContext& ctx) {
                showDeskStockPicker(ctx, "Pick a stock", [&](auto s) { picked = s; });
              }),
              pickableStocks());
  ASSERT_TRUE(t.tap("open"));
  t.settle();
  // The rows shown, top to bottom, by the stock each names.
  auto shown = [&] {
    std::vector<std::pair<std::string, Gtk::Widget*>> rows;
    for (Gtk::Widget* w : t.findAll([](Gtk::Widget* w) {
           const std::string name = w->get_name();
           return name.starts_with("picker-") && name != "picker-search" && w->is_visible();
         })) {
      rows.emplace_back(std::string(w->get_name()).substr(7), w);
    }
    return rows;
  };
  const auto all = shown();
  ASSERT_EQ(all.size(), 4u);
  ASSERT_NE(all[0].first, "SNBL");
  typeKeys(t, "sana");
  t.settle();
  const auto found = shown();
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].first, "SNBL");
  EXPECT_EQ(found[0].second, all[0].second);  // the top row, showing another stock
  EXPECT_NE(t.findText("SNBL"), nullptr);
  for (int i = 0; i < 4; ++i) t.key(GDK_KEY_BackSpace);
  t.settle();
  const auto again = shown();
  ASSERT_EQ(again.size(), 4u);
  for (std::size_t i = 0; i < again.size(); ++i) {
    EXPECT_EQ(again[i].first, all[i].first);
    EXPECT_EQ(again[i].second, all[i].second);
  }
  typeKeys(t, "sana");
  t.settle();
  ASSERT_TRUE(t.tap("picker-SNBL"));
  ASSERT_TRUE(t.pumpUntil([&] { return picked.has_value(); }));
  EXPECT_EQ(picked->symbol, "SNBL");
}

// The rows of a phone stock list shown, top to bottom: the widgets whose names start with
// `prefix`.
std::vector<Gtk::Widget*> shownRows(test::UiTester& t, const std::string& prefix) {
  return t.findAll([&](Gtk::Widget* w) {
    return std::string(w->get_name()).starts_with(prefix) && w->is_visible();
  });
}

TEST(StockPickers, TheSelectStockPageTakesTypingAtOnce) {
  test::UiTester t({.width = 400, .height = 820, .dark = false});
  t.mountPage(std::make_unique<SelectStockPage>(), pickableStocks());
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("4 stocks found"); }));
  Gtk::Widget* count = t.findShown("4 stocks found");
  const auto all = shownRows(t, "pick:");
  ASSERT_EQ(all.size(), 4u);
  typeKeys(t, "bbl");
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("1 stock found"); }));
  // The row found is the top row shown before, and the count the same label.
  const auto found = shownRows(t, "pick:");
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0]->get_name(), "pick:NBBL");
  EXPECT_EQ(found[0], all[0]);
  EXPECT_EQ(t.findShown("1 stock found"), count);
}

// The search sheet opens at 85 % of the window and drags between 50 % and 95 %; its tiles take
// the stocks a key finds in place, and a tile picks the stock it shows now.
TEST(StockPickers, TheSearchSheetShowsTheStocksFoundInTheTilesShown) {
  std::optional<StockModel> picked;
  test::UiTester t({.width = 400, .height = 820, .dark = false});
  t.mountPage(std::make_unique<test::OpenerPage>([&](ui::BuildContext& ctx) {
                showStockSearchSheet(ctx, [&](auto s) { picked = s; });
              }),
              pickableStocks());
  ASSERT_TRUE(t.tap("open"));
  t.settle();
  test::expectSheetDrags(t, 0.85, 0.5, 0.95);
  t.settle();
  const auto all = shownRows(t, "result:");
  ASSERT_EQ(all.size(), 4u);
  ASSERT_NE(all[0]->get_name(), "result:NBBL");
  EXPECT_EQ(t.find("Clear"), nullptr);
  typeKeys(t, "nbbl");
  t.settle();
  const auto found = shownRows(t, "result:");
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0]->get_name(), "result:NBBL");
  EXPECT_EQ(found[0], all[0]);
  // The clear button shows while there is text and empties the field, bringing every stock back.
  ASSERT_TRUE(t.tap("Clear"));
  t.settle();
  EXPECT_EQ(shownRows(t, "result:").size(), 4u);
  EXPECT_EQ(t.find("Clear"), nullptr);
  typeKeys(t, "nbbl");
  t.settle();
  ASSERT_TRUE(t.tap("result:NBBL"));
  ASSERT_TRUE(t.pumpUntil([&] { return picked.has_value(); }));
  EXPECT_EQ(picked->symbol, "NBBL");
}

// The search sheet reports a search once typing has paused for 500 ms, with the trimmed text;
// a sheet closed before that reports nothing.
TEST(StockPickers, TheSearchSheetReportsASearchOnceTypingPauses) {
  struct Events : AnalyticsClient {
    std::vector<std::string> terms;
    void logEvent(const std::string& name, const nlohmann::json& p) override {
      if (name == "stock_search") terms.push_back(p.value("search_term", ""));
    }
    void setUserId(const std::optional<std::string>&) override {}
    void setUserProperty(const std::string&, const std::optional<std::string>&) override {}
  };
  for (bool closeFirst : {false, true}) {
    SCOPED_TRACE(closeFirst ? "closed before the pause" : "typing pauses");
    auto events = std::make_shared<Events>();
    AnalyticsService analytics(events, [] { return std::chrono::system_clock::now(); });
    test::UiTester t({.width = 400, .height = 820, .dark = false});
    auto overrides = pickableStocks();
    overrides.push_back(analyticsServiceProvider.overrideWithValue(&analytics));
    t.mountPage(std::make_unique<test::OpenerPage>(
                    [&](ui::BuildContext& ctx) { showStockSearchSheet(ctx, [](auto) {}); }),
                std::move(overrides));
    ASSERT_TRUE(t.tap("open"));
    t.settle();
    typeKeys(t, "nabil ");
    t.settle();
    t.advance(std::chrono::milliseconds(499));
    EXPECT_TRUE(events->terms.empty());
    if (closeFirst) {
      t.key(GDK_KEY_Escape);
      t.settle();
      ASSERT_EQ(t.find("Clear"), nullptr);  // the sheet is gone
    }
    t.advance(std::chrono::milliseconds(1));
    EXPECT_EQ(events->terms,
              closeFirst ? std::vector<std::string>{} : std::vector<std::string>{"nabil"});
  }
}

// A new target alert's stock is chosen in the stock search by typing; closing the search without
// a pick keeps it; the save hands over that stock.
TEST(StockPickers, ANewTargetAlertTakesItsStockFromTheSearch) {
  std::vector<std::string> saved;
  test::UiTester t({.width = 1280, .height = 800, .dark = false});
  t.mountPage(std::make_unique<test::OpenerPage>([&](ui::BuildContext& ctx) {
                AddTargetAlertSheet::show(
                    ctx.container(), ctx.host(),
                    [&](const std::string& symbol, const std::string& name, TargetAlertType,
                        const std::vector<double>& prices, AddTargetAlertSheet::SaveDone done) {
                      saved = {symbol, name, std::to_string(prices.size())};
                      done(Outcome<void>::success());
                    });
              }),
              pickableStocks());
  ASSERT_TRUE(t.tap("open"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("New Target Alert"); }));
  EXPECT_TRUE(t.hasText("Select a stock"));
  ASSERT_TRUE(t.tap("select-stock"));
  t.settle();
  typeKeys(t, "bbl");
  t.pump();
  t.key(GDK_KEY_Return);
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Nb Bank"); }));
  EXPECT_FALSE(t.hasText("Select a stock"));

  ASSERT_TRUE(t.tap("select-stock"));
  t.settle();
  t.key(GDK_KEY_Escape);
  t.settle();
  EXPECT_TRUE(t.hasText("Nb Bank"));
  EXPECT_TRUE(t.hasText("New Target Alert"));

  ASSERT_TRUE(t.enter("level-1", "120"));
  ASSERT_TRUE(t.tap("save-alert"));
  ASSERT_TRUE(t.pumpUntil([&] { return !saved.empty(); }));
  EXPECT_EQ(saved, (std::vector<std::string>{"NBBL", "Nb Bank", "1"}));
}

// Where a match shows its last price and day's change, the name, the price and the change each
// keep a space apart, also for a company name as long as the row allows.
TEST(StockPickers, AMatchKeepsItsNamePriceAndChangeApart) {
  class LongName : public StockNotifier {
   public:
    AppState<StockListPtr> build() override {
      StockModel s = pickable("BAEL", "Brileislei Neiltaam Laghubitta Bittiya Sanstha Limited");
      s.ltp = 1141.8;
      s.changePercent = 0.42;
      return AppState<StockListPtr>::success(
          std::make_shared<const std::vector<StockModel>>(std::vector<StockModel>{s}));
    }
  };
  struct Case {
    const char* name;
    std::function<Gtk::Widget*(ui::BuildContext&)> field;  // shown on the page, or null
    std::function<void(ui::BuildContext&)> open;           // a picker opened by a tap, or null
    const char* row;
  };
  const Case cases[] = {
      {"stock search field",
       [](ui::BuildContext& ctx) {
         return DeskStockAutocomplete{.onSelected = [](const StockModel&) {}, .autofocus = true}
             .build(ctx);
       },
       nullptr, "match-BAEL"},
      {"desktop picker", nullptr,
       [](ui::BuildContext& ctx) { showDeskStockPicker(ctx, "Pick a stock", [](auto) {}); },
       "picker-BAEL"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::UiTester t({.width = 1280, .height = 800, .dark = false});
    std::unique_ptr<ui::Page> page;
    if (c.open) {
      page = std::make_unique<test::OpenerPage>(c.open);
    } else {
      page = std::make_unique<FieldPage>(c.field);
    }
    t.mountPage(std::move(page),
                {stockProvider.overrideWith([] { return std::make_unique<LongName>(); })});
    if (c.open) {
      ASSERT_TRUE(t.tap("open"));
      t.settle();
      typeKeys(t, "bael");
    } else {
      ASSERT_TRUE(t.pumpUntil([&] { return t.find("desk-stock-search") != nullptr; }));
      ASSERT_TRUE(t.enter("desk-stock-search", "BAEL"));
    }
    ASSERT_TRUE(t.pumpUntil([&] { return t.find(c.row) != nullptr; }));
    t.settle();
    Gtk::Widget* row = t.find(c.row);
    // The left and right edges, in the row, of the widget under the row showing `text`.
    auto span = [&](const std::string& text) -> std::pair<int, int> {
      for (Gtk::Widget* w : t.findAll([&](Gtk::Widget* w) {
             auto* l = dynamic_cast<Gtk::Label*>(w);
             return l != nullptr && l->get_text() == text && w->is_ancestor(*row);
           })) {
        int x = 0, y = 0;
        w->translate_coordinates(*row, 0, 0, x, y);
        return {x, x + w->get_allocated_width()};
      }
      ADD_FAILURE() << "no \"" << text << "\" in the row";
      return {0, 0};
    };
    const auto name = span("Brileislei Neiltaam Laghubitta Bittiya Sanstha Limited");
    const auto price = span("1,141.80");
    EXPECT_GE(price.first - name.second, 8);
    // The change is drawn in a pill: the first part of the row past the price but a gap.
    std::optional<int> change;
    if (auto* label = t.findText("1,141.80"); label != nullptr && label->is_ancestor(*row)) {
      for (Gtk::Widget* part : dynamic_cast<Gtk::Container*>(label->get_parent())->get_children()) {
        int x = 0, y = 0;
        part->translate_coordinates(*row, 0, 0, x, y);
        if (x >= price.second && part->get_allocated_width() > 12 && (!change || x < *change))
          change = x;
      }
    }
    ASSERT_TRUE(change.has_value());
    EXPECT_GE(*change - price.second, 8);
    if (c.open) {
      // The picker's pill keeps its own width at the right of its 72 px place.
      const auto pills = t.findAll([&](Gtk::Widget* w) {
        return dynamic_cast<DeskScaleDown*>(w) != nullptr && w->is_ancestor(*row);
      });
      ASSERT_EQ(pills.size(), 1u);
      int x = 0, y = 0;
      pills.front()->translate_coordinates(*row, 0, 0, x, y);
      EXPECT_LT(pills.front()->get_allocated_width(), 72);
      EXPECT_EQ(x + pills.front()->get_allocated_width(), *change + 72);
    }
  }
}

}  // namespace
}  // namespace veltaro
