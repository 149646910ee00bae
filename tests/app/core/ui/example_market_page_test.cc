/*
 * Drives the example market page through one session per theme, with its quotes provider replaced
 * by a fixed list. Each pass filters the list and opens a detail at phone width, then widens the
 * same window and expects the query and selection to have survived. The steps build on each other,
 * so reordering them changes what the later checks mean.
 */
#include "app/core/ui/example/example_market_page.h"

#include <gdk/gdkkeysyms.h>
#include <gtest/gtest.h>
#include <gtkmm/entry.h>

#include "app/core/ui/page_host.h"
#include "tests/support/ui/ui_tester.h"

namespace veltaro::ui {
namespace {

// The test depends on this data: twelve rows give "12 stocks", and "ni" occurs in NICA and NIFRA
// but in neither the symbol nor the name of NABIL.
std::vector<ExampleQuote> fixtureQuotes() {
  return {
      {"NABIL", "Nabil Bank Limited", 512.4, 2.35},
      {"NICA", "NIC Asia Bank Limited", 398.0, -1.12},
      {"NIFRA", "Nepal Infrastructure Bank", 221.5, 0.45},
      {"NTC", "Nepal Telecom", 874.0, -0.23},
      {"UPPER", "Upper Tamakoshi Hydropower", 188.9, 4.02},
      {"HIDCL", "Hydroelectricity Investment", 171.3, 1.10},
      {"SHL", "Soaltee Hotel Limited", 402.0, -2.75},
      {"CHCL", "Chilime Hydropower", 505.0, 0.00},
      {"NLIC", "Nepal Life Insurance", 712.0, 3.30},
      {"GBIME", "Global IME Bank", 201.2, -0.61},
      {"SBL", "Siddhartha Bank", 330.0, 0.92},
      {"EBL", "Everest Bank", 614.5, -1.48},
  };
}

class FakeQuotes : public ExampleQuotesNotifier {
 public:
  // Static because the provider's factory creates the notifier, leaving the test no instance to
  // ask; it therefore outlives a pass and is zeroed at the start of each.
  static inline int reloads = 0;
  std::vector<ExampleQuote> build() override { return fixtureQuotes(); }
  void reload(std::function<void()> done) override {
    ++reloads;
    // Completes synchronously, so a reload is finished before the call returns.
    done();
  }
};

TEST(ExampleMarketPage, PhoneAndDesktopLayoutsShareThePageState) {
  for (bool dark : {true, false}) {
    FakeQuotes::reloads = 0;
    test::UiTester t({.width = 420, .height = 800, .dark = dark});
    t.mountPage(
        std::make_unique<ExampleMarketPage>(),
        {exampleQuotesProvider.overrideWith([] { return std::make_unique<FakeQuotes>(); })});
    const std::string theme = dark ? "dark" : "light";
    EXPECT_TRUE(t.hasText("Market"));
    EXPECT_TRUE(t.hasText("12 stocks"));
    EXPECT_TRUE(t.hasText("NABIL"));
    EXPECT_TRUE(t.hasText("+2.35%"));
    t.screenshot("example-phone-" + theme);

    // Lower case on purpose: the upper-case symbols must still match.
    ASSERT_TRUE(t.enter("Search symbol", "ni"));
    EXPECT_TRUE(t.hasText("NICA"));
    EXPECT_TRUE(t.hasText("NIFRA"));
    EXPECT_FALSE(t.hasText("NABIL"));

    // Phone: the detail opens in a sheet.
    ASSERT_TRUE(t.tap("NICA"));
    EXPECT_TRUE(t.hasText("Last traded price"));
    EXPECT_TRUE(t.host()->overlay().hasModal());
    t.screenshot("example-phone-sheet-" + theme);
    t.key(GDK_KEY_Escape);
    EXPECT_FALSE(t.host()->overlay().hasModal());

    // Desktop: same page, same query and selection, shown side by side.
    t.resize(1280, 800);
    ASSERT_TRUE(t.host()->isDesktop());
    auto* search = dynamic_cast<Gtk::Entry*>(
        t.findAll([](Gtk::Widget* w) { return dynamic_cast<Gtk::Entry*>(w) != nullptr; }).at(0));
    EXPECT_EQ(search->get_text(), "ni");
    EXPECT_FALSE(t.hasText("NABIL"));
    EXPECT_TRUE(t.hasText("NIC Asia Bank Limited"));
    EXPECT_TRUE(t.hasText("Last traded price"));
    ASSERT_TRUE(t.tap("NIFRA"));
    EXPECT_TRUE(t.hasText("Nepal Infrastructure Bank"));
    // With the detail beside the list, a tap changes the selection without opening a sheet.
    EXPECT_FALSE(t.host()->overlay().hasModal());
    t.screenshot("example-desktop-" + theme);

    t.key(GDK_KEY_F5);
    EXPECT_EQ(FakeQuotes::reloads, 1);
  }
}

}  // namespace
}  // namespace veltaro::ui
