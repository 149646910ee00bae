#include "app/features/market/widgets/market_breadth.h"

#include <gtkmm/box.h>

#include "app/core/router/app_router.h"
#include "app/core/router/app_routes.h"
#include "app/core/theme/app_colors.h"
#include "app/core/theme/app_text_style.h"
#include "app/core/ui/builders.h"
#include "app/features/stock/notifiers/stock_notifier.h"

namespace veltaro {

namespace {

Color classColour(ChangeClass changeClass) {
  switch (changeClass) {
    case ChangeClass::advanced:
    case ChangeClass::positiveCircuit:
      return AppColors::gain();
    case ChangeClass::declined:
    case ChangeClass::negativeCircuit:
      return AppColors::loss();
    case ChangeClass::unchanged:
      return AppColors::textSecondary();
  }
  return AppColors::textSecondary();
}

const char* classIcon(ChangeClass changeClass) {
  switch (changeClass) {
    case ChangeClass::advanced:
      return "trending-up";
    case ChangeClass::declined:
      return "trending-down";
    case ChangeClass::unchanged:
      return "minus";
    case ChangeClass::positiveCircuit:
      return "circle-arrow-up";
    case ChangeClass::negativeCircuit:
      return "circle-arrow-down";
  }
  return "minus";
}

Gtk::Widget* evenRow(ui::Children cells, int spacing) {
  auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, spacing);
  row->set_homogeneous(true);
  for (auto* c : cells) row->pack_start(*c, true, true);
  row->show();
  return row;
}

}  // namespace

Gtk::Widget* marketIndicatorsWidget(const BreadthCounts& counts) {
  ui::Children cells;
  for (ChangeClass cc : kChangeClasses) {
    const Color colour = classColour(cc);
    const std::string label = changeSummaryTab(cc).indicatorLabel;
    const std::string location = changeSummaryLocation(cc);
    cells.push_back(ui::tap(
        ui::column(
            {ui::text(std::to_string(counts.count(cc)), AppTextStyle::text18Bold().color(colour),
                      {.maxLines = 1, .align = ui::TextAlign::center}),
             ui::text(label, AppTextStyle::text12Regular().color(colour),
                      {.maxLines = 1, .align = ui::TextAlign::center})},
            {.cross = ui::CrossAxis::center}),
        [location] { router().push(location); },
        {.style = InteractiveStyle{.box = BoxStyle{.radius = 8, .padding = Insets::all(6)},
                                   .hoverOverlay = colour.withOpacityFactor(0.08)},
         .name = label}));
  }
  return ui::box(
      evenRow(cells, 0),
      BoxStyle{.color = AppColors::container(), .radius = 4, .padding = Insets::symmetric(4, 6)});
}

Gtk::Widget* marketIndicatorsFromStockWidget(const ui::BuildContext& ctx) {
  return ui::consumer(ctx, [](ui::BuildContext& c) -> Gtk::Widget* {
    const auto& state = c.watch(stockProvider);
    if (state.isInitial()) return nullptr;
    if (state.isLoading()) {
      auto* s = ui::spinner();
      return ui::center(s);
    }
    if (const ApiError* e = state.errorValue()) {
      return ui::text("Error: " + e->toString(), AppTextStyle::text12Regular().textSecondary());
    }
    const StockListPtr* data = state.data();
    return marketIndicatorsWidget(data && *data ? BreadthCounts::of(**data) : BreadthCounts{});
  });
}

Gtk::Widget* circularProgressIndicators(const ui::BuildContext& ctx) {
  return ui::consumer(ctx, [](ui::BuildContext& c) -> Gtk::Widget* {
    const auto& state = c.watch(stockProvider);
    if (state.isError()) {
      return ui::box(
          ui::center(ui::text("Error loading data", AppTextStyle::text13Regular().textSecondary())),
          BoxStyle{.color = AppColors::container(), .radius = 4, .padding = Insets::all(16)});
    }
    const bool dimmed = state.isInitial() || state.isLoading();
    const StockListPtr* data = state.data();
    const BreadthCounts counts = data && *data ? BreadthCounts::of(**data) : BreadthCounts{};
    ui::Children cards;
    for (ChangeClass cc : kChangeClasses) {
      const Color colour = classColour(cc);
      const Color strong = dimmed ? colour.withOpacityFactor(0.5) : colour;
      const std::string label = changeSummaryTab(cc).statCardLabel;
      const std::string location = changeSummaryLocation(cc);
      auto* labelText = ui::text(label,
                                 AppTextStyle::text10Regular().color(
                                     dimmed ? AppColors::textSecondary().withOpacityFactor(0.5)
                                            : AppColors::textSecondary()),
                                 {.maxLines = 1, .ellipsis = true, .align = ui::TextAlign::center});
      labelText->set_width_chars(1);
      cards.push_back(ui::tap(
          ui::column(
              {ui::align(ui::icon(classIcon(cc), 20, strong), ui::Alignment::center), ui::gap(4),
               ui::text(std::to_string(counts.count(cc)), AppTextStyle::text16Bold().color(strong),
                        {.maxLines = 1, .align = ui::TextAlign::center}),
               ui::gap(2), labelText}),
          [location] { router().push(location); },
          {.style =
               InteractiveStyle{.box = BoxStyle{.color = colour.withOpacityFactor(0.08),
                                                .radius = 8,
                                                .padding = Insets::symmetric(4, 10),
                                                .border = Border{1, colour.withOpacityFactor(0.2)}},
                                .hoverOverlay = colour.withOpacityFactor(0.06)},
           .name = label}));
    }
    return ui::box(
        evenRow(cards, 8),
        BoxStyle{.color = AppColors::container(), .radius = 4, .padding = Insets::all(8)});
  });
}

}  // namespace veltaro
