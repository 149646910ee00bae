/*
 * Drives the star and bell of a stock's quick view, and the save functions behind them, through
 * mounted widgets down to the requests they send. The fixture installs the action hooks, then
 * `mount` replaces the live price, the market summary and the API client and shows the page. Each
 * test scripts its routes before mounting, acts on the widgets or calls the action directly, and
 * pumps the main loop until the expected text or tooltip appears. The requests recorded by the
 * scripted server then show what was sent, or that nothing was. Routes are changed in the middle
 * of a test to move the backend from one state to the next, so the order of `set`, click and wait
 * matters.
 */
#include "app/features/alert_views/widgets/stock_inspector_actions.h"

#include <gtest/gtest.h>
#include <gtkmm/entry.h>

#include "app/core/ui/builders.h"
#include "app/core/ui/page.h"
#include "app/core/widgets/app_snack_bar.h"
#include "app/features/market/notifiers/desk_live_stock.h"
#include "app/features/market/notifiers/market_summary_providers.h"
#include "app/features/market_views/widgets/desk_stock_quick_view.h"
#include "app/features/notification_views/permission_nudge/notification_nudge.h"
#include "app/features/watchlist/notifiers/watchlist_notifiers.h"
#include "app/features/watchlist/utils/watchlist_actions.h"
#include "tests/app/features/watchlist/scripted_server.h"
#include "tests/support/ui/ui_tester.h"

namespace veltaro {
namespace {

// The smallest page that can host the quick view, so a test meets no other widgets than the view's
// own and those it opens.
class InspectorPage : public ui::Page {
 public:
  Gtk::Widget* buildPhone(ui::BuildContext& ctx) override {
    return DeskStockQuickView{.symbol = "NABIL"}.build(ctx);
  }
};

// Each symbol is looked up in a list holding this one stock, so the price is found by symbol as
// usual. The lambda keeps its own copy of the stock, because it runs after this function has
// returned. The price of 512.4 is the base for the level the alert sheet suggests.
Override liveNabil() {
  StockModel s;
  s.symbol = "NABIL";
  s.companyName = "Nabil Bank Limited";
  s.ltp = 512.4;
  return deskLiveStockProvider.overrideWith(
      [s](Ref&, const std::string& symbol) { return deskFindLiveStock({s}, symbol); });
}

// Reports no summary at once and does not call the base `build`, so the stream behind it is not
// started by this notifier.
class ClosedMarket : public MarketSummaryStreamNotifier {
 public:
  std::optional<MarketSummary> build() override { return std::nullopt; }
};

// The quick view's star and bell, wired as the app wires them, against a scripted backend.
class StockInspectorActionsTest : public ::testing::Test {
 protected:
  // The hooks are one object shared by the whole process. They are copied before the install
  // overwrites them, and `TearDown` puts the copy back so that later tests do not run with these
  // actions.
  void SetUp() override {
    saved_ = DeskStockInspectorHooks::instance();
    installStockInspectorActions();
  }
  void TearDown() override { DeskStockInspectorHooks::instance() = saved_; }

  // The star's tooltip changes with its state, so waiting for a tooltip is also waiting for that
  // state. Null means that no such widget is shown yet, which the polling conditions rely on.
  Gtk::Widget* withTooltip(test::UiTester& t, const std::string& tip) {
    auto all = t.findAll([&](Gtk::Widget* w) { return w->get_tooltip_text() == tip; });
    return all.empty() ? nullptr : all.front();
  }
  bool snackSays(const std::string& text) { return AppSnackBar::currentMessage() == text; }
  // The quick view of NABIL on a closed market, against the scripted backend.
  void mount(test::UiTester& t, std::vector<Override> extra = {}) {
    std::vector<Override> overrides = {
        liveNabil(),
        marketSummaryStreamProvider.overrideWith([] { return std::make_unique<ClosedMarket>(); }),
        veltaroApiClientProvider.overrideWithValue(server_.client())};
    // A test's own overrides join the list before the page is mounted, so the first build already
    // sees them.
    for (Override& o : extra) overrides.push_back(std::move(o));
    t.mountPage(std::make_unique<InspectorPage>(), std::move(overrides));
  }

