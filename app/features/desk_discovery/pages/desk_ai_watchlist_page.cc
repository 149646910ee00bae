/*
 * Lays out the AI watchlist in the desktop discovery frame: a filter pane, a ranked table with a
 * factor grid below it, and an inspector that explains one stock's score. Controls call the
 * notifier of aiWatchlistProvider, and its new state comes back by two ways: a reduced view that
 * rebuilds the frame, and the pane's own regions that update themselves. The pane is carried from
 * build to build so that typing in it is not disturbed. The table and the factor grid share the
 * frame's selection, so a tap in either opens the same inspector.
 */
#include "app/features/desk_discovery/pages/desk_ai_watchlist_page.h"

#include <gtkmm/container.h>

#include <algorithm>
#include <cmath>
#include <regex>

#include "app/desk_kit/theme/desk_format.h"
#include "app/desk_kit/theme/desk_palette.h"
#include "app/desk_kit/theme/desk_text.h"
#include "app/desk_kit/widgets/desk_button.h"
#include "app/desk_kit/widgets/desk_controls.h"
#include "app/desk_kit/widgets/desk_fit_text.h"
#include "app/desk_kit/widgets/desk_frames.h"
#include "app/desk_kit/widgets/desk_hover.h"
#include "app/desk_kit/widgets/desk_staggered_labels.h"
#include "app/desk_kit/widgets/desk_states.h"
#include "app/features/ai_watchlist/notifiers/ai_watchlist_notifier.h"
#include "app/features/desk_discovery/notifiers/watchlist_detail.h"
#include "app/features/desk_discovery/widgets/ai_watchlist_sheets.h"
#include "app/features/discovery_frame/kit/disco_rules.h"
#include "app/features/discovery_frame/widgets/disco_frame.h"
#include "app/features/market_views/widgets/desk_stock_quick_view.h"

