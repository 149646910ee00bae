/*
 * Shows how many stocks fall into each change class, once as a plain row of figures and once as a
 * row of cards with icons. Both live widgets watch the stock list through the same reduction to a
 * small comparable value, and hand that value and its shape to a patch region together with a
 * builder. The builders walk the change classes in one shared order, so a class keeps its place in
 * either row. A tap on a class opens its own location through the router.
 */
#include "app/features/market_views/widgets/market_breadth.h"

#include <gtkmm/box.h>

#include "app/core/router/app_router.h"
#include "app/core/router/app_routes.h"
#include "app/core/theme/app_colors.h"
#include "app/core/theme/app_text_style.h"
#include "app/core/ui/builders.h"
#include "app/core/ui/view_region.h"
#include "app/features/stock/notifiers/stock_notifier.h"

namespace veltaro {

namespace {

// A circuit class takes the colour of its direction, so colour alone does not tell it from a plain
// advance or decline; the label and, on the cards, the icon do that.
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
  // Reached only by a value outside the enumerators; without it such a value would run off the end
  // of a function that must return a colour.
  return AppColors::textSecondary();
}

const char* classIcon(ChangeClass changeClass) {
  switch (changeClass) {
    case ChangeClass::advanced:
      return "trending-up";
    case ChangeClass::declined:
      return "trending-down";
    case ChangeClass::unchanged:
      return "move-right";  // a flat trend: level, neither up nor down
    case ChangeClass::positiveCircuit:
      return "circle-arrow-up";
    case ChangeClass::negativeCircuit:
      return "circle-arrow-down";
  }
  return "minus";
}

// Gives every cell the same width, that of an equal share after the gaps: four cells in 400 px
// with a spacing of 8 lose 24 px to gaps and get 94 px each. Cells are dereferenced unchecked, so
// none may be null.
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
    // Held as a string of its own because the tap handler copies it and runs long after this loop
    // has ended.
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

namespace {

// What the breadth widgets show of the stock list, compared by value on every push.
struct BreadthView {
  // The kind picks what is built; `error` is filled only for the error kind.
  enum class Kind { initial, loading, error, counts } kind = Kind::initial;
  std::string error;
  BreadthCounts counts;
  bool operator==(const BreadthView&) const = default;
};

// The order of the tests matters: loading is asked before error, and whatever is neither initial,
// loading nor error counts as loaded, even with no list, in which case the counts keep their
// defaults.
BreadthView breadthView(ui::BuildContext& c) {
  const auto& state = c.watch(stockProvider);
  BreadthView view;
  if (state.isInitial()) return view;
  if (state.isLoading()) {
    view.kind = BreadthView::Kind::loading;
  } else if (const ApiError* e = state.errorValue()) {
    view.kind = BreadthView::Kind::error;
    view.error = e->toString();
  } else {
    view.kind = BreadthView::Kind::counts;
  }
  // Runs for loading and error too, so a list still held in those states is counted. Both tests
  // are needed: the first for no data, the second for a list pointer that is itself empty.
  if (const StockListPtr* data = state.data(); data && *data)
    view.counts = BreadthCounts::of(**data);
  return view;
}

// The counts' cells open fixed tabs: new counts reach the cells shown, and only another state
// builds them again.
BreadthView::Kind breadthShape(const BreadthView& view) {
  // A move from 120 to 125 advances leaves the kind, and so the shape, as it was; going from
  // loading to counts changes it.
  return view.kind;
}

}  // namespace

Gtk::Widget* marketIndicatorsFromStockWidget(const ui::BuildContext& ctx) {
  return ui::patchRegion(
      ctx, breadthView, breadthShape, [](const BreadthView& view) -> Gtk::Widget* {
        switch (view.kind) {
          case BreadthView::Kind::initial:
            return nullptr;
          case BreadthView::Kind::loading: {
            auto* s = ui::spinner();
            return ui::center(s);
          }
          case BreadthView::Kind::error:
            return ui::text("Error: " + view.error, AppTextStyle::text12Regular().textSecondary());
          case BreadthView::Kind::counts:
            // Leaves the switch for the shared row below, the one kind that needs the counts.
            break;
        }
        return marketIndicatorsWidget(view.counts);
      });
}

Gtk::Widget* circularProgressIndicators(const ui::BuildContext& ctx) {
  return ui::patchRegion(
      ctx, breadthView, breadthShape, [](const BreadthView& view) -> Gtk::Widget* {
        if (view.kind == BreadthView::Kind::error) {
          return ui::box(
              ui::center(
                  ui::text("Error loading data", AppTextStyle::text13Regular().textSecondary())),
              BoxStyle{.color = AppColors::container(), .radius = 4, .padding = Insets::all(16)});
        }
        // Initial and loading still build the full set of cards, so the row keeps its layout while
        // the figures are awaited.
        const bool dimmed =
            view.kind == BreadthView::Kind::initial || view.kind == BreadthView::Kind::loading;
        const BreadthCounts& counts = view.counts;
        ui::Children cards;
        for (ChangeClass cc : kChangeClasses) {
          const Color colour = classColour(cc);
          // Only the icon and the number fade to half, along with the label below; the card's
          // fill, border and hover tint are taken from the undimmed colour.
          const Color strong = dimmed ? colour.withOpacityFactor(0.5) : colour;
          const std::string label = changeSummaryTab(cc).statCardLabel;
          const std::string location = changeSummaryLocation(cc);
          auto* labelText =
              ui::text(label,
                       AppTextStyle::text10Regular().color(
                           dimmed ? AppColors::textSecondary().withOpacityFactor(0.5)
                                  : AppColors::textSecondary()),
                       {.maxLines = 1, .ellipsis = true, .align = ui::TextAlign::center});
          // Lets the label shrink to about one character and end in an ellipsis. The row makes all
          // cards as wide as the widest, so one long label would otherwise raise the least width
          // of every card.
          labelText->set_width_chars(1);
          cards.push_back(ui::tap(
              ui::column({ui::align(ui::icon(classIcon(cc), 20, strong), ui::Alignment::center),
                          ui::gap(4),
                          ui::text(std::to_string(counts.count(cc)),
                                   AppTextStyle::text16Bold().color(strong),
                                   {.maxLines = 1, .align = ui::TextAlign::center}),
                          ui::gap(2), labelText}),
              [location] { router().push(location); },
              {.style =
                   InteractiveStyle{.box = BoxStyle{.color = colour.withOpacityFactor(0.08),
                                                    .radius = 8,
                                                    .padding = Insets::symmetric(4, 10),
                                                    .border =
                                                        Border{1, colour.withOpacityFactor(0.2)}},
                                    .hoverOverlay = colour.withOpacityFactor(0.06)},
               .name = label}));
        }
        return ui::box(
            evenRow(cards, 8),
            BoxStyle{.color = AppColors::container(), .radius = 4, .padding = Insets::all(8)});
      });
}

}  // namespace veltaro
