// The desktop stock picker and the new-alert form of the price-alert dialog, over a fixed stock
// list: typing, the keys, the checks in their order, a failing save that keeps the dialog open;
// a new target alert's stock pick and failing save alike. Then the desktop target alerts page
// over a server whose answers the test sets (a switch and a delete that fail keep the alert and
// say why; "Show all" clears the filters), and the desktop trading journal against the
// embedded cloud and the sample backend (a stored plan listed in the desktop table); screenshots
// in both themes at 1280 and 1100 px.
#include <cairomm/context.h>
#include <cairomm/surface.h>
#include <gtest/gtest.h>
#include <gtkmm/container.h>
#include <gtkmm/entry.h>

#include "app/core/errors/app_exception.h"
#include "app/core/network/veltaro_api_client.h"
#include "app/core/platform/cloud/cloud_providers.h"
#include "app/core/ui/builders.h"
#include "app/core/ui/figure_label.h"
#include "app/core/ui/page.h"
#include "app/core/widgets/app_snack_bar.h"
#include "app/desk_kit/widgets/desk_dialogs.h"
#include "app/features/alert_views/widgets/desk_price_alert_dialog.h"
#include "app/features/desk_alerts/pages/stock_alerts_page.h"
#include "app/features/desk_alerts/pages/target_alert_page.h"
#include "app/features/desk_alerts/pages/trading_journal_page.h"
#include "app/features/desk_alerts/widgets/desk_target_alert_dialog.h"
#include "app/features/desk_alerts/widgets/journal_inspector.h"
#include "app/features/market/widgets/desk_stock_picker.h"
#include "app/features/stock/notifiers/stock_notifier.h"
#include "app/features/target_alerts/notifiers/target_alert_notifier.h"
#include "app/features/trading_journal/notifiers/trading_journal_notifier.h"
#include "app/features/trading_journal/repositories/trading_journal_repository.h"
#include "tests/app/core/platform/cloud/cloud_test_env.h"
#include "tests/app/features/desk_market/pages/desk_page_test_support.h"
#include "tests/app/features/desk_market/pages/live_parts_test_support.h"
#include "tests/app/features/watchlist/scripted_server.h"
#include "tests/support/sample_backend.h"
#include "tests/support/test_paths.h"
#include "tests/support/ui/opener_page.h"
#include "tests/support/ui/ui_tester.h"

namespace veltaro {
namespace {

StockModel listed(const char* symbol, const char* name, double ltp) {
  StockModel s;
  s.symbol = symbol;
  s.companyName = name;
  s.ltp = ltp;
  return s;
}

class FixedStocks : public StockNotifier {
 public:
  AppState<StockListPtr> build() override {
    return AppState<StockListPtr>::success(std::make_shared<const std::vector<StockModel>>(
        std::vector<StockModel>{listed("SNBL", "Sana Bank", 80), listed("NABIL", "Nabil Bank", 120),
                                listed("NB", "Nb Group", 0), listed("NBBL", "Nb Bank", 300)}));
  }
};

std::vector<Override> stocks() {
  return {stockProvider.overrideWith([] { return std::make_unique<FixedStocks>(); })};
}

Gtk::Entry* entry(test::UiTester& t, const std::string& name) {
  return dynamic_cast<Gtk::Entry*>(t.find(name));
}

// Typed with real key presses, to the widget that has the focus.
void typeKeys(test::UiTester& t, const std::string& text) {
  for (char c : text) t.key(gdk_unicode_to_keyval(static_cast<guint32>(c)));
}

TEST(DeskAlertDialogsTest, PickerFiltersMovesAndPicks) {
  test::UiTester t({.width = 1280, .height = 800, .dark = true});
  std::vector<std::optional<StockModel>> picks;
  t.mountPage(std::make_unique<test::OpenerPage>([&](ui::BuildContext& ctx) {
                showDeskStockPicker(ctx, "Pick a stock",
                                    [&](std::optional<StockModel> s) { picks.push_back(s); });
              }),
              stocks());
  ASSERT_TRUE(t.tap("open"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("picker-search") != nullptr; }));
  // The search takes the keys as the dialog opens.
  t.pump();
  EXPECT_TRUE(entry(t, "picker-search")->has_focus());
  // Every stock by symbol before a query.
  EXPECT_NE(t.find("picker-NB"), nullptr);
  ASSERT_TRUE(t.enter("picker-search", "zz"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("No stock matches \"zz\""); }));
  t.key(GDK_KEY_Return);  // nothing to pick: the dialog stays
  EXPECT_NE(t.find("picker-search"), nullptr);
  ASSERT_TRUE(t.enter("picker-search", "nb"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("picker-SNBL") != nullptr; }));
  t.screenshot("desk-stock-picker-1280-dark");
  // 80 % of an 800 px window held to 560: the dialog, frame and title included, is that high.
  Gtk::Widget* card = t.find("desk-dialog-close");
  while (card != nullptr && card->get_allocated_width() < 520) card = card->get_parent();
  ASSERT_NE(card, nullptr);
  EXPECT_EQ(card->get_allocated_width(), 520);
  EXPECT_EQ(card->get_allocated_height(), 560);
  // NB, NBBL, then SNBL and NABIL (names) in list order; Up on the first row stays.
  entry(t, "picker-search")->grab_focus();
  t.key(GDK_KEY_Up);
  t.key(GDK_KEY_Down);
  t.key(GDK_KEY_Down);
  t.key(GDK_KEY_Return);
  ASSERT_TRUE(t.pumpUntil([&] { return !picks.empty(); }));
  ASSERT_TRUE(picks[0].has_value());
  EXPECT_EQ(picks[0]->symbol, "SNBL");
  // Closed without a choice: none.
  ASSERT_TRUE(t.tap("open"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("picker-search") != nullptr; }));
  t.key(GDK_KEY_Escape);
  ASSERT_TRUE(t.pumpUntil([&] { return picks.size() == 2; }));
  EXPECT_FALSE(picks[1].has_value());
}

