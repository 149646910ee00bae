/*
 * Shows a holding's details, its action menu and the transaction log as sheets put together from
 * shared row and card helpers. A tap that leads elsewhere does not call the opener's callback on
 * the spot: closeThen packs the callback into the modal's result, and pv3RunClosingAction, given
 * to showPv3Sheet as the result handler, unpacks and runs it. The detail and log sheets build
 * inside ui::consumer from watched providers, while the action menu is built from the values
 * passed to it. The log also keeps its filter and animation state outside the builder and asks for
 * a rebuild itself when the filter changes.
 */
#include "app/features/desk_portfolio/widgets/sheets/pv3_holding_sheets.h"

#include <map>
#include <memory>

#include "app/core/layout/screen_layout.h"
#include "app/core/theme/app_colors.h"
#include "app/core/ui/builders.h"
#include "app/features/portfolio_v3/notifiers/portfolio_v3_providers.h"
#include "app/features/portfolio_v3/repositories/portfolio_v3_repository.h"
#include "app/features/portfolio_v3/utils/pv3_card_texts.h"
#include "app/features/portfolio_v3/utils/pv3_format.h"
#include "app/features/portfolio_views/widgets/pv3_kit.h"
#include "app/features/portfolio_views/widgets/sheets/pv3_sheet.h"

