// The candlestick pattern page against the sample backend: the phone page (900 px) and the
// desktop page (1280 px), each first with today's hits failing to load (told as a failure, not
// as a session without patterns), then with the hits, a hit's sheet or inspector and a stock's
// own history, in both themes.
#include <atk/atk.h>
#include <gtest/gtest.h>
#include <gtkmm/label.h>

#include "app/core/layout/screen_layout.h"
#include "app/core/network/id_token_source.h"
#include "app/core/network/veltaro_api_client.h"
#include "app/core/ui/animated_switch.h"
#include "app/core/ui/page_host.h"
#include "app/features/candlestick_patterns/notifiers/candlestick_pattern_notifier.h"
#include "app/features/candlestick_patterns/pages/candlestick_pattern_page.h"
#include "app/features/candlestick_patterns/repositories/candlestick_pattern_repository.h"
#include "app/features/candlestick_patterns/widgets/candlestick_widgets.h"
#include "tests/app/desk_kit/widgets/desk_cells_test_support.h"
#include "tests/support/sample_backend.h"
#include "tests/support/test_paths.h"
#include "tests/support/ui/ui_tester.h"

namespace veltaro {
namespace {

using candlestick::CandlestickPatternException;
using candlestick::CandlestickPatternRepository;
using candlestick::CandlestickPatternState;
using candlestick::CandlestickTodayResponse;

constexpr const char* kDown = "The pattern service is not answering.";

// The sample backend's repository, whose "today" request fails while `failToday` is set.
class FlakyTodayRepository : public CandlestickPatternRepository {
 public:
  using CandlestickPatternRepository::CandlestickPatternRepository;
  void fetchToday(bool live, LifetimeToken owner,
                  std::function<void(Outcome<CandlestickTodayResponse>)> done) override {
    if (failToday) {
      done(Outcome<CandlestickTodayResponse>::failure(
          std::make_exception_ptr(CandlestickPatternException(kDown))));
      return;
    }
    CandlestickPatternRepository::fetchToday(live, std::move(owner), std::move(done));
  }
  bool failToday = true;
};

class CandlestickPagesTest : public ::testing::Test {
 protected:
  void mount(test::UiTester& t) {
    ApiClientSettings settings;
    settings.baseUrl = backend_.baseUrl();
    auto client = std::make_shared<VeltaroApiClient>(settings, signedOutTokenSource());
    repo_ = std::make_shared<FlakyTodayRepository>(client);
    t.mountPage(std::make_unique<CandlestickPatternPage>(),
                {veltaroApiClientProvider.overrideWithValue(client),
                 candlestickPatternRepositoryProvider.overrideWithValue(
                     std::shared_ptr<CandlestickPatternRepository>(repo_))});
  }
  const CandlestickPatternState& state(test::UiTester& t) {
    return t.container().read(candlestickPatternProvider);
  }
  // The first load fails; the page tells it, then loads the day again through its retry.
  // `afterRetry` looks at the page once the day is in, with the animations on the test's time.
  void failThenRetry(test::UiTester& t, const std::string& told, const std::string& retry,
                     const std::string& shot,
                     const std::function<void(test::ManualAnimations&)>& afterRetry = {}) {
    ASSERT_TRUE(t.pumpUntil([&] { return state(t).todayError.has_value(); }, 30000));
    ASSERT_TRUE(t.pumpUntil([&] { return t.hasText(told); }));
    EXPECT_FALSE(t.hasText("No matches found"));
    EXPECT_FALSE(t.hasText("0 patterns"));
    t.settle();
    t.screenshot(shot);
    test::ManualAnimations time(t);
    repo_->failToday = false;
    ASSERT_TRUE(t.tap(retry));
    ASSERT_TRUE(t.pumpUntil([&] { return !state(t).todayHits.empty() && !state(t).isLoadingToday; },
                            30000));
    EXPECT_FALSE(t.hasText(told));
    if (afterRetry) afterRetry(time);
    time.advance(2000);
  }