// Opened from a dialog (the transaction form's stock field), the picker's search still takes
// the keys: a click's press focuses the control under it, and the picker opens on its release.
TEST(DeskAlertDialogsTest, PickerOpenedFromADialogTakesTheKeys) {
  test::UiTester t({.width = 1280, .height = 800});
  t.mountPage(std::make_unique<test::OpenerPage>([&](ui::BuildContext& ctx) {
                showDeskDialog(ctx.overlay(),
                               [ctx](ui::ModalRef) mutable -> Gtk::Widget* {
                                 return ui::tap(ui::text("Choose a stock"),
                                                [ctx]() mutable {
                                                  showDeskStockPicker(
                                                      ctx, "Choose a stock",
                                                      [](std::optional<StockModel>) {});
                                                },
                                                {.name = "choose"});
                               },
                               "Add transaction", {});
              }),
              stocks());
  ASSERT_TRUE(t.tap("open"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("choose") != nullptr; }));
  t.pump();
  t.click(t.find("choose"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("picker-search") != nullptr; }));
  t.pump();
  EXPECT_TRUE(entry(t, "picker-search")->has_focus());
}

// Prices pushed while the picker is open reach the rows shown: the same rows take the new
// figures, so a click whose press comes before a push and whose release after it still picks,
// and it picks the stock with its newest price.
TEST(DeskAlertDialogsTest, PickerRowsFollowPricePushesInPlace) {
  test::UiTester t({.width = 1280, .height = 800, .dark = false});
  test::HandStocks* hand = nullptr;
  auto prices = [](double nabil) {
    return std::vector<StockModel>{listed("SNBL", "Sana Bank", 80),
                                   listed("NABIL", "Nabil Bank", nabil),
                                   listed("NBBL", "Nb Bank", 300)};
  };
  std::vector<std::optional<StockModel>> picks;
  t.mountPage(std::make_unique<test::OpenerPage>([&](ui::BuildContext& ctx) {
                showDeskStockPicker(ctx, "Pick a stock",
                                    [&](std::optional<StockModel> s) { picks.push_back(s); });
              }),
              {stockProvider.overrideWith(test::hand(hand, prices(120)))});
  ASSERT_TRUE(t.tap("open"));
  ASSERT_TRUE(
      t.pumpUntil([&] { return t.find("picker-NABIL") != nullptr && t.hasText("120.00"); }));
  t.settle();
  Gtk::Widget* row = t.find("picker-NABIL");
  Gtk::Widget* other = t.find("picker-SNBL");
  for (int push = 1; push <= 5; ++push) {
    SCOPED_TRACE("push " + std::to_string(push));
    hand->show(prices(120 + push));
    t.settle();
    EXPECT_EQ(t.find("picker-NABIL"), row);
    EXPECT_EQ(t.find("picker-SNBL"), other);
    EXPECT_TRUE(t.hasText(std::to_string(120 + push) + ".00"));
  }
  // A press, a push, then the release.
  auto send = [&](GdkEventType type) {
    auto window = row->get_window();
    ASSERT_TRUE(window);
    const Gtk::Allocation a = row->get_allocation();
    GdkEvent* e = gdk_event_new(type);
    e->button.window = GDK_WINDOW(g_object_ref(window->gobj()));
    e->button.send_event = TRUE;
    e->button.time = GDK_CURRENT_TIME;
    e->button.button = 1;
    e->button.x = (row->get_has_window() ? 0 : a.get_x()) + a.get_width() / 2.0;
    e->button.y = (row->get_has_window() ? 0 : a.get_y()) + a.get_height() / 2.0;
    GdkSeat* seat = gdk_display_get_default_seat(gdk_window_get_display(window->gobj()));
    gdk_event_set_device(e, gdk_seat_get_pointer(seat));
    gtk_widget_event(row->gobj(), e);
    gdk_event_free(e);
  };
  send(GDK_BUTTON_PRESS);
  hand->show(prices(130));
  t.settle();
  ASSERT_EQ(t.find("picker-NABIL"), row);
  send(GDK_BUTTON_RELEASE);
  ASSERT_TRUE(t.pumpUntil([&] { return !picks.empty(); }));
  ASSERT_TRUE(picks[0].has_value());
  EXPECT_EQ(picks[0]->symbol, "NABIL");
  EXPECT_EQ(picks[0]->ltp, 130);
}

// Escape with the stock search's matches showing closes the matches and leaves the dialog open;
// a second Escape closes the dialog.
TEST(DeskAlertDialogsTest, EscapeClosesTheMatchesFirstThenTheDialog) {
  test::UiTester t({.width = 1280, .height = 800, .dark = false});
  bool closed = false;
  t.mountPage(std::make_unique<test::OpenerPage>([&](ui::BuildContext& ctx) {
                showDeskPriceAlertDialog(
                    ctx, [](const DeskPriceAlertResult&, std::function<void(Outcome<void>)>) {},
                    std::nullopt, [&] { closed = true; });
              }),
              stocks());
  ASSERT_TRUE(t.tap("open"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("New alert") && t.find("alert-value"); }));
  entry(t, "alert-stock-search")->grab_focus();
  ASSERT_TRUE(t.enter("alert-stock-search", "nab"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("match-NABIL") != nullptr; }));
  t.settle();
  t.key(GDK_KEY_Escape);
  t.settle();
  EXPECT_EQ(t.find("match-NABIL"), nullptr);
  EXPECT_TRUE(t.hasText("New alert"));
  EXPECT_FALSE(closed);
  t.key(GDK_KEY_Escape);
  ASSERT_TRUE(t.pumpUntil([&] { return closed; }));
  t.settle();
  EXPECT_FALSE(t.hasText("New alert"));
}

