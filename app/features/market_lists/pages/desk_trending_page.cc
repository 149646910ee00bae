/*
 * Shows the trending stocks of a query held by the trending notifier, with a filter pane, a
 * summary strip, a sortable table and an inspector that breaks down the score. Edits in the pane
 * gather in pending_ as a complete query and reach the notifier when the footer applies them; the
 * period, the sort and the quick scans go to the notifier at once. Code that needs the query as
 * the pane shows it goes through working, which prefers the pending one. Unreadable number fields
 * are tracked in refused_ and block applying. resetFilters clears this local state and then the
 * notifier's filters.
 */
#include "app/features/market_lists/pages/desk_trending_page.h"

#include <gtkmm/container.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <map>

#include "app/core/utils/plain_number.h"
#include "app/core/widgets/paint_helpers.h"
#include "app/desk_kit/theme/desk_format.h"
#include "app/desk_kit/theme/desk_palette.h"
#include "app/desk_kit/theme/desk_text.h"
#include "app/desk_kit/widgets/desk_controls.h"
#include "app/desk_kit/widgets/desk_frames.h"
#include "app/desk_kit/widgets/desk_states.h"
#include "app/features/desk_discovery/kit/trending_desk_rules.h"
#include "app/features/discovery_frame/widgets/disco_frame.h"
#include "app/features/market_lists/widgets/trending_components.h"
#include "app/features/market_views/widgets/desk_stock_quick_view.h"
#include "app/features/trending/models/trending_format.h"
#include "app/features/trending/notifiers/trending_notifier.h"

