// The RSI filter and the Bollinger scanner against the sample backend: the phone page (900 px)
// with its cards and preview sheet, the desktop page (1280 px) with its table and inspector, in
// both themes.
#include <cairomm/surface.h>
#include <gtest/gtest.h>
#include <gtkmm/button.h>
#include <gtkmm/container.h>
#include <gtkmm/entry.h>
#include <gtkmm/grid.h>
#include <gtkmm/label.h>
#include <gtkmm/scrolledwindow.h>

#include <atomic>
#include <cmath>
#include <functional>
#include <utility>

#include "app/core/layout/screen_layout.h"
#include "app/core/network/id_token_source.h"
#include "app/core/network/veltaro_api_client.h"
#include "app/core/router/app_routes.h"
#include "app/core/router/router.h"
#include "app/core/theme/app_colors.h"
#include "app/core/ui/cross_fade.h"
#include "app/core/ui/look_fade.h"
#include "app/core/ui/page_host.h"
#include "app/core/widgets/app_snack_bar.h"
#include "app/core/widgets/range_slider.h"
#include "app/features/bollinger_scanner/notifiers/bollinger_scanner_notifier.h"
#include "app/features/bollinger_scanner/pages/bollinger_scanner_page.h"
#include "app/features/bollinger_scanner/repositories/bollinger_scanner_repository.h"
#include "app/features/ma_scanners/repositories/rsi_filter_repository.h"
#include "app/features/rsi_filter/models/rsi_views.h"
#include "app/features/rsi_filter/notifiers/rsi_filter_notifier.h"
#include "app/features/rsi_filter/pages/rsi_filter_page.h"
#include "app/features/scanner_views/widgets/scanner_kit.h"
#include "tests/support/sample_backend.h"
#include "tests/support/test_paths.h"
#include "tests/support/ui/pointer_drag.h"
#include "tests/support/ui/ui_tester.h"

namespace veltaro {
namespace {

class OscillatorPagesTest : public ::testing::Test {
 protected:
  void mount(test::UiTester& t, std::unique_ptr<ui::Page> page) {
    ApiClientSettings settings;
    settings.baseUrl = backend_.baseUrl();
    auto client = std::make_shared<VeltaroApiClient>(settings, signedOutTokenSource());
    t.mountPage(std::move(page), {veltaroApiClientProvider.overrideWithValue(client)});
  }
  const rsi_filter::RsiFilterState& rsi(test::UiTester& t) {
    return t.container().read(rsiFilterProvider);
  }
  const bollinger::BollingerScannerState& boll(test::UiTester& t) {
    return t.container().read(bollingerScannerProvider);
  }
  bool rsiScanned(test::UiTester& t) {
    return t.pumpUntil([&] { return rsi(t).response && !rsi(t).isScanning; }, 30000);
  }
  bool bollScanned(test::UiTester& t) {
    return t.pumpUntil([&] { return boll(t).response && !boll(t).isScanning; }, 30000);
  }

  // Where the named results section's top stands in its scrolling list's visible area, as a
  // share of that area's height; none while it is not shown.
  std::optional<double> resultsTopShare(test::UiTester& t, const std::string& name) {
    Gtk::Widget* section = t.find(name);
    if (section == nullptr || !section->get_mapped()) return std::nullopt;
    Gtk::Widget* up = section->get_parent();
    while (up != nullptr && dynamic_cast<Gtk::ScrolledWindow*>(up) == nullptr) {
      up = up->get_parent();
    }
    int x = 0, y = 0;
    if (up == nullptr || !section->translate_coordinates(*up, 0, 0, x, y)) return std::nullopt;
    return static_cast<double>(y) / up->get_height();
  }

  // Whether the list has moved so that the section rests 8 % down its visible area, or as far
  // as the list goes (give or take a few pixels the content below grows by afterwards).
  bool resultsAligned(test::UiTester& t, const std::string& name) {
    const auto share = resultsTopShare(t, name);
    if (!share) return false;
    Gtk::Widget* up = t.find(name)->get_parent();
    while (dynamic_cast<Gtk::ScrolledWindow*>(up) == nullptr) up = up->get_parent();
    auto adj = dynamic_cast<Gtk::ScrolledWindow*>(up)->get_vadjustment();
    const bool atEnd =
        adj->get_value() > 0 && adj->get_value() >= adj->get_upper() - adj->get_page_size() - 8;
    return std::abs(*share - 0.08) < 0.02 || atEnd;
  }