class LongNamedStocks : public StockNotifier {
 public:
  AppState<StockListPtr> build() override {
    return AppState<StockListPtr>::success(
        std::make_shared<const std::vector<StockModel>>(std::vector<StockModel>{
            listed("NABIL", "Nabil Bank Limited of the Eastern and Far Western Provinces", 1234.5),
            listed("NABBC", "Narayani Development Bank and Capital Markets Limited", 98765.4),
            listed("NBBL", "Nb Bank", 300)}));
  }
};

// Where `w` lies in the window: its left and right edges.
std::pair<int, int> edges(Gtk::Widget* w) {
  int x = 0, y = 0;
  w->translate_coordinates(*w->get_toplevel(), 0, 0, x, y);
  return {x, x + w->get_allocated_width()};
}

// The matches of a dialog's stock search lie under the field, never wider than it nor past the
// dialog, whatever the window's width and however long the names they show.
TEST(DeskAlertDialogsTest, TheStockMatchesStayWithinTheirFieldAndDialog) {
  for (const bool target : {false, true}) {
    for (const int width : {1280, 960, 900, 520}) {
      SCOPED_TRACE((target ? "target alert at " : "price alert at ") + std::to_string(width));
      test::UiTester t({.width = width, .height = 800, .dark = width == 960});
      t.mountPage(std::make_unique<test::OpenerPage>([&](ui::BuildContext& ctx) {
                    if (target) {
                      showDeskTargetAlertDialog(ctx, [](const std::string&, const std::string&,
                                                        TargetAlertType, const std::vector<double>&,
                                                        std::function<void(Outcome<void>)>) {});
                    } else {
                      showDeskPriceAlertDialog(
                          ctx,
                          [](const DeskPriceAlertResult&, std::function<void(Outcome<void>)>) {},
                          std::nullopt, [] {});
                    }
                  }),
                  {stockProvider.overrideWith([] { return std::make_unique<LongNamedStocks>(); })});
      ASSERT_TRUE(t.tap("open"));
      const std::string search = target ? "target-stock-search" : "alert-stock-search";
      ASSERT_TRUE(t.pumpUntil([&] { return t.find(search) != nullptr; }));
      entry(t, search)->grab_focus();
      ASSERT_TRUE(t.enter(search, "nab"));
      ASSERT_TRUE(t.pumpUntil([&] { return t.find("match-NABBC") != nullptr; }));
      t.settle();
      Gtk::Widget* list = t.find("desk-stock-dropdown");
      Gtk::Widget* dialog = t.find("desk-dialog");
      ASSERT_NE(list, nullptr);
      ASSERT_NE(dialog, nullptr);
      Gtk::Widget* field = t.find(search + "-field");
      ASSERT_NE(field, nullptr);
      const auto [listLeft, listRight] = edges(list);
      const auto [fieldLeft, fieldRight] = edges(field);
      const auto [dialogLeft, dialogRight] = edges(dialog);
      EXPECT_EQ(listLeft, fieldLeft);
      EXPECT_EQ(listRight, fieldRight);
      EXPECT_GE(listLeft, dialogLeft);
      EXPECT_LE(listRight, dialogRight);
      EXPECT_LE(fieldRight, dialogRight);
      if (width == 960)
        t.screenshot(std::string("desk-alert-matches-") + (target ? "target" : "price"));
    }
  }
}

