/*
 * Follows one index or sector live: chips choose the scope, a card sums it up and four tabs rank
 * its stocks. The choices are held in selection_, sort_ and tab_; each region watches those it
 * needs together with the providers, reduces them to a small comparable value, and patches or
 * rebuilds its widgets from that. A subscription opened in start() maps the stock provider's state
 * to body_, and the chips, card and tabs are built only on success. The subtitle, card and tabs
 * find the chosen index through the same helper, so they agree on the scope.
 */
#include "app/features/desk_market/pages/live_nepse_sector_page.h"

#include <gtkmm/adjustment.h>
#include <gtkmm/scrolledwindow.h>

#include <utility>

#include "app/core/state/timer_source.h"
#include "app/core/theme/app_colors.h"
#include "app/core/theme/app_text_style.h"
#include "app/core/ui/builders.h"
#include "app/core/ui/look_fade.h"
#include "app/core/ui/scroll_place.h"
#include "app/core/ui/toolkit.h"
#include "app/core/ui/ui_probe.h"
#include "app/core/ui/view_region.h"
#include "app/core/utils/market_time.h"
#include "app/core/widgets/app_button.h"
#include "app/core/widgets/custom_container.h"
#include "app/core/widgets/custom_tab_bar.h"
#include "app/core/widgets/sortable_universal_table.h"
#include "app/desk_kit/widgets/desk_fit_text.h"
#include "app/features/desk_market/pages/desk_live_sector_page.h"
#include "app/features/market/models/market_summary.h"
#include "app/features/market/notifiers/live_nepse_sector.h"
#include "app/features/market/utils/ranking_table_rows.h"
#include "app/features/market_views/widgets/market_status_view.h"
#include "app/features/stock/notifiers/market_index_providers.h"
#include "app/features/stock/notifiers/stock_notifier.h"
#include "app/features/stock/utils/number_text.h"
#include "app/features/stock/utils/turnover_volume_utils.h"

