// The watchlist and alert pages against the sample backend, as a signed-in user.
#include <gdk/gdkkeysyms.h>
#include <gtest/gtest.h>
#include <gtkmm/button.h>
#include <gtkmm/entry.h>
#include <gtkmm/gesturedrag.h>
#include <gtkmm/label.h>
#include <pangomm/layout.h>

#include <functional>

#include "app/core/network/veltaro_api_client.h"
#include "app/core/ui/animation.h"
#include "app/features/desk_alerts/notifiers/switched_off_alerts.h"
#include "app/features/desk_alerts/pages/stock_alerts_page.h"
#include "app/features/desk_watchlist/pages/watchlist_page.h"
#include "app/features/notification_views/permission_nudge/notification_nudge.h"
#include "app/features/notifications/repositories/desk_prefs.h"
#include "app/features/stock/notifiers/stock_notifier.h"
#include "app/features/watchlist/notifiers/watchlist_notifiers.h"
#include "app/features/watchlist/repositories/watchlist_repository.h"
#include "tests/app/desk_kit/widgets/desk_cells_test_support.h"
#include "tests/app/features/desk_market/pages/desk_page_test_support.h"
#include "tests/app/features/watchlist/scripted_server.h"
#include "tests/support/sample_backend.h"
#include "tests/support/test_paths.h"
#include "tests/support/ui/ui_tester.h"

namespace veltaro {
namespace {

// Permission that the test decides; counts what the sheet asked.
class FakePermissions : public PushPermissions {
 public:
  NotificationPermissionState state = NotificationPermissionState::granted;
  int requests = 0;
  NotificationPermissionState check() override { return state; }
  // Answers false and leaves state alone, so check() goes on returning whatever the test last set,
  // however often the page asks.
  bool request() override {
    ++requests;
    return false;
  }
  bool openSystemSettings() override { return true; }
};

// Turns a callback call into a blocking one: it starts the call, pumps the main loop until the
// callback has stored its outcome, then unwraps the value. The loop must be pumped here because
// the answer is delivered on it. With T = void the call returns once the outcome has arrived,
// without looking at it; tests that care read the items back.
template <typename T>
T await(const std::function<void(std::function<void(Outcome<T>)>)>& call) {
  std::optional<Outcome<T>> result;
  call([&](Outcome<T> r) { result.emplace(std::move(r)); });
  EXPECT_TRUE(test::pumpUntil([&] { return result.has_value(); }, 15000));
  if constexpr (!std::is_void_v<T>) return std::move(*result).value();
}

class WatchlistPagesTest : public ::testing::Test {
 protected:
  // The order matters: the client needs the running backend's address and token key, and the
  // repository needs the client. A new user is expected to have exactly one list, and the tests
  // below use it as lists_[0].
  void SetUp() override {
    client_ = std::make_shared<VeltaroApiClient>(
        ApiClientSettings{.baseUrl = backend_.baseUrl()},
        std::make_shared<test::FakeUserTokens>(uid(), backend_.idTokenKey()));
    repo_ = std::make_unique<WatchlistRepository>(client_);
    lists_ = await<std::vector<Watchlist>>(
        [&](auto done) { repo_->getWatchlists(LifetimeToken::always(), done); });
    ASSERT_EQ(lists_.size(), 1u);
  }
  // The running test's name makes the user, for example "ui-StockAlertsListEditAndRemove", so no
  // two tests in this fixture share lists or alerts. The token, and the override for the
  // switched-off alerts, must use this same id.
  std::string uid() const {
    return std::string("ui-") + ::testing::UnitTest::GetInstance()->current_test_info()->name();
  }
  // Writes straight to the backend, past the page's notifiers. A mounted page does not learn of
  // the item from this call, so the tests refresh the provider afterwards.
  void addItem(const std::string& list, const std::string& symbol) {
    await<WatchlistItem>([&](auto done) {
      repo_->addWatchlistItem({.watchlistId = list, .symbol = symbol}, LifetimeToken::always(),
                              done);
    });
  }
  std::vector<WatchlistItem> itemsOf(const std::string& list) {
    return await<std::vector<WatchlistItem>>(
        [&](auto done) { repo_->getWatchlistItems(list, LifetimeToken::always(), done); });
  }
  // The page gets the very client that repo_ uses, so both act as the same user on the same data.
  // The permissions and preferences are shared pointers the fixture keeps, which lets a test
  // change the permission state while the page is mounted.
  std::vector<Override> overrides() {
    return {veltaroApiClientProvider.overrideWithValue(client_),
            pushPermissionsProvider.overrideWithValue(permissions_),
            deskPrefsProvider.overrideWithValue(std::shared_ptr<DeskPrefs>(prefs_)),
            switchedOffAlertsUidProvider.overrideWithValue(
                std::function<std::string()>([uid = uid()] { return uid; }))};
  }
  // Two listed symbols of the sample market.
  std::vector<std::string> symbols(test::UiTester& t) {
    // The subscription is held in a local until the function returns, so the provider has a
    // listener while its load is awaited. The symbols are copied out as strings, and the market
    // must list at least two stocks.
    auto sub = t.container().listen(stockProvider, [](const auto&) {});
    EXPECT_TRUE(t.pumpUntil([&] { return t.container().read(stockProvider).isSuccess(); }, 20000));
    const auto& list = **t.container().read(stockProvider).data();
    return {list[0].symbol, list[1].symbol};
  }