// Save without a stock names the stock box as the one at fault; picking NABIL in the search
// field `search` takes that back and shows the stock's line.
void picksNabilAfterASave(test::UiTester& t, const std::string& search) {
  ASSERT_TRUE(t.tap("Save"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Pick a stock first"); }));
  entry(t, search)->grab_focus();
  ASSERT_TRUE(t.enter(search, "nab"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("match-NABIL") != nullptr; }));
  t.key(GDK_KEY_Return);
  ASSERT_TRUE(t.pumpUntil([&] { return !t.hasText("Pick a stock first"); }));
  EXPECT_NE(t.find("alert-stock-line"), nullptr);
}

// What the caller's save step reports for its `saves`th save: the first fails for want of a
// connection, every later one succeeds.
Outcome<void> failsFirst(std::size_t saves) {
  if (saves > 1) return Outcome<void>::success();
  return Outcome<void>::failure(
      std::make_exception_ptr(AppException(AppExceptionKind::noInternet)));
}

TEST(DeskAlertDialogsTest, NewAlertChecksThenSavesAfterAFailure) {
  test::UiTester t({.width = 1280, .height = 800, .dark = false});
  std::vector<DeskPriceAlertResult> sent;
  bool closed = false;
  t.mountPage(std::make_unique<test::OpenerPage>([&](ui::BuildContext& ctx) {
                showDeskPriceAlertDialog(
                    ctx,
                    [&](const DeskPriceAlertResult& r, std::function<void(Outcome<void>)> done) {
                      sent.push_back(r);
                      done(failsFirst(sent.size()));
                    },
                    std::nullopt, [&] { closed = true; });
              }),
              stocks());
  ASSERT_TRUE(t.tap("open"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("New alert") && t.find("alert-value"); }));
  EXPECT_FALSE(t.hasText("Remove alert"));
  // Choose one from the search field; the focus moves on to the value box.
  ASSERT_NO_FATAL_FAILURE(picksNabilAfterASave(t, "alert-stock-search"));
  ASSERT_TRUE(t.pumpUntil([&] { return entry(t, "alert-value")->has_focus(); }));
  EXPECT_EQ(entry(t, "alert-stock-search")->get_text(), "NABIL");
  // Typed key by key, a level that is not one number stays as typed and says so once, under the
  // box; Save waits with the reason and Enter sends nothing.
  typeKeys(t, "12.3.4");
  EXPECT_EQ(entry(t, "alert-value")->get_text(), "12.3.4");
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Enter a valid number"); }));
  EXPECT_FALSE(t.hasText("Enter a number of 0 or more"));
  t.key(GDK_KEY_Return);
  t.settle();
  EXPECT_TRUE(sent.empty());
  auto saveButton = [&] { return t.find("alert-save"); };
  ASSERT_NE(saveButton(), nullptr);
  EXPECT_EQ(saveButton()->get_tooltip_text(), "Enter a valid number");
  const std::string priceRule =
      "Enter a number between 0.01 and 10,00,000, with at most 2 decimals";
  struct Typed {
    const char* text;
    const char* line;  // what the line under the box says
  } typed[] = {{"0", "Enter a number above 0"},   {"-5", "Enter a number above 0"},
               {"1e309", "Enter a valid number"}, {"22862368541280.7", priceRule.c_str()},
               {"130.125", priceRule.c_str()},    {"1,30.00", "Enter a valid number"}};
  for (const Typed& c : typed) {
    ASSERT_TRUE(t.enter("alert-value", c.text));
    ASSERT_TRUE(t.pumpUntil([&] { return t.hasText(c.line); })) << c.text;
    EXPECT_EQ(saveButton()->get_tooltip_text(), c.line) << c.text;
    EXPECT_EQ(entry(t, "alert-value")->get_text(), c.text);
  }
  // A price written as the app writes it is taken.
  ASSERT_TRUE(t.enter("alert-value", "1,234.50"));
  ASSERT_TRUE(t.pumpUntil([&] { return saveButton()->get_tooltip_text().empty(); }));
  EXPECT_FALSE(t.hasText("Enter a valid number"));
  // A level far below the price: the warning says the price has passed it.
  ASSERT_TRUE(t.enter("alert-value", "12.3"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Already above LTP"); }));
  ASSERT_TRUE(t.enter("alert-value", "130"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("+8.3% from LTP"); }));
  ASSERT_TRUE(t.enter("alert-value", "100"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Already above LTP"); }));
  ASSERT_TRUE(t.enter("alert-value", "130"));
  // A failing save keeps the dialog open with the sentence, and Save works again.
  ASSERT_TRUE(t.tap("Save"));
  ASSERT_TRUE(t.pumpUntil([&] {
    return t.hasText("No internet connection. Please check your connection and try again.");
  }));
  EXPECT_FALSE(closed);
  t.screenshot("desk-price-alert-1280-light-failed");
  ASSERT_TRUE(t.tap("Save"));
  ASSERT_TRUE(t.pumpUntil([&] { return closed; }));
  ASSERT_EQ(sent.size(), 2u);
  ASSERT_TRUE(sent[1].stock.has_value());
  EXPECT_EQ(sent[1].stock->symbol, "NABIL");
  EXPECT_TRUE(sent[1].enabled);
  EXPECT_EQ(sent[1].type, AlertType::priceAbove);
  EXPECT_EQ(sent[1].value, 130);
}

// A user with no watchlist has nowhere to put the stock: the dialog says so and stays open,
// nothing is written and no success is told.
TEST(DeskAlertDialogsTest, ANewAlertWithoutAWatchlistIsRefused) {
  test::ScriptedServer server;
  server.set("GET /api/watchlists", {.status = 200, .body = R"({"items":[]})"});
  AppSnackBar::clearQueue();
  test::UiTester t({.width = 1280, .height = 820, .dark = true});
  std::vector<Override> overrides = stocks();
  overrides.push_back(veltaroApiClientProvider.overrideWithValue(server.client()));
  t.mountPage(std::make_unique<StockAlertsPage>(), overrides);
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("New alert"); }, 10000));
  ASSERT_TRUE(t.tap("New alert"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("alert-stock-search") != nullptr; }));
  entry(t, "alert-stock-search")->grab_focus();
  ASSERT_TRUE(t.enter("alert-stock-search", "nabil"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("match-NABIL") != nullptr; }));
  t.key(GDK_KEY_Return);
  ASSERT_TRUE(t.pumpUntil([&] { return entry(t, "alert-value")->has_focus(); }));
  ASSERT_TRUE(t.enter("alert-value", "130"));
  ASSERT_TRUE(t.tap("Save"));
  ASSERT_TRUE(t.pumpUntil(
      [&] { return t.hasText("Create a watchlist first, then add stocks to it."); }, 10000));
  EXPECT_NE(t.find("alert-value"), nullptr);
  EXPECT_NE(AppSnackBar::currentMessage(), "Alert set for NABIL");
  for (const auto& seen : server.seen()) EXPECT_EQ(seen.method, "GET") << seen.path;
}

// "Add level" hands the focus to the new row, so the digits typed next land in it.
TEST(DeskAlertDialogsTest, ANewLevelRowTakesTheTypedDigits) {
  test::UiTester t({.width = 1280, .height = 800, .dark = true});
  t.mountPage(std::make_unique<test::OpenerPage>([&](ui::BuildContext& ctx) {
                showDeskTargetAlertDialog(
                    ctx, [](const std::string&, const std::string&, TargetAlertType,
                            const std::vector<double>&, std::function<void(Outcome<void>)> done) {
                      done(Outcome<void>::success());
                    });
              }),
              stocks());
  ASSERT_TRUE(t.tap("open"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("target-level-1") != nullptr; }));
  ASSERT_TRUE(t.enter("target-level-1", "130"));
  for (const char* name : {"target-level-2", "target-level-3"}) {
    ASSERT_TRUE(t.tap("Add level"));
    ASSERT_TRUE(t.pumpUntil([&] { return t.find(name) != nullptr; }));
    t.pump();
    EXPECT_TRUE(entry(t, name)->has_focus()) << name;
    typeKeys(t, "140");
    EXPECT_EQ(entry(t, name)->get_text(), "140") << name;
  }
  EXPECT_EQ(entry(t, "target-level-1")->get_text(), "130");
}