  DeskStockInspectorHooks saved_;
  // As a fixture member it outlives the `UiTester` that each test body creates.
  test::ScriptedServer server_;
};

// Follows one round trip: add through a held post, then remove. The star has to follow what the
// backend's list says, so the list's answer is changed by hand at each step.
TEST_F(StockInspectorActionsTest, TheStarTogglesTheStockOnTheSelectedWatchlist) {
  server_.set("GET /api/watchlists", {200, R"({"items": [{"id": "A", "name": "Mine"}]})"});
  server_.set("GET /api/watchlists/A/items", {200, R"({"items": []})"});
  // The post is answered once the list reads the stock in it (read before the post, the list
  // does not hold it yet, so the stock is posted).
  server_.set("POST /api/watchlists/A/items",
              {201, R"({"item": {"watchlistId": "A", "symbol": "NABIL"}})", 0, true});
  server_.set("DELETE /api/watchlists/A/items/NABIL", {200, "{}"});

  test::UiTester t({.width = 420, .height = 900});
  mount(t);
  ASSERT_TRUE(t.pumpUntil([&] { return withTooltip(t, "Add to watchlist") != nullptr; }, 8000));
  // The user's lists have loaded and the first one is selected.
  ASSERT_TRUE(t.pumpUntil([&] {
    const auto& selected = t.container().read(selectedWatchlistProvider);
    return selected && selected->id == "A";
  }));
  // Clicked only once list A is selected, because the scripted post route belongs to that list.
  t.click(withTooltip(t, "Add to watchlist"));
  // The post has to have arrived before the list's answer changes below. With the stock already in
  // the list, there would be no need to post it.
  ASSERT_TRUE(t.pumpUntil([&] {
    for (const auto& seen : server_.seen()) {
      if (seen.method == "POST") return true;
    }
    return false;
  }));
  // Changed while the post is still held, so that a read made after the release finds NABIL in the
  // list and the star can turn to "Remove from watchlist".
  server_.set("GET /api/watchlists/A/items",
              {200, R"({"items": [{"watchlistId": "A", "symbol": "NABIL"}]})"});
  server_.release();
  ASSERT_TRUE(
      t.pumpUntil([&] { return withTooltip(t, "Remove from watchlist") != nullptr; }, 8000));
  EXPECT_TRUE(t.pumpUntil([&] { return snackSays("NABIL added to watchlist"); }));
  nlohmann::json sent;
  for (const auto& seen : server_.seen()) {
    if (seen.method == "POST") sent = nlohmann::json::parse(seen.body);
  }
  // The whole body is compared, so an extra field fails too. The company name comes from the live
  // stock, as the click itself supplies no name.
  EXPECT_EQ(sent,
            (nlohmann::json{
                {"symbol", "NABIL"}, {"stockName", "Nabil Bank Limited"}, {"isFavorite", false}}));

  // Emptied before the click, so that a read following the delete no longer finds the stock.
  server_.set("GET /api/watchlists/A/items", {200, R"({"items": []})"});
  t.click(withTooltip(t, "Remove from watchlist"));
  ASSERT_TRUE(t.pumpUntil([&] { return withTooltip(t, "Add to watchlist") != nullptr; }, 8000));
  EXPECT_TRUE(t.pumpUntil([&] { return snackSays("NABIL removed from watchlist"); }));
  EXPECT_EQ(server_.count("DELETE", "/api/watchlists/A/items/NABIL"), 1u);
}

// One sheet is taken through three saves: one refused locally, one failed by the server and one
// accepted. The levels typed have to survive the first two.
TEST_F(StockInspectorActionsTest, TheBellSavesAPriceAlertAtTheSuggestedLevel) {
  server_.set("POST /api/alerts/target", {201, R"({"item": {"id": "ta1"}})"});
  server_.set("GET /api/alerts/target", {200, R"({"items": []})"});

  test::UiTester t({.width = 420, .height = 900});
  mount(t);
  ASSERT_TRUE(t.pumpUntil([&] { return withTooltip(t, "Set a price alert") != nullptr; }));
  t.click(withTooltip(t, "Set a price alert"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("New Target Alert"); }));
  EXPECT_TRUE(t.hasText("Target Price Levels"));
  t.screenshot("target_alert_sheet");

  // A second level that repeats the first is refused before anything is sent.
  t.tap("Add Level");
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("level-2") != nullptr; }));
  // This repeats the suggested first level, which lies 5% above the live price: 512.4 × 1.05 =
  // 538.02.
  ASSERT_TRUE(t.enter("level-2", "538.02"));
  t.tap("save-alert");
  EXPECT_TRUE(t.pumpUntil([&] { return snackSays("Remove duplicate price levels"); }));
  EXPECT_EQ(server_.count("POST", "/api/alerts/target"), 0u);

  ASSERT_TRUE(t.enter("level-2", "560"));
  t.tap("Stoploss");
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Stoploss Price Levels"); }));
  // A refused save leaves the sheet open with its own error and the levels typed.
  server_.set("POST /api/alerts/target", {500, R"({"error": "down"})"});
  t.tap("save-alert");
  ASSERT_TRUE(t.pumpUntil(
      [&] {
        // Either wording of the failure is accepted, so the test depends on the sheet staying open
        // and not on which layer reports the error.
        return snackSays("Failed to save alert") ||
               snackSays("Could not save the alert. Try again.");
      },
      8000));
  EXPECT_TRUE(t.hasText("Stoploss Price Levels"));
  // The lookup returns a plain widget, so the cast is needed to read the typed text, and a null
  // result also catches a level row that has vanished.
  auto* level = dynamic_cast<Gtk::Entry*>(t.find("level-2"));
  ASSERT_NE(level, nullptr);
  EXPECT_EQ(level->get_text(), "560");
  server_.set("POST /api/alerts/target", {201, R"({"item": {"id": "ta1"}})"});
  t.tap("save-alert");
  ASSERT_TRUE(t.pumpUntil([&] { return snackSays("Alert set for NABIL"); }, 8000));
  EXPECT_TRUE(t.pumpUntil([&] { return !t.hasText("New Target Alert"); }));
  nlohmann::json body;
  // The failed save was a POST as well. Each match overwrites the one before, which leaves the
  // body of the last, accepted save.
  for (const auto& seen : server_.seen()) {
    if (seen.method == "POST") body = nlohmann::json::parse(seen.body);
  }
  EXPECT_EQ(body["symbol"], "NABIL");
  EXPECT_EQ(body["stockName"], "Nabil Bank Limited");
  // The type follows the tap on "Stoploss", while the first level is still the 538.02 suggested
  // when the sheet opened.
  EXPECT_EQ(body["alertType"], "stoploss");
  EXPECT_EQ(body["enabled"], true);
  EXPECT_EQ(body["priceLevels"],
            (nlohmann::json::array({{{"price", 538.02}}, {{"price", 560.0}}})));
  // A new alert is sent without an id.
  EXPECT_FALSE(body.contains("id"));
}

