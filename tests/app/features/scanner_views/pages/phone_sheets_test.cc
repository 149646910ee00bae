// The scanners' phone sheets against the sample backend, one table over all of them: each opens
// at its height and is dragged between its bounds, dims the page with its own barrier, draws its
// surface, and keeps its header in view while the list under it scrolls to its end.
#include <gtest/gtest.h>
#include <gtkmm/label.h>
#include <gtkmm/scrolledwindow.h>

#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "app/core/network/id_token_source.h"
#include "app/core/network/veltaro_api_client.h"
#include "app/core/theme/app_colors.h"
#include "app/core/ui/page_host.h"
#include "app/core/ui/style_registry.h"
#include "app/features/bollinger_scanner/pages/bollinger_scanner_page.h"
#include "app/features/candlestick_patterns/pages/candlestick_pattern_page.h"
#include "app/features/ema_scanner/pages/ema_scanner_page.h"
#include "app/features/ema_sma_scanner/pages/ema_sma_scanner_page.h"
#include "app/features/fundamental_scanner/pages/fundamental_scanner_page.h"
#include "app/features/macd_signal/pages/macd_signal_page.h"
#include "app/features/trend_scanners/pages/trend_continuation_page.h"
#include "tests/support/sample_backend.h"
#include "tests/support/ui/pointer_drag.h"
#include "tests/support/ui/ui_tester.h"