  // Declared first so that it is built before the members that talk to it and destroyed after
  // them: members are destroyed in reverse order.
  test::SampleBackend backend_{{"--market", "closed"}};
  std::shared_ptr<VeltaroApiClient> client_;
  std::unique_ptr<WatchlistRepository> repo_;
  std::vector<Watchlist> lists_;
  std::shared_ptr<FakePermissions> permissions_ = std::make_shared<FakePermissions>();
  std::shared_ptr<MemoryDeskPrefs> prefs_ = std::make_shared<MemoryDeskPrefs>();
};

// One alert's life on the page: set, cleared, then held back for want of permission on the second
// stock, and at last that stock's row removed. The steps build on each other, and after the UI
// steps itemsOf asks the server itself, so the page's own state cannot hide a save that never
// arrived.
TEST_F(WatchlistPagesTest, AnAlertIsSetAndClearedOnTheWatchlist) {
  test::UiTester t({.width = 420, .height = 820, .dark = false});
  t.mountPage(std::make_unique<WatchlistPage>(), overrides());
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Your watchlist is empty"); }, 20000));
  EXPECT_TRUE(t.hasText("My Watchlist"));
  const auto syms = symbols(t);
  const std::string list = lists_[0].id;
  addItem(list, syms[0]);
  addItem(list, syms[1]);
  // The page loaded while the list was still empty, and the two items went in through repo_, so it
  // must be told to load again.
  t.container().notifier(watchlistProvider).refresh();
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("watchlist-row:" + syms[1]) != nullptr; }, 20000));
  EXPECT_TRUE(t.hasText("Tap column header to sort"));
  EXPECT_TRUE(t.hasText("Clear Sort"));

  // The rows are shown (not a reload's spinner) with both bells.
  auto rowsShown = [&] {
    return t.container().read(watchlistProvider).hasData() &&
           t.find("alert-bell:" + syms[0]) != nullptr && t.find("alert-bell:" + syms[1]) != nullptr;
  };
  // Set: bell, switch on, "Price Above", a value, save.
  ASSERT_TRUE(t.tap("alert-bell:" + syms[0]));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Alert Settings for " + syms[0]); }));
  ASSERT_TRUE(t.tap("Enable Alerts"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Price Above"); }));
  ASSERT_TRUE(t.tap("Price Above"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("alert-value") != nullptr; }));
  // No value: the sheet says so and stays.
  ASSERT_TRUE(t.tap("save-alert-settings"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Enter an alert value"); }));
  // Typed key by key into the field: the first key takes the error away, and the field keeps
  // the focus and the keys that follow.
  Gtk::Widget* field = t.find("alert-value");
  ASSERT_NE(field, nullptr);
  // Keys go to the focused widget, so the field must have the focus before the first 9. If the
  // page built a new entry when the error cleared, the second and third key would be lost.
  field->grab_focus();
  for (guint digit : {GDK_KEY_9, GDK_KEY_9, GDK_KEY_9}) t.key(digit);
  EXPECT_FALSE(t.hasText("Enter an alert value"));
  // Compares pointers, not contents: the same entry must have survived the error's removal.
  ASSERT_EQ(t.find("alert-value"), field);
  EXPECT_TRUE(field->is_focus());
  EXPECT_EQ(static_cast<Gtk::Entry*>(field)->get_text(), "999");
  // Replaces the typed 999. Had the text been appended, the value read back below would be
  // 99999999 instead of 99999.
  ASSERT_TRUE(t.enter("alert-value", "99999"));
  t.screenshot("watchlist-alert-sheet-420-light");
  ASSERT_TRUE(t.tap("save-alert-settings"));
  ASSERT_TRUE(t.pumpUntil([&] { return !t.hasText("Alert Settings for " + syms[0]); }));
  auto items = itemsOf(list);
  ASSERT_EQ(items.size(), 2u);
  EXPECT_TRUE(items[0].alertEnabled);
  EXPECT_EQ(items[0].alertType, AlertType::priceAbove);
  EXPECT_EQ(items[0].alertValue, 99999);
  // The server having the alert does not mean the page has it yet. The clearing step further down
  // opens the sheet from the page's data and expects the value field at once, so the page must
  // catch up first.
  ASSERT_TRUE(t.pumpUntil([&] {
    const auto& state = t.container().read(watchlistProvider);
    return state.hasData() && state.value()->at(0).alertEnabled;
  }));

  // The element type is deduced from the first entry, so only that one spells out std::pair. The
  // last entry also sets what the rest of the test runs at: the permission sheet's screenshot is
  // named 900-light, so a new last entry would make that name wrong.
  for (auto [w, dark] : {std::pair{1280, false}, {1280, true}, {900, true}, {900, false}}) {
    t.setDark(dark);
    t.resize(w, 820);
    t.screenshot("watchlist-" + std::to_string(w) + (dark ? "-dark" : "-light"));
  }

  // Clear: the sheet opens with the alert's settings; switching off saves the DELETE.
  ASSERT_TRUE(t.pumpUntil(rowsShown));
  ASSERT_TRUE(t.tap("alert-bell:" + syms[0]));
  // No type is tapped this time: the field is there because the saved alert was loaded into the
  // sheet.
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("alert-value") != nullptr; }));
  ASSERT_TRUE(t.tap("Enable Alerts"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("alert-value") == nullptr; }));
  ASSERT_TRUE(t.tap("save-alert-settings"));
  ASSERT_TRUE(t.pumpUntil([&] { return !t.hasText("Alert Settings for " + syms[0]); }));
  EXPECT_FALSE(itemsOf(list)[0].alertEnabled);

  // With permission missing, the guard's sheet comes first; "Maybe later" saves nothing.
  permissions_->state = NotificationPermissionState::denied;
  // The state is changed only now because the first alert had to be saved with permission granted.
  // The rows are awaited again since the last save may have reloaded the table, and a tap needs
  // the bell to exist.
  ASSERT_TRUE(t.pumpUntil(rowsShown));
  ASSERT_TRUE(t.tap("alert-bell:" + syms[1]));
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("Enable Alerts") != nullptr; }));
  ASSERT_TRUE(t.tap("Enable Alerts"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Volume Change"); }));
  ASSERT_TRUE(t.tap("Volume Change"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("alert-value") != nullptr; }));
  ASSERT_TRUE(t.enter("alert-value", "5000"));
  ASSERT_TRUE(t.tap("save-alert-settings"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Enable Watchlist Alerts"); }));
  t.screenshot("watchlist-permission-sheet-900-light");
  ASSERT_TRUE(t.tap("Maybe later"));
  ASSERT_TRUE(t.pumpUntil([&] { return !t.hasText("Enable Watchlist Alerts"); }));
  EXPECT_FALSE(itemsOf(list)[1].alertEnabled);

  // Removing from the row's options: said once the backend has removed it.
  ASSERT_TRUE(t.pumpUntil(rowsShown));
  auto* row = t.find("watchlist-row:" + syms[1]);
  ASSERT_NE(row, nullptr);
  // The signal returns a gboolean, so emitting it by name needs a place to store the result even
  // though the test does not read it. Emitting it opens the options without a real pointer event.
  gboolean handled = FALSE;
  g_signal_emit_by_name(row->gobj(), "popup-menu", &handled);
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Remove from Watchlist"); }));
  EXPECT_TRUE(t.hasText("View Stock Details"));
  ASSERT_TRUE(t.tap("Remove from Watchlist"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText(syms[1] + " removed from watchlist"); }));
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("watchlist-row:" + syms[1]) == nullptr; }));
  EXPECT_EQ(itemsOf(list).size(), 1u);
}

