/*
 * Draws the dividends panel inside a consumer that rebuilds on two inputs, the summary from
 * portfolioDividendsProvider and a local expanded flag. Each rebuild reads the clock once, makes
 * the stat tiles, the columns and the optional link, and hands the estimates to a DeskTable. The
 * link sets the flag, and the watch on it brings the next rebuild. Nothing is recorded here: a
 * press on "Add" passes that row's estimate to onRecord.
 */
#include "app/features/desk_portfolio/widgets/desk_pv3_dividends.h"

#include <memory>

#include "app/core/ui/builders.h"
#include "app/core/ui/observable.h"
#include "app/core/utils/timestamp_converters.h"
#include "app/desk_kit/theme/desk_format.h"
#include "app/desk_kit/theme/desk_text.h"
#include "app/desk_kit/widgets/desk_button.h"
#include "app/desk_kit/widgets/desk_frames.h"
#include "app/desk_kit/widgets/desk_hover.h"
#include "app/desk_kit/widgets/desk_states.h"
#include "app/desk_kit/widgets/desk_table.h"
#include "app/features/desk_portfolio/models/desk_pv3_format.h"
#include "app/features/desk_portfolio/models/desk_pv3_rules.h"
#include "app/features/portfolio_v3/notifiers/pv3_dividend_providers.h"