  test::SampleBackend backend_{{"--market", "closed"}};
  std::shared_ptr<FlakyTodayRepository> repo_;
};

TEST_F(CandlestickPagesTest, PhoneCardsSheetAndAFailedDay) {
  test::UiTester t({.width = 900, .height = 1000, .dark = false});
  mount(t);
  std::string card;
  std::string symbol;
  // The cards replace the failure over 220 ms.
  failThenRetry(
      t, kDown, "Try again", "candle-900-light-failed", [&](test::ManualAnimations& time) {
        const auto hit = state(t).visibleMarketHits().front();
        card = "candle-hit-" + hit.symbol + "-" + hit.patternKey;
        symbol = hit.symbol;
        ASSERT_TRUE(t.pumpUntil([&] { return t.find(card) != nullptr; }));
        auto switching = [&] {
          return !t.findAll([](Gtk::Widget* w) {
                     auto* shell = dynamic_cast<ui::AnimatedSwitch*>(w);
                     return shell != nullptr && shell->get_name() == "candle-results-switch" &&
                            shell->animating();
                   }).empty();
        };
        time.advance(0);
        EXPECT_TRUE(switching());
        time.advance(200);
        EXPECT_TRUE(switching());
        time.advance(30);
        EXPECT_FALSE(switching());
      });
  ASSERT_FALSE(card.empty());
  EXPECT_TRUE(t.hasText("Latest signals"));
  // The pattern rail scrolls, so every pill shows its whole name.
  const auto labels = t.findAll([](Gtk::Widget* w) {
    auto* label = dynamic_cast<Gtk::Label*>(w);
    if (label == nullptr) return false;
    for (Gtk::Widget* up = w->get_parent(); up != nullptr; up = up->get_parent()) {
      if (up->get_name().rfind("pill:", 0) == 0) return true;
    }
    return false;
  });
  ASSERT_GT(labels.size(), 5u);
  for (Gtk::Widget* w : labels) {
    auto* label = dynamic_cast<Gtk::Label*>(w);
    EXPECT_FALSE(label->get_layout()->is_ellipsized()) << label->get_text();
  }
  t.settle();
  t.screenshot("candle-900-light");
  // The sheet opens in the theme in force.
  t.setDark(true);
  t.advance(std::chrono::milliseconds(600));
  t.settle();
  ASSERT_TRUE(t.tap(card));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("What this means"); }));
  t.settle();
  t.screenshot("candle-900-dark-sheet");
  // The chart frame and the history's placeholder rows are design sizes, scaled on a phone.
  ASSERT_GT(ScreenScale::factor(), 1.0);
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("candle-chart-frame") != nullptr; }));
  t.settle();
  EXPECT_EQ(t.find("candle-chart-frame")->get_allocated_height(), scaledPx(176));
  t.key(GDK_KEY_Escape);
  ASSERT_TRUE(t.pumpUntil([&] { return !t.hasText("What this means"); }));

  // A stock's history, then back to the market scan, which glides in over 260 ms.
  ASSERT_TRUE(t.tap("candle-search"));
  ASSERT_TRUE(t.enter("Search stocks by symbol or name", symbol));
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("result:" + symbol) != nullptr; }));
  ASSERT_TRUE(t.tap("result:" + symbol));
  ASSERT_TRUE(t.pumpUntil(
      [&] { return state(t).symbolQuery == symbol && !state(t).isLoadingSymbol; }, 30000));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText(symbol + " history"); }));
  t.settle();
  auto gliding = [&] {
    return !t.findAll([](Gtk::Widget* w) {
               auto* shell = dynamic_cast<ui::AnimatedSwitch*>(w);
               return shell != nullptr && shell->get_name() == "candle-view-switch" &&
                      shell->animating();
             }).empty();
  };
  EXPECT_FALSE(gliding());
  test::ManualAnimations time(t);
  ASSERT_TRUE(t.tap("candle-back"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Latest signals"); }));
  time.advance(0);
  EXPECT_TRUE(gliding());
  time.advance(240);
  EXPECT_TRUE(gliding());
  time.advance(30);
  EXPECT_FALSE(gliding());
  EXPECT_FALSE(t.hasText(symbol + " history"));
}

TEST_F(CandlestickPagesTest, DesktopTableInspectorHistoryAndAFailedDay) {
  test::UiTester t({.width = 1280, .height = 860, .dark = true});
  mount(t);
  failThenRetry(t, "Couldn't load", "Retry", "candle-1280-dark-failed");
  const auto hit = state(t).visibleMarketHits().front();
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("History") && t.hasText("Stock history"); }));
  t.settle();
  t.screenshot("candle-1280-dark");

  // A stock's whole history through the desktop picker.
  ASSERT_TRUE(t.tap("Stock history"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("picker-search") != nullptr; }, 30000));
  ASSERT_TRUE(t.enter("picker-search", hit.symbol));
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("picker-" + hit.symbol) != nullptr; }, 30000));
  ASSERT_TRUE(t.tap("picker-" + hit.symbol));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Open stock") && t.hasText("Another stock"); }));
  ASSERT_TRUE(t.pumpUntil(
      [&] { return state(t).symbolQuery == hit.symbol && !state(t).isLoadingSymbol; }, 30000));
  EXPECT_FALSE(state(t).symbolHits.empty());
  t.setDark(false);
  t.settle();
  t.screenshot("candle-1280-light-history");
}