// The value box is 40 high and a level row's box 200 by 34, however tall an input would be on
// its own; the typed text lies whole inside each.
TEST(DeskAlertDialogsTest, TheNumberBoxesAreTheirOwnHeightWithTheirTextWhole) {
  struct Case {
    const char* box;
    const char* input;
    int width;  // -1: the dialog's
    int height;
  };
  const Case cases[] = {{"alert-value-box", "alert-value", -1, 40},
                        {"target-level-box-1", "target-level-1", 200, 34}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.box);
    test::UiTester t({.width = 1280, .height = 800, .dark = true});
    const bool price = std::string(c.box) == "alert-value-box";
    t.mountPage(std::make_unique<test::OpenerPage>([&](ui::BuildContext& ctx) {
                  if (price) {
                    showDeskPriceAlertDialog(ctx, [](const DeskPriceAlertResult&,
                                                     std::function<void(Outcome<void>)> done) {
                      done(Outcome<void>::success());
                    });
                  } else {
                    showDeskTargetAlertDialog(ctx, [](const std::string&, const std::string&,
                                                      TargetAlertType, const std::vector<double>&,
                                                      std::function<void(Outcome<void>)> done) {
                      done(Outcome<void>::success());
                    });
                  }
                }),
                stocks());
    ASSERT_TRUE(t.tap("open"));
    ASSERT_TRUE(t.pumpUntil([&] { return t.find(c.box) != nullptr; }));
    ASSERT_TRUE(t.enter(c.input, "1250.5"));
    t.settle();
    Gtk::Widget* box = t.find(c.box);
    Gtk::Entry* input = entry(t, c.input);
    EXPECT_EQ(box->get_allocated_height(), c.height);
    if (c.width > 0) {
      EXPECT_EQ(box->get_allocated_width(), c.width);
    }
    int x = 0, y = 0;
    input->translate_coordinates(*box, 0, 0, x, y);
    EXPECT_GE(y, 0);
    EXPECT_LE(y + input->get_allocated_height(), box->get_allocated_height());
    int textWidth = 0, textHeight = 0;
    input->get_layout()->get_pixel_size(textWidth, textHeight);
    EXPECT_LE(textHeight, input->get_allocated_height());
  }
}

// A new target alert: Save without a stock names the stock box; the pick clears that, and a save
// that fails keeps the dialog open with the failure's sentence and the level until Save succeeds.
TEST(DeskAlertDialogsTest, ANewTargetAlertPicksItsStockAndOutlivesAFailedSave) {
  test::UiTester t({.width = 1280, .height = 800, .dark = false});
  std::vector<std::vector<double>> sent;
  std::string symbol;
  bool closed = false;
  t.mountPage(
      std::make_unique<test::OpenerPage>([&](ui::BuildContext& ctx) {
        showDeskTargetAlertDialog(
            ctx,
            [&](const std::string& s, const std::string&, TargetAlertType,
                const std::vector<double>& prices, std::function<void(Outcome<void>)> done) {
              symbol = s;
              sent.push_back(prices);
              done(failsFirst(sent.size()));
            },
            std::nullopt, [&] { closed = true; });
      }),
      stocks());
  ASSERT_TRUE(t.tap("open"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("target-level-1") != nullptr; }));
  ASSERT_TRUE(t.enter("target-level-1", "130"));
  ASSERT_NO_FATAL_FAILURE(picksNabilAfterASave(t, "target-stock-search"));
  ASSERT_TRUE(t.pumpUntil([&] { return entry(t, "target-level-1")->has_focus(); }));
  ASSERT_TRUE(t.tap("Save"));
  ASSERT_TRUE(t.pumpUntil([&] {
    return t.hasText("No internet connection. Please check your connection and try again.");
  }));
  EXPECT_FALSE(closed);
  EXPECT_EQ(entry(t, "target-level-1")->get_text(), "130");
  ASSERT_TRUE(t.tap("Save"));
  ASSERT_TRUE(t.pumpUntil([&] { return closed; }));
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[1], std::vector<double>{130});
  EXPECT_EQ(symbol, "NABIL");
}

constexpr const char* kDeskOneTargetAlert =
    R"({"items":[{"id":"a1","symbol":"NABIL","stockName":"Nabil Bank","alertType":"target",)"
    R"("enabled":true,"priceLevels":[{"price":1234.5},{"price":1300}]}]})";

Gtk::Widget* tooltipButtonOf(test::UiTester& t, const std::string& tip) {
  auto all = t.findAll([&](Gtk::Widget* w) {
    return dynamic_cast<Gtk::Button*>(w) != nullptr && w->get_tooltip_text() == tip &&
           w->is_visible();
  });
  return all.empty() ? nullptr : all.back();
}