namespace veltaro {

namespace {

using Action = std::function<void()>;

// The parameter type matters: a lambda passed here becomes a std::function before it goes into the
// std::any. std::any_cast matches the exact stored type, so a bare lambda put in the any would not
// be found by pv3RunClosingAction and the tap would close the sheet and do nothing more.
void closeThen(ui::ModalRef modal, Action action) {
  modal.close(std::any(std::move(action)));
}

// The fixed width keeps the text beside the badge aligned from row to row, whatever the length of
// the tag. Text and background share one tone colour, the background at 13% opacity.
Gtk::Widget* badge(const StockTransaction& t) {
  const Pv3TransactionTag tag = pv3TransactionTag(t);
  const Color colour = pv3ToneColour(tag.tone);
  return ui::sized(ui::box(ui::center(ui::text(tag.tag, pv3Text(9, 700).color(colour))),
                           BoxStyle{.color = colour.withOpacityFactor(0.13),
                                    .radius = scaled(6),
                                    .padding = Insets::symmetric(scaled(4), scaled(4))}),
                   scaledPx(54), -1);
}

// A row of the holding's history.
Gtk::Widget* historyRow(const StockTransaction& t, Action onTap) {
  // One flag drives both the amber "Add price" text and the amber border further down, so the two
  // cannot disagree.
  const bool needsPrice = pv3NeedsPrice(t);
  Gtk::Widget* price =
      needsPrice ? ui::text("Add price", pv3Text(12, 600).color(kPv3Amber))
                 : ui::column({ui::text(Pv3Format::rupees(t.price), pv3Text(12, 600).textPrimary()),
                               ui::text("per unit", pv3Text(9).textTertiary())},
                              {.cross = ui::CrossAxis::end});
  Gtk::Widget* row =
      ui::row({badge(t), ui::gap(scaledPx(10)),
               ui::expanded(ui::column(
                   {ui::text(Pv3Format::units(t.units) + " units", pv3Text(12, 600).textPrimary()),
                    ui::text(Pv3Format::date(t.date), pv3Text(10).textTertiary())})),
               price, ui::gap(scaledPx(6)),
               ui::icon("chevron-right", scaledPx(16), AppColors::textTertiary())});
  // The transaction id goes into the widget name, which tells apart rows that look alike, such as
  // two equal buys on one day.
  return pv3Pressable(row, std::move(onTap), "history-" + t.id,
                      BoxStyle{.color = AppColors::surface(),
                               .radius = scaled(12),
                               .padding = Insets::all(scaled(12)),
                               .border = Border{1, needsPrice ? kPv3Amber.withOpacityFactor(0.4)
                                                              : AppColors::border()}});
}

// A row of the transaction log.
Gtk::Widget* logRow(const StockTransaction& t, Action onTap) {
  ui::Children symbol = {ui::text(t.symbol, pv3Text(13, 600).textPrimary(), {.maxLines = 1})};
  // The sync icon depends on the reason text alone: it shows when a fingerprint can be extracted
  // from it. Editing or rewriting a reason can therefore make the icon come or go.
  if (PortfolioV3Repository::extractFingerprint(t.reason)) {
    symbol.push_back(ui::gap(scaledPx(4)));
    symbol.push_back(ui::named(ui::icon("refresh-cw", scaledPx(11), AppColors::textTertiary()),
                               "synced-" + t.id));
  }
  // The upper figure is the whole amount and the lower one the unit price: 10 units at 250 give
  // 2,500 above "@ 250". A price of zero or less takes the other branch, so no zero amount is
  // printed.
  Gtk::Widget* price =
      t.price > 0
          ? ui::column(
                {ui::text(Pv3Format::rupees(t.units * t.price, 0), pv3Text(12, 600).textPrimary()),
                 ui::text("@ " + Pv3Format::rupees(t.price, 0), pv3Text(10).textTertiary())},
                {.cross = ui::CrossAxis::end})
          : ui::text("No price", pv3Text(12, 600).color(kPv3Amber));
  Gtk::Widget* row =
      ui::row({badge(t), ui::gap(scaledPx(10)),
               ui::expanded(ui::column(
                   {ui::row(std::move(symbol)),
                    ui::text(Pv3Format::units(t.units) + " units \u00B7 " + Pv3Format::date(t.date),
                             pv3Text(10).textTertiary())})),
               price, ui::gap(scaledPx(6)),
               ui::icon("chevron-right", scaledPx(16), AppColors::textTertiary())});
  return pv3Pressable(row, std::move(onTap), "log-" + t.id,
                      BoxStyle{.color = AppColors::surface(),
                               .radius = scaled(12),
                               .padding = Insets::all(scaled(12)),
                               .border = Border{1, AppColors::border()}});
}

// The hint, when there is one, sits under the value in a smaller size. Aligning the row to the
// start keeps the label level with the value instead of centring it against both lines.
Gtk::Widget* summaryRow(const Pv3DetailLine& line) {
  ui::Children right = {ui::text(line.value, pv3Text(13, 600).color(pv3ToneColour(line.tone)))};
  if (!line.hint.empty()) right.push_back(ui::text(line.hint, pv3Text(9).textTertiary()));
  return ui::padding(ui::row({ui::expanded(ui::text(line.label, pv3Text(12).textSecondary())),
                              ui::column(std::move(right), {.cross = ui::CrossAxis::end})},
                             {.cross = ui::CrossAxis::start}),
                     Insets::symmetric(0, scaled(5)));
}

// The caller passes the time in, in microseconds since the epoch, so that the profit, its
// percentage and the detail lines are all worked out for the same instant.
Gtk::Widget* summary(const Holding& h, std::int64_t now) {
  ui::Children col;
  // A holding that is no longer open skips the headline figures and the divider; its card starts
  // straight with the detail lines.
  if (h.isOpen()) {
    const double profit = h.unrealisedPnl(now);
    col.push_back(ui::row({ui::expanded(Pv3Stat{.label = "Current value",
                                                .value = Pv3Format::rupees(h.currentValue(), 0),
                                                .large = true}
                                            .build()),
                           Pv3Stat{.label = "Profit",
                                   .value = Pv3Format::signedRupees(profit),
                                   .valueColor = pv3ChangeColour(profit),
                                   .large = true,
                                   .alignEnd = true,
                                   .caption = Pv3Format::percent(h.unrealisedPnlPercent(now))}
                               .build()},
                          // The two labels stand on one line.
                          {.cross = ui::CrossAxis::start}));
    col.push_back(ui::gap(scaledPx(10)));
    col.push_back(ui::divider({.color = AppColors::border()}));
    col.push_back(ui::gap(scaledPx(6)));
  }
  for (const Pv3DetailLine& line : pv3HoldingDetailLines(h, now)) col.push_back(summaryRow(line));
  return pv3Card(ui::column(std::move(col)), Insets::all(scaled(16)), {}, "holding-summary");
}

// A given colour tints the icon, the label and, at 30% opacity, the border. With std::nullopt the
// row uses the primary text colour and the plain border; the remove entry is the one that passes a
// colour.
Gtk::Widget* action(const std::string& icon, const std::string& label, std::optional<Color> colour,
                    Action onTap, const std::string& name) {
  const Color ink = colour.value_or(AppColors::textPrimary());
  return pv3Pressable(
      ui::row({ui::icon(icon, scaledPx(18), ink), ui::gap(scaledPx(12)),
               ui::expanded(ui::text(label, pv3Text(13, 600).color(ink))),
               ui::icon("chevron-right", scaledPx(16), AppColors::textTertiary())}),
      std::move(onTap), name,
      BoxStyle{.color = AppColors::surface(),
               .radius = scaled(14),
               .padding = Insets::all(scaled(14)),
               .border = Border{1, colour ? colour->withOpacityFactor(0.3) : AppColors::border()}});
}

}  // namespace

// The pointer form of any_cast gives null for an empty any or another type instead of throwing, so
// a result that carries no action is ignored. The second test covers an Action that holds no
// function, since calling an empty std::function throws std::bad_function_call.
void pv3RunClosingAction(const std::any& result) {
  if (const auto* run = std::any_cast<Action>(&result)) {
    if (*run) (*run)();
  }
}

// onAdd and onEdit must hold a function. They are called from inside another lambda, so the
// emptiness test in pv3RunClosingAction sees that outer lambda and not them.
void Pv3HoldingDetailSheet::show(ui::BuildContext& ctx, const std::string& symbol,
                                 std::function<void(const std::string&)> onAdd,
                                 std::function<void(const StockTransaction&)> onEdit) {
  showPv3Sheet(
      ctx,
      [ctx, symbol, onAdd, onEdit](ui::ModalRef modal, SheetBody&) -> Gtk::Widget* {
        return ui::consumer(ctx, [symbol, onAdd, onEdit, modal](ui::BuildContext& c) {
          // Both providers are watched before the early return below, so the same watches are in
          // place on each build, whether or not the holding is found.
          const std::vector<Holding>& holdings = c.watch(holdingsProvider);
          const std::vector<StockTransaction>& history =
              c.watch(symbolTransactionsProvider(symbol));
          // This points into the watched vector and is meant for the current build alone. The tap
          // handlers below capture copies of the symbol and the transaction instead, because they
          // run later, when the list may have changed.
          const Holding* holding = nullptr;
          for (const Holding& h : holdings) {
            if (h.symbol == symbol) {
              holding = &h;
              break;
            }
          }
          // The holding can vanish while the sheet is open, for instance when its last transaction
          // is deleted. This frame has no footer, so nothing can be added from it, and the title
          // falls back to the symbol passed in.
          if (holding == nullptr) {
            return pv3SheetFrame({.title = symbol,
                                  .body = pv3Message({.title = "No longer in this portfolio",
                                                      .body = "All transactions for " + symbol +
                                                              " have been removed."})},
                                 modal);
          }
          // Read once per build and shared by the summary card and the subtitle, so the two cannot
          // show figures for different moments.
          const std::int64_t now = DateTime::now().microsecondsSinceEpoch;
          ui::Children body = {summary(*holding, now), ui::gap(scaledPx(12))};
          if (holding->hasMissingPrice) {
            body.push_back(ui::named(
                ui::box(
                    ui::row(
                        {ui::icon("file-pen-line", scaledPx(14), kPv3Amber), ui::gap(scaledPx(8)),
                         ui::expanded(ui::text("One or more buys have no price, so profit here is "
                                               "approximate. Tap a transaction below to add it.",
                                               pv3Text(11).color(kPv3Amber).height(1.35)))},
                        {.cross = ui::CrossAxis::start}),
                    BoxStyle{.color = kPv3Amber.withOpacityFactor(0.10),
                             .radius = scaled(12),
                             .padding = Insets::all(scaled(12)),
                             .border = Border{1, kPv3Amber.withOpacityFactor(0.28)}}),
                "unpriced-notice"));
            body.push_back(ui::gap(scaledPx(12)));
          }
          body.push_back(pv3SectionHeader("History", ui::text(pv3TransactionCount(history.size()),
                                                              pv3Text(11).textTertiary())));
          body.push_back(ui::gap(scaledPx(8)));
          for (const StockTransaction& t : history) {
            // The inner lambda owns its copy of t because it runs after the sheet has closed, when
            // this loop and perhaps the list behind it are gone.
            body.push_back(historyRow(
                t, [modal, onEdit, t] { closeThen(modal, [onEdit, t] { onEdit(t); }); }));
            body.push_back(ui::gap(scaledPx(6)));
          }
          return pv3SheetFrame(
              {.title = holding->symbol,
               .subtitle = pv3HoldingDetailSubtitle(*holding, now),
               .body = ui::column(std::move(body)),
               .footer = pv3PrimaryButton(
                   {.label = "Add transaction",
                    .icon = "plus",
                    .onPressed = [modal, onAdd,
                                  symbol] { closeThen(modal, [onAdd, symbol] { onAdd(symbol); }); },
                    .name = "holding-add-transaction"})},
              modal);
        });
      },
      pv3RunClosingAction);
}

void Pv3HoldingActionsSheet::show(ui::BuildContext& ctx, const std::string& symbol,
                                  Pv3HoldingActions actions) {
  showPv3Sheet(
      ctx,
      [symbol, actions](ui::ModalRef modal, SheetBody&) -> Gtk::Widget* {
        // Turns a callback into a tap handler that closes the menu first. An empty callback is
        // still accepted: its row closes the menu and pv3RunClosingAction then runs nothing.
        auto then = [modal](Action a) { return [modal, a] { closeThen(modal, a); }; };
        ui::Children col = {action("bar-chart-3", "View details & history", std::nullopt,
                                   then(actions.onViewDetails), "action-details"),
                            ui::gap(scaledPx(8)),
                            action("plus-circle", "Add a transaction", std::nullopt,
                                   then(actions.onAddTransaction), "action-add")};
        // Tested before wrapping, because the handler that `then` returns is never empty, even
        // around an empty callback.
        if (actions.onSetAlert) {
          col.push_back(ui::gap(scaledPx(8)));
          col.push_back(action("bell-ring", "Alert me at a price", std::nullopt,
                               then(actions.onSetAlert), "action-alert"));
        }
        col.push_back(ui::gap(scaledPx(8)));
        col.push_back(action("trash-2", "Remove from portfolio", AppColors::loss(),
                             then(actions.onRemove), "action-remove"));
        return pv3SheetFrame({.title = symbol,
                              .subtitle = "What would you like to do?",
                              .body = ui::column(std::move(col))},
                             modal);
      },
      pv3RunClosingAction);
}

void Pv3TransactionLogSheet::show(ui::BuildContext& ctx,
                                  std::function<void(const StockTransaction&)> onEdit) {
  // The chosen filter lives as long as the sheet.
  auto filter = std::make_shared<Pv3LogFilter>(Pv3LogFilter::all);
  // The rows cross-fade when the filter changes (not when the live list does).
  auto rowsMotion = std::make_shared<Pv3SwitchMemory>();
  // One animation memory per filter, so each chip fades on its own. Like the filter, the map is
  // created outside the builder; a local inside it would start afresh on each rebuild and lose the
  // previous look.
  auto chipLooks = std::make_shared<std::map<Pv3LogFilter, std::shared_ptr<Pv3SwitchMemory>>>();
  showPv3Sheet(
      ctx,
      [ctx, filter, rowsMotion, chipLooks, onEdit](ui::ModalRef modal,
                                                   SheetBody& sheet) -> Gtk::Widget* {
        // The chip handlers run long after this builder has returned, so they hold the address of
        // the sheet body, which has to stay valid for as long as a chip can be tapped.
        SheetBody* body = &sheet;
        return ui::consumer(ctx, [filter, rowsMotion, chipLooks, onEdit, modal,
                                  body](ui::BuildContext& c) {
          const LiveList<StockTransaction>& live = c.watch(activeTransactionsProvider);
          // A live list with no current value is treated as an empty one and leads to the message
          // below. The sorted result is a separate vector, so the provider's own list keeps its
          // order.
          const std::vector<StockTransaction> all =
              pv3NewestFirst(live.current ? *live.current : std::vector<StockTransaction>{});
          if (all.empty()) {
            return pv3SheetFrame(
                {.title = "Transaction log",
                 .body = pv3Message(
                     {.icon = "receipt",
                      .title = "Nothing here yet",
                      .body = "Every buy, sell, bonus and dividend you add shows up here."}),
                 .animateSize = false},
                modal);
          }
          ui::Children chips;
          for (Pv3LogFilter f : kPv3LogFilters) {
            std::size_t count = 0;
            // Counted over the full list and not the filtered one, so the numbers on the chips
            // stay the same whichever filter is chosen.
            for (const StockTransaction& t : all) count += pv3LogMatches(f, t) ? 1 : 0;
            const bool on = f == *filter;
            const Color brand = Color::hex(0x009E72);
            const std::string label = pv3LogFilterLabel(f);
            // A chip's look changes over 170 ms.
            std::shared_ptr<Pv3SwitchMemory>& look = (*chipLooks)[f];
            // The reference above is into the map, so the memory created on the first build is
            // stored there and found again on later ones.
            if (!look) look = std::make_shared<Pv3SwitchMemory>();
            chips.push_back(pv3KeyedSwitch(
                on ? "on" : "off",
                pv3Pressable(
                    ui::text(label + " (" + std::to_string(count) + ")",
                             pv3Text(11, 600).color(on ? brand : AppColors::textSecondary())),
                    [filter, f, body] {
                      // Tapping the chosen chip again changes nothing and skips the rebuild.
                      // Otherwise the filter has to be set before rebuild(), since the builder
                      // reads it; it is a plain shared value that no provider watches, hence the
                      // explicit call.
                      if (*filter == f) return;
                      *filter = f;
                      body->rebuild();
                    },
                    "log-filter-" + label,
                    BoxStyle{.color = on ? brand.withOpacityFactor(0.14) : AppColors::surface(),
                             .radius = scaled(12),
                             .padding = Insets::symmetric(scaled(10), scaled(5)),
                             .border = Border{1, on ? brand : AppColors::border()}}),
                look, 170, Curve::linear, Curve::linear));
          }
          ui::Children col = {ui::scroll(ui::row(std::move(chips), {.spacing = scaledPx(6)}),
                                         {.vertical = false, .horizontal = true}),
                              ui::gap(scaledPx(12))};
          ui::Children rows;
          for (const StockTransaction& t : all) {
            // Rows keep the newest-first order of the full list. Each match adds two entries, the
            // row and its gap, so 3 matches out of 12 transactions leave 6 entries here.
            if (!pv3LogMatches(*filter, t)) continue;
            rows.push_back(
                logRow(t, [modal, onEdit, t] { closeThen(modal, [onEdit, t] { onEdit(t); }); }));
            rows.push_back(ui::gap(scaledPx(6)));
          }
          // The full list is known to hold something at this point, so an empty result means that
          // the filter matched nothing, which is why the message points to the other filters.
          if (rows.empty()) {
            rows.push_back(pv3Message({.icon = "filter-x",
                                       .title = "None of these yet",
                                       .body = "Try another filter above."}));
          }
          // The filter's label serves as the switcher's key: a new label starts the cross-fade,
          // while a rebuild caused by the live list keeps the same label.
          col.push_back(
              pv3StepSwitcher(pv3LogFilterLabel(*filter), ui::column(std::move(rows)), rowsMotion));
          // The subtitle counts all transactions, not the rows on show: with 12 in the log and 3
          // matching the filter it still says 12.
          return pv3SheetFrame({.title = "Transaction log",
                                .subtitle = std::to_string(all.size()) + " in total, newest first",
                                .body = ui::column(std::move(col)),
                                // The rows' switcher sizes itself; the frame does not.
                                .animateSize = false},
                               modal);
        });
      },
      pv3RunClosingAction);
}

}  // namespace veltaro