// Takes a second list through creation, selection and deletion, then renames the one left. The
// list to be deleted has to be the selected one at that moment, or the fall back to the first list
// would not be exercised.
TEST_F(WatchlistPagesTest, SwitcherCreatesRenamesAndDeletesLists) {
  test::UiTester t({.width = 420, .height = 820, .dark = true});
  t.mountPage(std::make_unique<WatchlistPage>(), overrides());
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("watchlist-chip:My Watchlist") != nullptr; }, 20000));
  // The selected chip shows its name whole, in its bolder type too.
  {
    // The widths read below are meaningful only once the chip has been laid out.
    t.settle();
    Gtk::Widget* chip = t.find("watchlist-chip:My Watchlist");
    int labels = 0;
    // Walks the chip's widget tree. It is a std::function because the lambda has to call itself
    // for each child of a container.
    std::function<void(Gtk::Widget*)> check = [&](Gtk::Widget* w) {
      if (auto* label = dynamic_cast<Gtk::Label*>(w)) {
        ++labels;
        int width = 0, height = 0;
        label->get_layout()->get_pixel_size(width, height);
        // Both checks are needed. An ellipsized layout reports the width of its shortened text,
        // which fits, so the width check alone would pass. The width check catches text that is
        // not ellipsized but overflows, such as 90 px of text in a label given 84.
        EXPECT_FALSE(label->get_layout()->is_ellipsized());
        EXPECT_GE(label->get_allocated_width(), width) << label->get_text();
      } else if (auto* c = dynamic_cast<Gtk::Container*>(w)) {
        for (Gtk::Widget* child : c->get_children()) check(child);
      }
    };
    check(chip);
    // Also proves that the walk reached the labels; with none found, the checks above would pass
    // without testing anything.
    EXPECT_EQ(labels, 2);  // the plain look and the selected one over it
  }
  ASSERT_TRUE(t.tap("add-watchlist"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Create Watchlist"); }));
  // Blanks only: the dialog stays and nothing is sent.
  ASSERT_TRUE(t.enter("watchlist-name", "   "));
  ASSERT_TRUE(t.tap("Create"));
  // There is no event to wait for when nothing should happen, so the loop is pumped once to give
  // the dialog its chance to close.
  t.pump();
  EXPECT_TRUE(t.hasText("Create Watchlist"));
  // The blanks around the name must be trimmed: the chip and the selected list are looked up below
  // as "Swing".
  ASSERT_TRUE(t.enter("watchlist-name", "  Swing  "));
  ASSERT_TRUE(t.tap("Create"));
  // The new list is selected: the title follows and the table is empty.
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("watchlist-chip:Swing") != nullptr; }));
  ASSERT_TRUE(t.pumpUntil([&] {
    const auto& s = t.container().read(selectedWatchlistProvider);
    return s && s->name == "Swing";
  }));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Your watchlist is empty"); }));
  // The opacities compared next must be exactly 1.0 and 0.0, which holds only when no fade is
  // still running.
  ASSERT_TRUE(t.pumpUntil([&] { return ui::animationsInFlight() == 0; }));
  t.screenshot("watchlist-switcher-420-dark");

  // A tap on a chip moves the selected look over 200 ms; the chips are not built again.
  {
    auto selectedLook = [&](const std::string& name) {
      return t.find("watchlist-chip-selected:" + name)->get_opacity();
    };
    Gtk::Widget* before = t.find("watchlist-chip:My Watchlist");
    EXPECT_EQ(selectedLook("Swing"), 1.0);
    EXPECT_EQ(selectedLook("My Watchlist"), 0.0);
    // From here to the end of the block the test drives the animation time itself. At 100 of 200
    // ms both looks are partly through; the further 150 make 250, past the end, so the opacities
    // are exact again.
    test::ManualAnimations frames(t);
    ASSERT_TRUE(t.tap("watchlist-chip:My Watchlist"));
    frames.advance(100);
    EXPECT_GT(selectedLook("My Watchlist"), 0.0);
    EXPECT_LT(selectedLook("My Watchlist"), 1.0);
    frames.advance(150);
    EXPECT_EQ(selectedLook("My Watchlist"), 1.0);
    EXPECT_EQ(selectedLook("Swing"), 0.0);
    EXPECT_EQ(t.find("watchlist-chip:My Watchlist"), before);
    // Goes back to "Swing" so that the list deleted next is the one being shown.
    ASSERT_TRUE(t.tap("watchlist-chip:Swing"));
    frames.advance(250);
    EXPECT_EQ(selectedLook("Swing"), 1.0);
  }

  // Delete the shown list: the first list left is shown.
  auto* chip = t.find("watchlist-chip:Swing");
  gboolean handled = FALSE;
  g_signal_emit_by_name(chip->gobj(), "popup-menu", &handled);
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Delete Watchlist"); }));
  EXPECT_TRUE(t.hasText("Rename Watchlist"));
  ASSERT_TRUE(t.tap("Delete Watchlist"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Delete"); }));
  ASSERT_TRUE(t.tap("Delete"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("watchlist-chip:Swing") == nullptr; }));
  ASSERT_TRUE(t.pumpUntil([&] {
    const auto& s = t.container().read(selectedWatchlistProvider);
    return s && s->name == "My Watchlist";
  }));

  // With one list the sheet offers only renaming.
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("watchlist-chip:My Watchlist") != nullptr; }))
      << ::testing::PrintToString(t.texts());
  // Looked up again because the old pointer was the deleted list's chip.
  chip = t.find("watchlist-chip:My Watchlist");
  g_signal_emit_by_name(chip->gobj(), "popup-menu", &handled);
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Rename Watchlist"); }));
  EXPECT_FALSE(t.hasText("Delete Watchlist"));
  ASSERT_TRUE(t.tap("Rename Watchlist"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("watchlist-name") != nullptr; }));
  ASSERT_TRUE(t.enter("watchlist-name", "Core"));
  ASSERT_TRUE(t.tap("Save"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("watchlist-chip:Core") != nullptr; }));
}