namespace veltaro {

namespace {

// The position of a label is the tab number used throughout: it indexes kLiveNepseTabs and sorts_,
// and tabPage colours 0 as a gain and 1 as a loss. A change of order here has to be made there
// too.
const char* const kTabLabels[] = {"Gainers", "Losers", "Turnover", "Volume"};
// How long a chip takes to move to its chosen or unchosen look.
constexpr int kChipLookMs = 200;

// Gives the list behind a state, or a shared empty one when there is no data or its pointer is
// null, so callers can loop without checks. The empty list is static because a reference is
// returned, and a local one would be gone by then.
const std::vector<MarketIndexModel>& listOf(const AppState<IndexListPtr>& state) {
  static const std::vector<MarketIndexModel> kEmpty;
  const IndexListPtr* data = state.data();
  return data && *data ? **data : kEmpty;
}

// Works as listOf does, for stocks. The reference lasts only while the state holds that list, so
// it is for use within the call and not for keeping.
const std::vector<StockModel>& stocksOf(const AppState<StockListPtr>& state) {
  static const std::vector<StockModel> kEmpty;
  const StockListPtr* data = state.data();
  return data && *data ? **data : kEmpty;
}

Gtk::Widget* spinner() {
  auto* s = ui::spinner(28);
  return ui::center(s);
}

// A negative value brings its own minus, so only the plus is added here: 1.5 with "%" becomes
// "+1.50%" and -1.5 becomes "-1.50%". The caller decides what counts as positive; summaryBox
// includes zero.
std::string signedFixed(double value, const std::string& suffix, bool positive) {
  return (positive ? "+" : "") + toFixed(value, 2) + suffix;
}

// The chosen index: the market index when nothing is selected (else the first chip), or the
// chip of the selected id.
std::optional<MarketIndexModel> chosenIndex(const std::vector<MarketIndexModel>& indices,
                                            const std::vector<MarketIndexModel>& chips,
                                            std::optional<std::int64_t> selected) {
  if (!selected) {
    for (const auto& index : indices) {
      if (isLiveNepseIndex(index)) return index;
    }
    if (!chips.empty()) return chips.front();
    return std::nullopt;
  }
  for (const auto& chip : chips) {
    if (chip.id == *selected) return chip;
  }
  // A selected id without a chip gives nothing instead of falling back to the market, so the
  // figures of another scope are never shown under the chosen one.
  return std::nullopt;
}

}  // namespace

// Four places for the four labels, starting on the first. The controller is made once for the
// page, so a strip built again after a reload is given the same one.
LiveNepseSectorPage::LiveNepseSectorPage() : tabs_(std::make_shared<TabController>(4, 0)) {}
LiveNepseSectorPage::~LiveNepseSectorPage() = default;

Gtk::Widget* LiveNepseSectorPage::buildDesktop(ui::BuildContext& ctx) {
  if (!desk_) {
    // The desktop page gets its index rules as functions, so both layouts order the indices, map
    // them to sectors and work out the turnover through the same helpers.
    desk_ = std::make_unique<DeskLiveSectorPage>(
        liveNepseSelectorIndices, liveNepseTopTradersSectorForIndex,
        [](const MarketIndexModel& index, const std::vector<StockModel>& stocks,
           std::optional<std::int64_t> id, const std::vector<RankingEntry>& entries) {
          return liveNepseSummaryTurnover(index, stocks, id, entries);
        });
  }
  return desk_->build(ctx);
}

void LiveNepseSectorPage::start(ui::BuildContext& ctx) {
  // The stock list alone decides the body. Index lists that are late or have failed do not hide
  // the page; listOf then gives empty lists and the header has less to show.
  stockSub_ = ctx.container().listen(
      stockProvider,
      [this](const AppState<StockListPtr>& state) {
        if (state.isSuccess()) {
          body_.set(Body::success);
        } else if (state.isLoading()) {
          body_.set(Body::loading);
        } else if (state.isError()) {
          body_.set(Body::error);
        } else {
          body_.set(Body::initial);
        }
      },
      true);
}

void LiveNepseSectorPage::dispose() {
  stockSub_.close();
}

Gtk::Widget* LiveNepseSectorPage::buildPhone(ui::BuildContext& ctx) {
  // Kept for onRefresh, which is called from a tap or through refresh() and has no context of its
  // own.
  container_ = &ctx.container();
  return ui::box(ui::column({appBar(ctx), ui::expanded(body(ctx))}),
                 BoxStyle{.color = AppColors::background()});
}

Gtk::Widget* LiveNepseSectorPage::appBar(ui::BuildContext& ctx) {
  // The subtitle follows the pushes in place; the back and refresh buttons stay.
  return ui::patchRegion(
      ctx,
      [this](ui::BuildContext& c) {
        const Body body = c.watch(body_);
        const Selection& sel = c.watch(selection_);
        const auto& indices = listOf(c.watch(marketIndicesProvider));
        const auto& sectors = listOf(c.watch(sectorsProvider));
        const MarketStatusView status = watchMarketStatus(c);
        std::string subtitle;
        if (body == Body::loading) {
          subtitle = "Loading...";
        } else {
          const auto chips = liveNepseSelectorIndices(indices, sectors, sort_.value());
          // The time of the chosen index comes first and the market's own is the fallback. With
          // neither, the subtitle stays empty.
          std::optional<std::string> asOf;
          if (auto chosen = chosenIndex(indices, chips, sel.subIndexId)) {
            asOf = marketAsOf(chosen, std::nullopt);
          }
          if (!asOf) asOf = status.asOf;
          if (asOf) subtitle = "As of " + *asOf;
        }
        // Whether this is empty is the bar's shape, so the bar is built again when a subtitle
        // appears or goes, while a later time only replaces the text.
        return subtitle;
      },
      [](const std::string& subtitle) { return subtitle.empty(); },
      [this](const std::string& subtitle) {
        Gtk::Widget* refreshButton =
            ui::tap(ui::icon("refresh-cw", 22, AppColors::iconColor()), [this] { onRefresh(); },
                    {.tooltip = "Refresh", .name = "Refresh"});
        return customAppBar({.title = "Live NEPSE",
                             .subtitle = subtitle,
                             .actions = {ui::padding(refreshButton, Insets::only(0, 8, 0, 0))},
                             .toolbarHeight = 60});
      });
}

Gtk::Widget* LiveNepseSectorPage::body(ui::BuildContext& ctx) {
  return ui::consumer(ctx, [this](ui::BuildContext& c) -> Gtk::Widget* {
    switch (c.watch(body_)) {
      case Body::initial:
        return ui::gap(0);
      case Body::loading:
        return spinner();
      case Body::error: {
        // Retry reads the stock list alone, because its state is what brought the page here.
        auto* container = &c.container();
        return ui::column(
            {ui::gap(200),
             ui::text("Error loading data", AppTextStyle::text14Regular().textSecondary(),
                      {.align = ui::TextAlign::center}),
             ui::gap(8),
             ui::align(
                 ui::sized(appButton("Retry",
                                     [container] { container->notifier(stockProvider).refresh(); }),
                           160, -1),
                 ui::Alignment::center)});
      }
      // The header and the tab page watch their data in regions of their own, so a push can change
      // them without building the tab strip again.
      case Body::success:
        break;
    }
    // The strip follows its controller itself.
    Gtk::Widget* strip =
        customTabBarOnly({.labels = {std::begin(kTabLabels), std::end(kTabLabels)},
                          .selectedColor = kBrandGreen,
                          .unselectedColor = AppColors::textSecondary(),
                          .onTabChanged = [this](int i) { tab_.set(i); },
                          .underline = true,
                          .indicatorColor = kBrandGreen,
                          .tabController = tabs_,
                          // A given style carries the label's colour too.
                          .selectedTextStyle = AppTextStyle::text14Bold().color(kBrandGreen),
                          .unselectedTextStyle = AppTextStyle::text14Medium().textSecondary()});
    // The strip and the page under it meet in tab_: onTabChanged writes the number and tabPage
    // watches it.
    return ui::column({marketListsStaleNotice(c, true, true), header(c),
                       ui::box(strip, BoxStyle{.color = AppColors::card()}),
                       ui::expanded(tabPage(c))});
  });
}

Gtk::Widget* LiveNepseSectorPage::header(ui::BuildContext& ctx) {
  Gtk::Widget* sortBar = ui::consumer(ctx, [this](ui::BuildContext& c) {
    const SectorSortOption current = c.watch(sort_);
    std::vector<std::string> labels;
    std::optional<std::size_t> at;
    for (std::size_t i = 0; i < kSectorSortOptions.size(); ++i) {
      // The labels go in the order of kSectorSortOptions, which lets the dropdown's handler turn a
      // chosen position straight back into an option.
      labels.emplace_back(label(kSectorSortOptions[i]));
      if (kSectorSortOptions[i] == current) at = i;
    }
    return ui::row({ui::text("Sort by:", AppTextStyle::text13SemiBold().textSecondary()),
                    ui::gap(10),
                    ui::expanded(marketDropdown(
                        {.shown = label(current),
                         .items = labels,
                         .selected = at,
                         .onChosen = [this](std::size_t i) { sort_.set(kSectorSortOptions[i]); },
                         .name = "Sort by"}))});
  });
  return ui::padding(
      ui::column({sortBar, ui::gap(10), chipStrip(ctx), ui::gap(10), summaryBox(ctx)}),
      Insets::symmetric(12, 10));
}

Gtk::Widget* LiveNepseSectorPage::chipStrip(ui::BuildContext& ctx) {
  // New figures reach the chips shown; a new order or choice builds the strip again where the
  // user left it sideways. While the pointer is on the strip the chips keep their order (a push
  // would move another chip under it), and the order of the last push comes once it has left.
  Gtk::Widget* strip = ui::patchRegion(
      ctx,
      [this](ui::BuildContext& c) {
        const auto& indices = listOf(c.watch(marketIndicesProvider));
        const auto& sectors = listOf(c.watch(sectorsProvider));
        const SectorSortOption sort = c.watch(sort_);
        const Selection sel = c.watch(selection_);
        // Watched for its change alone, the value is not used: when the hold is released this runs
        // again and the order that was held back can be taken over.
        c.watch(chipHold_.released());
        const auto ordered = chipHold_.held(
            0, liveNepseSelectorIndices(indices, sectors, sort),
            [](const MarketIndexModel& index) {
              // The key names a chip from one push to the next whatever its figures. The market
              // index has a word for its key, which cannot clash with a number.
              return isLiveNepseIndex(index) ? std::string("nepse") : std::to_string(index.id);
            },
            static_cast<int>(sort));
        std::vector<LiveChip> chips;
        for (const MarketIndexModel& index : ordered) {
          const bool nepse = isLiveNepseIndex(index);
          LiveChip chip;
          // The market index keeps an empty id, the same value that selection_ has while nothing
          // is chosen, so a tap on its chip goes back to the whole market.
          if (!nepse) chip.id = index.id;
          chip.name = liveNepseChipName(index);
          chip.change = liveNepseChipChange(index.perChange);
          // Zero counts as up, so an unchanged index has the gain colour.
          chip.up = index.perChange >= 0;
          // The market chip is chosen while no id is selected, and another chip when the ids
          // match. An empty selection equals no id, so it cannot mark one of the others.
          chip.selected = nepse ? !sel.subIndexId : sel.subIndexId == index.id;
          chips.push_back(std::move(chip));
        }
        return chips;
      },
      [](const std::vector<LiveChip>& chips) {
        // A new choice patches the chips shown, so their look moves to the new one over 200 ms.
        std::vector<std::pair<std::optional<std::int64_t>, std::string>> shape;
        // Ids and names in their order make the shape. New percentages leave it alone, while a
        // swap from A, B to B, A changes it and the strip is built again.
        for (const auto& chip : chips) shape.emplace_back(chip.id, chip.name);
        return shape;
      },
      [this](const std::vector<LiveChip>& chips) {
        auto chipView = [this](const LiveChip& chip) -> Gtk::Widget* {
          // Called twice for a chip, once for the plain look and once for the chosen one. It holds
          // the chip by reference, which works because both calls are over before chipView
          // returns; the tap handler below outlives it and so copies the id and the name.
          auto look = [&chip](bool chosen) {
            return ui::box(
                ui::row({ui::text(chip.name,
                                  chosen ? AppTextStyle::text12Bold().color(kBrandGreen)
                                         : AppTextStyle::text12Medium().textPrimary(),
                                  {.maxLines = 1}),
                         ui::gap(6),
                         ui::text(chip.change,
                                  AppTextStyle::text11Medium().color(chip.up ? AppColors::gain()
                                                                             : AppColors::loss()),
                                  {.maxLines = 1})}),
                BoxStyle{
                    .color = chosen ? kBrandGreen.withOpacityFactor(0.12) : AppColors::surface(),
                    .radius = 16,
                    .padding = Insets::symmetric(10, 0),
                    .border = chosen ? Border{1.5, kBrandGreen} : Border{1, AppColors::divider()}});
          };
          // Both looks stay in the chip, so a patch for a new choice moves the chip shown from
          // one to the other over 200 ms.
          Gtk::Widget* content =
              ui::lookFade(look(false), look(true), chip.selected, {.durationMs = kChipLookMs});
          return ui::tap(
              content,
              [this, id = chip.id, name = chip.name] {
                ui::Haptics::selectionClick();
                // A tap on the chosen chip ends here. Going on would send the tables back to their
                // top although the scope stays the same.
                if (selection_.value() == Selection{id, name}) return;
                // Another scope's tables start at their top.
                for (auto& keep : sorts_) keep.scroll->offset = 0;
                // Comes after the offsets are cleared, because the new selection leads to a new
                // table and that table is given its place from sorts_.
                selection_.set({id, name});
              },
              {.style = InteractiveStyle{.box = BoxStyle{.radius = 16},
                                         .hoverOverlay =
                                             AppColors::textPrimary().withOpacityFactor(0.05)},
               .name = "chip:" + chip.name});
        };
        ui::Children columns;
        // Two chips to a column, filled downwards. Five chips give 0 over 1, 2 over 3, and 4 over
        // an empty gap of the same 32, so the last column is as tall as the rest.
        for (std::size_t k = 0; k < chips.size(); k += 2) {
          Gtk::Widget* top = ui::sized(chipView(chips[k]), -1, 32);
          Gtk::Widget* bottom =
              k + 1 < chips.size() ? ui::sized(chipView(chips[k + 1]), -1, 32) : ui::gap(32);
          if (k > 0) columns.push_back(ui::gap(8));
          columns.push_back(ui::column({top, ui::gap(8), bottom}, {.cross = ui::CrossAxis::start}));
        }
        // The policy and the kept scroll place need the scrolled window itself. The cast is
        // unchecked, so it relies on ui::scroll returning one for these options.
        auto* scroller = static_cast<Gtk::ScrolledWindow*>(
            ui::scroll(ui::row(columns, {.cross = ui::CrossAxis::start}),
                       {.vertical = false, .horizontal = true}));
        // Two chips of 32 and the gap of 8 take 72, so a height of 76 leaves 4 over.
        scroller->set_size_request(-1, 76);
        // Sideways, the external policy draws no scrollbar but still lets the strip be narrower
        // than its chips. With the never policy there, the chips' full width would become the
        // least width of the page.
        scroller->set_policy(Gtk::POLICY_EXTERNAL, Gtk::POLICY_NEVER);
        ui::markScrollsWithoutBar(GTK_WIDGET(scroller->gobj()));
        ui::keepScroll(*scroller, chipPlace_);
        return static_cast<Gtk::Widget*>(scroller);
      });
  // Ties the hold to the pointer over this strip, which is what released() reports on in the
  // region above.
  return chipHold_.follow(strip);
}

Gtk::Widget* LiveNepseSectorPage::summaryBox(ui::BuildContext& ctx) {
  // Holds finished texts rather than numbers, so a change too small to be seen compares equal:
  // 2100.121 and 2100.124 both read 2100.12.
  struct Summary {
    std::string value, change, percent, turnover;
    bool up = true;
    bool operator==(const Summary&) const = default;
  };
  // The figures change in place.
  return ui::patchRegion(
      ctx,
      [this](ui::BuildContext& c) -> std::optional<Summary> {
        const auto& indices = listOf(c.watch(marketIndicesProvider));
        const auto& sectors = listOf(c.watch(sectorsProvider));
        const Selection sel = c.watch(selection_);
        const auto chips = liveNepseSelectorIndices(indices, sectors, c.watch(sort_));
        const auto chosen = chosenIndex(indices, chips, sel.subIndexId);
        // Without an index, as before the index lists have come, the region shows an empty gap and
        // not a card of zeros.
        if (!chosen) return std::nullopt;
        std::vector<RankingEntry> rankings;
        std::optional<TopTradersSector> sector;
        // The whole market has no sector to look up. The ranking is watched only for a chosen
        // index that maps to one.
        if (sel.subIndexId) sector = liveNepseTopTradersSectorForIndex(*chosen);
        if (sector) {
          const auto& state =
              c.watch(liveNepseSectorRankingsProvider({RankingType::turnover, *sector}));
          // While the ranking has no data the list stays empty, and the turnover is worked out
          // from the index and the stocks with no entries beside them.
          if (const auto* data = state.data()) rankings = *data;
        }
        const double turnover = liveNepseSummaryTurnover(*chosen, stocksOf(c.watch(stockProvider)),
                                                         sel.subIndexId, rankings);
        // One sign serves the card: it comes from the change in points, and the plus signs and the
        // colour of both change cells follow it.
        const bool up = chosen->change >= 0;
        return Summary{toFixed(chosen->currentValue, 2), signedFixed(chosen->change, "", up),
                       signedFixed(chosen->perChange, "%", up),
                       TurnoverVolumeUtils::formatTurnover(turnover), up};
      },
      [](const std::optional<Summary>& summary) -> Gtk::Widget* {
        if (!summary) return ui::gap(0);
        const Color changeColor = summary->up ? AppColors::gain() : AppColors::loss();
        auto cell = [](const std::string& caption, const std::string& value,
                       const AppTextStyle& style) {
          // The value shrinks to fit its cell rather than losing digits.
          auto* v = ui::text(value, style,
                             {.maxLines = 1, .ellipsis = false, .align = ui::TextAlign::center});
          auto* fit = Gtk::make_managed<DeskScaleDown>(v);
          fit->set_halign(Gtk::ALIGN_CENTER);
          // A widget made directly starts hidden, unlike those from the ui builders used around it
          // here, which get no such call.
          fit->show();
          return ui::expanded(
              ui::column({ui::text(caption, AppTextStyle::text11Regular().textTertiary(),
                                   {.maxLines = 1, .align = ui::TextAlign::center}),
                          ui::gap(4), fit}));
        };
        // Makes a new line on each call, because three are needed and a GTK widget can have only
        // one parent.
        auto rule = [] { return ui::sized(ui::divider({.vertical = true}), 1, 30); };
        return ui::card(
            ui::row(
                {cell("Value", summary->value, AppTextStyle::text14Bold().textPrimary()), rule(),
                 cell("Change", summary->change, AppTextStyle::text14SemiBold().color(changeColor)),
                 rule(),
                 cell("% Change", summary->percent,
                      AppTextStyle::text14SemiBold().color(changeColor)),
                 rule(),
                 cell("Turnover", summary->turnover,
                      AppTextStyle::text14SemiBold().textPrimary())}),
            {.radius = 12, .color = AppColors::card(), .padding = Insets::symmetric(8, 12)});
      });
}

// Works in three steps: the first callback reduces the watched data to a TabView, the second
// builds a widget from it, and the third tries to put new rows into the table shown, returning
// false when a new widget is needed.
Gtk::Widget* LiveNepseSectorPage::tabPage(ui::BuildContext& ctx) {
  // What the tab shows; its table is built for a tab or a scope and takes new rows in place.
  struct TabView {
    enum class Kind { spinner, note, table };
    Kind kind = Kind::spinner;
    int tab = 0;
    Selection scope;
    std::string note;
    std::vector<TableRow> rows;
    bool operator==(const TabView&) const = default;
  };
  // The tab and scope that the table on screen was built for, empty while a spinner or a note is
  // shown. It is shared because the build and update callbacks both outlive this method and must
  // see the same value.
  auto shownTable = std::make_shared<std::optional<std::pair<int, Selection>>>();
  return ui::viewRegion(
      ctx,
      [this](ui::BuildContext& c) {
        TabView v;
        v.tab = c.watch(tab_);
        v.scope = c.watch(selection_);
        const auto& indices = listOf(c.watch(marketIndicesProvider));
        const auto& sectors = listOf(c.watch(sectorsProvider));
        const auto chips = liveNepseSelectorIndices(indices, sectors, c.watch(sort_));
        const auto chosen = chosenIndex(indices, chips, v.scope.subIndexId);
        std::optional<TopTradersSector> sector;
        // Decides where the rows come from: an index that maps to a sector has a ranking from a
        // provider, while the market, or an index without a sector, is ranked from the stock list.
        if (v.scope.subIndexId && chosen) sector = liveNepseTopTradersSectorForIndex(*chosen);
        const LiveNepseTab which = kLiveNepseTabs[static_cast<std::size_t>(v.tab)];
        if (sector) {
          const auto& state =
              c.watch(liveNepseSectorRankingsProvider({rankingTypeOf(which), *sector}));
          // Rows already shown stay while the ranking loads again.
          if (state.data() == nullptr) {
            // Reached only without rows, so an error that comes while older rows are still held
            // does not replace them with a message.
            if (const ApiError* e = state.errorValue()) {
              v.kind = TabView::Kind::note;
              v.note = "Error: " + e->message;
            }
            // Either the error note or, with no error, the spinner that a TabView starts with.
            return v;
          }
          const auto& entries = *state.data();
          for (std::size_t i = 0; i < entries.size(); ++i) {
            // Ranks count from 1, so the entry at i = 0 gets rank 1.
            v.rows.push_back(rankingTableRow(v.tab, i + 1, entries[i]));
          }
        } else {
          // Ranked here from the watched stock list, so each change of that list gives a new
          // ranking without a request for one.
          const auto ranked =
              liveNepseTabStocks(stocksOf(c.watch(stockProvider)), v.scope.subIndexId, which);
          for (std::size_t i = 0; i < ranked.size(); ++i) {
            v.rows.push_back(rankingTableRow(v.tab, i + 1, ranked[i]));
          }
        }
        v.kind = TabView::Kind::table;
        // Settled last, because an empty list turns the table into a note that names the tab and
        // scope with nothing to show.
        if (v.rows.empty()) {
          v.kind = TabView::Kind::note;
          v.note = liveNepseEmptyMessage(which, v.scope.name);
        }
        return v;
      },
      [this, shownTable](const TabView& v) -> Gtk::Widget* {
        // Cleared before anything is built. A key left over from an earlier table would let the
        // update step pass its first check while a spinner or a note is on screen.
        shownTable->reset();
        if (v.kind == TabView::Kind::spinner) return spinner();
        if (v.kind == TabView::Kind::note) return centredNote(v.note);
        // Only the first two tabs set a colour; Turnover and Volume leave it empty.
        std::optional<Color> colour;
        if (v.tab == 0) colour = AppColors::gain();
        if (v.tab == 1) colour = AppColors::loss();
        *shownTable = std::pair{v.tab, v.scope};
        // The table gets the address of its tab's entry in sorts_. That entry belongs to the page,
        // so what it keeps, such as the scroll offset, outlasts the table and is there when the
        // tab is opened again.
        return rankingTable({.tab = v.tab,
                             .rows = v.rows,
                             .colour = colour,
                             .keep = &sorts_[static_cast<std::size_t>(v.tab)]});
      },
      [shownTable](Gtk::Widget& shown, const TabView& v) {
        // Rows go only into a table of the same tab and scope. A step from Gainers to Losers needs
        // another colour and another kept place, so it has to build a new table.
        if (v.kind != TabView::Kind::table || *shownTable != std::pair{v.tab, v.scope}) {
          return false;
        }
        SortableUniversalTable* table = SortableUniversalTable::of(shown);
        // If no table is found in the widget shown, it is built again as well.
        if (table == nullptr) return false;
        table->setRows(v.rows);
        return true;
      });
}

bool LiveNepseSectorPage::refresh() {
  onRefresh();
  return true;
}

void LiveNepseSectorPage::onRefresh() {
  // Null until the phone layout has been built, and then there is nothing to read through.
  if (container_ == nullptr) return;
  ui::Haptics::mediumImpact();
  // The list shown stays while it is read again: a failed read marks it stale, with Retry.
  container_->notifier(stockProvider).refresh();
  // The page draws on stocks, index lists and sector rankings, so a refresh covers all three.
  // Reading just the stocks would leave the chips and the sector tables at an earlier moment.
  refreshIndexLists(*container_);
  // Given without a sector or ranking type, so it is not limited to the ranking on screen.
  container_->invalidate(liveNepseSectorRankingsProvider);
  auto token = lifetime();
  // None of the three reloads reports back here, so the closing haptic comes after a fixed half
  // second whether or not they are done. The token drops it if the page has gone by then.
  TimerSource::app()->startTimer(std::chrono::milliseconds(500), [token] {
    if (token.alive()) ui::Haptics::lightImpact();
  });
}

}  // namespace veltaro