// The results' columns fit their contents at 1280 and 1100 px: the quality meter and the date no
// longer run together, and no symbol is cut.
TEST_F(CandlestickPagesTest, DesktopColumnsFitTheirContents) {
  test::UiTester t({.width = 1280, .height = 860, .dark = false});
  mount(t);
  repo_->failToday = false;
  // The first load may have failed before the repository answered again.
  if (t.pumpUntil([&] { return state(t).todayError.has_value(); }, 3000)) {
    ASSERT_TRUE(t.tap("Retry"));
  }
  ASSERT_TRUE(
      t.pumpUntil([&] { return !state(t).todayHits.empty() && !state(t).isLoadingToday; }, 30000));
  std::vector<std::string> symbols;
  for (const auto& h : state(t).visibleMarketHits()) symbols.push_back(h.symbol);
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText(symbols.front()); }));
  for (const int width : {1280, 1100}) {
    SCOPED_TRACE(width);
    t.resize(width, 860);
    t.settle();
    EXPECT_TRUE(t.hasText("Quality"));
    EXPECT_EQ(test::tableFaults(t.window(), symbols), std::vector<std::string>{});
    t.screenshot("candle-" + std::to_string(width) + "-light-columns");
  }
}

// The shape drawing is named for assistive technology; it shows no text and no tooltip.
TEST(CandleSchematicTest, IsNamedForAssistiveTechnologyOnly) {
  test::UiTester t({.width = 400, .height = 300, .dark = false});
  Gtk::Widget* schematic =
      candlestick::CandleSchematic{.patternKey = "bullish_engulfing",
                                   .bias = candlestick::CandlestickBias::bullish}
          .build();
  t.mount(schematic);
  t.settle();
  AtkObject* accessible = gtk_widget_get_accessible(schematic->gobj());
  ASSERT_NE(accessible, nullptr);
  const char* name = atk_object_get_name(accessible);
  ASSERT_NE(name, nullptr);
  EXPECT_EQ(std::string(name),
            candlestick::formatPatternName("bullish_engulfing") + " candlestick shape");
  EXPECT_FALSE(schematic->get_has_tooltip());
}

// The shape box and the avatar are sized in design units, scaled with the rest of the kit.
TEST(CandleSchematicTest, ShapeAndAvatarScaleWithTheScreen) {
  test::UiTester t({.width = 400, .height = 300, .dark = false});
  ScreenScale::set(1.3);
  Gtk::Widget* schematic =
      candlestick::CandleSchematic{.patternKey = "doji", .width = 52, .height = 48}.build();
  Gtk::Widget* avatar = candlestick::CandleStockAvatar{.symbol = "N", .size = 46}.build();
  ScreenScale::set(1.0);
  t.mount(ui::column(
      {ui::align(schematic, ui::Alignment::topLeft), ui::align(avatar, ui::Alignment::topLeft)}));
  t.settle();
  EXPECT_EQ(schematic->get_allocated_width(), 68);  // 52 x 1.3, rounded
  EXPECT_EQ(schematic->get_allocated_height(), 62);
  EXPECT_EQ(avatar->get_allocated_width(), 60);
  EXPECT_EQ(avatar->get_allocated_height(), 60);
  EXPECT_NE(t.findShown("N"), nullptr);  // a one-letter symbol is its own monogram
}

// The tool's cards sit 14 inside their panel's border; "Try again" retries once per press.
TEST(CandleCardsTest, SitInsideThePanelAndRetryOncePerPress) {
  test::UiTester t({.width = 400, .height = 300, .dark = false});
  int retries = 0;
  Gtk::Widget* card = candlestick::CandleErrorCard{
      .title = "Could not load this scan", .message = "The server is busy.", .onRetry = [&] {
        ++retries;
      }}.build();
  t.mount(card);
  t.settle();
  Gtk::Widget* title = t.findShown("Could not load this scan");
  ASSERT_NE(title, nullptr);
  int x = 0, y = 0;
  ASSERT_TRUE(title->translate_coordinates(*card, 0, 0, x, y));
  EXPECT_EQ(x, 1 + scaledPx(14));  // the border, then the padding
  EXPECT_EQ(y, 1 + scaledPx(14));
  ASSERT_TRUE(t.tap("Try again"));
  EXPECT_EQ(retries, 1);
  ASSERT_TRUE(t.tap("Try again"));
  EXPECT_EQ(retries, 2);
}

}  // namespace
}  // namespace veltaro