  test::SampleBackend backend_{{"--market", "closed"}};
};

TEST_F(OscillatorPagesTest, RsiPhoneCardsAndPreview) {
  test::UiTester t({.width = 900, .height = 1000, .dark = false});
  mount(t, std::make_unique<RsiFilterPage>());
  ASSERT_TRUE(rsiScanned(t));
  ASSERT_FALSE(rsi(t).response->results.empty());
  const auto row = rsi(t).response->results.front();
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("rsi-card-" + row.symbol) != nullptr; }));
  EXPECT_TRUE(t.hasText("RSI < 30"));
  EXPECT_TRUE(t.hasText("Live intraday RSI"));
  EXPECT_TRUE(t.hasText("SORT BY"));
  EXPECT_TRUE(t.hasText("RSI 14 \u00b7 daily"));
  // The crossing chips carry each crossing's own words, not the desktop count line's.
  EXPECT_TRUE(t.hasText("Crossed today"));
  EXPECT_TRUE(t.hasText("Recovered from oversold"));
  EXPECT_FALSE(t.hasText("Back above 30"));
  t.settle();
  t.screenshot("rsi-900-light");
  {  // Design sizes on this window's phone scale: the radio dot 22, the icon box 34, the sections
     // inset 16 from the sides.
    ASSERT_GT(ScreenScale::factor(), 1.05);
    Gtk::Widget* dot = t.find("rsi-radio-dot");
    Gtk::Widget* box = t.find("rsi-icon-box");
    ASSERT_NE(dot, nullptr);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(dot->get_allocated_width(), scaledPx(22));
    EXPECT_EQ(dot->get_allocated_height(), scaledPx(22));
    EXPECT_EQ(box->get_allocated_width(), scaledPx(34));
    int x = 0, y = 0;
    ASSERT_TRUE(t.find("rsi-results")->translate_coordinates(*t.host(), 0, 0, x, y));
    EXPECT_EQ(x, std::lround(scaled(16)));
  }
  // The preview opens in the theme in force.
  t.setDark(true);
  t.advance(std::chrono::milliseconds(600));
  t.settle();
  ASSERT_TRUE(t.tap("rsi-card-" + row.symbol));
  ASSERT_TRUE(t.pumpUntil([&] { return rsi(t).seriesFor(row.symbol) != nullptr; }, 30000));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("View chart") && t.hasText("Details"); }));
  EXPECT_TRUE(t.hasText("Last 120 days"));
  EXPECT_TRUE(t.hasText("Guides at 30 \u00b7 50 \u00b7 70"));
  EXPECT_TRUE(t.hasText("14 RSI \u00b7 Daily"));
  t.settle();
  t.screenshot("rsi-900-dark-preview");
  // The sheet is dragged between 40 % and 92 % and settles on the nearest of 40, 62 and 92 %.
  test::expectSheetDrags(t, 0.62, 0.4, 0.92);
  {
    const ui::ModalRef sheet = t.host()->overlay().topModal();
    const int h = t.host()->get_allocated_height();
    test::dragVertically(t, t.find("sheet-drag"), 100, 100 + 0.21 * h);
    t.advance(std::chrono::milliseconds(400));
    EXPECT_NEAR(sheet.surface()->get_allocated_height(), 0.62 * h, 2);
  }
  // The about sheet tells what the filter reads.
  t.key(GDK_KEY_Escape);
  ASSERT_TRUE(t.pumpUntil([&] { return !t.hasText("View chart"); }));
  ASSERT_TRUE(t.tap("rsi-about"));
  ASSERT_TRUE(t.pumpUntil([&] {
    for (const auto& text : t.texts()) {
      if (text.find("RSI measures how fast and far price has moved") != std::string::npos) {
        return t.hasText("About This Feature");
      }
    }
    return false;
  }));
  // The advanced sheet opens at 88 % with its settings over the action bar, and is dragged
  // between 50 % and 95 %.
  t.key(GDK_KEY_Escape);
  ASSERT_TRUE(t.pumpUntil([&] { return !t.hasText("About This Feature"); }));
  t.settle();
  ASSERT_TRUE(t.tap("rsi-advanced"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Show results") && t.hasText("RSI PERIOD"); }));
  t.settle();
  test::expectSheetDrags(t, 0.88, 0.5, 0.95);
  t.settle();
  t.screenshot("rsi-900-dark-advanced");
  // The period tiles and volume segments draw as option tiles: the selected one tinted at 14 %
  // with a full 1.5 outline, the others the background at 55 %.
  const ScannerKitPalette theme{AppColors::card(), AppColors::border(), AppColors::textSecondary(),
                                AppColors::background()};
  auto tileAround = [&](const std::string& text) -> Gtk::Widget* {
    Gtk::Widget* w = t.findText(text);
    while (w != nullptr && w->get_name() != "choice-tile") w = w->get_parent();
    return w;
  };
  const Color brand = Color::hex(0x009E72);
  ASSERT_NE(tileAround("RSI 14"), nullptr);
  EXPECT_EQ(drawnKitLook(tileAround("RSI 14")), scannerOptionTileLook(true, brand, theme));
  EXPECT_EQ(drawnKitLook(tileAround("1k+")), scannerOptionTileLook(false, brand, theme));
  // The custom range shows a two-thumb slider over 0..100. A drag takes the nearer thumb and
  // moves its bound in whole steps, showing the values meanwhile; the thumbs stop at each other;
  // the arrow keys move the focused thumb and Tab passes to the other. Nothing scans meanwhile.
  EXPECT_EQ(t.find("rsi-range-slider"), nullptr);
  // The results behind the sheet stay where they are as the first advanced setting brings the
  // trigger's count.
  auto placeOf = [&](const char* name) {
    Gtk::Widget* w = t.find(name);
    int x = -1, y = -1;
    if (w != nullptr) w->translate_coordinates(*w->get_toplevel(), 0, 0, x, y);
    return std::pair{x, y};
  };
  ASSERT_EQ(rsi(t).query.advancedCount(), 0);
  const auto resultsPlace = placeOf("rsi-results");
  auto* toggle = dynamic_cast<Gtk::Button*>(t.find("rsi-custom-range"));
  ASSERT_NE(toggle, nullptr);
  {
    // The tile's title is semi-bold.
    Gtk::Label* title = t.findText("Custom Range");
    ASSERT_NE(title, nullptr);
    PangoFontDescription* font = nullptr;
    GtkStyleContext* sc = gtk_widget_get_style_context(GTK_WIDGET(title->gobj()));
    gtk_style_context_get(sc, gtk_style_context_get_state(sc), "font", &font, nullptr);
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(pango_font_description_get_weight(font), PANGO_WEIGHT_SEMIBOLD);
    pango_font_description_free(font);
  }
  toggle->clicked();
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("rsi-range-slider") != nullptr; }));
  t.settle();
  EXPECT_EQ(rsi(t).query.advancedCount(), 1);
  EXPECT_EQ(placeOf("rsi-results"), resultsPlace);
  auto* slider = dynamic_cast<RangeSlider*>(t.find("rsi-range-slider"));
  ASSERT_NE(slider, nullptr);
  const RangeSliderScale scale = slider->scale();
  auto at = [&](double v) { return rangeSliderPosition(scale, v); };
  const auto range = [&] { return std::pair(rsi(t).query.min, rsi(t).query.max); };
  EXPECT_TRUE(rsi(t).query.useCustomRange);
  test::dragAcross(t, slider, at(30) + 2, at(20), false);
  EXPECT_TRUE(slider->labelsShown());
  test::pointerAcross(slider, GDK_BUTTON_RELEASE, at(20));
  t.pump();
  EXPECT_FALSE(slider->labelsShown());
  EXPECT_EQ(range(), std::pair(20.0, 70.0));
  test::dragAcross(t, slider, at(70) - 2, at(85.3));
  EXPECT_EQ(range(), std::pair(20.0, 85.0));
  test::dragAcross(t, slider, at(20), at(97));
  EXPECT_EQ(range(), std::pair(85.0, 85.0));
  t.key(GDK_KEY_Left);
  t.key(GDK_KEY_Left);
  t.key(GDK_KEY_Tab);
  t.key(GDK_KEY_Right);
  EXPECT_EQ(range(), std::pair(83.0, 86.0));
  EXPECT_TRUE(t.hasText("RSI 83-86"));
  t.advance(std::chrono::milliseconds(400));
  EXPECT_FALSE(rsi(t).isScanning);
  t.screenshot("rsi-900-dark-range");
  ASSERT_TRUE(rsi(t).responseQuery.has_value());
  EXPECT_NE(rsi(t).responseQuery->min, 83);
  ASSERT_TRUE(t.tap("Show results"));
  ASSERT_TRUE(
      t.pumpUntil([&] { return !rsi(t).isScanning && rsi(t).responseQuery->min == 83; }, 30000));
  EXPECT_EQ(rsi(t).responseQuery->max, 86);
  // The gauge's band is a phone design size: 26 at scale 1, wider on this tall phone window.
  // Measured across the band's left end, just above the dial's centre line, where the band runs
  // upright and the zero tick and its label stay clear of it.
  {
    ASSERT_GT(ScreenScale::factor(), 1.1);
    // The gauge reads a settled day's scan, not the live one.
    ASSERT_FALSE(rsi(t).discovery->timeframes.empty());
    t.container()
        .notifier(rsiFilterProvider)
        .setTimeframeExplicit(rsi(t).discovery->timeframes.front());
    ASSERT_TRUE(
        t.pumpUntil([&] { return !rsi(t).isScanning && t.find("rsi-gauge") != nullptr; }, 30000));
    t.advance(std::chrono::seconds(1));
    t.settle();
    Gtk::Widget* dial = t.find("rsi-gauge");
    ASSERT_NE(dial, nullptr);
    const std::string path = t.screenshot("rsi-900-gauge");
    auto png = Cairo::ImageSurface::create_from_png(path);
    png->flush();
    const double w = dial->get_allocated_width(), h = dial->get_allocated_height() - 14;
    const double cx = w / 2, cy = 14 + 0.98 * h, r = std::min(0.42 * w, 0.92 * h);
    int x0 = 0, y0 = 0;
    ASSERT_TRUE(dial->translate_coordinates(t.window(), 0, static_cast<int>(cy) - 4, x0, y0));
    const unsigned char* row = png->get_data() + y0 * png->get_stride();
    auto at = [&](int x) { return row + (x0 + x) * 4; };
    const unsigned char* card = at(2);
    auto differs = [&](int x) {
      const unsigned char* px = at(x);
      return std::abs(px[0] - card[0]) + std::abs(px[1] - card[1]) + std::abs(px[2] - card[2]) > 12;
    };
    int from = static_cast<int>(cx - r - scaled(26));
    while (from < cx && !differs(from)) ++from;
    int to = from;
    while (to < cx && differs(to)) ++to;
    EXPECT_NEAR(to - from, scaled(26), 2) << "the band from x " << from;
  }
}