TEST(DeskTargetAlertsPageTest, FailedSwitchAndDeleteKeepTheAlertAndSayWhy) {
  test::ScriptedServer server;
  server.set("GET /api/alerts/target", {.status = 200, .body = kDeskOneTargetAlert});
  server.set("POST /api/alerts/target", {.status = 500, .body = R"({"message":"down"})"});
  server.set("DELETE /api/alerts/target/a1", {.status = 500, .body = R"({"message":"down"})"});
  test::UiTester t({.width = 1280, .height = 820, .dark = true});
  t.mountPage(std::make_unique<TargetAlertPage>(),
              {veltaroApiClientProvider.overrideWithValue(server.client())});
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("target-switch-NABIL") != nullptr; }, 20000));
  EXPECT_TRUE(t.hasText("Target Alerts"));
  for (bool dark : {true, false}) {
    t.setDark(dark);
    for (int width : {1280, 1100}) {
      t.resize(width, 820);
      t.settle();
      t.screenshot("desk_target_alerts_" + std::to_string(width) + (dark ? "_dark" : "_light"));
    }
  }
  t.resize(1280, 820);

  // Switching off fails: the alert stays on and the switch takes clicks again.
  ASSERT_TRUE(t.tap("target-switch-NABIL"));
  ASSERT_TRUE(t.pumpUntil([&] { return server.count("POST", "/api/alerts/target") == 1; }, 10000));
  ASSERT_TRUE(t.pumpUntil(
      [&] {
        Gtk::Widget* sw = t.find("target-switch-NABIL");
        return sw != nullptr && sw->get_tooltip_text() == "Turn off" && sw->is_sensitive();
      },
      10000));
  const auto* alerts = t.container().read(targetAlertProvider).value();
  ASSERT_NE(alerts, nullptr);
  ASSERT_EQ(alerts->size(), 1u);
  EXPECT_TRUE(alerts->front().enabled);

  // Deleting fails after the warning: the alert stays listed.
  Gtk::Widget* trash = tooltipButtonOf(t, "Delete alert");
  ASSERT_NE(trash, nullptr);
  static_cast<Gtk::Button*>(trash)->clicked();
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Delete"); }));
  ASSERT_TRUE(t.tap("Delete"));
  ASSERT_TRUE(
      t.pumpUntil([&] { return server.count("DELETE", "/api/alerts/target/a1") == 1; }, 10000));
  t.pump();
  EXPECT_NE(t.find("target-switch-NABIL"), nullptr);

  // Once the server takes the delete, the list is empty.
  server.set("DELETE /api/alerts/target/a1", {.status = 200, .body = "{}"});
  server.set("GET /api/alerts/target", {.status = 200, .body = R"({"items":[]})"});
  trash = tooltipButtonOf(t, "Delete alert");
  ASSERT_NE(trash, nullptr);
  static_cast<Gtk::Button*>(trash)->clicked();
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Delete"); }));
  ASSERT_TRUE(t.tap("Delete"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("No target alerts"); }, 10000));
}

// The desktop target alerts page over `server`, once it lists its one alert.
void mountOneTargetAlert(test::UiTester& t, test::ScriptedServer& server) {
  server.set("GET /api/alerts/target", {.status = 200, .body = kDeskOneTargetAlert});
  t.mountPage(std::make_unique<TargetAlertPage>(),
              {veltaroApiClientProvider.overrideWithValue(server.client())});
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("target-switch-NABIL") != nullptr; }, 20000));
}

// The status choice and the search hide the rows they do not let through; "Show all" clears
// either, the search field with it.
TEST(DeskTargetAlertsPageTest, ShowAllClearsTheStatusAndTheSearch) {
  test::ScriptedServer server;
  test::UiTester t({.width = 1280, .height = 820});
  ASSERT_NO_FATAL_FAILURE(mountOneTargetAlert(t, server));
  auto hidesThenShowsAll = [&](const std::function<void()>& filter) {
    filter();
    ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("No alerts match"); }));
    EXPECT_EQ(t.find("target-switch-NABIL"), nullptr);
    ASSERT_TRUE(t.tap("Show all"));
    ASSERT_TRUE(t.pumpUntil([&] { return t.find("target-switch-NABIL") != nullptr; }));
  };
  hidesThenShowsAll([&] { ASSERT_TRUE(t.tap("Off")); });
  hidesThenShowsAll([&] { ASSERT_TRUE(t.enter("target-alerts-search", "zzz")); });
  ASSERT_NE(entry(t, "target-alerts-search"), nullptr);
  EXPECT_EQ(entry(t, "target-alerts-search")->get_text(), "");
}

// The target alerts table's columns at the widths the window gives it: the type column labelled
// from 860 px of table, "Change" from 740, "Hit" from 1000, "Next level" from 1080 and the
// actions from 820.
TEST(DeskTargetAlertsPageTest, TheColumnsFollowTheTableWidth) {
  test::ScriptedServer server;
  test::UiTester t({.width = 1280, .height = 820});
  ASSERT_NO_FATAL_FAILURE(mountOneTargetAlert(t, server));
  struct Case {
    int window;
    std::vector<std::string> titles;
  };
  const std::vector<std::string> narrow = {"Stock", "", "Levels", "LTP", "Distance", "On"};
  const std::vector<std::string> full = {"Stock",      "Type",     "Levels", "LTP", "Change",
                                         "Next level", "Distance", "Hit",    "On",  ""};
  const std::vector<Case> cases = {
      {1000, narrow},  // a table of about 700 px
      {1080, {"Stock", "", "Levels", "LTP", "Change", "Distance", "On"}},
      {1160, {"Stock", "", "Levels", "LTP", "Change", "Distance", "On", ""}},
      {1220, {"Stock", "Type", "Levels", "LTP", "Change", "Distance", "On", ""}},  // about 900
      {1350, {"Stock", "Type", "Levels", "LTP", "Change", "Distance", "Hit", "On", ""}},
      {1450, full},
      {1550, full},
      {1000, narrow},  // and back
  };
  for (const Case& c : cases) {
    t.resize(c.window, 820);
    EXPECT_TRUE(t.pumpUntil([&] { return test::deskHeaderRow(t).titles == c.titles; }, 3000))
        << c.window << " px window, table " << test::deskHeaderRow(t).width << ": "
        << ::testing::PrintToString(test::deskHeaderRow(t).titles);
  }
}