namespace veltaro {

namespace {

using Stock = TrendingStock;
constexpr Color kTrendAccent = Color::hex(0x009E72);

// Describes one fundamentals filter. The key is a stem: "Min" and "Max" are appended to name the
// two bounds in the query. The scale is how many stored units make one shown unit, so 5 typed with
// a scale of 10,000,000 is stored as 50,000,000.
struct RangeSpec {
  const char* key;
  const char* label;
  const char* unit;
  double scale;
};
// The pane lists its fields in this order, leaving out those whose key the state does not offer.
// "Rs Cr" means crores of rupees, hence the scale of ten million; the other figures are stored as
// shown.
constexpr RangeSpec kRangeSpecs[] = {{"marketCap", "Market cap", "Rs Cr", 10000000},
                                     {"profit", "Net profit", "Rs Cr", 10000000},
                                     {"eps", "EPS", "Rs", 1},
                                     {"pe", "P/E", "x", 1},
                                     {"pb", "P/B", "x", 1},
                                     {"paidUpCapital", "Paid-up capital", "Rs Cr", 10000000}};

// The working query: the pane's edits, else the applied query.
TrendingQuery working(const std::optional<TrendingQuery>& pending, const TrendingQuery& applied) {
  // The pending value is a whole query, not a set of changes, so it also carries the window that
  // applied when the edit was made. Code that applies it must therefore take the window afresh
  // from the notifier.
  return pending.value_or(applied);
}

Color heatTone(TrendingHeat h) {
  return Color::argb(heatColor(h));
}

// An empty sector becomes a dash here, before the name lookup, so the table's cell, sort key and
// subtitle treat it alike.
std::string sectorText(const std::string& sector, bool shortName) {
  return sector.empty() ? "-" : deskSectorName(sector, shortName);
}

// The score parts as this page names them.
std::string partLabel(TrendingDriver d) {
  switch (d) {
    case TrendingDriver::turnover:
      return "Turnover";
    case TrendingDriver::volume:
      return "Volume";
    case TrendingDriver::transactions:
      return "Trades";
    case TrendingDriver::movement:
      return "Swings";
  }
  // Reached only if the value matches none of the enumerators above; it also gives the function a
  // return on each path.
  return "";
}

// The heat and the flame meter use the raw score while the text rounds it, so 39.6 reads as 40 but
// keeps the heat of 39.6.
Gtk::Widget* activityCell(double score) {
  const DeskPalette& p = DeskPalette::of();
  const TrendingHeat heat = heatForScore(score);
  auto* n = ui::text(std::to_string(static_cast<long long>(std::llround(score))),
                     DeskText::number(p), {.maxLines = 1});
  // A minimum width and right alignment keep the digits of scores such as 7 and 85 lined up down
  // the column.
  n->set_size_request(24, -1);
  n->set_xalign(1);
  return ui::row(
      {TrendingFlameMeter{.score = score, .size = 13, .growMs = 0, .hover = heatLabel(heat)}
           .build(),
       ui::gap(8), ui::expanded(n)});
}

// The closures outlive this call: they share the position map and refer to the palette, which must
// live as long as the table does.
std::vector<DiscoCol<Stock>> columns(std::shared_ptr<const std::map<std::string, int>> positions) {
  const DeskPalette& p = DeskPalette::of();
  // The number shown is the place in the list as the notifier sorted it, so it changes with the
  // sort menu but not with a click on a column head. A symbol missing from the map falls back to
  // the stock's own rank.
  auto pos = [positions](const Stock& s) {
    const auto it = positions->find(s.symbol);
    return it == positions->end() ? static_cast<int>(s.rank) : it->second;
  };
  auto num = [](double v) { return std::optional<DeskSortKey>(DeskSortKey(v)); };
  auto fig = [&p](const std::string& t) {
    return ui::text(t, DeskText::number(p), {.maxLines = 1});
  };
  return {
      {.column = {.label = "#",
                  .width = 34,
                  .sortKey = [pos, num](const Stock& s) { return num(pos(s)); },
                  .cell = [pos](const Stock& s) { return DiscoRank{pos(s)}.build(); }}},
      {.column = {
           .label = "Stock",
           .flex = 3,
           .sortKey =
               [](const Stock& s) { return std::optional<DeskSortKey>(DeskSortKey(s.symbol)); },
           .cell =
               [](const Stock& s) {
                 // Without a company name the second line shows the sector, and a dash if that is
                 // empty too.
                 return DiscoStockCell{.symbol = s.symbol,
                                       .subtitle = s.companyName.empty()
                                                       ? sectorText(s.sector, false)
                                                       : s.companyName}
                     .build();
               }},
       .minWidth = 140},
      {.column = {.label = "Sector",
                  .width = 116,
                  .sortKey =
                      [](const Stock& s) {
                        // Sorting uses the longer sector name while the cell prints the short one,
                        // so the order follows the full names even where the visible text seems to
                        // differ.
                        return std::optional<DeskSortKey>(DeskSortKey(sectorText(s.sector, false)));
                      },
                  .cell =
                      [&p](const Stock& s) {
                        return ui::text(sectorText(s.sector, true), DeskText::label(p),
                                        {.maxLines = 1});
                      }},
       .priority = 6},
      {.column = {.label = "LTP",
                  .width = 88,
                  .numeric = true,
                  .sortKey = [num](const Stock& s) { return num(s.ltp); },
                  .cell = [fig](const Stock& s) { return fig(DeskFormat::price(s.ltp)); }}},
      {.column = {.label = "Change",
                  .width = 88,
                  .numeric = true,
                  .sortKey = [num](const Stock& s) { return num(s.changePct); },
                  .cell = [](const Stock& s) { return DeskChangePill{.value = s.changePct}; }}},
      {.column = {.label = "Activity",
                  .width = 124,
                  .numeric = true,
                  .sortKey = [num](const Stock& s) { return num(s.score); },
                  .cell = [](const Stock& s) { return activityCell(s.score); },
                  .tooltip = "Score 0 to 100"}},
      {.column = {
           .label = "Driver",
           .width = 104,
           .sortKey =
               [num](const Stock& s) { return num(static_cast<double>(mainDriver(s.components))); },
           .cell =
               [&p](const Stock& s) {
                 // This column sorts by the driver's enumerator value, which groups stocks with
                 // the same driver together instead of ordering them by the label's spelling.
                 const TrendingDriver d = mainDriver(s.components);
                 return ui::row({ui::icon(trendingDriverIcon(d), 13, p.textMuted), ui::gap(6),
                                 ui::text(partLabel(d), DeskText::label(p), {.maxLines = 1})});
               }},
       .priority = 5},
      {.column = {.label = "Turnover",
                  .width = 108,
                  .numeric = true,
                  .sortKey = [num](const Stock& s) { return num(s.turnover); },
                  .cell = [fig](const Stock& s) { return fig(DeskFormat::rupees(s.turnover)); }},
       .priority = 2},
      {.column = {
           .label = "Trades",
           .width = 80,
           .numeric = true,
           .sortKey = [num](const Stock& s) { return num(static_cast<double>(s.transactions)); },
           .cell =
               [fig](const Stock& s) {
                 return fig(DeskFormat::whole(static_cast<double>(s.transactions)));
               }},
       .priority = 3},
      {.column = {.label = "Vol",
                  .width = 84,
                  .numeric = true,
                  .sortKey = [num](const Stock& s) { return num(s.volume); },
                  .cell = [fig](const Stock& s) { return fig(DeskFormat::compact(s.volume)); }},
       .priority = 4},
  };
}

// Draws the four heat bands as a bar with a ring at the score, and the band names beneath. The
// band holding the score is emphasised in both parts.
Gtk::Widget* heatTrack(double score) {
  const DeskPalette& p = DeskPalette::of();
  const TrendingHeat band = heatForScore(score);
  // std::clamp returns NaN unchanged because its comparisons are false, and the ring's position
  // would then be NaN as well; such a score is drawn at 0 instead.
  const double clamped = std::isnan(score) ? 0 : std::clamp(score, 0.0, 100.0);
  const Color surface = p.surface;
  // The painter runs after this function has returned, so it captures plain values and no
  // references to locals.
  auto* track = ui::paint(
      [band, clamped, surface](const Cairo::RefPtr<Cairo::Context>& cr, double w, double h) {
        struct Band {
          TrendingHeat heat;
          double share;
        };
        // The shares are percentages of the 0 to 100 scale and add up to 100, placing the band
        // edges at 25, 40 and 60.
        const Band bands[] = {{TrendingHeat::active, 25},
                              {TrendingHeat::warm, 15},
                              {TrendingHeat::hot, 20},
                              {TrendingHeat::onFire, 40}};
        double x = 0;
        // Three pixels are set aside for the one-pixel gaps between four bands. At a width of 203
        // the bands are 50, 30, 40 and 80 wide and start at 0, 51, 82 and 123, so the last one
        // ends exactly at 203.
        const double usable = w - 3;
        for (const Band& b : bands) {
          const double bw = usable * b.share / 100;
          paint::setColor(cr, heatTone(b.heat), b.heat == band ? 0.9 : 0.25);
          paint::roundedRect(cr, x, (h - 6) / 2, bw, 6, 3);
          cr->fill();
          x += bw + 1;
        }
        // The ring is 14 pixels across and is kept inside the bar. At a width of 203, a score of
        // 50 puts its left edge at 94.5, and a score of 100 gives 196, which is cut to 189. The
        // inner max keeps the upper limit from going below 0 on a very narrow bar, since
        // std::clamp requires ordered limits.
        const double left = std::clamp(clamped / 100 * w - 7, 0.0, std::max(0.0, w - 14));
        paint::setColor(cr, surface);
        // A disc in the surface colour goes down first, so the bands do not show through the
        // middle of the ring. The stroke of width 3 at radius 5.5 covers 4 to 7, meeting the
        // disc's edge.
        cr->arc(left + 7, h / 2, 7, 0, 2 * M_PI);
        cr->fill();
        paint::setColor(cr, heatTone(band));
        cr->set_line_width(3);
        cr->arc(left + 7, h / 2, 5.5, 0, 2 * M_PI);
        cr->stroke();
      },
      {.height = 14});
  ui::Children labels;
  const TrendingHeat order[] = {TrendingHeat::active, TrendingHeat::warm, TrendingHeat::hot,
                                TrendingHeat::onFire};
  // These figures and the order above repeat the painter's band table; a change to one must be
  // made in both, or the names no longer describe the bands.
  const int shares[] = {25, 15, 20, 40};
  for (int i = 0; i < 4; ++i) {
    const bool on = order[i] == band;
    auto* label = ui::text(
        heatLabel(order[i]),
        DeskText::caption(p).size(10.5).weight(on ? 700 : 500).color(on ? p.text : p.textMuted),
        {.maxLines = 1, .align = ui::TextAlign::center, .wrap = false});
    // The share is used as a minimum width in pixels, and the label may grow beyond it.
    auto* cell = ui::expanded(label);
    cell->set_size_request(shares[i], -1);
    labels.push_back(cell);
  }
  return ui::column({track, ui::gap(6), ui::row(labels)});
}

// Draws one score part as an icon, a name, a rounded number and a bar. The value is on a 0 to 100
// scale, so 72 fills 0.72 of the bar. The accent colour is kept for the strongest part, and the
// others use muted tones.
Gtk::Widget* driverRow(TrendingDriver d, double value, bool strongest) {
  const DeskPalette& p = DeskPalette::of();
  return ui::padding(
      ui::column(
          {ui::row({ui::icon(trendingDriverIcon(d), 14, strongest ? p.text : p.textMuted),
                    ui::gap(8),
                    ui::text(partLabel(d),
                             strongest ? DeskText::label(p).weight(600).color(p.text)
                                       : DeskText::label(p).weight(500).color(p.textSecondary),
                             {.maxLines = 1}),
                    ui::expanded(ui::gap(0)),
                    ui::text(std::to_string(static_cast<long long>(std::llround(value))),
                             DeskText::number(p))}),
           ui::gap(6),
           DiscoBar{.fraction = value / 100,
                    .color = strongest ? kTrendAccent : p.textMuted.withOpacityFactor(0.6),
                    .height = 4}
               .build()}),
      Insets::symmetric(0, 9));
}

// Builds the inspector's explanation of a score: the heat card, the parts behind it, the activity
// figures and whichever fundamentals the stock has. The window and match count come from the
// caller, because a stock does not carry them.
Gtk::Widget* trendingWhy(const Stock& s, std::int64_t window, std::int64_t matched) {
  const DeskPalette& p = DeskPalette::of();
  const TrendingHeat heat = heatForScore(s.score);
  // This is the same choice the Driver column makes, so the highlighted part of the breakdown
  // agrees with the table.
  const TrendingDriver strongest = mainDriver(s.components);
  ui::Children drivers;
  for (TrendingDriver d : kTrendingDrivers) {
    drivers.push_back(driverRow(d, driverValue(d, s.components), d == strongest));
  }
  ui::Children card{
      ui::row({ui::text(std::to_string(static_cast<long long>(std::llround(s.score))),
                        DeskText::numberHero(p, heatTone(heat))),
               ui::gap(6), ui::text("/ 100", DeskText::caption(p)), ui::expanded(ui::gap(0)),
               DiscoTag{.label = heatLabel(heat), .color = heatTone(heat)}.build()}),
      ui::gap(12), heatTrack(s.score)};
  // A match count of 0 is what the page passes when it has no response, so the line is left out
  // instead of reading "of 0". The rank here is the stock's own, which can differ from the "#"
  // column once the list is sorted another way.
  if (matched > 0) {
    card.push_back(ui::gap(10));
    card.push_back(ui::text("Rank " + std::to_string(s.rank) + " of " + std::to_string(matched),
                            DeskText::numberSmall(p)));
  }
  ui::Children parts{ui::box(
      ui::column(card), BoxStyle{.color = heatTone(heat).withOpacityFactor(p.isDark ? 0.10 : 0.08),
                                 .radius = Corners(10),
                                 .padding = Insets::all(12)})};
  parts.push_back(DiscoBlock{.title = "Breakdown",
                             .child = DiscoGroup{.children = drivers, .sidePadding = 12}.build()}
                      .build());
  parts.push_back(DiscoBlock{
      .title = trendingPeriodTitle(window),
      .child =
          DiscoFacts{.facts = {{"Turnover", DeskFormat::rupees(s.turnover)},
                               {"Vol", DeskFormat::compact(s.volume)},
                               {"Trades", DeskFormat::whole(static_cast<double>(s.transactions))}}}
              .build()}
                      .build());
  // Absent figures are skipped one by one, and the whole block is dropped when none are left, so
  // no empty heading appears.
  std::vector<DiscoFact> fundamentals;
  if (s.marketCap) fundamentals.push_back({"Market cap", DeskFormat::rupees(*s.marketCap)});
  if (s.profit) {
    // A negative figure takes the loss colour; otherwise no colour is passed and the fact keeps
    // its default.
    fundamentals.push_back({"Net profit", DeskFormat::rupees(*s.profit),
                            *s.profit < 0 ? std::optional<Color>(p.loss) : std::nullopt});
  }
  if (s.eps) {
    fundamentals.push_back({"EPS", DeskFormat::price(*s.eps),
                            *s.eps < 0 ? std::optional<Color>(p.loss) : std::nullopt});
  }
  if (s.pe) {
    // A ratio of zero or less prints as a dash, but its row stays, which tells it apart from a
    // ratio that was not supplied.
    fundamentals.push_back({"P/E", *s.pe > 0 ? plainFixed(*s.pe, 1) : "-"});
  }
  if (s.pb) {
    fundamentals.push_back({"P/B", plainFixed(*s.pb, 2)});
  }
  if (s.paidUpCapital)
    fundamentals.push_back({"Paid-up capital", DeskFormat::rupees(*s.paidUpCapital)});
  if (!fundamentals.empty()) {
    parts.push_back(
        DiscoBlock{.title = "Fundamentals", .child = DiscoFacts{.facts = fundamentals}.build()}
            .build());
  }
  return ui::column(parts);
}

// Sums up the stocks in the response, not the wider set that matched the query. The two sizes can
// differ, which is why the match count is a separate figure.
Gtk::Widget* pulseStrip(const TrendingResponse& r, bool wideEnough) {
  const DeskPalette& p = DeskPalette::of();
  int up = 0, down = 0, flat = 0;
  double turnover = 0;
  std::map<std::string, int> bySector;
  // Keeps the sectors in order of first appearance, because the map alone would walk them
  // alphabetically and settle ties by name.
  std::vector<std::string> order;
  for (const Stock& s : r.stocks) {
    (s.changePct > 0 ? up : s.changePct < 0 ? down : flat) += 1;
    turnover += s.turnover;
    // Stocks without a sector cannot win the top place, but they still count in the total that the
    // winner is compared with.
    if (!s.sector.empty()) {
      if (bySector[s.sector]++ == 0) order.push_back(s.sector);
    }
  }
  std::string top;
  int topCount = 0;
  for (const auto& sec : order) {
    // The strict comparison leaves a tie with the sector seen first. If sectors A and B each have
    // two stocks and A appears first, A is shown.
    if (bySector[sec] > topCount) {
      top = sec;
      topCount = bySector[sec];
    }
  }
  ui::Children counts{ui::icon("trending-up", 14, p.gain),
                      ui::gap(4),
                      ui::text(std::to_string(up), DeskText::number(p, p.gain).size(15)),
                      ui::gap(10),
                      ui::icon("trending-down", 14, p.loss),
                      ui::gap(4),
                      ui::text(std::to_string(down), DeskText::number(p, p.loss).size(15))};
  // The unchanged count takes up room only when there is something to count.
  if (flat > 0) {
    counts.push_back(ui::gap(10));
    counts.push_back(ui::icon("minus", 14, p.neutral));
    counts.push_back(ui::gap(4));
    counts.push_back(ui::text(std::to_string(flat), DeskText::number(p, p.neutral).size(15)));
  }
  // The three counters together equal the number of stocks in the response. With 12 up, 6 down, 2
  // flat and 5 stocks in the leading sector, the sub line reads "5 of 20".
  ui::Children items{
      ui::column({ui::text("Breadth", DeskText::overline(p)), ui::gap(4), ui::row(counts)}),
      DeskStat{.label = "Top sector",
               .value = top.empty() ? "-" : deskSectorName(top, true),
               .sub = std::to_string(topCount) + " of " + std::to_string(up + down + flat)}
          .build(),
      DeskStat{.label = "Turnover", .value = DeskFormat::rupees(turnover)}.build()};
  if (wideEnough) {
    items.push_back(
        DeskStat{.label = "Matches", .value = DeskFormat::whole(static_cast<double>(r.matched))}
            .build());
  }
  return DiscoStatStrip{.items = items}.build();
}

}  // namespace

// The frame is made once and kept for the page's life, so successive builds work with the same
// one.
DeskTrendingPage::DeskTrendingPage() : frame_(std::make_unique<DiscoFrame<Stock>>()) {}
DeskTrendingPage::~DeskTrendingPage() = default;

// Builds the pane from two regions with different needs: the choices, which are rebuilt when their
// view changes, and the number fields, which are patched so that typing is not interrupted.
Gtk::Widget* DeskTrendingPage::filterPane(ui::BuildContext& ctx) {
  ProviderContainer* container = &ctx.container();
  // The choices: built again for what they show (a choice, a load), not for a key in a
  // fundamentals field. A press reads the choices being made when it comes.
  struct ChoicesView {
    std::int64_t windowDays = 0;
    std::string preset;  // the quick scan the applied filters match
    std::int64_t limit = 0;
    double minTurnover = 0;
    std::int64_t minTxns = 0;
    bool operator==(const ChoicesView&) const = default;
  };
  // Reads the query at the moment of a press instead of using the values the region was built
  // with. Two quick edits therefore add up: a new limit followed by a new minimum turnover keeps
  // both.
  auto current = [this, container] {
    return working(pending_.value(), container->read(trendingNotifierProvider).query);
  };
  Gtk::Widget* choices = ui::viewRegion(
      ctx,
      [this](ui::BuildContext& c) {
        // The view mixes two sources. The period and quick scan describe the applied query, since
        // they act at once, while the limit and the two minimums come from the working query, so
        // that unapplied edits show as selected.
        const TrendingState& s = c.watch(trendingNotifierProvider);
        const TrendingQuery work = working(c.watch(pending_), s.query);
        const TrendingPreset* matched = TrendingPreset::matching(s.query.filters);
        // When no quick scan matches the applied filters the key is empty, which selects nothing
        // and lets a press on any scan through.
        return ChoicesView{.windowDays = s.query.windowDays,
                           .preset = matched ? matched->key : std::string(),
                           .limit = work.limit,
                           .minTurnover = work.minTurnover,
                           .minTxns = work.minTxns};
      },
      [this, container, current](const ChoicesView& v) -> Gtk::Widget* {
        // Storing an edit changes only what the pane and the footer show; the table keeps its rows
        // until the query is applied.
        auto edit = [this](TrendingQuery q) { pending_.set(std::move(q)); };
        std::vector<std::int64_t> windows;
        for (TrendingPeriod period : kTrendingPeriods) windows.push_back(periodDays(period));
        ui::Children parts;
        // The window is mapped to its nearest period before selection, so a number of days that is
        // not offered still highlights a segment.
        parts.push_back(
            DeskPaneSection{.title = "Period",
                            .child = DeskSegmented<std::int64_t>{
                                .values = windows,
                                .selected = periodDays(trendingNearestPeriod(v.windowDays)),
                                .labelOf =
                                    [](const std::int64_t& d) {
                                      const auto period = periodFromDays(d);
                                      return period ? periodLabel(*period) : std::to_string(d);
                                    },
                                .onChanged =
                                    [container](const std::int64_t& d) {
                                      // The period skips pending_ and goes straight to the
                                      // notifier. Unapplied edits survive it, but the window
                                      // stored with them may then be out of date.
                                      container->notifier(trendingNotifierProvider).setWindow(d);
                                    },
                                .fullWidth = true}
                                         .build()}
                .build());
        std::vector<DeskOption<std::string>> presets;
        for (const auto& preset : TrendingPreset::all())
          presets.push_back({.value = preset.key, .label = preset.label});
        const std::string matched = v.preset;
        parts.push_back(DeskPaneSection{
            .title = "Quick scans",
            .child =
                DeskOptionList<std::string>{
                    .options = presets,
                    .selected = matched,
                    .onSelect =
                        [this, container, current, matched](const std::string& key) {
                          // A second press on the scan already in force does nothing; the check
                          // for an empty key keeps "no scan matches" from being taken for a match.
                          if (!matched.empty() && matched == key) return;
                          const TrendingPreset* chosen = nullptr;
                          for (const auto& preset : TrendingPreset::all()) {
                            if (preset.key == key) chosen = &preset;
                          }
                          // A key that is not in the list leaves the query and the pending edits
                          // as they were.
                          if (chosen == nullptr) return;
                          auto& n = container->notifier(trendingNotifierProvider);
                          const TrendingQuery work = current();
                          // If the pane holds unapplied edits, the scan is sent together with them
                          // as one query, so a chosen limit is not lost. If nothing differs,
                          // replacing the filters is enough.
                          if (!trendingSameOptions(
                                  work, container->read(trendingNotifierProvider).query)) {
                            TrendingQuery q = work;
                            // The pending copy may predate a change of period. If the limit was
                            // edited at 1 day and the period then set to 7, the query must go out
                            // with 7.
                            q.windowDays =
                                container->read(trendingNotifierProvider).query.windowDays;
                            // The scan's filters replace the whole set, including fundamentals
                            // bounds typed but not yet applied.
                            q.filters = chosen->filters;
                            // The pending query has to go, because working would otherwise keep
                            // preferring it and the pane would show the old edits instead of the
                            // applied scan.
                            pending_.set(std::nullopt);
                            n.applyQuery(q);
                          } else {
                            n.setFilters(chosen->filters);
                          }
                        },
                    .dense = true}
                    .build()}
                            .build());
        // The limit is also matched to the nearest choice, for the highlight alone: the query
        // keeps its own value until a segment is pressed.
        parts.push_back(
            DeskPaneSection{.title = "Show top",
                            .child = DeskSegmented<std::int64_t>{
                                .values = {10, 30, 50, 100},
                                .selected = trendingNearestLimit(v.limit),
                                .labelOf = [](const std::int64_t& v) { return std::to_string(v); },
                                .onChanged =
                                    [edit, current](const std::int64_t& v) {
                                      TrendingQuery q = current();
                                      q.limit = v;
                                      edit(q);
                                    },
                                .fullWidth = true}
                                         .build()}
                .build());
        // Here the exact threshold is selected, not a nearest choice, so the list is made from the
        // usual steps and the current value together.
        parts.push_back(DeskPaneSection{
            .title = "Min turnover",
            .child = DeskSegmented<double>{
                .values = trendingWithCurrent({0, 1000000, 10000000, 100000000}, v.minTurnover),
                .selected = v.minTurnover,
                .labelOf = [](const double& v) { return trendingTurnoverLabel(v); },
                .onChanged =
                    [edit, current](const double& v) {
                      TrendingQuery q = current();
                      q.minTurnover = v;
                      edit(q);
                    },
                .fullWidth = true}
                         .build()}
                            .build());
        parts.push_back(DeskPaneSection{
            .title = "Min trades",
            .child = DeskSegmented<double>{
                .values = trendingWithCurrent({0, 50, 200, 1000}, static_cast<double>(v.minTxns)),
                .selected = static_cast<double>(v.minTxns),
                .labelOf = [](const double& v) { return trendingTradesLabel(v); },
                .onChanged =
                    [edit, current](const double& v) {
                      TrendingQuery q = current();
                      // The control works in doubles like the turnover one, so the count is
                      // rounded back to a whole number: 200.0 is stored as 200.
                      q.minTxns = static_cast<std::int64_t>(std::llround(v));
                      edit(q);
                    },
                .fullWidth = true}
                         .build()}
                            .build());
        return ui::column(parts);
      });
  // Fundamentals: the same fields take new bounds in place, so typing keeps the caret.
  struct RangeView {
    std::vector<std::string> keys;
    std::vector<std::optional<double>> bounds;  // min, max per key
    // Counts the resets so that a reset changes the view even when the bounds stay equal. That
    // happens when a field holds text that was refused and so never became a bound.
    int resets = 0;
    bool operator==(const RangeView&) const = default;
  };
  // The closure shares ownership of the field states, so they remain valid for as long as the
  // region can be patched.
  auto states = rangeFields_;
  Gtk::Widget* ranges = ui::patchRegion(
      ctx,
      [this](ui::BuildContext& c) {
        const TrendingState& s = c.watch(trendingNotifierProvider);
        const auto& pending = c.watch(pending_);
        const TrendingQuery work = working(pending, s.query);
        RangeView v;
        v.resets = c.watch(resets_);
        const auto& keys = s.filterKeys();
        for (const RangeSpec& spec : kRangeSpecs) {
          // Fields whose key is not offered by the state are left out of both the list and the
          // layout.
          if (std::find(keys.begin(), keys.end(), spec.key) == keys.end()) continue;
          v.keys.push_back(spec.key);
          // Two entries are added for each key, empty or not, so the bounds of key i sit at 2i and
          // 2i + 1. The build below depends on that pairing.
          v.bounds.push_back(work.filter(std::string(spec.key) + "Min"));
          v.bounds.push_back(work.filter(std::string(spec.key) + "Max"));
        }
        return v;
      },
      [](const RangeView& v) { return v.keys; },
      [this, states, container](const RangeView& v) {
        const DeskPalette& p = DeskPalette::of();
        ui::Children rows;
        for (std::size_t i = 0; i < v.keys.size(); ++i) {
          // The view carries just the keys, so the label, unit and scale are looked up again here.
          const RangeSpec* spec = nullptr;
          for (const RangeSpec& r : kRangeSpecs) {
            if (v.keys[i] == r.key) spec = &r;
          }
          if (spec == nullptr) continue;
          const std::optional<double> min = v.bounds[2 * i];
          const std::optional<double> max = v.bounds[2 * i + 1];
          // This tests whether a bound exists, not its value, so a minimum of 0 still makes the
          // label bold.
          const bool set = min || max;
          // A field's state is created on first use and then found again by name, so what the user
          // is typing survives a patch. The map is emptied on reset, after which new states are
          // made.
          auto stateOf = [states](const std::string& name) {
            auto& slot = (*states)[name];
            if (!slot) slot = std::make_shared<DeskNumberFieldState>();
            return slot;
          };
          const std::string key = spec->key;
          const double scale = spec->scale;
          auto shown = [scale](std::optional<double> b) -> std::optional<double> {
            if (!b) return std::nullopt;
            // Rounding to six decimals removes the noise that dividing can leave. A stored
            // 25,000,000 shows as 2.5, and 1,234,567 shows as 0.123457. The stored bound is not
            // changed by this.
            return std::round(*b / scale * 1e6) / 1e6;
          };
          auto onBound = [this, container, key, scale](bool isMin, std::optional<double> typed) {
            // Starts from the working query at the time of typing, so bounds just entered in other
            // fields are kept.
            const TrendingQuery work =
                working(pending_.value(), container->read(trendingNotifierProvider).query);
            // An emptied field gives no value and so removes the bound, which is different from a
            // bound of 0. A typed 2.5 with a scale of ten million becomes 25,000,000.
            const std::optional<double> bound =
                typed ? std::optional<double>(*typed * scale) : std::nullopt;
            // withRange sets both ends at once, so the end that was not edited is read first and
            // passed back unchanged.
            const auto otherMin = work.filter(key + "Min");
            const auto otherMax = work.filter(key + "Max");
            pending_.set(isMin ? work.withRange(key, bound, otherMax)
                               : work.withRange(key, otherMin, bound));
          };
          // Makes a reader tied to one field's name. It records whether the field's text can be
          // read, apart from the bound itself, and the footer uses that record.
          auto onRead = [this](const std::string& field) {
            return [this, field](const DeskNumberRead& r) {
              // The set is copied, changed and stored through set, because the footer watches the
              // value and an edit in place would go unnoticed. Adding or removing the same name
              // twice makes no difference.
              std::set<std::string> refused = refused_.value();
              if (r.valid) {
                refused.erase(field);
              } else {
                refused.insert(field);
              }
              refused_.set(std::move(refused));
            };
          };
          if (i > 0) rows.push_back(ui::gap(12));
          rows.push_back(ui::row(
              {ui::expanded(ui::text(spec->label, DeskText::label(p)
                                                      .weight(set ? 600 : 500)
                                                      .color(set ? p.text : p.textSecondary))),
               ui::text(spec->unit, DeskText::caption(p))}));
          rows.push_back(ui::gap(6));
          // The control names use lower-case "-min" and "-max", while the state and the refusal
          // record use the query's own "Min" and "Max" names.
          rows.push_back(discoNarrowFields(
              ui::row({ui::expanded(DeskNumberField{
                           .hint = std::string("Min"),
                           .value = shown(min),
                           .onChanged = [onBound](std::optional<double> x) { onBound(true, x); },
                           .decimal = true,
                           .state = stateOf(key + "Min"),
                           .name = "range-" + key + "-min",
                           .onRead = onRead(key + "Min")}
                                        .build()),
                       ui::expanded(DeskNumberField{
                           .hint = std::string("Max"),
                           .value = shown(max),
                           .onChanged = [onBound](std::optional<double> x) { onBound(false, x); },
                           .decimal = true,
                           .state = stateOf(key + "Max"),
                           .name = "range-" + key + "-max",
                           .onRead = onRead(key + "Max")}
                                        .build())},
                      {.spacing = 8})));
        }
        return DeskPaneSection{.title = "Fundamentals", .child = ui::column(rows)}.build();
      });
  return ui::column({choices, ranges});
}

// Serves both the footer and the empty table's button. The local state is cleared first, so once
// the notifier resets, no old edit hides its filters.
void DeskTrendingPage::resetFilters(ProviderContainer* container) {
  pending_.set(std::nullopt);
  // This comes before the counter changes, so fields patched for the new count find an empty map
  // and get fresh states without the old text.
  rangeFields_->clear();
  // Without this, a name left by a refused field would go on blocking the footer after its text
  // was gone.
  refused_.set({});
  resets_.set(resets_.value() + 1);
  container->notifier(trendingNotifierProvider).resetFilters();
}

// The footer has a consumer of its own, so it can follow the edits and refusals without the page
// around it being rebuilt.
Gtk::Widget* DeskTrendingPage::footer(ui::BuildContext& ctx) {
  ProviderContainer* container = &ctx.container();
  return ui::consumer(ctx, [this, container](ui::BuildContext& c) {
    const TrendingState& s = c.watch(trendingNotifierProvider);
    const auto& pending = c.watch(pending_);
    const TrendingQuery work = working(pending, s.query);
    // Compares the options instead of asking whether a pending query exists: changing the limit
    // from 30 to 50 and back to 30 leaves nothing to apply.
    const bool dirty = !trendingSameOptions(work, s.query);
    // One unreadable field blocks applying as a whole, even if other edits are valid; otherwise
    // the results would ignore text still visible in the pane.
    const bool refused = !c.watch(refused_).empty();
    return DeskFilterFooter{.onReset = [this, container] { resetFilters(container); },
                            .onApply =
                                [this, container, work] {
                                  // Works on its own copy, so clearing pending_ below does not
                                  // affect it. The window is read at the press, since the period
                                  // may have changed after the edit began.
                                  TrendingQuery q = work;
                                  q.windowDays =
                                      container->read(trendingNotifierProvider).query.windowDays;
                                  pending_.set(std::nullopt);
                                  container->notifier(trendingNotifierProvider).applyQuery(q);
                                },
                            .canApply = dirty && !refused,
                            .applyLabel = "Show results"}
        .build();
  });
}

// Watches only the notifier's state here. Pending edits are watched in the pane and the footer, so
// typing a bound does not rebuild the table.
Gtk::Widget* DeskTrendingPage::build(ui::BuildContext& ctx) {
  return ui::consumer(ctx, [this](ui::BuildContext& c) {
    const TrendingState& s = c.watch(trendingNotifierProvider);
    ProviderContainer* container = &c.container();
    // The pane and its footer move into this build from the last one.
    Gtk::Widget* pane = pane_.take([&] { return filterPane(c); });
    Gtk::Widget* foot = footer_.take([&] { return footer(c); });
    // No value means that no response has arrived, while an empty list means a response with no
    // stocks. The table builder shows different things for the two.
    std::optional<std::vector<Stock>> rows;
    if (s.response) rows = s.sortedStocks();
    auto positions = std::make_shared<std::map<std::string, int>>();
    // Numbers the stocks from 1 in the notifier's sort order. A new sort gives a new list and so a
    // new numbering.
    if (rows) {
      for (std::size_t i = 0; i < rows->size(); ++i)
        positions->emplace((*rows)[i].symbol, static_cast<int>(i) + 1);
    }
    // The response's own window is preferred, so while another period loads, the title still
    // describes the rows on screen.
    const std::int64_t window = s.response ? s.response->windowDays : s.query.windowDays;
    const std::int64_t matched = s.response ? s.response->matched : 0;
    auto refresh = [container] { container->notifier(trendingNotifierProvider).refresh(); };
    auto reset = [this, container] { resetFilters(container); };
    // The table builder below holds a copy of the state, so its checks and the rows it draws come
    // from the same moment.
    DiscoFrame<Stock>::Fields f{
        .title = "Trending Stocks",
        .icon = discoIcon("flame"),
        .headerTrailing =
            DeskFreshness{.live = false, .label = trendingPeriodTitle(window)}.build(),
        .actions = {DiscoRefresh{.busy = s.isReloading && s.response.has_value(),
                                 .onRefresh = refresh}
                        .build()},
        .filters = {pane},
        .filterFooter = foot,
        .rows = rows,
        .keyOf = [](const Stock& st) { return st.symbol; },
        .tableBuilder = [this, s, rows, positions, container, refresh, reset](
                            ui::BuildContext&, const DiscoSelection<Stock>& sel) -> Gtk::Widget* {
          // Without a response there are no rows to keep, so the body is either the placeholder or
          // a full error. With one, a failed reload adds a line above the earlier results instead
          // of replacing them.
          if (!s.response && !s.error) return DiscoLoadingTable{.rows = 8, .header = true}.build();
          if (!s.response) return ui::center(DeskError{.onRetry = refresh}.build());
          ui::Children parts;
          if (s.error)
            parts.push_back(DiscoInlineError{.onRetry = refresh, .asOf = s.lastUpdated}.build());
          if (!rows || rows->empty()) {
            parts.push_back(
                ui::expanded(ui::center(DeskEmpty{.icon = "flame",
                                                  .title = "0 trending stocks",
                                                  .actionLabel = std::string("Reset filters"),
                                                  .onAction = reset}
                                            .build())));
            return ui::column(parts);
          }
          std::vector<DeskOption<TrendingSort>> sorts;
          // The labels are matched to kTrendingSorts by position, so both must have the same
          // order, and there must be at least as many labels as sorts.
          const char* labels[] = {"Activity", "Change", "Turnover", "Vol", "Trades"};
          for (std::size_t i = 0; i < std::size(kTrendingSorts); ++i) {
            sorts.push_back({.value = kTrendingSorts[i], .label = labels[i]});
          }
          // The table's key includes the sort's number, so each sort order has its own key, such
          // as "trending-2" for the value 2.
          Gtk::Widget* table = frame_->table(
              {.key = std::string("trending-") + std::to_string(static_cast<int>(s.sort)),
               .columns = columns(positions),
               .rows = *rows},
              sel);
          // A reload dims the pulse and the table; the header's sort stays at hand.
          const bool dim = s.isReloading;
          // The response can be dereferenced because the checks above have already returned when
          // it is missing. The strip gains its match count from a table width of 640.
          parts.push_back(DiscoDim{.dimmed = dim,
                                   .child = pulseStrip(*s.response, frame_->tableWidth() >= 640),
                                   .fade = frame_->fade("pulse")}
                              .build());
          parts.push_back(ui::expanded(ui::column(
              {DeskResultsHeader{.title = std::to_string(rows->size()) + " trending stocks",
                                 .actions = {DeskDropdown<TrendingSort>{
                                     .options = sorts,
                                     .selected = s.sort,
                                     .onChanged =
                                         [container](const TrendingSort& v) {
                                           // The choice is kept by the notifier, and the rebuild
                                           // that follows takes the sorted list from it; the table
                                           // is not reordered here.
                                           container->notifier(trendingNotifierProvider).setSort(v);
                                         },
                                     .icon = "arrow-down-wide-narrow"}
                                                 .build()}}
                   .build(),
               ui::expanded(DiscoDim{.dimmed = dim,
                                     .child = DiscoTablePanel{.child = table}.build(),
                                     .fade = frame_->fade("table")}
                                .build())})));
          return ui::column(parts);
        },
        .inspector =
            [window, matched](ui::BuildContext& ic, const Stock& st, std::function<void()> close) {
              // The window and match count were captured with the rows, so the explanation refers
              // to the same response as the selected stock.
              return DeskStockQuickView{.symbol = st.symbol,
                                        .extra = trendingWhy(st, window, matched),
                                        .extraTitle = std::string("Activity"),
                                        .onClose = std::move(close)}
                  .build(ic);
            },
        .loading = !s.response && !s.error};
    return frame_->build(c, std::move(f));
  });
}

}  // namespace veltaro