// The sample backend's RSI repository, whose scans fail while `failScans` is set and wait for
// `release` while `holdScans` is.
class FlakyRsiRepository : public rsi_filter::RsiFilterRepository {
 public:
  using RsiFilterRepository::RsiFilterRepository;
  void scan(const rsi_filter::RsiScanQuery& query, LifetimeToken owner,
            std::function<void(Outcome<rsi_filter::RsiScanResponse>)> done) override {
    if (failScans) {
      done(Outcome<rsi_filter::RsiScanResponse>::failure(
          std::make_exception_ptr(rsi_filter::RsiFilterException("The RSI scan timed out."))));
      return;
    }
    if (holdScans) {
      held = [this, query, owner, done = std::move(done)]() mutable {
        RsiFilterRepository::scan(query, std::move(owner), std::move(done));
      };
      return;
    }
    RsiFilterRepository::scan(query, std::move(owner), std::move(done));
  }
  // Sends the scan held back.
  void release() {
    holdScans = false;
    if (auto run = std::exchange(held, nullptr)) run();
  }
  bool failScans = true;
  bool holdScans = false;
  std::function<void()> held;
};

TEST_F(OscillatorPagesTest, RsiPhoneScanFailureIsToldAndTriedAgain) {
  test::UiTester t({.width = 900, .height = 560, .dark = true});
  ApiClientSettings settings;
  settings.baseUrl = backend_.baseUrl();
  auto client = std::make_shared<VeltaroApiClient>(settings, signedOutTokenSource());
  auto repo = std::make_shared<FlakyRsiRepository>(client);
  t.mountPage(std::make_unique<RsiFilterPage>(),
              {veltaroApiClientProvider.overrideWithValue(client),
               rsiFilterRepositoryProvider.overrideWithValue(
                   std::shared_ptr<rsi_filter::RsiFilterRepository>(repo))});
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Scan did not finish"); }, 30000));
  EXPECT_TRUE(t.hasText("The RSI scan timed out."));
  // Trying again while it still fails tells it in a snack bar as well.
  ASSERT_TRUE(t.tap("Try again"));
  ASSERT_TRUE(t.pumpUntil(
      [&] { return AppSnackBar::currentMessage() == std::string("The RSI scan timed out."); }));
  t.screenshot("rsi-900-dark-failed");
  repo->failScans = false;
  ASSERT_TRUE(t.tap("Try again"));
  ASSERT_TRUE(rsiScanned(t));
  EXPECT_FALSE(t.hasText("Scan did not finish"));
  // The list moves to the results after the retry: the section rests 8 % down.
  t.advance(std::chrono::milliseconds(600));
  t.settle();
  EXPECT_TRUE(resultsAligned(t, "rsi-results")) << resultsTopShare(t, "rsi-results").value_or(-1);
  // A settled timeframe shows the zone gauge at the zone's middle; its pill reads "Daily".
  EXPECT_FALSE(t.hasText("daily"));
  ASSERT_TRUE(t.tap("Daily"));
  ASSERT_TRUE(t.pumpUntil([&] { return !rsi(t).query.isLive && rsiScanned(t); }, 30000));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Scan by RSI zone") && t.hasText("15"); }));
  t.settle();
  t.screenshot("rsi-900-dark-settled");
  // Another zone sweeps the needle and its number there (650 ms) and fades the list (180 ms)
  // while the scan runs; the rebuild when the reply comes carries the sweep on.
  auto gaugeNumber = [&] {
    auto* fade = dynamic_cast<ui::CrossFade*>(t.find("rsi-gauge-number"));
    auto* label = fade ? dynamic_cast<Gtk::Label*>(fade->current()) : nullptr;
    return label ? std::stoi(label->get_text()) : -1;
  };
  auto listOpacity = [&] { return t.find("rsi-result-list")->get_opacity(); };
  ASSERT_EQ(gaugeNumber(), 15);
  // Timers and animations both on the test's time from here.
  test::ManualAnimations time(t);
  // Animation time first: a run that a timer starts begins at the new time.
  auto step = [&](int ms) {
    time.advance(ms);
    t.advance(std::chrono::milliseconds(ms));
  };
  // The selected zone tile is drawn 1.015 times its size in its zone look; the others at theirs.
  auto zoneTile = [&](const std::string& headline) -> Gtk::Widget* {
    Gtk::Widget* w = t.findText(headline);
    while (w != nullptr && w->get_name() != "choice-tile") w = w->get_parent();
    return w;
  };
  ASSERT_NE(zoneTile("RSI < 30"), nullptr);
  ASSERT_NE(zoneTile("RSI > 70"), nullptr);
  EXPECT_DOUBLE_EQ(drawnKitScale(zoneTile("RSI < 30")), 1.015);
  EXPECT_EQ(drawnKitLook(zoneTile("RSI < 30")),
            scannerZoneTileLook(true, AppColors::gain(),
                                {AppColors::card(), AppColors::border(), AppColors::textSecondary(),
                                 AppColors::background()}));
  EXPECT_DOUBLE_EQ(drawnKitScale(zoneTile("RSI > 70")), 1.0);
  repo->holdScans = true;
  ASSERT_TRUE(t.tap("RSI > 70"));
  const auto target =
      static_cast<int>(std::lround(rsi_filter::rsiGauge(&*rsi(t).discovery, rsi(t).query).value));
  ASSERT_GT(target, 50);
  time.advance(0);
  step(90);
  const int early = gaugeNumber();
  EXPECT_GT(early, 15);
  EXPECT_LT(early, target);
  EXPECT_DOUBLE_EQ(listOpacity(), 1.0);
  // Half way through its 180 ms the tapped tile has grown most of the way (ease-out) and the
  // one left has shrunk as far.
  EXPECT_GT(drawnKitScale(zoneTile("RSI > 70")), 1.0075);
  EXPECT_LT(drawnKitScale(zoneTile("RSI > 70")), 1.015);
  EXPECT_GT(drawnKitScale(zoneTile("RSI < 30")), 1.0);
  EXPECT_LT(drawnKitScale(zoneTile("RSI < 30")), 1.0075);
  // Their radio dots are on their way between off and on over the same 180 ms.
  auto dotShare = [&](const std::string& headline) {
    std::function<ui::LookFade*(Gtk::Widget*)> find = [&](Gtk::Widget* w) -> ui::LookFade* {
      if (auto* fade = dynamic_cast<ui::LookFade*>(w)) return fade;
      if (auto* box = dynamic_cast<Gtk::Container*>(w)) {
        for (Gtk::Widget* child : box->get_children()) {
          if (ui::LookFade* fade = find(child)) return fade;
        }
      }
      return nullptr;
    };
    ui::LookFade* fade = find(zoneTile(headline));
    return fade ? fade->share() : -1.0;
  };
  EXPECT_GT(dotShare("RSI > 70"), 0.5);
  EXPECT_LT(dotShare("RSI > 70"), 1.0);
  EXPECT_GT(dotShare("RSI < 30"), 0.0);
  EXPECT_LT(dotShare("RSI < 30"), 0.5);
  // The scan starts 320 ms after the tap, rebuilding the gauge part-way through its sweep.
  step(240);
  EXPECT_DOUBLE_EQ(drawnKitScale(zoneTile("RSI > 70")), 1.015);
  EXPECT_DOUBLE_EQ(drawnKitScale(zoneTile("RSI < 30")), 1.0);
  EXPECT_DOUBLE_EQ(dotShare("RSI > 70"), 1.0);
  EXPECT_DOUBLE_EQ(dotShare("RSI < 30"), 0.0);
  ASSERT_TRUE(rsi(t).isScanning);
  time.advance(0);
  const int carried = gaugeNumber();
  EXPECT_GT(carried, early);
  EXPECT_LT(carried, target);
  step(90);
  EXPECT_GT(listOpacity(), 0.5);
  EXPECT_LT(listOpacity(), 0.95);
  step(100);
  EXPECT_NEAR(listOpacity(), 0.45, 0.01);
  // The reply rebuilds the page again; the sweep still ends on time, on the target.
  repo->release();
  ASSERT_TRUE(rsiScanned(t));
  t.pump();
  step(200);
  EXPECT_EQ(gaugeNumber(), target);
  EXPECT_DOUBLE_EQ(listOpacity(), 1.0);
}