TEST(DeskTradingJournalPageTest, APlanIsListedInTheDesktopTable) {
  test::SampleBackend backend({"--market", "closed"});
  test::TempDir dir;
  test::CloudEnv env(dir.path());
  auto user = env.signUp("desk-plan@example.com");
  ASSERT_TRUE(user.ok());
  auto client = std::make_shared<VeltaroApiClient>(
      ApiClientSettings{.baseUrl = backend.baseUrl()},
      std::make_shared<test::FakeUserTokens>(user.value().uid, backend.idTokenKey()));
  const std::vector<Override> overrides = {cloudServicesProvider.overrideWithValue(env.services),
                                           veltaroApiClientProvider.overrideWithValue(client)};
  AppSnackBar::clearQueue();

  test::UiTester t({.width = 1280, .height = 860, .dark = true});
  t.mountPage(std::make_unique<TradingJournalPage>(), overrides);
  auto watch = t.container().listen(tradingJournalProvider, [](const auto&) {});
  ASSERT_TRUE(
      t.pumpUntil([&] { return t.container().read(tradingJournalProvider).hasData(); }, 20000));
  BuyingEntry entry;
  entry.units = 100;
  entry.price = 500;
  const TradingJournalModel draft =
      TradingJournalModel::create("NABIL", "Nabil Bank Limited", "Desk plan", {entry}, {}, 450, 0,
                                  false, false, JournalStatus::draft);
  int added = 0;
  t.container().notifier(tradingJournalProvider).addJournal(draft, [&](Outcome<bool> r) {
    EXPECT_TRUE(r.ok());
    ++added;
  });
  ASSERT_TRUE(t.pumpUntil([&] { return added == 1; }, 20000));
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("journal-table") != nullptr; }, 20000));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Desk plan"); }, 20000));
  // The page opened with no plans: the first one brings the inspector pane, on that plan.
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("journal-inspector") != nullptr; }, 10000));
  EXPECT_TRUE(t.hasText("Position"));
  for (bool dark : {true, false}) {
    t.setDark(dark);
    for (int width : {1280, 1044, 1000}) {
      t.resize(width, 860);
      t.settle();
      t.screenshot("desk_journal_" + std::to_string(width) + (dark ? "_dark" : "_light"));
    }
  }
  // The room a 1280 px window leaves beside the open rail keeps the inspector pane.
  t.resize(1044, 860);
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("journal-inspector") != nullptr; }, 10000));

  // Narrower than the pane allows, a click on the plan's row opens its inspector as a dialog.
  t.resize(1000, 860);
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("journal-inspector") == nullptr; }, 10000));
  ASSERT_TRUE(t.tap("Desk plan"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("journal-inspector") != nullptr; }, 10000));
  EXPECT_TRUE(t.hasText("Position"));
}

// A plan store whose deletions fail: the desktop journal keeps the plan and says why, and never
// reports a deletion that did not happen.
class FailingJournals : public TradingJournalRepository {
 public:
  FailingJournals() : TradingJournalRepository(CloudServices{}, nullptr) {
    BuyingEntry entry;
    entry.units = 100;
    entry.price = 500;
    plan_ = TradingJournalModel::create("NABIL", "Nabil Bank Limited", "Kept plan", {entry}, {},
                                        450, 0, false, false, JournalStatus::draft);
    plan_.id = "p1";
  }
  void fetchJournals(std::function<void(Outcome<std::vector<TradingJournalModel>>)> done) override {
    done(Outcome<std::vector<TradingJournalModel>>::success({plan_}));
  }
  void deleteJournal(const std::string&, std::function<void(Outcome<void>)> done) override {
    ++deletes;
    done(Outcome<void>::failure(std::make_exception_ptr(std::runtime_error("store offline"))));
  }
  int deletes = 0;

 protected:
  const TradingJournalModel& plan() const { return plan_; }

 private:
  TradingJournalModel plan_;
};

// The desktop journal over `store`, once its inspector is there.
bool showsTheInspector(test::UiTester& t, const std::shared_ptr<TradingJournalRepository>& store) {
  t.mountPage(std::make_unique<TradingJournalPage>(),
              {tradingJournalRepositoryProvider.overrideWithValue(store)});
  return t.pumpUntil([&] { return t.find("journal-inspector") != nullptr; }, 20000);
}

TEST(DeskTradingJournalPageTest, AFailedDeleteKeepsThePlanAndSaysSo) {
  auto store = std::make_shared<FailingJournals>();
  AppSnackBar::clearQueue();
  test::UiTester t({.width = 1400, .height = 860});
  ASSERT_TRUE(showsTheInspector(t, store));
  auto tipped = [&](const std::string& tip) -> Gtk::Widget* {
    auto all = t.findAll([&](Gtk::Widget* w) { return w->get_tooltip_text() == tip; });
    return all.empty() ? nullptr : all.front();
  };
  ASSERT_NE(tipped("Delete plan"), nullptr);
  t.click(tipped("Delete plan"));
  ASSERT_TRUE(
      t.pumpUntil([&] { return t.hasText("Delete the NABIL plan and its price alerts?"); }));
  ASSERT_TRUE(t.tap("Delete"));
  ASSERT_TRUE(t.pumpUntil([&] { return store->deletes == 1; }));
  ASSERT_TRUE(t.pumpUntil([&] {
    return AppSnackBar::currentMessage() == "Something went wrong. Please try again later.";
  }));
  t.settle();
  EXPECT_TRUE(t.hasText("Kept plan"));
  EXPECT_NE(t.find("journal-inspector"), nullptr);
  AppSnackBar::clearQueue();
}

// A plan store that reads the plan but refuses to write its new status.
class RefusingStatusJournals : public FailingJournals {
 public:
  void getJournal(const std::string&,
                  std::function<void(Outcome<std::optional<TradingJournalModel>>)> done) override {
    done(Outcome<std::optional<TradingJournalModel>>::success(plan()));
  }
  void updateFields(const std::string&, nlohmann::json fields,
                    std::function<void(Outcome<void>)> done) override {
    written.push_back(fields);
    done(Outcome<void>::failure(std::make_exception_ptr(std::runtime_error("store offline"))));
  }
  std::vector<nlohmann::json> written;
};

