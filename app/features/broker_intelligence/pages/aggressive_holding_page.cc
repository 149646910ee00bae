/*
 * Shows the aggressive holdings on phone and desktop from one notifier, which holds the rows, the
 * threshold and the sort. The controls only call that notifier, and the new state it publishes
 * builds the table and the controls again. The desktop view gets the same values and calls bundled
 * in a handover. The container is stored when the page starts or builds, and refreshing and the
 * handover check for it.
 */
#include "app/features/broker_intelligence/pages/aggressive_holding_page.h"

#include <cmath>

#include "app/core/theme/app_colors.h"
#include "app/core/theme/app_text_style.h"
#include "app/core/ui/bi_segmented_control.h"
#include "app/core/ui/builders.h"
#include "app/core/ui/consumer.h"
#include "app/core/utils/plain_number.h"
#include "app/core/widgets/custom_container.h"
#include "app/features/broker_intelligence/pages/bi_page_parts.h"
#include "app/features/brokers/models/broker_formats.h"
#include "app/features/brokers/models/broker_records.h"
#include "app/features/brokers/notifiers/broker_intel_notifiers.h"
#include "app/features/desk_smart_money/widgets/sm_intel_views.h"

namespace veltaro {
namespace {

// Serves as text and as marker: missingOr recognises a missing figure by comparing the cell with
// it.
constexpr const char* kMissing = "—";

std::string twoDecimals(const std::optional<double>& v) {
  if (!v) return kMissing;
  return plainFixed(*v, 2);
}

// A figure right-aligned in the small style; "—" in the tertiary colour.
Gtk::Widget* missingOr(const std::string& cell) {
  const AppTextStyle style = AppTextStyle::text12Regular();
  return ui::padding(
      ui::align(ui::text(cell, cell == kMissing ? style.textTertiary() : style.textPrimary(),
                         {.maxLines = 1, .ellipsis = true, .wrap = false}),
                ui::Alignment::centerRight),
      Insets::symmetric(6, 0));
}

}  // namespace

// The sort's numeric value indexes the array, so the labels must stay in the order of the enum,
// and a new sort needs a label here to avoid reading past the end.
const char* holdingSortPhoneLabel(intel::HoldingSort sort) {
  static const char* kLabels[] = {"Acc Units", "PBV Low", "EPS High", "Floated Shares"};
  return kLabels[static_cast<int>(sort)];
}

void AggressiveHoldingPage::start(ui::BuildContext& ctx) {
  container_ = &ctx.container();
  // The container is kept even when the page isn't mounted, but then no load is started.
  if (mounted()) container_->notifier(aggressiveHoldingProvider).load();
}

bool AggressiveHoldingPage::refresh() {
  if (container_ == nullptr) return false;
  container_->notifier(aggressiveHoldingProvider).load();
  return true;
}

SmHoldingsHandover AggressiveHoldingPage::deskHandover() const {
  // Before a start or build there is nothing to read, so the handover is a default one.
  if (container_ == nullptr) return {};
  ProviderContainer* c = container_;
  auto& n = c->notifier(aggressiveHoldingProvider);
  // Threshold and sort are read from the notifier as they are now. The callbacks capture only the
  // container pointer and fetch the notifier again when called.
  return holdingsDeskHandover(
      c->read(aggressiveHoldingProvider), n.threshold(), n.sort(),
      [c](HoldingThreshold t) { c->notifier(aggressiveHoldingProvider).load(t); },
      [c](intel::HoldingSort s) { c->notifier(aggressiveHoldingProvider).setSort(s); },
      [c] { c->notifier(aggressiveHoldingProvider).load(); });
}

Gtk::Widget* AggressiveHoldingPage::buildDesktop(ui::BuildContext& ctx) {
  container_ = &ctx.container();
  // Kept by the page, so the view object stays the same through rebuilds.
  if (!desk_) desk_ = std::make_shared<SmHoldingsView>();
  return ui::consumer(ctx, [this](ui::BuildContext& c) -> Gtk::Widget* {
    // The value is unused; the call subscribes the consumer so that each new state reaches the
    // view in a fresh handover.
    c.watch(aggressiveHoldingProvider);
    return desk_->build(c, deskHandover());
  });
}

Gtk::Widget* AggressiveHoldingPage::buildPhone(ui::BuildContext& ctx) {
  container_ = &ctx.container();
  ProviderContainer* c = container_;
  // This memory belongs to the page and isn't made here, so the sort pills keep it through later
  // phone builds as well as through rebuilds of the consumer.
  auto memory = sortMemory_;
  Gtk::Widget* body = ui::consumer(ctx, [c, memory](ui::BuildContext& b) -> Gtk::Widget* {
    const auto& state = b.watch(aggressiveHoldingProvider);
    // The selected sort and threshold come from the notifier and not from the watched state. The
    // highlight therefore moves only when a change also publishes a state that rebuilds this body.
    auto& n = c->notifier(aggressiveHoldingProvider);
    using S = intel::HoldingSort;
    using T = HoldingThreshold;
    Gtk::Widget* sorts =
        BIAnimatedPillRow<S>{{S::accUnits, S::pbvLow, S::epsHigh, S::floatedShares},
                             n.sort(),
                             [](const S& s) { return std::string(holdingSortPhoneLabel(s)); },
                             [c](const S& s) { c->notifier(aggressiveHoldingProvider).setSort(s); },
                             memory}
            .build();
    Gtk::Widget* thresholds =
        BISegmentedControl<T>{{T::fiveLakh, T::sevenLakh, T::tenLakh},
                              n.threshold(),
                              [](const T& t) { return std::string(holdingThresholdLabel(t)); },
                              [c](const T& t) { c->notifier(aggressiveHoldingProvider).load(t); },
                              true,
                              Color::argb(0xFF009E72),
                              "bi-threshold"}
            .build();
    // Set in exactly one branch: error first, then data, which may be an empty list, and otherwise
    // the loading view.
    Gtk::Widget* content;
    if (const ApiError* e = state.errorValue()) {
      content = biErrorView(e->message, [c] { c->notifier(aggressiveHoldingProvider).load(); });
    } else if (const auto* rows = state.data()) {
      if (rows->empty()) {
        content = biEmptyView("No stocks meet this threshold.");
      } else {
        SortableUniversalTable::Options o;
        o.headers = {"STOCK", "ACC. UNITS", "PBV", "EPS (Rs)", "FLOAT"};
        for (const AggressiveHolding& h : *rows) {
          // The floated shares are an optional decimal figure, cut to a whole number before
          // formatting, so 1,234.9 counts as 1,234. Missing figures turn into the dash.
          o.rows.push_back({h.symbol, biQty(h.accUnits), twoDecimals(h.pbv), twoDecimals(h.eps),
                            h.floatedShares
                                ? biQty(static_cast<std::int64_t>(std::trunc(*h.floatedShares)))
                                : kMissing});
        }
        o.headerColor = AppColors::appBarBackground();
        o.rowHeight = 44;
        o.columnAlignments = {CellAlign::left, CellAlign::right, CellAlign::right, CellAlign::right,
                              CellAlign::right};
        o.columnTextColors = {{1, AppColors::gain()}};
        // PBV, EPS and float are the columns that can hold the dash, so they need the builder that
        // dims it. The units column gets its colour from the line above.
        for (int col : {2, 3, 4})
          o.cellBuilders[col] = [](std::size_t, int, const std::string& cell) {
            return missingOr(cell);
          };
        o.onRowTap = biOpenStockOfRow();
        content = biRefreshableTable(std::move(o), [c](std::function<void()> done) {
          // The two empty arguments choose nothing new; they are there to reach the third, the
          // callback that ends the pull to refresh.
          c->notifier(aggressiveHoldingProvider).load(std::nullopt, std::nullopt, std::move(done));
        });
      }
    } else {
      content = biLoadingView();
    }
    // The controls stand outside the changing content, so they stay usable while rows load or
    // after an error.
    return ui::column(
        {ui::padding(ui::column({sorts, thresholds}, {.spacing = 8}), Insets::symmetric(16, 8)),
         ui::expanded(content)});
  });
  // The app bar is built once outside the consumer, so state changes rebuild only what is below
  // it.
  return ui::box(ui::column({customAppBar({.title = "Aggressive Holdings",
                                           .subtitle = "Spot big players sitting on massive "
                                                       "positions"}),
                             ui::expanded(body)}),
                 BoxStyle{.color = AppColors::background()});
}

}  // namespace veltaro