TEST_F(OscillatorPagesTest, RsiDesktopTableAndInspector) {
  test::UiTester t({.width = 1280, .height = 860, .dark = true});
  mount(t, std::make_unique<RsiFilterPage>());
  ASSERT_TRUE(rsiScanned(t));
  ASSERT_FALSE(rsi(t).response->results.empty());
  const auto row = rsi(t).response->results.front();
  // The frame selects the first row and the page asks for its RSI path.
  ASSERT_TRUE(t.pumpUntil([&] { return rsi(t).seriesFor(row.symbol) != nullptr; }, 30000));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("RSI path") && t.hasText("RSI chart"); }));
  EXPECT_TRUE(t.hasText("Fine-tune"));
  t.settle();
  t.screenshot("rsi-1280-dark");
  // The custom range's fields: an emptied To counts as 100 and stays empty for the next digits;
  // a bound is never rounded, clamped or moved by the other.
  ASSERT_TRUE(t.tap("Custom range"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("rsi-range-1") != nullptr; }));
  ASSERT_TRUE(rsiScanned(t));
  auto field = [&](const char* name) { return dynamic_cast<Gtk::Entry*>(t.find(name)); };
  ASSERT_NE(field("rsi-range-1"), nullptr);
  field("rsi-range-1")->grab_focus();
  field("rsi-range-1")->select_region(0, -1);
  t.key(GDK_KEY_BackSpace);
  t.advance(std::chrono::milliseconds(700));
  ASSERT_TRUE(t.pumpUntil([&] { return rsi(t).query.max == 100; }));
  t.pump();
  ASSERT_NE(field("rsi-range-1"), nullptr);
  EXPECT_EQ(field("rsi-range-1")->get_text(), "");
  EXPECT_TRUE(field("rsi-range-1")->has_focus());
  for (guint k : {GDK_KEY_4, GDK_KEY_5}) t.key(k);
  EXPECT_EQ(field("rsi-range-1")->get_text(), "45");
  t.advance(std::chrono::milliseconds(700));
  ASSERT_TRUE(t.pumpUntil([&] { return rsi(t).query.max == 45; }))
      << rsi(t).query.max << " " << rsi(t).query.min;
  EXPECT_EQ(field("rsi-range-1")->get_text(), "45");
  const double from = rsi(t).query.min;
  // A From past To is refused beside itself and moves nothing.
  ASSERT_TRUE(t.enter("rsi-range-0", "80"));
  t.advance(std::chrono::milliseconds(700));
  t.pump();
  const std::string upToTo = "Enter a whole number between 0 and 45";
  EXPECT_TRUE(t.hasText(upToTo));
  EXPECT_EQ(rsi(t).query.min, from);
  EXPECT_EQ(rsi(t).query.max, 45);
  // A fraction is refused, never run as the whole number the range is written with.
  ASSERT_TRUE(t.enter("rsi-range-0", "12.5"));
  t.advance(std::chrono::milliseconds(700));
  t.pump();
  EXPECT_TRUE(t.hasText(upToTo));
  EXPECT_EQ(rsi(t).query.min, from);
  ASSERT_TRUE(t.enter("rsi-range-0", "12"));
  t.advance(std::chrono::milliseconds(700));
  ASSERT_TRUE(t.pumpUntil([&] { return rsi(t).query.min == 12 && rsiScanned(t); }));
  EXPECT_FALSE(t.hasText(upToTo));
  // A sign is not dropped: "-5" stays as typed, names the range and changes nothing.
  ASSERT_TRUE(t.enter("rsi-range-0", "-5"));
  t.advance(std::chrono::milliseconds(700));
  t.pump();
  EXPECT_EQ(field("rsi-range-0")->get_text(), "-5");
  EXPECT_TRUE(t.hasText(upToTo));
  EXPECT_EQ(rsi(t).query.min, 12);
  // An emptied From counts as 0 and keeps the typed To.
  ASSERT_TRUE(t.enter("rsi-range-0", ""));
  t.advance(std::chrono::milliseconds(700));
  ASSERT_TRUE(t.pumpUntil([&] { return rsi(t).query.min == 0; }));
  EXPECT_EQ(rsi(t).query.max, 45);
  EXPECT_EQ(field("rsi-range-1")->get_text(), "45");
  // A To past 100 is refused, not taken as 100.
  ASSERT_TRUE(t.enter("rsi-range-1", "150"));
  t.advance(std::chrono::milliseconds(700));
  t.pump();
  EXPECT_EQ(field("rsi-range-1")->get_text(), "150");
  EXPECT_TRUE(t.hasText("Enter a whole number between 0 and 100"));
  EXPECT_EQ(rsi(t).query.max, 45);
  EXPECT_FALSE(t.hasText("Taken as 100, the most allowed"));
  // A To refused under one From stands once a new From makes room for it: the scan runs the
  // range both fields show.
  ASSERT_TRUE(t.enter("rsi-range-1", "45"));
  ASSERT_TRUE(t.enter("rsi-range-0", "20"));
  t.advance(std::chrono::milliseconds(700));
  ASSERT_TRUE(t.pumpUntil([&] { return rsi(t).query.min == 20 && rsi(t).query.max == 45; }));
  ASSERT_TRUE(t.enter("rsi-range-1", "10"));
  t.advance(std::chrono::milliseconds(700));
  t.pump();
  EXPECT_TRUE(t.hasText("Enter a whole number between 20 and 100"));
  EXPECT_EQ(rsi(t).query.max, 45);
  ASSERT_TRUE(t.enter("rsi-range-0", "5"));
  t.advance(std::chrono::milliseconds(700));
  ASSERT_TRUE(t.pumpUntil([&] { return rsi(t).query.min == 5; }));
  t.advance(std::chrono::milliseconds(700));  // the To now taken reports as if typed
  ASSERT_TRUE(t.pumpUntil([&] { return rsi(t).query.min == 5 && rsi(t).query.max == 10; }))
      << rsi(t).query.min << " to " << rsi(t).query.max;
  t.pump();
  EXPECT_FALSE(t.hasText("Enter a whole number between 20 and 100"));
  EXPECT_EQ(field("rsi-range-1")->get_text(), "10");
  t.setDark(false);
  t.settle();
  t.screenshot("rsi-1280-light");
  // The inspector's link opens the selected stock's RSI chart.
  ASSERT_TRUE(t.tap("Reset"));
  ASSERT_TRUE(t.pumpUntil(
      [&] {
        return !rsi(t).query.useCustomRange && rsiScanned(t) && !rsi(t).response->results.empty();
      },
      30000));
  const std::string selected = rsi(t).response->results.front().symbol;
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("RSI chart"); }));
  ASSERT_TRUE(t.tap("RSI chart"));
  ASSERT_TRUE(t.pumpUntil(
      [&] { return router().location().rfind(std::string(IndicatorChartRoute::kPath), 0) == 0; }));
  EXPECT_NE(router().location().find(selected), std::string::npos) << router().location();
}

