/*
 * Builds GTK widgets from plain arguments and hands each one back as a raw pointer for the caller
 * to place. User actions leave through the callbacks passed in, and no builder here stores a
 * selection or starts a load itself. The segment row is the one with moving parts: it finds the
 * selected slot, then slides a painted highlight there from the slot held in an integer the caller
 * keeps between rebuilds. The timeframe and range bar stacks two such rows, each with its own
 * integer. The glossary takes its title and entries from the chart config, so its rows follow the
 * indicator shown.
 */
#include "app/features/charts/widgets/indicator_chart_panels.h"

#include <algorithm>

#include "app/core/layout/screen_layout.h"
#include "app/core/theme/app_colors.h"
#include "app/core/ui/animation.h"
#include "app/core/ui/builders.h"
#include "app/core/ui/toolkit.h"
#include "app/core/widgets/paint_helpers.h"

namespace veltaro::indicator_chart {

namespace {
// A compile-time constant, so links and spinners keep this colour whatever AppColors returns.
constexpr Color kGreen = Color::hex(0x009E72);

// Matches the two words exactly, case included; anything else, an empty tone too, gets the neutral
// colour. statusBanner picks its glyph by the same words, so a new tone has to be added in both
// places.
Color toneColor(const std::string& tone) {
  if (tone == "bullish") return AppColors::gain();
  if (tone == "bearish") return AppColors::loss();
  return AppColors::textSecondary();
}

Gtk::Widget* label(const std::string& text) {
  return ui::text(text, AppTextStyle().text11().medium().textTertiary().letterSpacing(1.2));
}
}  // namespace

// An empty list also gives 0, which is then no valid index, so check the size before using it to
// read an option. With 1D, 1W, 1M, the text "1W" gives 1 and "5D" gives 0. If an option occurs
// twice, the first one is found.
int selectedSegment(const std::vector<std::string>& options, const std::string& selected) {
  const auto it = std::find(options.begin(), options.end(), selected);
  if (options.empty() || it == options.end()) return 0;
  return static_cast<int>(it - options.begin());
}

Gtk::Widget* statusBanner(const std::string& tone, const std::string& headline) {
  const Color c = toneColor(tone);
  const char* glyph = tone == "bullish"   ? "trending-up"
                      : tone == "bearish" ? "trending-down"
                                          : "info";
  // Aligning to the start keeps the icon beside the first line when a long headline wraps.
  auto* content =
      ui::row({ui::icon(glyph, static_cast<int>(scaled(16)), c), ui::gap(10),
               ui::expanded(ui::text(headline,
                                     AppTextStyle().text12().medium().textPrimary().height(1.35)))},
              {.cross = ui::CrossAxis::start});
  auto* strip = ui::box(content, {.color = c.withOpacityFactor(0.08),
                                  .padding = Insets::symmetric(scaled(14), scaled(10))});
  // An empty box has no height of its own; the stretch of the row below makes this bar as tall as
  // the strip beside it.
  auto* edge = ui::box(ui::gap(0), {.color = c.withOpacityFactor(0.7), .minWidth = 3.0});
  return ui::named(ui::row({edge, ui::expanded(strip)}, {.cross = ui::CrossAxis::stretch}),
                   "status-banner");
}

// The row never moves its own selection after a tap: it only calls onSelect, and the caller builds
// a new row with the new text. For the slide to work, the same `shown` pointer must be passed to
// each rebuild. onSelect must hold a function, since calling an empty std::function throws.
Gtk::Widget* segmentRow(const std::vector<std::string>& options, const std::string& selected,
                        std::function<void(const std::string&)> onSelect,
                        std::shared_ptr<int> shown) {
  const int index = selectedSegment(options, selected);
  // At least 1, because the paint code divides the width by it even when there are no options.
  const int count = std::max<int>(1, static_cast<int>(options.size()));
  // The highlight slides from the slot the row showed last to the selected one.
  struct Slide {
    ui::Tween tween;
    // Measured in slots, not pixels, and fractional during a slide, so a change of width needs no
    // correction.
    double at = 0;
  };
  // Shared because the paint and map callbacks run after this function has returned.
  auto slide = std::make_shared<Slide>();
  // A remembered slot that is negative, or beyond the end of a shorter list, is ignored: the
  // highlight then starts on the selected slot and nothing slides.
  const int from = shown && *shown >= 0 && *shown < count ? *shown : index;
  slide->at = from;
  // Written only after `from` has read the old slot, and at once rather than when the slide ends,
  // so a rebuild during the slide starts from this selection.
  if (shown) *shown = index;
  auto* highlight =
      ui::paint([slide, count](const Cairo::RefPtr<Cairo::Context>& cr, double w, double h) {
        const double slotWidth = w / count;
        paint::roundedRect(cr, slide->at * slotWidth, 0, slotWidth, h, 8);
        paint::setColor(cr, AppColors::surface());
        cr->fill();
      });
  if (from != index) {
    // The slide waits until the widget is mapped, as it could not be seen earlier. Mapping can
    // happen again when a page is hidden and shown, hence the check for a slide that is running or
    // already finished.
    highlight->signal_map().connect([slide, highlight, from, index] {
      if (slide->tween.running() || slide->at == index) return;
      slide->tween.start(*highlight, 220, Curve::easeOutCubic,
                         [slide, highlight, from, index](double t) {
                           // From slot 1 to slot 3, t = 0.5 gives 2; in a row 500 wide with five
                           // options the highlight then starts at x = 200.
                           slide->at = from + (index - from) * t;
                           highlight->queue_draw();
                         });
    });
  }
  ui::Children slots;
  for (size_t i = 0; i < options.size(); ++i) {
    const bool on = static_cast<int>(i) == index;
    // Copied so that the tap callback owns its text, as `options` belongs to the caller and may be
    // gone by the time of the tap.
    const std::string option = options[i];
    auto* text = ui::text(option,
                          AppTextStyle().text12().semiBold().color(on ? AppColors::textPrimary()
                                                                      : AppColors::textSecondary()),
                          {.maxLines = 1, .align = ui::TextAlign::center});
    InteractiveStyle look{.box = {.radius = 8},
                          .hoverOverlay = AppColors::textPrimary().withOpacityFactor(0.05),
                          .pressedOverlay = AppColors::textPrimary().withOpacityFactor(0.1)};
    // Every slot is expanded to share the width evenly; the highlight counts on this, since it is
    // placed by width / count and not by the labels.
    slots.push_back(ui::expanded(ui::tap(ui::center(text),
                                         [onSelect, option] {
                                           ui::Haptics::selectionClick();
                                           onSelect(option);
                                         },
                                         {.style = look, .name = "segment-" + option})));
  }
  // The highlight comes before the labels so that they are drawn over it.
  auto* inner =
      ui::stack({highlight, ui::row(std::move(slots), {.cross = ui::CrossAxis::stretch})});
  // The 8 taken off is the padding of 4 above and below, so the whole comes to scaled(38):
  // unscaled, 30 + 4 + 4. Change the two together.
  return ui::box(ui::sized(inner, -1, static_cast<int>(scaled(38)) - 8),
                 {.color = AppColors::card(),
                  .radius = 10,
                  .padding = Insets::all(4),
                  .border = Border{1, AppColors::border()}});
}

// "1M" is an option of both rows, so the text alone does not tell which row was tapped; the
// separate callbacks do. The two remembered slots must be different integers, or one row would
// start its slide from the other's slot.
Gtk::Widget* timeframeRangeBar(const std::string& timeframe, const std::string& range,
                               std::function<void(const std::string&)> onTimeframe,
                               std::function<void(const std::string&)> onRange,
                               std::shared_ptr<int> shownTimeframe,
                               std::shared_ptr<int> shownRange) {
  return ui::column(
      {label("TIMEFRAME"), ui::gap(static_cast<int>(scaled(6))),
       segmentRow({"1D", "1W", "1M"}, timeframe, std::move(onTimeframe), shownTimeframe),
       ui::gap(static_cast<int>(scaled(12))), label("RANGE"), ui::gap(static_cast<int>(scaled(6))),
       segmentRow({"1M", "3M", "6M", "1Y", "ALL"}, range, std::move(onRange), shownRange)});
}

// The link calls onLearnMore unchecked, so it must hold a function.
Gtk::Widget* whyMatchedCard(const std::string& title, const std::string& body,
                            std::function<void()> onLearnMore) {
  auto* link =
      ui::tap(ui::row({ui::text("Learn more", AppTextStyle().text12().semiBold().color(kGreen)),
                       ui::gap(4), ui::icon("arrow-right", static_cast<int>(scaled(13)), kGreen)}),
              [onLearnMore] {
                ui::Haptics::selectionClick();
                onLearnMore();
              },
              {.name = "learn-more"});
  return ui::card(
      ui::column(
          {ui::row(
               {ui::icon("lightbulb", static_cast<int>(scaled(16)), kAmberTone), ui::gap(8),
                ui::expanded(ui::text(title, AppTextStyle().text13().semiBold().textPrimary()))}),
           ui::gap(8),
           ui::text(body, AppTextStyle().text12().regular().textSecondary().height(1.45)),
           ui::gap(8), ui::align(link, ui::Alignment::centerLeft)}),
      {.radius = 14, .padding = Insets::all(14), .border = Border{1, AppColors::border()}});
}

Gtk::Widget* inlineLoading(const std::string& text) {
  return ui::card(
      ui::row({ui::spinner(16, kGreen, 2), ui::gap(12),
               ui::expanded(ui::text(text, AppTextStyle().text12().medium().textSecondary()))}),
      {.radius = 12, .padding = Insets::all(12), .border = Border{1, AppColors::border()}});
}

// Offers no retry, unlike errorView. Fill and border are tints of the one loss colour, so they
// change together with the icon.
Gtk::Widget* inlineError(const std::string& text) {
  const Color loss = AppColors::loss();
  return ui::card(
      ui::row({ui::icon("circle-alert", static_cast<int>(scaled(16)), loss), ui::gap(10),
               ui::expanded(ui::text(text, AppTextStyle().text11().medium().textPrimary()))}),
      {.radius = 12,
       .color = loss.withOpacityFactor(0.08),
       .padding = Insets::all(12),
       .border = Border{1, loss.withOpacityFactor(0.3)}});
}

Gtk::Widget* loadingView(const std::string& text) {
  return ui::center(ui::column({ui::center(ui::spinner(0, kGreen)), ui::gap(14),
                                ui::text(text, AppTextStyle().text12().medium().textSecondary(),
                                         {.align = ui::TextAlign::center})}));
}

// The heading is fixed and `message` is shown beneath it unchanged, so it should read as a full
// sentence to the user.
Gtk::Widget* errorView(const std::string& message, std::function<void()> onRetry) {
  const Color loss = AppColors::loss();
  auto* retry =
      ui::tap(ui::row({ui::icon("refresh-cw", 15, kGreen), ui::gap(6),
                       ui::text("Try again", AppTextStyle().text13().semiBold().color(kGreen))}),
              std::move(onRetry), {.name = "try-again"});
  return ui::center(ui::padding(
      ui::column({ui::center(ui::icon("circle-alert", 32, loss)), ui::gap(10),
                  ui::text("Chart could not load", AppTextStyle().text14().semiBold().textPrimary(),
                           {.align = ui::TextAlign::center}),
                  ui::gap(6),
                  ui::text(message, AppTextStyle().text12().regular().textSecondary(),
                           {.align = ui::TextAlign::center}),
                  ui::gap(14), ui::center(retry)}),
      Insets::all(24)));
}

Gtk::Widget* emptyView() {
  return ui::center(ui::padding(
      ui::text("No price data for this range yet.",
               AppTextStyle().text12().medium().textSecondary(), {.align = ui::TextAlign::center}),
      Insets::all(24)));
}

// With no entries for the config, only the title and the subtitle are shown.
Gtk::Widget* glossarySheet(const IndicatorChartConfig& config) {
  ui::Children rows{
      ui::text(indicatorTitle(config), AppTextStyle().size(18).bold().textPrimary()), ui::gap(4),
      ui::text("How to read this chart", AppTextStyle::text12Regular().textSecondary()),
      ui::gap(static_cast<int>(scaled(18)))};
  for (const GlossaryEntry& e : entriesFor(config)) {
    auto* tile = ui::box(ui::center(ui::icon(e.icon, static_cast<int>(scaled(16)), e.color)),
                         {.color = e.color.withOpacityFactor(0.12), .radius = scaled(8)});
    rows.push_back(ui::row(
        {ui::sized(tile, static_cast<int>(scaled(32)), static_cast<int>(scaled(32))), ui::gap(12),
         ui::expanded(ui::column(
             {ui::text(e.title, AppTextStyle().text13().semiBold().textPrimary()), ui::gap(4),
              ui::text(e.body, AppTextStyle::text12Regular().textSecondary().height(1.4))}))},
        {.cross = ui::CrossAxis::start}));
    // Added after the last entry too, so it also adds to the space at the bottom of the sheet.
    rows.push_back(ui::gap(static_cast<int>(scaled(14))));
  }
  return ui::padding(ui::column(std::move(rows)),
                     Insets::only(scaled(12), scaled(16), scaled(24), scaled(16)));
}

}  // namespace veltaro::indicator_chart