TEST_F(WatchlistPagesTest, DesktopStockAlertsSearchAndSwitchOffAndOn) {
  test::UiTester t({.width = 1280, .height = 820, .dark = true});
  t.mountPage(std::make_unique<StockAlertsPage>(), overrides());
  const auto syms = symbols(t);
  const std::string list = lists_[0].id;
  addItem(list, syms[0]);
  addItem(list, syms[1]);
  // Both alerts get a type and value that the end of the test compares with, to show that
  // switching off and on again loses neither.
  for (const std::string& symbol : syms) {
    await<void>([&](auto done) {
      repo_->updateAlertSettings(list, symbol, true, AlertType::percentageChange, 5.0,
                                 LifetimeToken::always(), done);
    });
  }
  t.container().notifier(alertProvider).refresh();
  const std::string off = "alert-switch-" + syms[1];
  ASSERT_TRUE(t.pumpUntil([&] { return t.find(off) != nullptr; }, 20000));
  ASSERT_NE(t.find("alert-switch-" + syms[0]), nullptr);
  // Asks the server on every call. Used inside pumpUntil, it runs await's own pumping within the
  // outer one until the answer is there. A symbol that is not on the list counts as not enabled.
  auto enabled = [&](const std::string& symbol) {
    for (const WatchlistItem& i : itemsOf(list)) {
      if (i.symbol == symbol) return i.alertEnabled;
    }
    return false;
  };

  // The search narrows the table to the stock typed.
  ASSERT_TRUE(t.enter("alerts-search", syms[1]));
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("alert-switch-" + syms[0]) == nullptr; }));
  EXPECT_NE(t.find(off), nullptr);

  // Switched off, the alert stays listed (to be switched on again) and is off in the store.
  auto press = [&](const std::string& name) {
    // Climbs from the named widget, itself included, to the nearest button and clicks that. If
    // there is no button on the way up, or no such widget, the name is handed to tap, whose result
    // is returned.
    for (Gtk::Widget* w = t.find(name); w != nullptr; w = w->get_parent()) {
      if (auto* b = dynamic_cast<Gtk::Button*>(w)) {
        b->clicked();
        return true;
      }
    }
    return t.tap(name);
  };
  ASSERT_TRUE(press(off));
  ASSERT_TRUE(t.pumpUntil([&] { return !enabled(syms[1]); }, 20000));
  ASSERT_TRUE(t.pumpUntil(
      [&] {
        // Looked up afresh at each poll, as the row may be rebuilt while the change is on its way
        // and an earlier pointer could then be stale.
        Gtk::Widget* sw = t.find(off);
        return sw != nullptr && sw->get_tooltip_text() == "Turn on";
      },
      20000));
  t.settle();
  t.screenshot("desk-stock-alerts-off-1280-dark");

  // The copy is the user's, not the page's: the store read again from the preferences (as after
  // a restart) and the alerts reloaded, the row is still there, off.
  t.container().invalidate(switchedOffAlertsProvider);
  t.container().notifier(alertProvider).refresh();
  ASSERT_TRUE(t.pumpUntil(
      [&] {
        Gtk::Widget* sw = t.find(off);
        // hasData keeps the check from passing on a reload still under way. On the server this
        // alert is off by now, so the row has to come from the remembered copy.
        return t.container().read(alertProvider).hasData() && sw != nullptr &&
               sw->get_tooltip_text() == "Turn on";
      },
      20000));

  // Switched on again with the same type and value.
  ASSERT_TRUE(press(off));
  ASSERT_TRUE(t.pumpUntil([&] { return enabled(syms[1]); }, 20000));
  for (const WatchlistItem& i : itemsOf(list)) {
    if (i.symbol != syms[1]) continue;
    EXPECT_EQ(i.alertType, AlertType::percentageChange);
    EXPECT_EQ(i.alertValue, 5.0);
  }
}