TEST_F(OscillatorPagesTest, BollingerPhoneCardsAndPreview) {
  test::UiTester t({.width = 900, .height = 1000, .dark = false});
  mount(t, std::make_unique<BollingerScannerPage>());
  ASSERT_TRUE(bollScanned(t));
  ASSERT_FALSE(boll(t).response->results.empty());
  const auto row = boll(t).response->results.front();
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("boll-card-" + row.symbol) != nullptr; }));
  EXPECT_TRUE(t.hasText("QUICK SCANS"));
  t.settle();
  // The sector pills come right under the header, above the timeframe rail and the quick scans.
  {
    auto top = [&](const std::string& text) {
      Gtk::Widget* w = t.findShown(text);
      int x = 0, y = -1;
      if (w != nullptr) w->translate_coordinates(t.window(), 0, 0, x, y);
      return y;
    };
    const int sectors = top("All sectors");
    ASSERT_GE(sectors, 0);
    EXPECT_LT(top("Find stretched & squeezed stocks"), sectors);
    EXPECT_LT(sectors, top("1W"));
    EXPECT_LT(sectors, top("QUICK SCANS"));
  }
  t.screenshot("boll-900-light");
  // The preview opens in the theme in force.
  t.setDark(true);
  t.advance(std::chrono::milliseconds(600));
  t.settle();
  ASSERT_TRUE(t.tap("boll-card-" + row.symbol));
  ASSERT_TRUE(t.pumpUntil([&] { return boll(t).snapshotFor(row.symbol) != nullptr; }, 30000));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("ACTIVE SIGNALS"); }));
  EXPECT_TRUE(t.hasText("Open " + row.symbol + " details"));
  EXPECT_TRUE(t.hasText("CLOSE") && t.hasText("WIDTH") && t.hasText("20 \u00b7 2\u03c3"));
  t.settle();
  t.screenshot("boll-900-dark-preview");
  t.key(GDK_KEY_Escape);
  ASSERT_TRUE(t.pumpUntil([&] { return !t.hasText("ACTIVE SIGNALS"); }));

  // A custom band out of bounds is refused; one within them lands in the query.
  ASSERT_TRUE(t.tap("boll-fine-tune"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("BAND SETTINGS") && t.hasText("Tap to set"); }));
  t.settle();
  test::expectSheetDrags(t, 0.86, 0.5, 0.95);
  // A live breakout scan still offers the held streak, as segments.
  ASSERT_TRUE(boll(t).query.isLive);
  ASSERT_EQ(boll(t).query.signalKey, "breakout");
  EXPECT_TRUE(t.hasText("HOW LONG IT HAS HELD"));
  ASSERT_TRUE(t.tap("3+ days"));
  EXPECT_EQ(boll(t).query.minHoldDays, std::optional<std::int64_t>(3));
  ASSERT_TRUE(t.tap("Any"));
  EXPECT_EQ(boll(t).query.minHoldDays, std::nullopt);
  ASSERT_TRUE(t.tap("Tap to set"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Custom band settings"); }));
  EXPECT_TRUE(t.hasText("Allowed: 5\u2013200"));
  // "Cancel" takes one share of the width, "Apply" two; both stand 46 high.
  t.settle();
  {
    Gtk::Widget* buttons = t.find("boll-custom-buttons");
    ASSERT_NE(buttons, nullptr);
    auto* grid = dynamic_cast<Gtk::Grid*>(buttons);
    ASSERT_NE(grid, nullptr);
    Gtk::Widget* cancel = grid->get_child_at(0, 0);
    Gtk::Widget* apply = grid->get_child_at(1, 0);
    ASSERT_NE(cancel, nullptr);
    ASSERT_NE(apply, nullptr);
    EXPECT_NEAR(apply->get_allocated_width(), 2 * cancel->get_allocated_width() + 10, 2);
    EXPECT_EQ(cancel->get_allocated_height(), scaledPx(46));
    EXPECT_EQ(apply->get_allocated_height(), scaledPx(46));
  }
  t.screenshot("boll-900-dark-custom-sheet");
  // A period below its bounds, or a text that is no number (kept as typed, where it was once
  // filtered to its digits and the last number read was applied), is named under the field and
  // Apply waits.
  for (const std::string typed : {"4", "3x0", ""}) {
    ASSERT_TRUE(t.enter("boll-custom-period", typed));
    EXPECT_EQ(dynamic_cast<Gtk::Entry*>(t.find("boll-custom-period"))->get_text(), typed);
    EXPECT_TRUE(t.hasText("Enter a whole number between 5 and 200")) << typed;
    EXPECT_FALSE(t.tap("Apply")) << typed;
  }
  ASSERT_TRUE(t.enter("boll-custom-period", "20"));
  ASSERT_TRUE(t.enter("boll-custom-multiplier", "4.5"));
  EXPECT_TRUE(t.hasText("Enter a number between 0.5 and 4"));
  EXPECT_FALSE(t.tap("Apply"));
  EXPECT_TRUE(t.hasText("Custom band settings"));
  ASSERT_TRUE(t.enter("boll-custom-period", "30"));
  ASSERT_TRUE(t.enter("boll-custom-multiplier", "2.5"));
  ASSERT_TRUE(t.tap("Apply"));
  ASSERT_TRUE(t.pumpUntil([&] { return !t.hasText("Custom band settings"); }));
  EXPECT_EQ(boll(t).query.period, 30);
  EXPECT_EQ(boll(t).query.multiplier, 2.5);
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("30 \u00b7 2.5\u03c3"); }));
  t.settle();
  t.screenshot("boll-900-dark-custom-band");
}

