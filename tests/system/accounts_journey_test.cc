// Two people on one desktop, one after the other, without a restart: each sees only their own
// data, and the first one's comes back when they sign in again, this time by keyboard alone.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/system/real_app.h"

namespace veltaro::test {
namespace {

// Generous: a sanitizer build on a loaded machine starts slowly. Only a failing wait lasts this
// long.
constexpr int kStartMs = 180000;
constexpr int kStepMs = 60000;

// What the first person makes, and nobody else may see.
const char* const kPortfolio = "Alpha Growth";
const char* const kSymbol = "PAMC";
const char* const kNoteTitle = "Alpha thesis";
const char* const kPaperBalance = "300,000.00";  // the terminal's "My Collateral"

bool shows(const WindowView& v, const std::string& text) {
  return v.withText(text) != nullptr;
}

// Whether the page (right of the rail) shows the text.
bool pageShows(const WindowView& v, const std::string& text) {
  for (const auto& w : v.widgets) {
    if (w.text == text && w.width > 0 && w.x >= 240) return true;
  }
  return false;
}

// Whether the page shows the text where a person sees it: right of the rail and inside the
// window, not in a part scrolled out of view (a market list far down the home can name any stock,
// the one in the first person's watchlist too).
bool pageShowsInView(const WindowView& v, const std::string& text) {
  for (const auto& w : v.widgets) {
    if (w.text == text && w.width > 0 && w.x >= 240 && w.y < v.height && w.y + w.height > 0) {
      return true;
    }
  }
  return false;
}

// Whether the widget of that name has the keyboard focus.
std::function<bool(const WindowView&)> focusedOn(const std::string& name) {
  return [name](const WindowView& v) {
    for (const auto& w : v.widgets) {
      if (w.focused && w.name == name) return true;
    }
    return false;
  };
}

// One screen that holds the signed-in person's data, and how a person gets there.
struct Screen {
  std::string name;
  std::string railEntry;  // the rail's entry, or empty: the command palette finds it
  std::string search;     // what is typed into the palette
  std::string shown;      // a text the screen shows once it is open
  // The button that closes what the screen opens over itself for a newcomer, if anything.
  std::string dismiss;
};

const std::vector<Screen>& perUserScreens() {
  static const std::vector<Screen> screens = {
      {"portfolio", "rail-portfolio", "", "Portfolio"},
      {"watchlist", "rail-watchlist", "", "Add stock"},
      {"notes", "rail-notes", "", "Trade Notes"},
      {"alerts", "rail-alerts", "", "Stock Alerts"},
      {"workspace", "rail-workspace", "", "Market"},
      {"journal", "", "Smart Trade Journal", "No trade plans"},
      {"paper trading", "", "Paper Trading", "Real trading experience", "capital-cancel"},
      {"saved logins", "", "Credentials", "Stored only on this device"},
  };
  return screens;
}

::testing::AssertionResult open(RealApp& app, const Screen& screen, WindowView& v) {
  auto there = [&](const WindowView& v) { return pageShows(v, screen.shown); };
  bool ok = false;
  if (!screen.railEntry.empty()) {
    ok = app.clickUntil(screen.railEntry, there, kStepMs, &v);
  } else {
    app.key("ctrl+k");
    ok = app.waitFor(focusedOn("desk-palette-field"), kStepMs, &v);
    if (ok) {
      app.typeText(screen.search);
      ok = app.waitFor([&](const WindowView& v) { return shows(v, screen.search); }, kStepMs, &v);
    }
    if (ok) {
      app.key("Return");
      ok = app.waitFor(there, kStepMs, &v);
    }
  }
  if (!ok) return ::testing::AssertionFailure() << "no " << screen.name << "\n" << app.describe(v);
  // What the screen reads arrives after it opens.
  app.waitForPaint(v);
  v = app.view();
  app.waitForPaint(v);
  v = app.view();
  return ::testing::AssertionSuccess();
}

void signOut(RealApp& app) {
  WindowView v;
  ASSERT_TRUE(app.clickUntil(
      "rail-profile", [](const WindowView& v) { return v.named("Sign out") != nullptr; }, kStepMs,
      &v))
      << app.describe(v);
  ASSERT_TRUE(app.clickUntil(
      "Sign out", [](const WindowView& v) { return v.named("logout-confirm") != nullptr; }, kStepMs,
      &v))
      << app.describe(v);
  ASSERT_TRUE(app.clickUntil(
      "logout-confirm", [](const WindowView& v) { return v.named("auth-submit") != nullptr; },
      kStepMs, &v))
      << app.describe(v);
}

// The first person's portfolio, watchlist entry, note and paper-trading capital, typed in and
// chosen through the window.
void makeData(RealApp& app) {
  WindowView v;
  std::string problem;
  ASSERT_TRUE(app.clickUntil(
      "rail-portfolio", [](const WindowView& v) { return shows(v, "Create portfolio"); }, kStepMs,
      &v))
      << app.describe(v);
  ASSERT_TRUE(app.clickUntil(
      "Create portfolio", [](const WindowView& v) { return v.field("portfolio-name") != nullptr; },
      kStepMs, &v))
      << app.describe(v);
  ASSERT_TRUE(app.fill(v, "portfolio-name", kPortfolio, &problem)) << problem;
  app.key("Return");
  ASSERT_TRUE(app.waitFor([](const WindowView& v) { return shows(v, kPortfolio); }, kStepMs, &v))
      << app.describe(v);

  ASSERT_TRUE(app.clickUntil(
      "rail-watchlist", [](const WindowView& v) { return shows(v, "No stocks"); }, kStepMs, &v))
      << app.describe(v);
  ASSERT_TRUE(app.fill(v, "Symbol or company", kSymbol, &problem)) << problem;
  app.key("Return");
  ASSERT_TRUE(app.waitFor([](const WindowView& v) { return !shows(v, "No stocks"); }, kStepMs, &v))
      << app.describe(v);

  ASSERT_TRUE(app.clickUntil(
      "rail-notes", [](const WindowView& v) { return shows(v, "New note"); }, kStepMs, &v))
      << app.describe(v);
  ASSERT_TRUE(app.clickUntil(
      "notes-new", [](const WindowView& v) { return v.named("note-stock") != nullptr; }, kStepMs,
      &v))
      << app.describe(v);
  ASSERT_TRUE(app.clickUntil(
      "note-stock", [](const WindowView& v) { return v.field("picker-search") != nullptr; },
      kStepMs, &v))
      << app.describe(v);
  ASSERT_TRUE(app.fill(v, "picker-search", kSymbol, &problem)) << problem;
  const std::string pick = std::string("picker-") + kSymbol;
  ASSERT_TRUE(app.clickUntil(
      pick, [](const WindowView& v) { return v.field("picker-search") == nullptr; }, kStepMs, &v))
      << app.describe(v);
  ASSERT_TRUE(app.fill(v, "note-title", kNoteTitle, &problem)) << problem;
  // Enter in the title goes on to the note; Ctrl+Enter saves it.
  app.key("Return");
  ASSERT_TRUE(app.waitFor(focusedOn("note-body"), kStepMs, &v)) << app.describe(v);
  app.typeText("Buy on dips");
  app.key("ctrl+Return");
  ASSERT_TRUE(app.waitFor([](const WindowView& v) { return shows(v, kNoteTitle); }, kStepMs, &v))
      << app.describe(v);

  // Paper trading with 3 lakhs.
  ASSERT_TRUE(open(app, perUserScreens()[6], v));
  ASSERT_TRUE(app.clickUntil(
      "preset-300000",
      [](const WindowView& v) {
        const ShownWidget* amount = v.named("capital-amount");
        return amount != nullptr && amount->value == "300000";
      },
      kStepMs, &v))
      << app.describe(v);
  ASSERT_TRUE(app.clickUntil(
      "capital-confirm", [](const WindowView& v) { return shows(v, kPaperBalance); }, kStepMs, &v))
      << app.describe(v);
}

// Back on the sign-in page: the e-mail field has the caret, Tab takes it to the password, Enter
// signs in.
void signInByKeyboard(RealApp& app, const std::string& email, const std::string& password,
                      const std::string& fullName) {
  WindowView v;
  ASSERT_TRUE(app.waitFor(focusedOn("desk-email"), kStepMs, &v)) << app.describe(v);
  app.waitForPaint(v);
  app.typeText(email);
  app.key("Tab");
  ASSERT_TRUE(app.waitFor(focusedOn("desk-password"), kStepMs, &v))
      << "Tab did not reach the password\n"
      << app.describe(v);
  app.typeText(password);
  ASSERT_TRUE(app.waitFor(
      [&](const WindowView& v) {
        const ShownWidget* w = v.named("desk-password");
        return w != nullptr && w->value.size() == password.size();
      },
      kStepMs, &v))
      << app.describe(v);
  app.key("Return");
  ASSERT_TRUE(
      app.waitFor([&](const WindowView& v) { return shows(v, "Dashboard") && shows(v, fullName); },
                  kStepMs, &v))
      << "Enter did not sign in\n"
      << app.describe(v);
}

TEST(AccountsJourney, EachPersonSeesOnlyTheirOwnDataAndTheFirstComesBackWithoutARestart) {
  RealApp app({.backendArgs = {"--market", "open", "--push-ms", "400"}});
  ASSERT_EQ(app.signUp("Asha Rai", "asha@example.com", "secret-12", kStartMs, kStepMs), "");
  makeData(app);
  if (HasFatalFailure()) return;
  signOut(app);
  if (HasFatalFailure()) return;

  ASSERT_EQ(app.signUp("Bina Gurung", "bina@example.com", "secret-34", kStartMs, kStepMs), "");
  WindowView v;
  for (const Screen& screen : perUserScreens()) {
    ASSERT_TRUE(open(app, screen, v));
    for (const char* theirs : {kPortfolio, kSymbol, kNoteTitle, kPaperBalance, "Couldn't load"}) {
      EXPECT_FALSE(pageShowsInView(v, theirs)) << screen.name << " shows '" << theirs << "'\n"
                                               << app.describe(v);
    }
    if (!screen.dismiss.empty()) {
      ASSERT_TRUE(app.clickUntil(
          screen.dismiss, [&](const WindowView& v) { return v.named(screen.dismiss) == nullptr; },
          kStepMs, &v))
          << app.describe(v);
    }
  }
  app.screenshot("accounts-second-person");
  signOut(app);
  if (HasFatalFailure()) return;

  signInByKeyboard(app, "asha@example.com", "secret-12", "Asha Rai");
  if (HasFatalFailure()) return;
  const std::vector<std::pair<Screen, std::string>> back = {
      {perUserScreens()[0], kPortfolio},
      {perUserScreens()[1], kSymbol},
      {perUserScreens()[2], kNoteTitle},
      {perUserScreens()[6], kPaperBalance},
  };
  for (const auto& [screen, mine] : back) {
    ASSERT_TRUE(open(app, screen, v));
    EXPECT_TRUE(app.waitFor([&](const WindowView& v) { return shows(v, mine); }, kStepMs, &v))
        << screen.name << " has lost '" << mine << "'\n"
        << app.describe(v);
  }
  app.screenshot("accounts-first-person-again");
}

}  // namespace
}  // namespace veltaro::test