namespace veltaro {
namespace {

struct SheetCase {
  const char* name;
  std::function<std::unique_ptr<ui::Page>()> page;
  // What opens the sheet: the first shown widget whose name starts with this.
  const char* opener;
  double initial, min, max;
  bool blackBarrier;  // black at 55 %, not the standard dimming
  // The surface's colour (none: not fixed here) and its top corners.
  std::function<std::optional<Color>()> color;
  double radius;
  // The header's text; when empty, the opener's name after `opener` up to a '-' (the symbol).
  const char* headerText;
};

void PrintTo(const SheetCase& c, std::ostream* os) {
  *os << c.name;
}

std::optional<Color> background() {
  return AppColors::background();
}
std::optional<Color> card() {
  return AppColors::card();
}
std::optional<Color> anyColor() {
  return std::nullopt;
}

template <typename P>
std::function<std::unique_ptr<ui::Page>()> make() {
  return [] { return std::make_unique<P>(); };
}

const SheetCase kSheets[] = {
    {"BollingerPreview", make<BollingerScannerPage>(), "boll-card-", 0.88, 0.5, 0.95, true,
     background, 20, ""},
    {"BollingerFineTune", make<BollingerScannerPage>(), "boll-fine-tune", 0.86, 0.5, 0.95, false,
     card, 20, "More options"},
    {"EmaDetail", make<EmaScannerPage>(), "ema-card-", 0.88, 0.5, 0.95, true, background, 22, ""},
    {"CrossCustomSetup", make<EmaSmaScannerPage>(), "cross-custom", 0.86, 0.5, 0.95, false, card,
     22, "Custom setup"},
    {"MacdPreview", make<MacdSignalPage>(), "macd-card-", 0.88, 0.5, 0.95, true, background, 20,
     ""},
    {"MacdOptions", make<MacdSignalPage>(), "macd-options", 0.86, 0.5, 0.95, false, anyColor, 20,
     "More options"},
    {"TrendDetail", make<TrendContinuationPage>(), "trend-card-", 0.78, 0.5, 0.95, true, background,
     22, ""},
    {"FundamentalMoreOptions", make<FundamentalScannerPage>(), "fundamental-more-options", 0.88,
     0.5, 0.95, false, background, 20, "More options"},
    {"CandlestickDetail", make<CandlestickPatternPage>(), "candle-hit-", 0.74, 0.5, 0.94, true,
     background, 22, ""},
};

class PhoneSheetsTest : public ::testing::TestWithParam<SheetCase> {
 protected:
  test::SampleBackend backend_{{"--market", "closed"}};
};

bool isUnder(Gtk::Widget* w, Gtk::Widget* ancestor) {
  for (; w != nullptr; w = w->get_parent()) {
    if (w == ancestor) return true;
  }
  return false;
}

bool hasClass(Gtk::Widget* w, const std::string& cls) {
  return w != nullptr && w->get_style_context()->has_class(cls);
}

TEST_P(PhoneSheetsTest, DragsDimsAndKeepsItsHeaderInView) {
  const SheetCase& c = GetParam();
  test::UiTester t({.width = 900, .height = 900, .dark = true});
  ApiClientSettings settings;
  settings.baseUrl = backend_.baseUrl();
  auto client = std::make_shared<VeltaroApiClient>(settings, signedOutTokenSource());
  t.mountPage(c.page(), {veltaroApiClientProvider.overrideWithValue(client)});

  const std::string prefix = c.opener;
  Gtk::Widget* opener = nullptr;
  ASSERT_TRUE(t.pumpUntil(
      [&] {
        auto found =
            t.findAll([&](Gtk::Widget* w) { return w->get_name().raw().rfind(prefix, 0) == 0; });
        opener = found.empty() ? nullptr : found.front();
        return opener != nullptr && opener->is_sensitive();
      },
      30000));
  const std::string header =
      *c.headerText != '\0'
          ? std::string(c.headerText)
          : opener->get_name()
                .raw()
                .substr(prefix.size())
                .substr(0, opener->get_name().raw().find('-', prefix.size()) - prefix.size());
  const std::string openerName = opener->get_name().raw();
  t.settle();
  ASSERT_TRUE(t.pumpUntil([&] { return t.find(openerName) != nullptr; }));
  t.click(t.find(openerName));
  ASSERT_TRUE(t.pumpUntil([&] { return t.host()->overlay().hasModal(); }));
  t.settle();
  const ui::ModalRef sheet = t.host()->overlay().topModal();
  Gtk::Widget* surface = sheet.surface();
  ASSERT_NE(surface, nullptr);

  // The surface's colour and corners.
  auto& styles = ui::StyleRegistry::instance();
  if (auto color = c.color()) {
    EXPECT_TRUE(hasClass(
        surface, styles.classFor(BoxStyle{.color = *color, .radius = Corners::top(c.radius)})))
        << "surface look";
  }
  // The dimming behind it.
  auto barriers =
      t.findAll([](Gtk::Widget* w) { return w->get_style_context()->has_class("vx-barrier"); });
  ASSERT_EQ(barriers.size(), 1u);
  // Black at 55 %, given as a fraction or as its 8-bit alpha.
  const bool black =
      hasClass(barriers.front(),
               styles.classFor(BoxStyle{.color = Color::hex(0x000000).withOpacityFactor(0.55)})) ||
      hasClass(barriers.front(), styles.classFor(BoxStyle{.color = Color::argb(0x8C000000)}));
  EXPECT_EQ(black, c.blackBarrier) << "barrier";

  test::expectSheetDrags(t, c.initial, c.min, c.max);
  t.settle();

  // The header stays where it is while every list of the sheet scrolls to its end.
  auto labels = t.findAll([&](Gtk::Widget* w) {
    auto* l = dynamic_cast<Gtk::Label*>(w);
    return l != nullptr && l->get_text().raw() == header && isUnder(w, surface);
  });
  ASSERT_FALSE(labels.empty()) << header;
  Gtk::Widget* title = labels.front();
  const auto scrollers = t.findAll([&](Gtk::Widget* w) {
    return dynamic_cast<Gtk::ScrolledWindow*>(w) != nullptr && isUnder(w, surface);
  });
  // From the top (the drag up past the sheet's limit scrolled the list on), with the sheet
  // dragged down to its least height so that its list runs past its end...
  for (Gtk::Widget* w : scrollers) {
    auto adj = static_cast<Gtk::ScrolledWindow*>(w)->get_vadjustment();
    adj->set_value(adj->get_lower());
  }
  t.pump();
  const int h = t.host()->get_allocated_height();
  test::dragVertically(t, t.find("sheet-drag"), 200, 200 + (c.max - c.min) * h);
  t.advance(std::chrono::milliseconds(400));
  ASSERT_TRUE(sheet.isOpen());
  EXPECT_NEAR(surface->get_allocated_height(), c.min * h, 2);
  int x = 0, before = 0, after = 0;
  ASSERT_TRUE(title->translate_coordinates(*surface, 0, 0, x, before));
  // ...to the end.
  double scrolled = 0;
  for (Gtk::Widget* w : scrollers) {
    auto adj = static_cast<Gtk::ScrolledWindow*>(w)->get_vadjustment();
    const double end = adj->get_upper() - adj->get_page_size();
    if (end > adj->get_value()) {
      scrolled += end - adj->get_value();
      adj->set_value(end);
    }
  }
  t.pump();
  EXPECT_GT(scrolled, 40) << "the list had room to scroll";
  ASSERT_TRUE(title->translate_coordinates(*surface, 0, 0, x, after));
  EXPECT_EQ(after, before) << "header moved with the list";
  EXPECT_TRUE(title->get_mapped());
  t.screenshot(std::string("phone-sheet-") + c.name);
}

INSTANTIATE_TEST_SUITE_P(Sheets, PhoneSheetsTest, ::testing::ValuesIn(kSheets),
                         [](const ::testing::TestParamInfo<SheetCase>& i) {
                           return std::string(i.param.name);
                         });

}  // namespace
}  // namespace veltaro