// The price alerts table's columns at the widths the window gives it: "Change" from 640 px of
// table, the actions from 820, and 24 px more for the fixed columns from 1100.
TEST_F(WatchlistPagesTest, DesktopStockAlertsColumnsFollowTheTableWidth) {
  test::UiTester t({.width = 1280, .height = 820});
  t.mountPage(std::make_unique<StockAlertsPage>(), overrides());
  const auto syms = symbols(t);
  const std::string list = lists_[0].id;
  addItem(list, syms[0]);
  await<void>([&](auto done) {
    repo_->updateAlertSettings(list, syms[0], true, AlertType::priceAbove, 5000.0,
                               LifetimeToken::always(), done);
  });
  t.container().notifier(alertProvider).refresh();
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("alert-switch-" + syms[0]) != nullptr; }, 20000));
  struct Case {
    int window;
    std::vector<std::string> titles;
  };
  const std::vector<std::string> narrow = {"Stock",  "Alert when", "LTP",
                                           "Change", "Distance",   "On"};
  // The seventh column, with the empty title, holds the actions.
  const std::vector<std::string> wide = {"Stock",    "Alert when", "LTP", "Change",
                                         "Distance", "On",         ""};
  // These are window widths, not table widths. By the thresholds above, the table is under 820 px
  // at a 1100 px window and at least 820 at 1200, so what surrounds it takes more than 280 px at
  // the first and at most 380 at the second. The closing 1000 checks that the actions column goes
  // away again after the table has been wide.
  const std::vector<Case> cases = {
      {1000, narrow}, {1100, narrow}, {1200, wide}, {1500, wide}, {1000, narrow},
  };
  for (const Case& c : cases) {
    t.resize(c.window, 820);
    // EXPECT, not ASSERT, so one wrong width does not keep the others from being tried. On a
    // failure the message measures the header again and prints the table's real width.
    EXPECT_TRUE(t.pumpUntil([&] { return test::deskHeaderRow(t).titles == c.titles; }, 3000))
        << c.window << " px window, table " << test::deskHeaderRow(t).width << ": "
        << ::testing::PrintToString(test::deskHeaderRow(t).titles);
  }
}

