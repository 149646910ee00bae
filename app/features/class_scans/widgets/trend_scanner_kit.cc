/*
 * Builds the widgets that scanner pages put together, each function turning plain values and
 * callbacks into one widget tree and returning its root. Nothing is remembered here between calls:
 * a page that rebuilds calls again with new values, and what has to survive the rebuild, such as
 * the ChoiceLooks map, belongs to the caller. Theme colours are read while a widget is being
 * built. Callbacks are moved or copied into the tappable parts, so they run long after the
 * function that received them has returned.
 */
#include "app/features/class_scans/widgets/trend_scanner_kit.h"

#include <algorithm>

#include "app/core/router/app_routes.h"
#include "app/core/theme/app_colors.h"
#include "app/core/theme/app_text_style.h"
#include "app/core/ui/animation.h"
#include "app/core/ui/refreshable.h"
#include "app/core/widgets/state_views.h"
#include "app/desk_kit/theme/desk_format.h"
#include "app/desk_kit/widgets/desk_controls.h"
#include "app/desk_kit/widgets/desk_frames.h"
#include "app/features/desk_scanners/widgets/desk_scan_filter_sections.h"
#include "app/features/scanner_views/utils/scanner_motion.h"
#include "app/features/scanner_views/widgets/motion_set.h"
#include "app/features/scanner_views/widgets/scanner_effects.h"