// The sample backend's Bollinger repository, counting the scans it is asked for.
class CountingBollingerRepository : public bollinger::BollingerScannerRepository {
 public:
  using BollingerScannerRepository::BollingerScannerRepository;
  void scan(const bollinger::BollingerScanQuery& query, LifetimeToken owner,
            std::function<void(Outcome<bollinger::BollingerScanResponse>)> done) override {
    ++scans;
    if (hold) {
      // Sent when the test lets it go.
      held = [this, query, owner, done] { BollingerScannerRepository::scan(query, owner, done); };
      return;
    }
    BollingerScannerRepository::scan(query, std::move(owner), std::move(done));
  }
  std::atomic<int> scans{0};
  bool hold = false;
  std::function<void()> held;
};

TEST_F(OscillatorPagesTest, BollingerCardsFadeWhileAScanRuns) {
  test::UiTester t({.width = 900, .height = 1000, .dark = true});
  ApiClientSettings settings;
  settings.baseUrl = backend_.baseUrl();
  auto client = std::make_shared<VeltaroApiClient>(settings, signedOutTokenSource());
  auto repo = std::make_shared<CountingBollingerRepository>(client);
  t.mountPage(std::make_unique<BollingerScannerPage>(),
              {veltaroApiClientProvider.overrideWithValue(client),
               bollingerScannerRepositoryProvider.overrideWithValue(
                   std::shared_ptr<bollinger::BollingerScannerRepository>(repo))});
  ASSERT_TRUE(bollScanned(t));
  auto opacity = [&] {
    Gtk::Widget* list = t.find("boll-result-list");
    return list != nullptr ? list->get_opacity() : -1.0;
  };
  ASSERT_TRUE(t.pumpUntil([&] { return opacity() == 1.0; }));
  // While the next scan runs the old cards stay, at 45 % and still tappable.
  repo->hold = true;
  ASSERT_TRUE(t.tap("Bullish"));
  ASSERT_TRUE(t.pumpUntil([&] { return boll(t).isScanning && repo->held; }));
  ASSERT_TRUE(t.pumpUntil([&] { return std::abs(opacity() - 0.45) < 0.01; }));
  EXPECT_TRUE(t.find("boll-result-list")->is_sensitive());
  // The reply brings them back to full strength.
  repo->hold = false;
  repo->held();
  ASSERT_TRUE(bollScanned(t));
  EXPECT_TRUE(t.pumpUntil([&] { return opacity() == 1.0; }));
}