// The desktop alerts' cells fit their columns at 1280 and 1100 px: no cell runs into the next
// column or is pressed below its width, and no symbol is cut, whatever the alert's words.
TEST_F(WatchlistPagesTest, DesktopStockAlertsColumnsFitTheirContents) {
  test::UiTester t({.width = 1280, .height = 820});
  t.mountPage(std::make_unique<StockAlertsPage>(), overrides());
  const auto syms = symbols(t);
  const std::string list = lists_[0].id;
  // Chosen for long words and numbers: the second threshold is written as 1,000,000,000,000. Both
  // tuples must have the same type, so the values are doubles; a plain 99 would make the first one
  // hold an int and the list would not compile.
  for (auto [symbol, type, value] : {std::tuple{syms[0], AlertType::percentageChange, 99.0},
                                     std::tuple{syms[1], AlertType::volumeChange, 1e12}}) {
    addItem(list, symbol);
    await<void>([&](auto done) {
      repo_->updateAlertSettings(list, symbol, true, type, value, LifetimeToken::always(), done);
    });
  }
  t.container().notifier(alertProvider).refresh();
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("alert-switch-" + syms[1]) != nullptr; }, 20000));
  for (const int width : {1280, 1100}) {
    SCOPED_TRACE(width);
    t.resize(width, 820);
    t.settle();
    // Compared with an empty list rather than asked whether it is empty, so that a failure prints
    // the faults themselves.
    EXPECT_EQ(test::tableFaults(t.window(), syms), std::vector<std::string>{});
    t.screenshot("desk-stock-alerts-" + std::to_string(width) + "-columns");
  }
}