TEST(DeskTradingJournalPageTest, AStatusChangeTheStoreRefusesSaysSoAndKeepsTheOldStatus) {
  auto store = std::make_shared<RefusingStatusJournals>();
  AppSnackBar::clearQueue();
  test::UiTester t({.width = 1400, .height = 860});
  ASSERT_TRUE(showsTheInspector(t, store));
  // The inspector's status menu: open it and pick "Active".
  auto inInspector = [&](const std::string& name) -> Gtk::Widget* {
    for (Gtk::Widget* w : t.findAll([&](Gtk::Widget* w) { return w->get_name() == name; })) {
      for (Gtk::Widget* up = w; up != nullptr; up = up->get_parent()) {
        if (up->get_name() == "journal-inspector") return w;
      }
    }
    return nullptr;
  };
  Gtk::Widget* menu = inInspector("desk-dropdown");
  ASSERT_NE(menu, nullptr);
  t.click(menu);
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("desk-dropdown-menu") != nullptr; }));
  Gtk::Widget* active = nullptr;
  for (Gtk::Widget* w : t.findAll([&](Gtk::Widget* w) {
         const char* shown = ui::shownText(w->gobj());
         return shown != nullptr && std::string(shown) == "Active";
       })) {
    for (Gtk::Widget* up = w; up != nullptr; up = up->get_parent()) {
      if (up->get_name() == "desk-dropdown-menu") active = w;
    }
  }
  ASSERT_NE(active, nullptr);
  Gtk::Widget* item = active;
  while (item != nullptr && dynamic_cast<Gtk::Button*>(item) == nullptr) item = item->get_parent();
  if (item != nullptr) {
    static_cast<Gtk::Button*>(item)->clicked();
  } else {
    t.click(active);
  }
  ASSERT_TRUE(t.pumpUntil([&] { return !store->written.empty(); }));
  EXPECT_EQ(store->written.front().value("status", ""), "active");
  ASSERT_TRUE(t.pumpUntil([&] {
    return AppSnackBar::currentMessage() == "Something went wrong. Please try again later.";
  }));
  t.settle();
  // The plan, its inspector and its menu still say Draft.
  const auto* plans = t.container().read(tradingJournalProvider).value();
  ASSERT_NE(plans, nullptr);
  ASSERT_EQ(plans->size(), 1u);
  EXPECT_EQ(plans->front().status, JournalStatus::draft);
  menu = inInspector("desk-dropdown");
  ASSERT_NE(menu, nullptr);
  bool saysDraft = false;
  for (Gtk::Widget* w : t.findAll([](Gtk::Widget* w) {
         const char* shown = ui::shownText(w->gobj());
         return shown != nullptr && std::string(shown) == "Draft";
       })) {
    for (Gtk::Widget* up = w; up != nullptr; up = up->get_parent()) saysDraft |= up == menu;
  }
  EXPECT_TRUE(saysDraft);
  AppSnackBar::clearQueue();
}

// The price's label on a plan's bar is centred on the price's ring and stays inside the bar.
TEST(DeskTradingJournalPageTest, ThePlanBarsPriceLabelFollowsThePriceInsideTheBar) {
  struct Case {
    double x, width, left;
  };
  for (const Case c : {Case{150, 300, 102}, Case{10, 300, 0}, Case{295, 300, 204}, Case{48, 300, 0},
                       Case{252, 300, 204}, Case{40, 80, 0}}) {
    EXPECT_DOUBLE_EQ(journalPlanBarLabelLeft(c.x, c.width), c.left) << c.x << " of " << c.width;
  }
  // The ring's place on a bar from stop 90 to target 130 with the price at 110, 300 wide.
  const double x = journalPlanBarX(110, 90, 100, 130, 110, 300);
  EXPECT_NEAR(journalPlanBarLabelLeft(x, 300), x - 48, 1e-9);
}

// The plan bar's track has rounded ends: its corner pixels stay clear, its middle is filled.
TEST(DeskTradingJournalPageTest, ThePlanBarsTrackHasRoundedEnds) {
  test::UiTester t({.width = 1280, .height = 900, .dark = true});
  TradingJournalModel plan;
  plan.stockSymbol = "ABC";
  plan.stockName = "ABC Bank";
  plan.buyingEntries = {BuyingEntry{.units = 10, .price = 200}};
  plan.sellingTargets = {SellingTarget{.units = 10, .price = 250}};
  plan.stopLoss = 190;
  Gtk::Widget* inspector = JournalInspector{.journal = plan}.build();
  t.mount(ui::sized(inspector, 360, 800));
  t.settle();
  Gtk::Widget* bar = t.find("journal-plan-bar");
  ASSERT_NE(bar, nullptr);
  auto* column = dynamic_cast<Gtk::Container*>(bar);
  ASSERT_NE(column, nullptr);
  Gtk::Widget* area = column->get_children().front();
  const int w = area->get_allocated_width();
  ASSERT_GT(w, 100);
  auto surface = Cairo::ImageSurface::create(Cairo::FORMAT_ARGB32, w, 34);
  {
    auto cr = Cairo::Context::create(surface);
    gtk_widget_draw(area->gobj(), cr->cobj());
  }
  surface->flush();
  auto alphaAt = [&](int x, int y) {
    return surface->get_data()[y * surface->get_stride() + x * 4 + 3];
  };
  // The track is there at its ends; its corners are cut round (a square end fills them).
  const int full = alphaAt(1, 26);
  ASSERT_GT(full, 0);
  EXPECT_LT(2 * alphaAt(0, 23), full);
  EXPECT_LT(2 * alphaAt(w - 1, 28), full);
}

}  // namespace
}  // namespace veltaro
