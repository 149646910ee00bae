// The scanners' phone sheets against the sample backend, one table over all of them: each opens
// at its height and is dragged between its bounds, dims the page with its own barrier, draws its
// surface and its outline, and keeps its header in view while the list under it scrolls to its
// end.
#include <gtest/gtest.h>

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
  // A 1 px line in the border colour round the surface.
  bool outline = true;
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
     "More options", false},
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

  // The surface's colour, corners and outline.
  auto& styles = ui::StyleRegistry::instance();
  if (auto color = c.color()) {
    BoxStyle look{.color = *color, .radius = Corners::top(c.radius)};
    if (c.outline) look.border = Border{1, AppColors::border()};
    EXPECT_TRUE(hasClass(surface, styles.classFor(look))) << "surface look";
  }
  test::expectSheetOutline(t, c.outline);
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
  test::expectSheetHeaderInView(t, header, c.min, c.max);
  t.screenshot(std::string("phone-sheet-") + c.name);
}

INSTANTIATE_TEST_SUITE_P(Sheets, PhoneSheetsTest, ::testing::ValuesIn(kSheets),
                         [](const ::testing::TestParamInfo<SheetCase>& i) {
                           return std::string(i.param.name);
                         });

}  // namespace
}  // namespace veltaro