TEST_F(OscillatorPagesTest, BollingerFirstScanScrollsToResultsAndPullScansTwice) {
  test::UiTester t({.width = 900, .height = 420, .dark = false});
  ApiClientSettings settings;
  settings.baseUrl = backend_.baseUrl();
  auto client = std::make_shared<VeltaroApiClient>(settings, signedOutTokenSource());
  auto repo = std::make_shared<CountingBollingerRepository>(client);
  t.mountPage(std::make_unique<BollingerScannerPage>(),
              {veltaroApiClientProvider.overrideWithValue(client),
               bollingerScannerRepositoryProvider.overrideWithValue(
                   std::shared_ptr<bollinger::BollingerScannerRepository>(repo))});
  ASSERT_TRUE(bollScanned(t));
  t.advance(std::chrono::milliseconds(600));
  t.settle();
  // The page opens at its controls, the results below the fold.
  const auto before = resultsTopShare(t, "boll-results");
  ASSERT_TRUE(before.has_value());
  ASSERT_GT(*before, 0.8);
  // A pull with a scan applied scans inside the catalogue reload and once more after it.
  const int scansBefore = repo->scans;
  t.key(GDK_KEY_F5);
  ASSERT_TRUE(t.pumpUntil([&] { return repo->scans == scansBefore + 2 && bollScanned(t); }, 30000));
  t.advance(std::chrono::milliseconds(600));
  t.settle();
  EXPECT_EQ(repo->scans, scansBefore + 2);
  // A refresh or a later filter leaves the list where it is.
  EXPECT_GT(*resultsTopShare(t, "boll-results"), 0.8);
  ASSERT_TRUE(t.tap("Mid cross"));
  ASSERT_TRUE(
      t.pumpUntil([&] { return boll(t).query.signalKey == "cross" && bollScanned(t); }, 30000));
  t.advance(std::chrono::milliseconds(600));
  t.settle();
  EXPECT_GT(*resultsTopShare(t, "boll-results"), 0.8);
  // After a reset the first filter brings the results section in view, 8 % down.
  t.container().notifier(bollingerScannerProvider).resetFilters();
  t.settle();
  ASSERT_TRUE(t.tap("Squeeze"));
  ASSERT_TRUE(bollScanned(t));
  t.advance(std::chrono::milliseconds(600));
  t.settle();
  EXPECT_TRUE(resultsAligned(t, "boll-results"));
  t.screenshot("boll-900-light-scrolled");
}