// A save sends the symbol upper-cased, whatever case the caller had.
TEST_F(StockInspectorActionsTest, ASaveSendsTheSymbolUpperCased) {
  server_.set("GET /api/watchlists", {200, R"({"items": [{"id": "A", "name": "Mine"}]})"});
  server_.set("GET /api/watchlists/A/items", {200, R"({"items": []})"});
  server_.set("POST /api/watchlists/A/items",
              {201, R"({"item": {"watchlistId": "A", "symbol": "NABIL"}})"});
  test::UiTester t({.width = 420, .height = 900});
  mount(t);
  auto keep = t.container().listen(watchlistProvider, [](const auto&) {});
  // Empty means that no answer has come yet, which a plain bool could not tell apart from a save
  // that answered false.
  std::optional<bool> added;
  // The save is given a token of this lifetime, so it is declared outside the call and lasts until
  // the callback has been awaited.
  Lifetime screen;
  saveToWatchlist(t.container(), "", "nabil", screen.token(), {}, [&](bool ok) { added = ok; });
  ASSERT_TRUE(t.pumpUntil([&] { return added.has_value(); }, 8000));
  EXPECT_TRUE(*added);
  nlohmann::json sent;
  for (const auto& seen : server_.seen()) {
    if (seen.method == "POST") sent = nlohmann::json::parse(seen.body);
  }
  EXPECT_EQ(sent["symbol"], "NABIL");
}

// Refuses at every step: the state is denied, asking again does not help, and opening the system
// settings reports success but leaves the state denied. The guard therefore cannot end up with
// permission.
class DeniedPermissions : public PushPermissions {
 public:
  NotificationPermissionState check() override { return NotificationPermissionState::denied; }
  bool request() override { return false; }
  bool openSystemSettings() override { return true; }
};

// With notifications off, the AI watchlist's alert is not saved, and the user is told so.
TEST_F(StockInspectorActionsTest, AnAlertRefusedByThePermissionGuardSaysItWasNotSaved) {
  server_.set("POST /api/alerts/target", {201, R"({"item": {"id": "ta1"}})"});
  server_.set("GET /api/alerts/target", {200, R"({"items": []})"});
  test::UiTester t({.width = 420, .height = 900});
  // The cast to the base pointer gives the override the interface type instead of
  // `DeniedPermissions`.
  mount(t, {pushPermissionsProvider.overrideWithValue(
               std::static_pointer_cast<PushPermissions>(std::make_shared<DeniedPermissions>()))});
  // The sheet is opened by a direct call, without the bell. The company name comes before the
  // symbol, and both are strings, so swapping them would still compile.
  openPriceAlertSheet(t.container(), t.host(), "Nabil Bank Limited", "NABIL", 512.4);
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("New Target Alert"); }));
  t.tap("save-alert");
  // The guard may first ask; turned down, nothing is saved.
  ASSERT_TRUE(t.pumpUntil(
      [&] {
        return t.hasText("Enable Target Alerts") || AppSnackBar::currentMessage().has_value();
      },
      8000));
  // Escape is sent only if the question is showing. When the guard has answered without asking,
  // there is nothing to turn down.
  if (t.hasText("Enable Target Alerts")) t.key(GDK_KEY_Escape);
  EXPECT_TRUE(
      t.pumpUntil([&] { return snackSays("Alert not saved: notifications are off"); }, 8000));
  // Here the sheet closes, unlike after a server failure, where it stays open for another try.
  EXPECT_TRUE(t.pumpUntil([&] { return !t.hasText("New Target Alert"); }));
  // The route is scripted to succeed, so a count of zero shows that the guard stopped the save
  // before any request.
  EXPECT_EQ(server_.count("POST", "/api/alerts/target"), 0u);
}

}  // namespace
}  // namespace veltaro