namespace veltaro {

// Works on its own copy of the text and by byte value, not locale. The bytes of a multi-byte UTF-8
// character lie outside a to z, so they pass through unchanged: "é5a" becomes "é5A".
std::string trendUpper(std::string text) {
  for (char& ch : text) {
    if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
  }
  return text;
}

Gtk::Widget* trendGroupLabel(const std::string& text) {
  return ui::text(trendUpper(text),
                  AppTextStyle().text11().bold().letterSpacing(0.8).textTertiary());
}

Gtk::Widget* staggeredEntry(Gtk::Widget* card, std::size_t index) {
  // The cap is applied while the index is still a size_t, so a huge index cannot overflow the cast
  // to int. Cards 8, 9 and 50 all get the same delay, which keeps the end of a long list from
  // appearing ever later.
  const int delay = scannerRevealDelayMs(static_cast<int>(std::min<std::size_t>(index, 8)));
  // The animation has to run for the wait plus the reveal, because the frame function gets the
  // time elapsed and subtracts nothing itself. At index 2 that is 90 + 420 = 510 ms; with 420
  // alone the card would be cut off before it had settled.
  return motionEntrance(
      card, delay + kScannerRevealMs,
      [delay](double elapsed, int height) {
        // The height arrives with each frame, so the slide follows the card's real size: a card
        // 200 high is offset by 12.
        return fadeSlideInFrame(elapsed, delay, kScannerRevealMs, 0.06 * height);
      },
      !scannerReduceMotion());
}

Gtk::Widget* trendListSkeleton(int count, int height, int spacing) {
  ui::Children blocks;
  // A count of zero or less adds no blocks and gives an empty column.
  for (int i = 0; i < count; ++i) blocks.push_back(strong_trend::trendShimmer(height, 14));
  return ui::column(blocks, {.spacing = spacing});
}

Gtk::Widget* trendErrorCard(const std::string& message, std::function<void()> onRetry) {
  const Color loss = AppColors::loss();
  // Built ahead of the card because it is nested as the card's last child; onRetry is moved into
  // it and must not be used further down.
  Gtk::Widget* retry =
      ui::tap(ui::row({ui::icon("refresh-cw", 15, kBrandGreen), ui::gap(6),
                       ui::text("Retry", AppTextStyle().text13().semiBold().color(kBrandGreen))}),
              std::move(onRetry), {.name = "trend-retry"});
  return ui::card(ui::column({ui::icon("circle-alert", 30, loss), ui::gap(10),
                              ui::text("Could not load the scanner",
                                       AppTextStyle().text15().semiBold().textPrimary(),
                                       {.align = ui::TextAlign::center}),
                              ui::gap(6),
                              ui::text(message, AppTextStyle().text13().textSecondary(),
                                       {.align = ui::TextAlign::center}),
                              ui::gap(10), ui::align(retry, ui::Alignment::center)},
                             {.cross = ui::CrossAxis::center}),
                  {.radius = 16,
                   .color = loss.withOpacityFactor(0.08),
                   .padding = Insets::all(20),
                   .border = Border{1, loss.withOpacityFactor(0.25)}});
}

// The name labels the tappable widget and is not shown to the user; the visible text is made from
// the symbol alone.
Gtk::Widget* openStockButton(const std::string& symbol, const std::string& name) {
  Gtk::Widget* content =
      ui::row({ui::icon("external-link", 16, kBrandGreen), ui::gap(8),
               ui::text("Open " + symbol, AppTextStyle().text14().semiBold().color(kBrandGreen))},
              {.main = ui::MainAxis::center});
  return ui::tap(ui::box(ui::padding(content, Insets::symmetric(16, 14)),
                         BoxStyle{.color = kBrandGreen.withOpacityFactor(0.14),
                                  .radius = Corners(28),
                                  .border = Border{1, kBrandGreen.withOpacityFactor(0.3)}}),
                 [symbol] {
                   // The symbol is captured by copy, since the reference parameter may be gone by
                   // the time of the tap.
                   StockDetailRoute route;
                   route.symbol = symbol;
                   route.push();
                 },
                 {.name = name});
}

Gtk::Widget* outlinedAccentButton(const std::string& label, std::function<void()> onTap) {
  return ui::tap(
      ui::box(ui::padding(ui::text(label, AppTextStyle().text13().semiBold().color(kBrandGreen)),
                          Insets::symmetric(16, 8)),
              BoxStyle{.radius = Corners(20), .border = Border{1, kBrandGreen}}),
      std::move(onTap));
}

Gtk::Widget* trendPhoneFrame(Gtk::Widget* bar, Gtk::Widget* body,
                             std::function<void(std::function<void()>)> onRefresh) {
  // Only the body goes into the scroller. The bar stays outside it and so keeps its place, while
  // the expanded part takes the height that is left.
  Gtk::Widget* scroller = ui::scroll(ui::padding(body, Insets::symmetric(16, 12)));
  return ui::column({bar, ui::expanded(ui::refreshable(scroller, std::move(onRefresh)))});
}

// Options follow the order of classes. The counts map is read only during this call and its
// numbers are copied, so the pointer need not outlive build(). The labelOf, iconOf and toneOf
// functions must be set whenever classes is not empty.
Gtk::Widget* TrendClassSection::build() const {
  std::vector<DeskOption<std::string>> options;
  for (const std::string& key : classes) {
    DeskOption<std::string> o{
        .value = key, .label = labelOf(key), .icon = iconOf(key), .color = toneOf(key)};
    // Without a map the option's count stays unset, but a class missing from an existing map
    // counts as 0. With counts {up: 3} and classes up and down, the options carry 3 and 0.
    if (counts != nullptr) {
      auto it = counts->find(key);
      o.count = static_cast<long long>(it == counts->end() ? 0 : it->second);
    }
    options.push_back(o);
  }
  return DeskPaneSection{
      .title = "Direction",
      .child =
          DeskOptionList<std::string>{.options = options, .selected = active, .onSelect = onSelect}
              .build()}
      .build();
}

Gtk::Widget* trendSectorSection(const class_scan::ScanDiscovery& discovery,
                                const std::optional<std::string>& sector,
                                std::function<void(std::optional<std::string>)> onChange) {
  // Callers must expect a null pointer here and leave the section out.
  if (discovery.sectors.empty()) return nullptr;
  std::vector<DeskScanSector> sectors;
  for (const auto& sec : discovery.sectors) sectors.push_back({sec.slug, sec.displayName});
  return DeskScanSectorChips{
      .sectors = std::move(sectors), .selected = sector, .onPick = std::move(onChange)}
      .section();
}

Gtk::Widget* choiceLook(Gtk::Widget* look, bool selected, const std::string& choice,
                        ChoiceLooks& looks, int durationMs, const std::string& name) {
  // Indexing the map adds an empty entry for a choice seen for the first time, which the next line
  // fills. The caller must pass the same map on every rebuild, or the switch has no earlier look
  // to fade from.
  std::shared_ptr<ui::SwitchMemory>& memory = looks[choice];
  if (!memory) memory = std::make_shared<ui::SwitchMemory>();
  // The state word tells the switch whether the look changed: a rebuild with the same selection
  // passes the same word and needs no fade. A slide fraction of 0 leaves a pure cross-fade.
  auto* fade = ui::animatedSwitch(selected ? "selected" : "plain", look,
                                  {.durationMs = durationMs,
                                   .inCurve = Curve::easeOut,
                                   .outCurve = Curve::easeOut,
                                   .slideFraction = 0,
                                   .memory = memory});
  fade->set_name(name);
  return fade;
}

namespace strong_trend {

Gtk::Widget* trendShimmer(int height, double radius) {
  const Color base = AppColors::surface();
  return appShimmer(
      -1, height,
      {.base = base, .highlight = base.mix(AppColors::textTertiary(), 0.18), .radius = radius});
}

}  // namespace strong_trend

}  // namespace veltaro