// Takes the two alerts away by different routes, the bell for one and the row's menu for the
// other, with a cancelled swipe in between. After each removal both stocks must still be on the
// watchlist, since only the alert goes.
TEST_F(WatchlistPagesTest, StockAlertsListEditAndRemove) {
  test::UiTester t({.width = 420, .height = 820, .dark = false});
  t.mountPage(std::make_unique<StockAlertsPage>(), overrides());
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("No stock alerts set"); }, 20000));
  const auto syms = symbols(t);
  const std::string list = lists_[0].id;
  addItem(list, syms[0]);
  addItem(list, syms[1]);
  for (auto [symbol, type, value] : {std::tuple{syms[0], AlertType::percentageChange, 99.0},
                                     std::tuple{syms[1], AlertType::volumeChange, 1e12}}) {
    await<void>([&](auto done) {
      repo_->updateAlertSettings(list, symbol, true, type, value, LifetimeToken::always(), done);
    });
  }
  t.container().notifier(alertProvider).refresh();
  // Row and bell names on this page join the list's id and the symbol, unlike the watchlist page,
  // where the symbol alone is enough.
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("alert-row:" + list + "_" + syms[1]) != nullptr; }));
  // Thresholds carry their unit.
  EXPECT_TRUE(t.hasText("99.00%"));
  EXPECT_TRUE(t.hasText("1,000,000,000,000"));
  EXPECT_TRUE(t.hasText("Percentage Change"));
  for (auto [w, dark] :
       {std::pair{420, false}, {1280, false}, {1280, true}, {900, true}, {900, false}}) {
    t.setDark(dark);
    t.resize(w, 820);
    t.screenshot("stock-alerts-" + std::to_string(w) + (dark ? "-dark" : "-light"));
  }

  // The bell switches the alert off without asking; the row leaves.
  permissions_->state = NotificationPermissionState::denied;
  ASSERT_TRUE(t.tap("alert-bell:" + list + "_" + syms[1]));
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("alert-row:" + list + "_" + syms[1]) == nullptr; }));
  EXPECT_EQ(itemsOf(list).size(), 2u);

  // A drag towards the end slides the row over the delete background; a completed swipe asks,
  // the row slides back, and "Cancel" keeps it. A drag towards the start moves nothing.
  const std::string key = list + "_" + syms[0];
  // The row's parent keeps a pointer to its drag gesture as widget data, and the signal is emitted
  // on that gesture with a horizontal and a vertical offset. Both must reach the variadic call as
  // doubles; callers pass integers, which the dx parameter converts.
  auto drag = [&](const char* phase, double dx) {
    Gtk::Widget* swipeRow = t.find("alert-row:" + key)->get_parent();
    auto* gesture = static_cast<Glib::RefPtr<Gtk::GestureDrag>*>(swipeRow->get_data("vx-swipe"));
    ASSERT_NE(gesture, nullptr);
    g_signal_emit_by_name((*gesture)->gobj(), phase, dx, 4.0);
    t.pump();
  };
  // GTK 3 gives an allocation relative to the window it is drawn in, not to the parent, so the
  // parent's x is taken off. A parent at 16 with its row at 136 means a slide of 120.
  auto slid = [&] {
    Gtk::Widget* row = t.find("alert-row:" + key);
    return row->get_allocation().get_x() - row->get_parent()->get_allocation().get_x();
  };
  t.setDark(false);
  t.resize(420, 820);
  // The refused direction comes first, with its end as well, so that the missing question shows
  // that a completed drag to the start does nothing either.
  drag("drag-update", -120);
  EXPECT_EQ(slid(), 0);
  drag("drag-end", -120);
  EXPECT_FALSE(t.hasText("Remove Alert"));
  drag("drag-update", 120);
  EXPECT_EQ(slid(), 120);
  t.screenshot("stock-alerts-swipe-420-light");
  drag("drag-end", 120);
  // Checked before the question is awaited: the row is back in place as soon as the drag has
  // ended, whatever the answer will be.
  EXPECT_EQ(slid(), 0);
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Remove Alert"); }));
  ASSERT_TRUE(t.tap("Cancel"));
  ASSERT_TRUE(t.pumpUntil([&] { return !t.hasText("Remove Alert"); }));
  EXPECT_NE(t.find("alert-row:" + key), nullptr);

  // A right click asks; "Remove" switches the alert off and the stock stays on its list.
  auto* row = t.find("alert-row:" + list + "_" + syms[0]);
  gboolean handled = FALSE;
  g_signal_emit_by_name(row->gobj(), "popup-menu", &handled);
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Remove Alert"); }));
  EXPECT_TRUE(t.hasText("Are you sure you want to remove alert for " + syms[0] + "?"));
  ASSERT_TRUE(t.tap("Remove"));
  // This was the last alert, so the page must return to its empty text.
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("No stock alerts set"); }));
  EXPECT_EQ(itemsOf(list).size(), 2u);
}

}  // namespace
}  // namespace veltaro