TEST_F(OscillatorPagesTest, BollingerDesktopTableAndReading) {
  test::UiTester t({.width = 1280, .height = 860, .dark = true});
  mount(t, std::make_unique<BollingerScannerPage>());
  ASSERT_TRUE(bollScanned(t));
  ASSERT_FALSE(boll(t).response->results.empty());
  const auto row = boll(t).response->results.front();
  ASSERT_TRUE(t.pumpUntil([&] { return boll(t).seriesFor(row.symbol) != nullptr; }, 30000));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Band path") && t.hasText("Active signals"); }));
  t.settle();
  t.screenshot("boll-1280-dark");

  // A new scan empties the caches while the row stays selected: the panel asks again.
  auto& n = t.container().notifier(bollingerScannerProvider);
  n.scan();
  ASSERT_TRUE(bollScanned(t));
  ASSERT_TRUE(t.pumpUntil(
      [&] { return boll(t).snapshotFor(row.symbol) && boll(t).seriesFor(row.symbol); }, 30000));
  t.setDark(false);
  t.settle();
  t.screenshot("boll-1280-light");

  // Typed into the band's period at the foot of the filter pane, a custom band scans and the
  // pane stays where the user has it, with the field still in view and typed in.
  auto* period = dynamic_cast<Gtk::Entry*>(t.find("boll-band-0"));
  ASSERT_NE(period, nullptr);
  Gtk::Widget* up = period->get_parent();
  while (up != nullptr && dynamic_cast<Gtk::ScrolledWindow*>(up) == nullptr) up = up->get_parent();
  ASSERT_NE(up, nullptr);
  auto pane = dynamic_cast<Gtk::ScrolledWindow*>(up)->get_vadjustment();
  pane->set_value(pane->get_upper() - pane->get_page_size());
  t.settle();
  const double place = pane->get_value();
  ASSERT_GT(place, 0);
  period->grab_focus();
  period->select_region(0, -1);
  for (guint k : {GDK_KEY_3, GDK_KEY_0}) t.key(k);
  t.advance(std::chrono::milliseconds(700));
  ASSERT_TRUE(
      t.pumpUntil([&] { return boll(t).query.period == 30 && !boll(t).isScanning; }, 30000));
  t.settle();
  EXPECT_DOUBLE_EQ(pane->get_value(), place);
  period = dynamic_cast<Gtk::Entry*>(t.find("boll-band-0"));
  ASSERT_NE(period, nullptr);
  EXPECT_TRUE(period->has_focus());
  EXPECT_EQ(period->get_text(), "30");
}

}  // namespace
}  // namespace veltaro