namespace veltaro {

namespace {

using Row = WatchlistRow;

// What the frame shows of the screener: everything but the liquidity limits, which the filter
// pane shows in place.
struct AiDeskView {
  // Empty until the discovery has loaded; it supplies the sectors, the factor weights and the
  // default limits.
  std::optional<WatchlistDiscovery> discovery;
  // The last scan's answer. It can be present together with isScanning or scanError, and then the
  // old picks stay on screen.
  std::optional<WatchlistResponse> response;
  WatchlistPreset preset = WatchlistPreset::swing;
  bool isLoadingDiscovery = false;
  bool isScanning = false;
  std::optional<std::string> discoveryError;
  std::optional<std::string> scanError;
  std::optional<std::chrono::system_clock::time_point> lastUpdated;
  // Compares the fields by value, so two states that differ just in what is left out above count
  // as the same view.
  bool operator==(const AiDeskView&) const = default;
};

// Narrows the screener's state to the frame's part. Of the query it copies the preset alone, so a
// limit being typed, or a sector before its scan begins, gives an equal view.
const Provider<AiDeskView> aiDeskViewProvider("aiDeskViewProvider",
                                              [](Ref& ref) {
                                                const AiWatchlistState& s =
                                                    ref.watch(aiWatchlistProvider);
                                                return AiDeskView{
                                                    .discovery = s.discovery,
                                                    .response = s.response,
                                                    .preset = s.query.preset,
                                                    .isLoadingDiscovery = s.isLoadingDiscovery,
                                                    .isScanning = s.isScanning,
                                                    .discoveryError = s.discoveryError,
                                                    .scanError = s.scanError,
                                                    .lastUpdated = s.lastUpdated};
                                              },
                                              {.autoDispose = true});

// The score bands come from the app's own scale; the palette then turns that colour into its desk
// counterpart, so both layouts agree on what a good score is.
Color scoreColor(const DeskPalette& p, double score) {
  return p.fromApp(wlScoreColor(score));
}

// Zero reads as a dash, so stocks without a bonus don't look like they have a figure.
std::string boostText(double boost) {
  return boost == 0 ? "-" : DeskFormat::signedValue(boost, 1);
}

// Cuts the phrase wherever it occurs: "Overbought, be careful" becomes "Overbought". The loop ends
// because a cut shortens the text. The Signals column uses it since its icon and colour already
// carry the warning.
std::string withoutBeCareful(std::string s) {
  const std::string cut = ", be careful";
  for (auto at = s.find(cut); at != std::string::npos; at = s.find(cut)) s.erase(at, cut.size());
  return s;
}

std::string lowerLabel(WatchlistPreset p) {
  std::string s = watchlistPresetLabel(p);
  // tolower is undefined for negative values, which a plain char can hold, hence the cast to
  // unsigned char first.
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// One warning tag is enough to turn the row's whole signal text to the loss colour.
bool hasWarning(const Row& r) {
  return std::any_of(r.tags.begin(), r.tags.end(),
                     [](const std::string& t) { return Row::tagIsWarning(t); });
}

// The table's columns. Ranks come in as a map by symbol, fixed from the scan's order, so sorting
// by another column moves the rows but not their numbers. build() calls this twice, for the table
// and for the least width the frame must give it, so both work from the same widths.
std::vector<DiscoCol<Row>> columns(std::shared_ptr<const std::map<std::string, int>> ranks) {
  // The cell callbacks refer to this palette after the function has returned, so it has to outlive
  // them.
  const DeskPalette& p = DeskPalette::of();
  auto rank = [ranks](const Row& r) {
    const auto it = ranks->find(r.symbol);
    // A symbol missing from the map gets 0; real ranks start at 1.
    return it == ranks->end() ? 0 : it->second;
  };
  // Wraps a figure as a sort key; the number columns share it.
  auto num = [](double v) { return std::optional<DeskSortKey>(DeskSortKey(v)); };
  return {
      {.column = {.label = "#",
                  .width = 34,
                  .sortKey = [rank, num](const Row& r) { return num(rank(r)); },
                  .cell = [rank](const Row& r) { return DiscoRank{rank(r)}.build(); }}},
      {.column = {
           .label = "Stock",
           .flex = 2,
           .sortKey =
               [](const Row& r) { return std::optional<DeskSortKey>(DeskSortKey(r.symbol)); },
           .cell =
               [](const Row& r) {
                 // Without a company name the second line falls back to the sector, so the cell
                 // keeps its two lines.
                 return DiscoStockCell{
                     .symbol = r.symbol,
                     .subtitle = r.companyName.empty() ? deskSectorName(r.sector) : r.companyName}
                     .build();
               }},
       .minWidth = 130},
      {.column = {
           .label = "Score",
           .width = 130,
           .numeric = true,
           .sortKey = [num](const Row& r) { return num(r.score); },
           .cell =
               [&p](const Row& r) {
                 const Color c = scoreColor(p, r.score);
                 // The number uses the bar's colour, so the two read as one.
                 auto* score =
                     ui::text(std::to_string(r.score), DeskText::number(p, c), {.maxLines = 1});
                 // A fixed width and right alignment keep the bars equally long whether the score
                 // has one, two or three digits.
                 score->set_size_request(24, -1);
                 score->set_xalign(1);
                 return ui::row(
                     {ui::expanded(
                          DiscoBar{.fraction = r.score / 100.0, .color = c, .width = 80}.build()),
                      ui::gap(10), score});
               }}},
      {.column = {.label = "Signals",
                  .flex = 2,
                  .cell =
                      [&p](const Row& r) {
                        // Picks three things together: the icon, the loss colour and the gap
                        // before the text.
                        const bool warn = hasWarning(r);
                        ui::Children parts;
                        if (warn) {
                          parts.push_back(ui::icon("triangle-alert", 13, p.loss));
                          parts.push_back(ui::gap(4));
                        }
                        parts.push_back(ui::expanded(
                            ui::text(withoutBeCareful(r.plainSummary()),
                                     DeskText::label(p).color(warn ? p.loss : p.textSecondary),
                                     {.maxLines = 1, .wrap = false})));
                        return ui::row(parts);
                      }},
       .priority = 2,
       .minWidth = 130},
      {.column = {.label = "LTP",
                  .width = 88,
                  .numeric = true,
                  .sortKey = [num](const Row& r) { return num(r.ltp); },
                  .cell =
                      [&p](const Row& r) {
                        return ui::text(DeskFormat::price(r.ltp), DeskText::number(p),
                                        {.maxLines = 1});
                      }},
       .priority = 1},
      {.column = {.label = "Change",
                  .width = 88,
                  .numeric = true,
                  .sortKey = [num](const Row& r) { return num(r.changePct); },
                  .cell = [](const Row& r) { return DeskChangePill{.value = r.changePct}; }}},
      {.column = {.label = "Boost",
                  .width = 68,
                  .numeric = true,
                  .sortKey = [num](const Row& r) { return num(r.boost()); },
                  .cell =
                      [&p](const Row& r) {
                        // Read once, so the text and its colour come from the same figure: gain
                        // above zero, loss below, muted at zero.
                        const double b = r.boost();
                        return ui::text(boostText(b),
                                        DeskText::number(p, b > 0   ? p.gain
                                                            : b < 0 ? p.loss
                                                                    : p.textMuted),
                                        {.maxLines = 1});
                      },
                  .tooltip = "Smart money points"},
       .priority = 3},
  };
}

// One square of the factor grid. A factor without a score gets a neutral dash of the same least
// height, so the row stays level.
Gtk::Widget* factorCell(const DeskPalette& p, std::optional<int> score) {
  if (!score) {
    return ui::box(ui::center(ui::text("-", DeskText::numberSmall(p, p.textMuted))),
                   BoxStyle{.color = p.neutralFill(), .radius = Corners(4), .minHeight = 26});
  }
  const Color c = scoreColor(p, *score);
  // A higher score gets a stronger tint. In the dark theme 0 gives 0.08, 50 gives 0.19 and 100
  // gives 0.30; the light theme lies 0.02 lower throughout.
  const double alpha = (p.isDark ? 0.08 : 0.06) + *score / 100.0 * 0.22;
  return ui::box(
      ui::center(ui::text(std::to_string(*score), DeskText::numberSmall(p, c).weight(700))),
      BoxStyle{.color = c.withOpacityFactor(alpha), .radius = Corners(4), .minHeight = 26});
}

// What a factor column's header explains when hovered.
std::string factorTooltip(WatchlistFactor f) {
  // No default case, so a compiler that warns about unhandled enum values can point out a factor
  // added without a text.
  switch (f) {
    case WatchlistFactor::value:
      return "P/E against peers";
    case WatchlistFactor::quality:
      return "Net profit";
    case WatchlistFactor::momentum:
      return "3 month price change";
    case WatchlistFactor::rsi:
      return "RSI entry timing";
    case WatchlistFactor::trend:
      return "Price against its average";
    case WatchlistFactor::volume:
      return "Volume against its average";
    case WatchlistFactor::squeeze:
      return "Bollinger squeeze";
  }
  // Reached just for a value outside the cases above; the heading then gets an empty tooltip.
  return "";
}

// Headings, then a line of cells for each stock, in the scan's order whatever the table above is
// sorted by. The 84 wide symbol column, the gap of 4 and the side padding of 6 are repeated in the
// heading and in the lines, so a change to one has to be made in both.
Gtk::Widget* factorGrid(const std::vector<Row>& rows, const std::map<std::string, double>& weights,
                        const DiscoSelection<Row>& sel) {
  const DeskPalette& p = DeskPalette::of();
  // Past the symbols, over their columns: every other heading steps down to a second line where
  // the columns are narrower than the headings, so each stays whole and legible.
  auto* head = Gtk::make_managed<DeskStaggeredLabels>(84 + 4, 4);
  for (WatchlistFactor f : allWatchlistFactors()) {
    ui::Children label{ui::text(watchlistFactorLabel(f), DeskText::overline(p), {.maxLines = 1})};
    const auto w = weights.find(watchlistFactorKey(f));
    // A dot marks the factors that weigh most in this preset: a weight of 0.25 gets one, 0.15 does
    // not, and a factor without a weight is left plain.
    if (w != weights.end() && w->second >= 0.2) {
      label.push_back(ui::gap(3));
      label.push_back(ui::box(
          ui::gap(0),
          BoxStyle{.color = p.accent, .radius = Corners(3), .minWidth = 5, .minHeight = 5}));
    }
    Gtk::Widget* heading = ui::row(label);
    heading->set_tooltip_text(factorTooltip(f));
    head->append(*heading);
  }
  head->show_all();
  // As far in as the rows' own padding, so each label stands over its column.
  ui::Children lines{ui::padding(head, Insets::symmetric(6, 0))};
  for (const Row& r : rows) {
    ui::Children line{
        ui::sized(ui::text(r.symbol, DeskText::title(p), {.maxLines = 1, .wrap = false}), 84, -1)};
    // Walks the same factor list as the headings did, which is what puts a cell under its own
    // heading.
    for (WatchlistFactor f : allWatchlistFactors()) {
      // The lookup can come back empty; the cell is still added, because skipping it would shift
      // the later factors to the left.
      const auto fs = r.factor(f);
      line.push_back(
          ui::expanded(factorCell(p, fs ? std::optional<int>(fs->score) : std::nullopt)));
    }
    // Asks the selection the table uses, so the stock is marked in both places.
    const bool selected = sel.isSelected(r);
    lines.push_back(
        ui::tap(ui::box(ui::row(line, {.spacing = 4}),
                        BoxStyle{.color = selected ? p.selected() : Color::transparent(),
                                 .radius = Corners(6),
                                 .padding = Insets::symmetric(6, 3)}),
                [sel, r] { sel.onTap(r); }, {.name = "factor-row-" + r.symbol}));
  }
  return DiscoTablePanel{
      .child = ui::padding(ui::column({ui::text("Factors", DeskText::title(p)), ui::gap(10),
                                       ui::column(lines, {.spacing = 4})}),
                           Insets::all(14))}
      .build();
}

// Picks a tag's look from its wording. Warnings are tested first, so a warning that also contains
// a word such as "trend" keeps the loss colour and its icon.
Gtk::Widget* signalTag(const DeskPalette& p, const std::string& tag) {
  if (Row::tagIsWarning(tag))
    return DiscoTag{.label = tag, .color = p.loss, .icon = "triangle-alert"}.build();
  std::string lower = tag;
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  // Matched as parts of the lowered text, so "Bullish" and "BULLISH break" both count; a tag with
  // none of these words stays neutral.
  for (const char* good :
       {"accumulation", "institutional", "bullish", "trend", "above", "undervalued"}) {
    if (lower.find(good) != std::string::npos)
      return DiscoTag{.label = tag, .color = p.gain}.build();
  }
  return DiscoTag{.label = tag, .color = p.textSecondary}.build();
}

// The inspector's account of a score, from the total down to its causes: score and boost, factors,
// the parts of the boost, then the signals. It works from one row and holds no state, so it can be
// called again when a fuller row arrives.
Gtk::Widget* why(const Row& r, const std::map<std::string, double>& weights) {
  const DeskPalette& p = DeskPalette::of();
  const Color c = scoreColor(p, r.score);
  const double boost = r.boost();
  ui::Children parts{DiscoGroup{
      .children = {ui::padding(
          ui::column(
              {ui::row({ui::text(std::to_string(r.score), DeskText::numberHero(p, c)), ui::gap(4),
                        ui::text("/ 100", DeskText::caption(p)), ui::expanded(ui::gap(0)),
                        DiscoTag{.label = wlScoreLabel(r.score), .color = c}.build()}),
               ui::gap(8), wlScoreMeter(r.score, 1, 8), ui::gap(10),
               ui::row({ui::expanded(
                            DeskStat{.label = "Base score", .value = std::to_string(r.baseScore)}
                                .build()),
                        ui::expanded(DeskStat{.label = "Boost",
                                              .value = boostText(boost),
                                              .color = boost > 0   ? p.gain
                                                       : boost < 0 ? p.loss
                                                                   : p.textSecondary}
                                         .build())})}),
          Insets::all(
              12))}}.build()};
  parts.push_back(DiscoBlock{.title = "Factors",
                             .child = ui::column({ui::center(watchlistRadar(r, 180)), ui::gap(10),
                                                  watchlistFactorBars(r, weights)})}
                      .build());
  // Decided on the total: with a boost of 0 the block is left out, and otherwise just the parts
  // that are not 0 are listed.
  if (boost != 0) {
    std::vector<DiscoFact> facts;
    if (r.structureBonus != 0) {
      // The sign chooses both the name and the colour: +3 reads as a bullish break in the gain
      // colour, -3 as a bearish one in the loss colour.
      facts.push_back({r.structureBonus > 0 ? "Bullish break" : "Bearish break",
                       DeskFormat::signedValue(r.structureBonus, 1),
                       r.structureBonus > 0 ? p.gain : p.loss});
    }
    if (r.accumulationBonus != 0) {
      facts.push_back(
          {"Broker accumulation", DeskFormat::signedValue(r.accumulationBonus, 1), p.gain});
    }
    parts.push_back(
        DiscoBlock{.title = "Boost", .child = DiscoFacts{.facts = facts}.build()}.build());
  }
  // Without tags the block is dropped, so no title stands over an empty space.
  if (!r.tags.empty()) {
    ui::Children tags;
    for (const auto& t : r.tags) tags.push_back(signalTag(p, t));
    parts.push_back(
        DiscoBlock{.title = "Signals", .child = ui::wrap(tags, {.spacing = 6, .runSpacing = 6})}
            .build());
  }
  return ui::column(parts);
}

// Reads the first year-month-day found anywhere in the text, so "2025-01-15T10:30" gives 15
// January 2025. Text without such a date gives nothing, and the caller then shows no day.
std::optional<DeskTime> dayOf(const std::string& text) {
  // Static, so the pattern is compiled on the first call and reused by later ones.
  static const std::regex iso(R"((\d{4})-(\d{2})-(\d{2}))");
  std::smatch m;
  if (!std::regex_search(text, m, iso)) return std::nullopt;
  // The groups hold two or four digits by the pattern, so the conversions cannot fail or overflow.
  return DeskFormat::localDate(std::stoi(m[1].str()), std::stoi(m[2].str()), std::stoi(m[3].str()));
}

// What the liquidity controls show. It is compared by value, so changes elsewhere in the
// screener's state give an equal view.
struct LiquidityView {
  bool guard = true;
  double minPrice = 0;
  // In rupees, while the field shows lakh; the conversion is made where the field is built.
  double minTurnover = 0;
  // True when the guard or a limit differs from the discovery's defaults.
  bool showReset = false;
  bool operator==(const LiquidityView&) const = default;
};

struct SectorView {
  std::optional<std::vector<WatchlistSector>> sectors;  // none while the discovery loads
  std::optional<std::string> selected;
  WatchlistPreset preset = WatchlistPreset::swing;
  bool operator==(const SectorView&) const = default;
};

}  // namespace

// The frame and the pane's holder are made with the page and live as long as it does, which lets
// fades, table state and the pane itself survive a build.
DeskAiWatchlistPage::DeskAiWatchlistPage()
    : frame_(std::make_unique<DiscoFrame<Row>>()), pane_(std::make_unique<DiscoCarriedPane>()) {}
DeskAiWatchlistPage::~DeskAiWatchlistPage() = default;

// Two parts that update in different ways: the choices are simply rebuilt, while the liquidity
// fields are patched, because a rebuild would take the caret from the field being typed in. Both
// watch the provider themselves, so the pane keeps up without the frame being built again.
Gtk::Widget* DeskAiWatchlistPage::filterPane(ui::BuildContext& ctx) {
  ProviderContainer* container = &ctx.container();
  // Strategy and sector: rebuilt on a choice (no text is typed there).
  Gtk::Widget* choices = ui::consumer(ctx, [container](ui::BuildContext& c) {
    const AiWatchlistState& s = c.watch(aiWatchlistProvider);
    // The control offers two presets, so whatever is not momentum is shown as swing and one of the
    // two stays lit.
    const WatchlistPreset shown = s.query.preset == WatchlistPreset::momentum
                                      ? WatchlistPreset::momentum
                                      : WatchlistPreset::swing;
    ui::Children parts{DeskPaneSection{
        .title = "Strategy",
        .child = DeskSegmented<WatchlistPreset>{
            .values = {WatchlistPreset::swing, WatchlistPreset::momentum},
            .selected = shown,
            .labelOf = [](const WatchlistPreset& v) { return watchlistPresetLabel(v); },
            .onChanged =
                [container](const WatchlistPreset& v) {
                  container->notifier(aiWatchlistProvider).setPreset(v);
                },
            .fullWidth = true}
                     .build()}
                           .build()};
    // Sectors come with the discovery; if it brought none, the section is left out.
    if (s.discovery && !s.discovery->sectors.empty()) {
      // The query keeps "all sectors" as no value, but the list needs a string for its options, so
      // the choice is converted for the list here and turned back in onSelect.
      std::vector<DeskOption<std::string>> options{{.value = "", .label = "All sectors"}};
      for (const auto& sec : s.discovery->sectors) {
        options.push_back({.value = sec.slug, .label = deskSectorName(sec.displayName)});
      }
      parts.push_back(DeskPaneSection{
          .title = "Sector",
          .child =
              DeskOptionList<std::string>{
                  .options = options,
                  .selected = s.query.sector.value_or(""),
                  .onSelect =
                      [container](const std::string& v) {
                        container->notifier(aiWatchlistProvider)
                            .setSector(v.empty() ? std::nullopt : std::optional<std::string>(v));
                      },
                  .dense = true}
                  .build()}
                          .build());
    } else if (!s.discovery && s.isLoadingDiscovery) {
      // Placeholder bars of uneven width stand in for the sector names during the first load. If
      // that load has failed, neither branch runs and the strategy section stands alone.
      ui::Children bars;
      for (double w : {96.0, 70.0, 110.0, 84.0, 64.0}) {
        bars.push_back(
            ui::align(DeskSkeleton{.width = w, .height = 12}.build(), ui::Alignment::centerLeft));
        bars.push_back(ui::gap(10));
      }
      parts.push_back(DeskPaneSection{.title = "Sector", .child = ui::column(bars)}.build());
    }
    return ui::column(parts);
  });
  // Liquidity: the same controls take new values in place, so typing keeps the caret.
  auto priceState = std::make_shared<DeskNumberFieldState>();
  // Both field states are made outside the region's builder, so when a change of the guard builds
  // the controls again the new fields carry on with the same states.
  auto turnoverState = std::make_shared<DeskNumberFieldState>();
  // Taken from the frame by name, so the dimming has its memory outside the controls that are
  // replaced.
  auto guardFade = frame_->fade("liquidity");
  // Works in three steps: reduce the state to a LiquidityView, ask whether the key (the guard) has
  // changed, and build the controls for the view.
  Gtk::Widget* liquidity = ui::patchRegion(
      ctx,
      [](ui::BuildContext& c) {
        const AiWatchlistState& s = c.watch(aiWatchlistProvider);
        // Stays false until the discovery is there, since there are no defaults to compare with or
        // return to.
        bool reset = false;
        if (s.discovery) {
          // Builds the query a fresh discovery would start with and compares just the three
          // liquidity settings, so another sector or preset does not bring up the reset link.
          const WatchlistQuery d = WatchlistQuery::fromDiscovery(*s.discovery);
          reset = d.guard != s.query.guard || d.minPrice != s.query.minPrice ||
                  d.minTurnover != s.query.minTurnover;
        }
        return LiquidityView{.guard = s.query.guard,
                             .minPrice = s.query.minPrice,
                             .minTurnover = s.query.minTurnover,
                             .showReset = reset};
      },
      // Only the guard changes which controls take input; the reset link shows and hides in
      // place, so the first digit that moves a limit off its default keeps the caret there.
      [](const LiquidityView& v) { return v.guard; },
      [container, priceState, turnoverState, guardFade](const LiquidityView& v) {
        const DeskPalette& p = DeskPalette::of();
        Gtk::Widget* fields =
            discoNarrowFields(ui::row(
                {ui::expanded(DeskNumberField{.label = std::string("Min price"),
                                              .value = v.minPrice,
                                              .onChanged =
                                                  [container](std::optional<double> x) {
                                                    // An emptied field sends nothing, so the last limit
                                                    // stays in force while the user types a new one.
                                                    if (!x) return;
                                                    // The missing second value leaves the turnover as it
                                                    // is. The clamp repeats the field's own range, so
                                                    // 750 would arrive as 500.
                                                    container->notifier(aiWatchlistProvider)
                                                        .setLiquidity(std::clamp(*x, 0.0, 500.0),
                                                                      std::nullopt);
                                                  },
                                              .decimal = true,
                                              .suffix = std::string("Rs"),
                                              .state = priceState,
                                              .name = "ai-min-price",
                                              .min = 0,
                                              .max = 500,
                                              .clamp = true}
                                  .build()),
                 ui::expanded(DeskNumberField{.label = std::string("Min turnover"),
                                              .value = v.minTurnover / 100000,
                                              .onChanged =
                                                  [container](std::optional<double> x) {
                                                    if (!x) return;
                                                    // The field counts in lakh and the query in rupees:
                                                    // 2.5 is sent as 250,000, and the top value of 100
                                                    // as 10,000,000. The price limit is passed as no
                                                    // value and so left alone.
                                                    container->notifier(aiWatchlistProvider)
                                                        .setLiquidity(std::nullopt,
                                                                      std::clamp(*x * 100000, 0.0,
                                                                                 10000000.0));
                                                  },
                                              .decimal = true,
                                              .suffix = std::string("L"),
                                              .state = turnoverState,
                                              .name = "ai-min-turnover",
                                              .min = 0,
                                              .max = 100,  // lakh: 1 crore
                                              .clamp = true}
                                  .build())},
                {.spacing = 8}));
        // With the guard off the fields are dimmed but stay in place, so the pane doesn't jump
        // when the switch is turned.
        fields = DiscoDim{.dimmed = !v.guard, .child = fields, .opacity = 0.4, .fade = guardFade}
                     .build();
        Gtk::Widget* reset =
            DeskLinkButton{
                .label = "Reset",
                .onPressed =
                    [container] { container->notifier(aiWatchlistProvider).resetLiquidity(); },
                .icon = "rotate-ccw"}
                .build();
        // Keeps a show_all() on a parent from revealing the link; the line after it alone decides
        // whether it shows.
        reset->set_no_show_all(true);
        reset->set_visible(v.showReset);
        // While the link is hidden an empty, untouchable one of the same make keeps its room,
        // so the fields under the title keep their place (and the one being typed in stays
        // in view) when it shows.
        Gtk::Widget* room = DeskLinkButton{.label = "", .icon = "rotate-ccw"}.build();
        // A widget at opacity 0 still takes its space in the layout, where a hidden one would not.
        // Being insensitive and unfocusable keeps clicks and the Tab key off it.
        room->set_opacity(0);
        room->set_sensitive(false);
        room->set_can_focus(false);
        room->set_no_show_all(true);
        // The exact opposite of the link's visibility, so one of the two fills the slot at a time.
        room->set_visible(!v.showReset);
        Gtk::Widget* resetSlot = ui::row({reset, room});
        return DeskPaneSection{
            .title = "Liquidity",
            .child = ui::column(
                {ui::row({ui::expanded(ui::text("Liquid stocks only", DeskText::label(p))),
                          DeskSwitch{.value = v.guard,
                                     .onChanged =
                                         [container](bool on) {
                                           container->notifier(aiWatchlistProvider).setGuard(on);
                                         }}
                              .build()}),
                 ui::gap(10), fields}),
            .trailing = resetSlot}
            .build();
      });
  return ui::column({choices, liquidity});
}

// Runs again when the reduced view changes. It gathers what the callbacks need, puts them into the
// frame's fields and hands these over; the frame calls the table and inspector builders later, so
// they hold copies of the view, rows and weights and not references into this build.
Gtk::Widget* DeskAiWatchlistPage::build(ui::BuildContext& ctx) {
  return ui::consumer(ctx, [this](ui::BuildContext& c) {
    const AiDeskView& v = c.watch(aiDeskViewProvider);
    ProviderContainer* container = &c.container();
    // The filter pane moves into this build from the last one.
    Gtk::Widget* pane = pane_->take([&] { return filterPane(c); });
    // The weights depend on the preset. Before the discovery arrives the map is empty, and the
    // factor headings would then carry no dots.
    const std::map<std::string, double> weights =
        v.discovery ? v.discovery->weightsFor(v.preset) : std::map<std::string, double>{};
    // No value means that no scan has answered yet, while an empty list is an answer with no
    // picks; the table builder tells them apart.
    std::optional<std::vector<Row>> rows;
    if (v.response) rows = v.response->results;
    Gtk::Widget* trailing = nullptr;
    if (v.response) {
      // The badge shows the day the scan's data is for, not when it arrived; without a readable
      // date the header has no badge.
      if (const auto at = dayOf(v.response->meta.asOfDate)) {
        trailing = DeskFreshness{.live = false, .label = DeskFormat::day(*at)}.build();
      }
    }
    // Numbers the stocks in the order the scan returned them, from 1. emplace keeps the first
    // entry, so a symbol listed twice, say at places 2 and 5, has rank 2 in both rows.
    auto ranks = std::make_shared<std::map<std::string, int>>();
    if (rows) {
      for (std::size_t i = 0; i < rows->size(); ++i)
        ranks->emplace((*rows)[i].symbol, static_cast<int>(i) + 1);
    }
    // Left empty while the discovery loads, so the refresh button has no action that could start a
    // second load.
    std::function<void()> refresh;
    if (!v.isLoadingDiscovery) {
      refresh = [container] { container->notifier(aiWatchlistProvider).refresh(); };
    }
    DiscoFrame<Row>::Fields f{
        .title = "AI Watchlist",
        .icon = discoIcon("sparkles"),
        .headerTrailing = trailing,
        .actions = {DiscoRefresh{.busy = v.isScanning && v.response.has_value(),
                                 .onRefresh = refresh}
                        .build()},
        .filters = {pane},
        .rows = rows,
        .keyOf = [](const Row& r) { return r.symbol; },
        .tableBuilder = [this, v, rows, ranks, weights, container](
                            ui::BuildContext&, const DiscoSelection<Row>& sel) -> Gtk::Widget* {
          // For instance "swing picks", used after the count in the results title and in the empty
          // state.
          const std::string picks = lowerLabel(v.preset) + " picks";
          // The states are tested in order: discovery first, as no scan can be shown without it,
          // then the first scan, then its failure, then an empty answer. What passes these tests
          // has rows to show.
          if (!v.discovery) {
            if (v.isLoadingDiscovery) return DiscoLoadingTable{.rows = 6, .header = true}.build();
            if (v.discoveryError) {
              return ui::center(DeskError{.onRetry = [container] {
                                  container->notifier(aiWatchlistProvider).loadDiscovery();
                                }}.build());
            }
            // Neither loaded, loading nor failed: the load has not begun, so the area stays blank.
            return ui::gap(0);
          }
          // Just the first scan shows the placeholder; a later one keeps the old picks and dims
          // them below.
          if (v.isScanning && !v.response)
            return DiscoLoadingTable{.rows = 6, .header = true}.build();
          // With an earlier answer to fall back on, the error is shown as a note above the picks
          // instead.
          if (v.scanError && !v.response) {
            return ui::center(DeskError{.onRetry = [container] {
                                container->notifier(aiWatchlistProvider).scan();
                              }}.build());
          }
          if (!rows || rows->empty()) {
            return ui::center(DeskEmpty{.icon = "sparkles", .title = "0 " + picks}.build());
          }
          // The key differs by preset, so the frame can tell the swing table from the momentum
          // one. The table takes the height of its rows because it shares a single scroll area
          // with the factor grid below.
          Gtk::Widget* table = frame_->table({.key = "ai-" + watchlistPresetKey(v.preset),
                                              .columns = columns(ranks),
                                              .rows = *rows,
                                              .shrinkWrap = true},
                                             sel);
          ui::Children shown{
              DeskResultsHeader{.title = std::to_string(rows->size()) + " " + picks}.build()};
          if (v.scanError) {
            // A failed refresh: the picks stay, marked with when they arrived.
            shown.push_back(DeskStale{
                .asOf = v.lastUpdated, .onRetry = [container] {
                  container->notifier(aiWatchlistProvider).refresh();
                }}.build());
            shown.push_back(ui::gap(12));
          }
          shown.push_back(DiscoTablePanel{.child = table}.build());
          shown.push_back(ui::gap(16));
          shown.push_back(factorGrid(*rows, weights, sel));
          Gtk::Widget* list = ui::column(shown);
          // The picks on screen belong to the previous query while a scan runs, and dimming says
          // so without taking them away.
          return DiscoDim{.dimmed = v.isScanning,
                          .child = ui::scroll(list),
                          .opacity = 0.45,
                          .fade = frame_->fade("results")}
              .build();
        },
        .inspector =
            [v, weights](ui::BuildContext& ic, const Row& r, std::function<void()> close) {
              // The preset is part of the key, because the same stock scores differently under
              // another preset.
              const DeskWatchlistDetailKey key{.preset = v.preset, .symbol = r.symbol};
              // A consumer of its own, so the arrival of the detail rebuilds the score section and
              // leaves the rest of the quick view as it is.
              Gtk::Widget* section = ui::consumer(ic, [key, r, weights](ui::BuildContext& dc) {
                const auto& detail = dc.watch(deskWatchlistDetailProvider(key));
                const auto* found = detail.value();
                // Two things can be missing: the provider's value, and the row inside it. In both
                // cases the list's row is explained, so the section has content at once and is
                // replaced if a detail row arrives.
                return why(found != nullptr && found->has_value() ? **found : r, weights);
              });
              return DeskStockQuickView{.symbol = r.symbol,
                                        .extra = section,
                                        .extraTitle = std::string("Score"),
                                        .onClose = std::move(close)}
                  .build(ic);
            },
        .loading = !v.response && (v.isLoadingDiscovery || v.isScanning),
        // The picks' panel adds its border on either side.
        .leastTable = discoLeastWidth(columns(ranks)) + 2};
    return frame_->build(c, std::move(f));
  });
}

}  // namespace veltaro
