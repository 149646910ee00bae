/*
 * Builds the widgets of the range scanners' phone pages and opens their pick menus and detail
 * sheets. Small builders feed the larger ones: result cards and sheet headers take their corner
 * from priceAndChange, sheet bodies their titles from sectionTitle, and a menu button calls
 * pickFrom when tapped. No state is kept here between calls; what a tap needs travels in its
 * handler. Handlers run long after the builder has returned, so strings and callbacks are captured
 * by value, while the page and the provider container are captured as raw pointers and must
 * outlive the widgets that use them.
 */
#include "app/features/class_scans/widgets/range_scan_parts.h"

#include "app/core/layout/screen_layout.h"
#include "app/core/router/app_routes.h"
#include "app/core/theme/app_colors.h"
#include "app/core/theme/app_text_style.h"
#include "app/core/ui/builders.h"
#include "app/core/ui/page_host.h"
#include "app/core/ui/refreshable.h"
#include "app/core/ui/toolkit.h"
#include "app/core/widgets/custom_container.h"
#include "app/core/widgets/premium_disclaimer_bottom_sheet.h"
#include "app/core/widgets/state_views.h"
#include "app/features/class_scans/models/class_scan.h"
#include "app/features/scanner_views/widgets/motion_set.h"

namespace veltaro::range_scan {

// Cairo wants channels from 0 to 1, so the 0 to 255 colour channels are divided by 255 (51 becomes
// 0.2). The alpha is already a fraction and is just multiplied: 1 at factor 0.3 gives 0.3, and a
// translucent colour becomes fainter still.
void setSource(const Cairo::RefPtr<Cairo::Context>& cr, Color color, double factor) {
  cr->set_source_rgba(color.red() / 255.0, color.green() / 255.0, color.blue() / 255.0,
                      color.alpha * factor);
}

Gtk::Widget* errorCard(const std::string& message, std::function<void()> onRetry) {
  // Read once per build and reused for the icon, the button, the tint and the border, so the card
  // keeps a single hue.
  const Color loss = AppColors::loss();
  return ui::box(
      ui::column(
          {ui::center(ui::icon("circle-alert", 28, loss)), ui::gap(8),
           ui::text("Could not load the scanner", AppTextStyle::text14SemiBold().textPrimary(),
                    {.align = ui::TextAlign::center}),
           ui::gap(4),
           ui::text(message, AppTextStyle::text12Regular().textSecondary(),
                    {.align = ui::TextAlign::center}),
           ui::gap(8),
           ui::center(ui::tap(
               ui::padding(ui::row({ui::icon("refresh-cw", 15, loss), ui::gap(6),
                                    ui::text("Retry", AppTextStyle::text13SemiBold().color(loss))}),
                           Insets::symmetric(12, 6)),
               std::move(onRetry), {.name = "range-retry"}))}),
      BoxStyle{.color = loss.withOpacityFactor(0.08),
               .radius = Corners(14),
               .padding = Insets::all(16),
               .border = Border{1, loss.withOpacityFactor(0.25)}});
}

Gtk::Widget* shimmerBlock(int height) {
  // The highlight is the surface moved 18 % towards the tertiary text colour, so it is derived
  // from the current palette rather than fixed.
  const Color base = AppColors::surface();
  return appShimmer(
      -1, height,
      {.base = base, .highlight = base.mix(AppColors::textTertiary(), 0.18), .radius = 12});
}

Gtk::Widget* listSkeleton() {
  ui::Children blocks;
  // Five blocks of 124 with four gaps of 10 make a placeholder 660 high.
  for (int i = 0; i < 5; ++i) blocks.push_back(shimmerBlock(124));
  return ui::column(blocks, {.spacing = 10});
}

Gtk::Widget* sectionTitle(const std::string& icon, const std::string& title) {
  return ui::row({ui::icon(icon, 16, AppColors::textSecondary()), ui::gap(6),
                  ui::text(title, AppTextStyle::text13SemiBold().textPrimary())});
}

Gtk::Widget* openStockButton(const std::string& symbol) {
  return ui::tap(
      ui::box(ui::center(ui::row(
                  {ui::icon("external-link", 16, kBrandGreen), ui::gap(6),
                   ui::text("Open " + symbol, AppTextStyle::text14SemiBold().color(kBrandGreen))})),
              BoxStyle{.color = kBrandGreen.withOpacityFactor(0.14),
                       .radius = Corners(14),
                       .padding = Insets::symmetric(12, 13),
                       .border = Border{1, kBrandGreen.withOpacityFactor(0.3)}}),
      [symbol] {
        // The handler owns a copy of the symbol, since the caller's string may be gone by the time
        // of the tap.
        ui::Haptics::lightImpact();
        // The stock's page opens over the sheet, which is still there on coming back.
        StockDetailRoute{.symbol = symbol}.push();
      },
      {.name = "range-open-stock"});
}

Gtk::Widget* priceAndChange(double ltp, double changePct, int priceSize, int changeSize) {
  // An unchanged price (0) counts as a gain. A NaN change fails the comparison and takes the loss
  // colour.
  const Color change = changePct >= 0 ? AppColors::gain() : AppColors::loss();
  auto* column = ui::column({ui::text(class_scan::phonePrice(ltp),
                                      AppTextStyle().size(priceSize).weight(600).textPrimary(),
                                      {.align = ui::TextAlign::end}),
                             ui::text(class_scan::signedPct(changePct, 2),
                                      AppTextStyle().size(changeSize).medium().color(change),
                                      {.align = ui::TextAlign::end})},
                            {.cross = ui::CrossAxis::end});
  return column;
}

// The dot is a box without a child: its minimum size of 6 by 6 gives it its extent, and a radius
// of 3, half of that, makes it round.
Gtk::Widget* bandChip(const std::string& label, Color color) {
  return ui::box(
      ui::row(
          {ui::box(nullptr,
                   BoxStyle{.color = color, .radius = Corners(3), .minWidth = 6, .minHeight = 6}),
           ui::gap(5), ui::text(label, AppTextStyle::text10Bold().color(color))}),
      BoxStyle{.color = color.withOpacityFactor(0.12),
               .radius = Corners(8),
               .padding = Insets::symmetric(7, 3),
               .border = Border{1, color.withOpacityFactor(0.3)}});
}

void pickFrom(ui::BuildContext& ctx, Gtk::Widget* anchor, const std::vector<std::string>& labels,
              std::optional<std::size_t> current, std::function<void(std::size_t)> chosen) {
  std::vector<ui::MenuItem> items;
  // Comparing an empty optional with an index is false, so without a current option no item gets
  // the check or the green. With current at 1 of three labels, just the second is marked.
  for (std::size_t i = 0; i < labels.size(); ++i) {
    items.push_back({.label = labels[i],
                     .icon = current == i ? "check" : "",
                     .color = current == i ? std::optional<Color>(kBrandGreen) : std::nullopt});
  }
  // The menu answers with an index into labels, or with nothing when no option was picked; then
  // neither the haptic nor chosen runs. Picking the current option again does call chosen.
  ctx.overlay().showMenu(anchor, items,
                         [chosen = std::move(chosen)](std::optional<std::size_t> i) {
                           if (!i) return;
                           ui::Haptics::selectionClick();
                           chosen(*i);
                         },
                         {.itemHeight = scaledPx(42), .selected = current});
}

void showDetailSheet(ui::BuildContext& ctx, double initial, bool outline,
                     std::function<Gtk::Widget*(ui::BuildContext&)> header,
                     std::function<Gtk::Widget*(ui::BuildContext&, ui::ModalRef)> content) {
  // The sheet's builders are stored and run by the overlay, so they take the container's address
  // rather than a reference to ctx, which may belong to a shorter-lived build.
  ProviderContainer* c = &ctx.container();
  ctx.overlay().showSheet(
      [c, content = std::move(content)](ui::ModalRef modal) -> Gtk::Widget* {
        // Header and content each get a fresh context that carries the container alone; the other
        // three pointers are null, so those callbacks must not count on anything tied to the page
        // that opened the sheet.
        ui::BuildContext root(c, nullptr, nullptr, nullptr);
        return ui::padding(content(root, modal), Insets::only(14, 16, 24, 16));
      },
      {.color = AppColors::background(),
       .radius = Corners::top(22),
       .outline = outline,
       .barrierColor = Color::hex(0x000000).withOpacityFactor(0.55),
       .drag = SheetDrag{.initial = initial, .min = 0.5, .max = 0.95},
       .header = [c, header = std::move(header)](ui::ModalRef) -> Gtk::Widget* {
         ui::BuildContext root(c, nullptr, nullptr, nullptr);
         return ui::column({ui::padding(header(root), Insets::only(4, 16, 12, 16)),
                            ui::divider({.color = AppColors::border()})});
       },
       .followTheme = true});
}

Gtk::Widget* menuButton(ui::BuildContext& ctx, Gtk::Widget* body, const std::string& name,
                        PickList pick) {
  // The handler needs the button as the menu's anchor, but the button does not exist until ui::tap
  // returns. The shared slot starts null and is filled right after, before a tap can arrive.
  auto anchor = std::make_shared<Gtk::Widget*>(nullptr);
  // The handler keeps its own copy of the context, and is mutable because pickFrom takes a
  // non-const reference.
  ui::BuildContext c = ctx;
  Gtk::Button* button = ui::tap(body,
                                [c, anchor, pick = std::move(pick)]() mutable {
                                  // The pick list is copied on each tap, not moved, so the menu
                                  // can be opened again. Its labels and current mark are those
                                  // given at build time: after a choice the button has to be
                                  // rebuilt to show the new mark.
                                  pickFrom(c, *anchor, pick.labels, pick.current, pick.chosen);
                                },
                                {.name = name});
  *anchor = button;
  return button;
}

Gtk::Widget* scannerAppBar(ui::Page* page, const std::string& title, const std::string& subtitle,
                           const std::string& about) {
  Gtk::Widget* info =
      ui::tap(ui::padding(ui::icon("info", 20, AppColors::textPrimary()), Insets::all(8)),
              [page, about] {
                // The host is asked of the page at tap time, not while the bar is being built, so
                // page must still be alive then.
                ui::Haptics::selectionClick();
                showPremiumDisclaimerBottomSheet(page->host(), about, false);
              },
              {.tooltip = "About this scanner", .name = "About this scanner"});
  return customAppBar(
      {.title = title, .subtitle = subtitle, .actions = {info}, .toolbarHeight = 56});
}

Gtk::Widget* pullToRefresh(Gtk::Widget* scroller,
                           std::function<void(std::function<void()> done)> refresh) {
  ui::Refreshable* pull =
      ui::refreshable(scroller, [refresh = std::move(refresh)](std::function<void()> done) {
        // The indicator's own done is reached solely through the callback given to refresh, so
        // refresh has to call it on failure as well as on success, or the pull never completes.
        ui::Haptics::mediumImpact();
        refresh([done = std::move(done)] {
          ui::Haptics::lightImpact();
          done();
        });
      });
  pull->setIndicatorColour(kBrandGreen);
  return pull;
}

Gtk::Widget* blurb(const std::string& icon, const std::string& sentence, Color color) {
  // The sentence is expanded to take the width left beside the icon, where it can wrap.
  return ui::box(
      ui::row({ui::icon(icon, 16, color), ui::gap(8),
               ui::expanded(ui::text(sentence, AppTextStyle::text12Regular().textSecondary()))}),
      BoxStyle{.color = color.withOpacityFactor(0.07),
               .radius = Corners(12),
               .padding = Insets::all(12),
               .border = Border{1, color.withOpacityFactor(0.18)}});
}

Gtk::Widget* emptyCard(const std::string& icon, const std::string& title, const std::string& line) {
  return ui::card(
      ui::column({ui::center(ui::icon(icon, 36, AppColors::textTertiary())), ui::gap(10),
                  ui::text(title, AppTextStyle::text15SemiBold().textPrimary(),
                           {.align = ui::TextAlign::center}),
                  ui::gap(4),
                  ui::text(line, AppTextStyle::text12Regular().textSecondary(),
                           {.align = ui::TextAlign::center})}),
      {.radius = 14,
       .color = AppColors::card(),
       .padding = Insets::all(22),
       .border = Border{1, AppColors::border()}});
}

Gtk::Widget* ResultCard::build() const {
  // The chip, bar and bottom are placed as given, without a null check, so set all three first. A
  // GTK widget has one parent, so call build once for a given set of parts.
  Gtk::Widget* body = ui::column(
      {ui::row({ui::expanded(ui::row({ui::text(symbol, AppTextStyle::text16SemiBold().textPrimary(),
                                               {.maxLines = 1}),
                                      ui::gap(8), chip})),
                ui::gap(8), priceAndChange(ltp, changePct, 15, 11)}),
       ui::gap(2), ui::text(name, AppTextStyle::text12Regular().textSecondary(), {.maxLines = 1}),
       ui::gap(10), bar, ui::gap(8),
       ui::row({ui::expanded(bottom), ui::gap(6),
                ui::icon("chevron-right", 16, AppColors::textTertiary())})});
  auto* card = ui::card(body, {.radius = 14,
                               .color = AppColors::card(),
                               .padding = Insets::all(14),
                               .border = Border{1, AppColors::border()},
                               .onTap = [fn = onTap] {
                                 // The handler holds a copy of onTap because the ResultCard may be
                                 // gone by then. It must be set: calling an empty std::function
                                 // throws.
                                 ui::Haptics::mediumImpact();
                                 fn();
                               }});
  // The name goes on the card itself, while callers receive what pressScaleMotion returns.
  card->set_name(widgetName);
  return pressScaleMotion(card, card, pressScale);
}

Gtk::Widget* sheetHeader(const std::string& symbol, Gtk::Widget* chip,
                         const std::string& companyName, double ltp, double changePct) {
  ui::Children left{
      ui::row({ui::text(symbol, AppTextStyle::text18Bold().textPrimary(), {.maxLines = 1}),
               ui::gap(8), chip})};
  // Without a company name its gap is left out too, so the symbol row stands alone with no blank
  // space below it.
  if (!companyName.empty()) {
    left.push_back(ui::gap(3));
    left.push_back(
        ui::text(companyName, AppTextStyle::text12Regular().textSecondary(), {.maxLines = 1}));
  }
  return ui::row(
      {ui::expanded(ui::column(left)), ui::gap(10), priceAndChange(ltp, changePct, 16, 12)});
}

Gtk::Widget* meaningCard(const std::string& text) {
  return ui::card(
      ui::column(
          {ui::row({ui::icon("lightbulb", 16, kAmber), ui::gap(6),
                    ui::text("What this means", AppTextStyle::text13SemiBold().textPrimary())}),
           ui::gap(8), ui::text(text, AppTextStyle::text13Regular().textSecondary().height(1.45))}),
      {.radius = 14,
       .color = AppColors::card(),
       .padding = Insets::all(14),
       .border = Border{1, AppColors::border()}});
}

Gtk::Widget* SheetBody::build() const {
  // Sections stand 16 apart with 8 under each title. The outer padding is left to whoever shows
  // the body, as showDetailSheet does for its content. The four widgets are used unchecked and
  // become children of this column, so they too serve for one build.
  return ui::column({meaning, ui::gap(16), sectionTitle(chartIcon, chartTitle), ui::gap(8), chart,
                     ui::gap(16), sectionTitle(figuresIcon, figuresTitle), ui::gap(8), figures,
                     ui::gap(16), open});
}

}  // namespace veltaro::range_scan