namespace veltaro {

namespace {

// Converts the closure's microsecond count to the DeskTime that DeskFormat::date takes. An
// estimate without a closure date stays empty, and its cell then shows "-".
std::optional<DeskTime> closureOf(const DividendEstimate& e) {
  const std::optional<DateTime> d = e.bookClosure();
  if (!d) return std::nullopt;
  return DeskTime(std::chrono::microseconds(d->microsecondsSinceEpoch));
}

// One colour sets both parts: the text takes it in full and the fill takes it at 14% opacity.
Gtk::Widget* tag(const std::string& label, Color color) {
  const DeskPalette& p = DeskPalette::of();
  return ui::box(
      ui::text(label, DeskText::caption(p).size(10).weight(600).color(color)),
      BoxStyle{
          .color = color.withOpacityFactor(0.14), .radius = 4, .padding = Insets::symmetric(6, 1)});
}

}  // namespace

Gtk::Widget* DeskPv3DividendsPanel::build(ui::BuildContext& parent) const {
  // Copied to a local so that the builder below holds the callback by value and does not need this
  // panel object when it runs again.
  auto onRecord = this->onRecord;
  // Made outside the builder on purpose: a flag created inside would start at false on each
  // rebuild, and the list could never stay expanded.
  auto expanded = std::make_shared<ui::Observable<bool>>(false);
  return ui::consumer(parent, [onRecord, expanded](ui::BuildContext& ctx) -> Gtk::Widget* {
    const DeskPalette& p = DeskPalette::of();
    const std::optional<DividendSummary>& summary = ctx.watch(portfolioDividendsProvider);
    const bool ex = ctx.watch(*expanded);
    // With no summary, or one without earnings, a zero gap takes the place of the whole panel,
    // title included.
    if (!summary || !summary->hasEarnings()) return ui::gap(0);
    const DividendSummary& s = *summary;
    // One instant serves the whole rebuild. The "Upcoming" tag needs isPast(now) to be false and
    // the "Add" button needs it to be true, so a row cannot show both.
    const std::int64_t now = DateTime::now().microsecondsSinceEpoch;
    const Color brand = p.isDark ? Color::hex(0x009E72) : Color::hex(0x007A58);

    // What is not yet recorded is counted from the cash after tax (the figure beside "Added", which
    // records what was received), so its line says "After tax".
    const double notAdded = deskPv3NotAdded(s);
    ui::Children stats = {
        ui::expanded(DeskStat{.label = "Cash after tax",
                              .value = deskRs(s.totalNetCash()),
                              .sub = deskRs(s.totalTax()) + " tax",
                              .color = p.gain,
                              .tooltip = "Declared rate on Rs 100 par value, 5% tax at source"}
                         .build())};
    // The tile is left out at zero, so the stat row holds three tiles or four.
    if (s.totalBonusUnits() > 0) {
      stats.push_back(ui::expanded(
          DeskStat{.label = "Bonus shares", .value = deskUnits(s.totalBonusUnits())}.build()));
    }
    stats.push_back(ui::expanded(DeskStat{.label = "Added", .value = deskRs(s.recorded)}.build()));
    // The warning colour applies only while the amount is above zero; otherwise the choice is left
    // to DeskStat.
    stats.push_back(ui::expanded(
        DeskStat{.label = "Not added",
                 .value = deskRs(notAdded),
                 .sub = std::string("After tax"),
                 .color = notAdded > 0 ? std::optional<Color>(p.warning) : std::nullopt}
            .build()));

    using E = DividendEstimate;
    // The list is built anew on each run because some cells capture now and brand by value.
    std::vector<DeskColumn<E>> cols;
    cols.push_back({.label = "Stock",
                    .flex = 2,
                    .sortKey = [](const E& e) { return DeskSortKey{e.symbol}; },
                    .cell = [now](const E& e) -> Gtk::Widget* {
                      const DeskPalette& p = DeskPalette::of();
                      ui::Children row = {ui::text(e.symbol, DeskText::title(p))};
                      if (!e.isPast(now)) {
                        row.push_back(ui::gap(8));
                        row.push_back(tag("Upcoming", p.warning));
                      }
                      return ui::row(std::move(row));
                    }});
    // Falls back to fiscalYearAd when fiscalYearBs is empty. The sort key and the cell share this
    // function, so the order agrees with the text shown.
    auto yearOf = [](const E& e) {
      return e.entry.fiscalYearBs.empty() ? e.entry.fiscalYearAd : e.entry.fiscalYearBs;
    };
    cols.push_back({.label = "Year",
                    .width = 92,
                    .sortKey = [yearOf](const E& e) { return DeskSortKey{yearOf(e)}; },
                    .cell = [yearOf](const E& e) -> Gtk::Widget* {
                      return ui::text(yearOf(e), DeskText::label(DeskPalette::of()));
                    }});
    cols.push_back(
        {.label = "Book closure",
         .width = 112,
         .sortKey =
             [](const E& e) {
               // Microseconds are cut to whole milliseconds, so 1700000000123456 becomes
               // 1700000000123. A missing date gets the key 0, the same as the epoch itself.
               const auto d = e.bookClosure();
               return DeskSortKey{d ? static_cast<double>(d->microsecondsSinceEpoch / 1000) : 0.0};
             },
         .cell = [](const E& e) -> Gtk::Widget* {
           const auto d = closureOf(e);
           return ui::text(d ? DeskFormat::date(d) : "-", DeskText::numberSmall(DeskPalette::of()));
         }});
    // This column has no sortKey, and its description is held to one line to suit the fixed row
    // height of 40.
    cols.push_back({.label = "Declared", .flex = 2, .cell = [](const E& e) -> Gtk::Widget* {
                      return ui::text(deskPv3Describe(e), DeskText::label(DeskPalette::of()),
                                      {.maxLines = 1});
                    }});
    cols.push_back({.label = "Cash after tax",
                    .width = 116,
                    .numeric = true,
                    .sortKey = [](const E& e) { return DeskSortKey{e.netCash()}; },
                    .cell = [](const E& e) -> Gtk::Widget* {
                      const DeskPalette& p = DeskPalette::of();
                      // The test is on the declared percent, not the amount. A bonus-only estimate
                      // therefore shows a muted "-", while its sort key is still netCash().
                      if (e.entry.cashPct <= 0)
                        return ui::text("-", DeskText::number(p, p.textMuted));
                      return ui::text(DeskFormat::whole(e.netCash()), DeskText::number(p, p.gain));
                    }});
    cols.push_back({.label = "Bonus",
                    .width = 80,
                    .numeric = true,
                    .sortKey = [](const E& e) { return DeskSortKey{deskPv3BonusUnits(e)}; },
                    .cell = [brand](const E& e) -> Gtk::Widget* {
                      const DeskPalette& p = DeskPalette::of();
                      // Same rule as the cash column, tested on bonusPct: a cash-only estimate
                      // shows "-" and not "+0".
                      if (e.entry.bonusPct <= 0)
                        return ui::text("-", DeskText::number(p, p.textMuted));
                      return ui::text("+" + deskUnits(deskPv3BonusUnits(e)),
                                      DeskText::number(p, brand));
                    }});
    cols.push_back({.label = "",
                    .width = 76,
                    .numeric = true,
                    .cell = [now, onRecord, brand](const E& e) -> Gtk::Widget* {
                      // Both conditions must hold. A bonus-only row, or a cash row that is still
                      // upcoming, gets an empty cell.
                      if (!(e.entry.cashPct > 0 && e.isPast(now))) return ui::gap(0);
                      const DeskPalette& p = DeskPalette::of();
                      return ui::align(
                          deskHover(ui::text("Add", DeskText::label(p).weight(600).color(brand)),
                                    {.onTap =
                                         [onRecord, e] {
                                           // The handler owns its copy of the estimate, so the
                                           // press does not depend on the summary it came from. An
                                           // unset onRecord makes the press do nothing.
                                           if (onRecord) onRecord(e);
                                         },
                                     .borderRadius = Corners(999),
                                     .padding = Insets::symmetric(12, 4),
                                     .color = brand.withOpacityFactor(0.10),
                                     .hoverColor = brand.withOpacityFactor(0.20),
                                     .tooltip = "Add to portfolio",
                                     .name = "add-dividend-" + e.symbol}),
                          ui::Alignment::centerRight);
                    }});
    // Counts all estimates, so the number beside the title stays the same whether the table is
    // collapsed or expanded.
    const std::size_t n = s.estimates.size();
    ui::Children actions;
    // Without a text from deskPv3DividendLink the panel has no action. The handler sets the
    // opposite of the state this rebuild was drawn with, so a second press on the same link
    // repeats that value and does not flip it back.
    if (auto link = deskPv3DividendLink(n, ex)) {
      actions.push_back(ui::named(
          DeskLinkButton{.label = *link, .onPressed = [expanded, ex] { expanded->set(!ex); }}
              .build(),
          "dividends-link"));
    }
    // The row limit is 6 while collapsed and unset once expanded: of 9 estimates, 6 show at first
    // and then all 9. The columns are moved into the table, so cols must not be used after this.
    Gtk::Widget* table = DeskTable<E>{.columns = std::move(cols),
                                      .rows = s.estimates,
                                      .rowHeight = 40,
                                      .shrinkWrap = true,
                                      .maxRows = ex ? std::nullopt : std::optional<int>(6),
                                      .hPadding = 12}
                             .build();
    return ui::named(
        ui::padding(
            DeskPanel{.title = std::string("Dividends"),
                      .titleTrailing = DeskCount{.count = static_cast<long long>(n)}.build(),
                      .actions = std::move(actions),
                      .child = ui::column({ui::row(std::move(stats)), ui::gap(12), table})}
                .build(),
            Insets::only(16, 0, 0, 0)),
        "dividends-panel");
  });
}

}  // namespace veltaro
