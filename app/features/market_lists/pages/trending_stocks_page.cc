/*
 * Draws the trending list for phones and hands desktop builds to a separate page object. Data
 * flows one way: regions watch slices of the state behind `trendingNotifierProvider`, and taps
 * call its notifier, whose new state redraws the regions whose slice changed. `phase_` picks
 * between skeleton, full error card and results, and is set both by the phone build and by the
 * listener that `start()` registers. The animation memories belong to the page rather than to a
 * build, so a rebuilt widget can go on from the look its predecessor had. `container_` has to be
 * set by a build or by `start()` before `refresh()` can do anything.
 */
#include "app/features/market_lists/pages/trending_stocks_page.h"

#include <any>
#include <map>
#include <optional>
#include <utility>

#include "app/core/router/app_routes.h"
#include "app/core/theme/app_colors.h"
#include "app/core/theme/app_text_style.h"
#include "app/core/ui/animation.h"
#include "app/core/ui/builders.h"
#include "app/core/ui/consumer.h"
#include "app/core/ui/look_fade.h"
#include "app/core/ui/motion_bin.h"
#include "app/core/ui/overlay_layer.h"
#include "app/core/ui/refreshable.h"
#include "app/core/ui/toolkit.h"
#include "app/core/ui/view_region.h"
#include "app/core/widgets/custom_container.h"
#include "app/features/market_lists/models/trending_stocks_view.h"
#include "app/features/market_lists/pages/desk_trending_page.h"
#include "app/features/market_lists/widgets/trending_components.h"
#include "app/features/market_lists/widgets/trending_sheets.h"
#include "app/features/scanner_views/widgets/scanner_effects.h"
#include "app/features/scanner_views/widgets/scanner_kit.h"
#include "app/features/scanner_views/widgets/scanner_learn_sheet.h"
#include "app/features/trending/models/trending_format.h"
#include "app/features/trending/notifiers/trending_notifier.h"

namespace veltaro {

namespace {

constexpr Color kGreen = Color::hex(0x009E72);
const Color kBarrier = Color::argb(0x8C000000);  // black at 55 %

// Looks the icon up by the preset's `key`, not its label, so relabelling a preset keeps its icon.
// A key without an entry gets "circle", so a new preset still draws.
std::string presetIcon(const TrendingPreset& p) {
  static const std::map<std::string, std::string> icons = {{"all", "layers"},
                                                           {"profitable", "badge-check"},
                                                           {"big", "building-2"},
                                                           {"fairPe", "scale"},
                                                           {"small", "sprout"}};
  auto it = icons.find(p.key);
  return it == icons.end() ? std::string("circle") : it->second;
}

// There is no `default` case, which lets the compiler warn when a new sort is not handled. The
// return after the switch covers values outside the enumerators and gives the same icon as
// `score`, the default sort.
std::string sortIcon(TrendingSort s) {
  switch (s) {
    case TrendingSort::score:
      return "flame";
    case TrendingSort::change:
      return "trending-up";
    case TrendingSort::turnover:
      return "banknote";
    case TrendingSort::volume:
      return "layers";
    case TrendingSort::transactions:
      return "repeat";
  }
  return "flame";
}

// A pill with an icon: highlighted in brand green when `active`.
Gtk::Widget* pillLook(Gtk::Widget* child, bool active, double radius) {
  // Both looks share the same padding and a border of width 1, and only the colours differ. Keep
  // it that way: the header blends the two looks into each other, and different sizes would make
  // the button change size with its state.
  return ui::box(
      child, BoxStyle{.color = active ? kGreen.withOpacityFactor(0.12) : AppColors::card(),
                      .radius = radius,
                      .padding = Insets::symmetric(10, 6),
                      .border = Border{
                          .width = 1,
                          .color = active ? kGreen.withOpacityFactor(0.60) : AppColors::border()}});
}

}  // namespace

const ScannerEducation& trendingStocksEducation() {
  // Built once on the first call and kept until the program ends, so callers may hold the
  // reference. The numbers in these texts (the 40/25/20/15 weights, the 60, 40 and 25 limits, 20
  // points per flame) are plain prose that nothing here computes. A change to the scoring has to
  // be repeated here by hand.
  static const ScannerEducation e{
      .title = "Trending Stocks",
      .subtitle = "See which stocks everyone is trading right now.",
      .icon = "flame",
      .whatItIs =
          "A trending stock is one that lots of people are buying and selling. This list ranks "
          "NEPSE companies by how busy their trading was over the period you pick. Busy stocks "
          "are where the crowd's attention is, so they are often in the news and move more than "
          "quiet ones.",
      .howToRead =
          "The flames show how busy a stock is. Five full flames means it is as busy as the "
          "busiest stock. The word next to them (On fire, Hot, Warm or Active) sums it up, and "
          "\"Busier than 90%\" tells you how many other stocks it beats. The line under it says "
          "why it is busy, like \"Many traders\" or \"Big money flow\". Tap a stock to see the "
          "full picture.",
      .beginnerNote =
          "Busy does not mean the price will go up. A crowd can be selling just as hard as it is "
          "buying. Check today's move (green or red) and the company's numbers before you act. "
          "Try \"Profitable\" or \"Big companies\" to start with steadier names.",
      .traderNote =
          "Score = 40% turnover + 25% volume + 20% trades + 15% price swings, each scaled against "
          "the most active eligible stock in the window. Thin, circuit-locked names are dropped "
          "by a minimum turnover and trade-count gate, which you can change under Filters. Longer "
          "periods favour steady leaders. 1D shows today's spikes.",
      .glossary = {
          {"Flames", "How busy a stock is. Each flame is 20 points of the activity score."},
          {"Activity score", "How busy a stock is, from 0 to 100, compared with the busiest one."},
          {"On fire", "Score 60 or more. Among the very busiest."},
          {"Hot", "Score 40 to 59. Clearly busier than most."},
          {"Warm", "Score 25 to 39. Steady, above-average interest."},
          {"Active", "Under 25. Trading well, but not a crowd magnet."},
          {"Money traded", "Turnover. The total rupee value of all trades in the period."},
          {"Shares traded", "Volume. How many shares changed hands."},
          {"Trades", "How many separate deals happened. Many trades means many people."},
          {"Today", "The price change of the latest session only, not the whole period."}}};
  return e;
}

// These memories are created once per page and passed by shared pointer to widgets that are built
// anew each time. Creating them inside a build instead would make each rebuild start its
// animations from nothing. `facts_` starts empty and is filled per symbol in `results()`.
TrendingStocksPage::TrendingStocksPage()
    : periods_(std::make_shared<SlideMemory>()),
      reveal_(std::make_shared<MotionMemory>()),
      mood_(std::make_shared<ui::SwitchMemory>()),
      facts_(std::make_shared<std::map<std::string, std::shared_ptr<ui::SwitchMemory>>>()) {}

// Defaulted here because `desk_` owns a `DeskTrendingPage`, and deleting it needs the complete
// type, which this file includes.
TrendingStocksPage::~TrendingStocksPage() = default;

TrendingStocksPage::Phase TrendingStocksPage::phaseOf(const TrendingState& s) {
  // A response wins over an error, so a reload that fails over a loaded list stays in `results`,
  // where the inline error reports it. With neither, nothing has come back yet and the skeleton
  // shows.
  if (s.response) return Phase::results;
  return s.error ? Phase::error : Phase::skeleton;
}

// Returns false when no build and no `start()` has supplied a container yet. True means that a
// reload was requested, not that it has finished.
bool TrendingStocksPage::refresh() {
  if (container_ == nullptr) return false;
  container_->notifier(trendingNotifierProvider).refresh();
  return true;
}

void TrendingStocksPage::start(ui::BuildContext& ctx) {
  container_ = &ctx.container();
  // Read before the listener is registered, so its first call compares against the real state. A
  // reload already running at this point therefore still counts as ended when it stops.
  wasReloading_ = container_->read(trendingNotifierProvider).isReloading;
  stateSub_ = container_->listen(
      trendingNotifierProvider,
      [this](const TrendingState& s) {
        // A retry after a failed first load keeps the error shown until its outcome.
        const bool retrying = phase_.value() == Phase::error && !s.response && !s.error;
        // Example: the error card is up and a retry clears the error, leaving neither response nor
        // error. `phaseOf` would say `skeleton`, so the update is skipped. The next state that
        // carries a response or an error moves the phase on.
        if (!retrying) phase_.set(phaseOf(s));
        // Written only when there is an error, so the card keeps its last message while a retry
        // runs.
        if (s.error) error_.set(*s.error);
        // A reload over a shown list has ended, whatever started it.
        if (wasReloading_ && !s.isReloading) ui::Haptics::lightImpact();
        // Has to come after the comparison above, which needs the previous value to see the change
        // from reloading to not reloading.
        wasReloading_ = s.isReloading;
      },
      // The first build read the state before this: what changed since (a load that failed
      // before the page started) counts too.
      true);
}

void TrendingStocksPage::dispose() {
  // The listener captures a raw `this`, so the subscription must end before the page goes away.
  stateSub_.close();
}

void TrendingStocksPage::openSortSheet(ui::BuildContext& c) {
  ui::Haptics::selectionClick();
  // The container pointer is captured instead of `c`, because `onClosed` runs after this function
  // has returned and the reference may no longer be valid.
  ProviderContainer* container = &c.container();
  // Read once, not watched: the tick marks the sort that was in force when the sheet opened.
  const TrendingSort current = container->read(trendingNotifierProvider).sort;
  c.overlay().showSheet(
      [current](ui::ModalRef modal) -> Gtk::Widget* {
        ui::Children tiles{ui::text("Sort the list by", AppTextStyle::text16Bold().textPrimary()),
                           ui::gap(12)};
        for (TrendingSort s : kTrendingSorts) {
          const bool selected = s == current;
          ui::Children line{
              ui::icon(sortIcon(s), 18, selected ? kGreen : AppColors::textSecondary()),
              ui::gap(10),
              ui::expanded(ui::text(sortLabel(s), AppTextStyle::text14Medium().textPrimary()))};
          if (selected) line.push_back(ui::icon("check", 18, kGreen));
          // A tap only closes the sheet with the chosen sort as its result. The notifier is called
          // in one place, `onClosed`, after the sheet is done.
          tiles.push_back(ScannerChoiceTile{
              .selected = selected, .onTap = [modal, s] { modal.close(s); }, .child = ui::row(line)}
                              .build());
          tiles.push_back(ui::gap(8));
        }
        return ui::padding(ui::column(tiles), Insets::symmetric(16, 8));
      },
      {.onClosed =
           [container](std::any result) {
             // The pointer form of `any_cast` gives null instead of throwing when the result is
             // empty or of another type, so closing without a choice leaves the sort alone. The
             // type must match exactly what the tile passes to `close`.
             if (const auto* sort = std::any_cast<TrendingSort>(&result)) {
               container->notifier(trendingNotifierProvider).setSort(*sort);
             }
           },
       .barrierColor = kBarrier});
}

// Called from the `results` phase of the phone build. The content is split into four regions that
// each select only what they draw: a change of the sort field alone alters what the header and the
// rows select, but not the inline error or the pulse card.
Gtk::Widget* TrendingStocksPage::results(ui::BuildContext& c) {
  ProviderContainer* container = &c.container();
  // The inline error over a list already shown.
  Gtk::Widget* inlineError = ui::viewRegion(
      c,
      [](ui::BuildContext& r) {
        const TrendingState& s = r.watch(trendingNotifierProvider);
        // The message is passed on only while a list is shown. Without a response the phase is
        // `error`, and the full card reports the failure instead.
        return s.response && s.error ? *s.error : std::string();
      },
      [container](const std::string& error) -> Gtk::Widget* {
        if (error.empty()) return ui::gap(0);
        return ui::padding(
            ui::box(
                ui::row(
                    {ui::icon("circle-alert", 16, AppColors::loss()), ui::gap(8),
                     ui::expanded(ui::text("Could not update. " + error,
                                           AppTextStyle::text12Regular().color(AppColors::loss()),
                                           {.maxLines = 3, .ellipsis = true})),
                     ui::tap(ui::text("Retry", AppTextStyle::text13SemiBold().color(kGreen)),
                             [container] {
                               ui::Haptics::lightImpact();
                               container->notifier(trendingNotifierProvider).refresh();
                             },
                             {.name = "trending-inline-retry"})}),
                BoxStyle{.color = AppColors::loss().withOpacityFactor(0.08),
                         .radius = 12,
                         .padding = Insets::all(12),
                         .border = Border{.width = 1,
                                          .color = AppColors::loss().withOpacityFactor(0.3)}}),
            Insets::only(0, 0, 12, 0));
      });
  // Remembers the value last drawn, so the update function below can tell a new pulse from a mere
  // change of the reload flag. It is shared because both lambdas outlive this function.
  auto shownPulse = std::make_shared<std::optional<std::pair<TrendingPulse, bool>>>();
  // A reload dims the card and the rows to half over 220 ms, and a build during the fade carries
  // it on.
  auto pulseFade = std::make_shared<ui::CarriedTween>(220, Curve::easeOut);
  Gtk::Widget* pulse = ui::viewRegion(
      c,
      [](ui::BuildContext& r) -> std::optional<std::pair<TrendingPulse, bool>> {
        const TrendingState& s = r.watch(trendingNotifierProvider);
        // No card without stocks: there is nothing to summarise, and the rows region shows its own
        // empty message.
        if (!s.response || s.response->stocks.empty()) return std::nullopt;
        return std::pair{TrendingPulse::of(s.response->stocks), s.isReloading};
      },
      [shownPulse, pulseFade,
       mood = mood_](const std::optional<std::pair<TrendingPulse, bool>>& p) -> Gtk::Widget* {
        *shownPulse = p;
        if (!p) return ui::gap(0);
        Gtk::Widget* card =
            ui::padding(TrendingPulseCard{.pulse = p->first, .moodMemory = mood}.build(),
                        Insets::only(0, 0, 12, 0));
        ui::fadeOpacity(*card, *pulseFade, p->second ? 0.5 : 1.0);
        return card;
      },
      // Only the reload look changed: the card fades to half and back.
      [shownPulse, pulseFade](Gtk::Widget& shown,
                              const std::optional<std::pair<TrendingPulse, bool>>& p) {
        // The order matters, as the first two checks protect the dereferences in the third. Going
        // from (A, not reloading) to (A, reloading) passes, and the existing card fades from 1.0
        // to 0.5. Going from (A, reloading) to (B, not reloading) returns false, so the card is
        // built again with the new figures.
        if (!p || !*shownPulse || !((*shownPulse)->first == p->first)) return false;
        *shownPulse = p;
        ui::fadeOpacity(shown, *pulseFade, p->second ? 0.5 : 1.0);
        return true;
      });
  // Holds just what the header row draws, compared field by field. New prices with the same number
  // of stocks compare equal, so the row and its running animations are left alone.
  struct Header {
    std::size_t count = 0;
    TrendingSort sort = TrendingSort::score;
    bool busy = false;
    bool customised = false;
    bool operator==(const Header&) const = default;
  };
  // The builder keeps its own copy of `c` because its tap handlers run long after `results()` has
  // returned. It is `mutable` because the sheets take the context by non-const reference.
  Gtk::Widget* header = ui::viewRegion(
      c,
      [](ui::BuildContext& r) {
        const TrendingState& s = r.watch(trendingNotifierProvider);
        return Header{.count = s.response ? s.response->stocks.size() : 0,
                      .sort = s.sort,
                      .busy = s.isLoading || s.isReloading,
                      .customised = trendingIsCustomised(s)};
      },
      [this, c](const Header& h) mutable -> Gtk::Widget* {
        ui::Children line{ui::text(trendingResultsTitle(h.count),
                                   AppTextStyle::text11Bold().color(AppColors::textTertiary()))};
        if (h.busy) {
          line.push_back(ui::gap(8));
          line.push_back(popIn(ui::spinner(12, kGreen), 180, Curve::easeOut, 1, true));
        }
        line.push_back(ui::spacer());
        // The sort button and the filter button each blend between their plain and their
        // highlighted look over 200 ms, the sort's label cross-fading over 180 ms.
        const bool sorted = h.sort != TrendingSort::score;
        // Capturing `h` by reference is fine only because this lambda is called within the builder
        // and never stored. It runs twice per build, once for each look, and each look has its own
        // label memory since both exist side by side during the blend.
        auto sortLook = [this, &h](bool highlighted,
                                   const std::shared_ptr<ui::SwitchMemory>& label) {
          const Color ink = highlighted ? kGreen : AppColors::textSecondary();
          return pillLook(
              ui::row({ui::icon("arrow-up-down", 14, ink), ui::gap(6),
                       ui::animatedSwitch(
                           sortLabel(h.sort),
                           ui::text(sortLabel(h.sort), AppTextStyle::text12SemiBold().color(ink)),
                           {.durationMs = 180, .slideFraction = 0, .memory = label})}),
              highlighted, 18);
        };
        line.push_back(ScannerPressable{
            .child =
                ui::lookFade(sortLook(false, looks_->plainSortLabel),
                             sortLook(true, looks_->sortLabel), sorted, {.share = looks_->sort}),
            .onTap = [this, c]() mutable { openSortSheet(c); },
            .scale = 0.95,
            .name = "trending-sort"}
                           .build());
        line.push_back(ui::gap(8));
        auto filterLook = [](bool active) {
          return pillLook(
              ui::icon("sliders-horizontal", 16, active ? kGreen : AppColors::textSecondary()),
              active, 18);
        };
        Gtk::Widget* filter =
            ScannerPressable{.child = ui::lookFade(filterLook(false), filterLook(true),
                                                   h.customised, {.share = looks_->filter}),
                             .onTap = [c]() mutable { showTrendingFiltersSheet(c); },
                             .scale = 0.92,
                             .name = "trending-filter"}
                .build();
        // Set before `filter` may be replaced by the stack below, so the tooltip belongs to the
        // button itself in both cases.
        filter->set_tooltip_text("More options");
        if (h.customised) {
          // The mark of a changed query sits on the button's top right corner.
          Gtk::Widget* dot = ui::named(
              ui::box(ui::sized(ui::gap(0), 6, 6), BoxStyle{.color = kGreen, .radius = 3}),
              "trending-filter-dot");
          dot->set_margin_top(3);
          dot->set_margin_end(3);
          // The dot is stacked over the button instead of being added to the row, so its
          // appearance does not push the other controls aside.
          filter = ui::stack(
              {filter, ui::align(popIn(dot, 220, Curve::easeOutBack), ui::Alignment::topRight)});
        }
        line.push_back(filter);
        return ui::padding(ui::row(line), Insets::only(0, 0, 10, 0));
      });
  // Everything a row or its detail sheet needs, plus the reload flag. Keeping the flag in the same
  // value lets the update function dim the rows without building them again.
  struct Rows {
    std::vector<TrendingStock> stocks;
    TrendingSort sort = TrendingSort::score;
    std::int64_t matched = 0;
    std::int64_t windowDays = 0;
    // Which response the rows come from: a new one plays the entrance again.
    std::int64_t arrived = 0;
    bool reloading = false;
    bool operator==(const Rows&) const = default;
  };
  auto shownRows = std::make_shared<Rows>();
  auto rowFade = std::make_shared<ui::CarriedTween>(220, Curve::easeOut);
  Gtk::Widget* rows = ui::viewRegion(
      c,
      [](ui::BuildContext& r) {
        const TrendingState& s = r.watch(trendingNotifierProvider);
        // The stocks are selected already sorted, and vectors compare in order, so a mere
        // reordering counts as a change.
        return Rows{.stocks = s.sortedStocks(),
                    .sort = s.sort,
                    .matched = s.response ? s.response->matched : 0,
                    .windowDays = s.response ? s.response->windowDays : 0,
                    .arrived = s.lastUpdated ? s.lastUpdated->time_since_epoch().count() : 0,
                    .reloading = s.isReloading};
      },
      [this, c, container, shownRows, rowFade](const Rows& v) mutable -> Gtk::Widget* {
        *shownRows = v;
        // Reached when the reply holds no stocks. The button resets the filters rather than
        // repeating the same query.
        if (v.stocks.empty()) {
          return ui::column({ScannerEmptyCard{.title = "No stocks match",
                                              .message = "Try a longer period or fewer filters.",
                                              .icon = "search-x"}
                                 .build(),
                             ui::gap(12),
                             ScannerPrimaryButton{
                                 .label = "Show all stocks",
                                 .onTap =
                                     [container] {
                                       ui::Haptics::selectionClick();
                                       container->notifier(trendingNotifierProvider).resetFilters();
                                     },
                                 .icon = "rotate-ccw"}
                                 .build()});
        }
        ui::Children tiles;
        const std::string sortKey = sortLabel(v.sort);
        // The rows' entrance plays again for each reply; a tile's sort fact fades only when the
        // sort changes.
        const std::string revealKey = std::to_string(v.arrived) + "/" + sortKey;
        // Indexing the map inserts a null pointer for a symbol seen for the first time, which is
        // then filled in. Because memories are stored by symbol and not by position, a stock that
        // moves from row 5 to row 1 takes its own along.
        const auto factMemory = [facts = facts_](const std::string& symbol) {
          auto& memory = (*facts)[symbol];
          if (!memory) memory = std::make_shared<ui::SwitchMemory>();
          return memory;
        };
        for (std::size_t i = 0; i < v.stocks.size(); ++i) {
          const TrendingStock& stock = v.stocks[i];
          const std::string symbol = stock.symbol;
          // The tap handler copies the stock and the two numbers, since `v` and the `stock`
          // reference into it are only valid during this build.
          Gtk::Widget* tile =
              TrendingStockTile{.stock = stock,
                                .sort = v.sort,
                                .onTap =
                                    [c, stock, matched = v.matched, days = v.windowDays]() mutable {
                                      showTrendingStockSheet(c, stock, matched, days);
                                    },
                                .matched = v.matched,
                                .index = static_cast<int>(i),
                                .factMemory = factMemory(symbol)}
                  .build();
          // The key joins arrival time, sort label and symbol. A reply with the very same stocks
          // still gets new keys through its arrival time, and a new sort gets them through its
          // label, so in both cases the entrance plays again.
          tiles.push_back(ScannerReveal{.index = static_cast<int>(i),
                                        .child = tile,
                                        .memory = reveal_,
                                        .key = revealKey + "/" + symbol}
                              .build());
        }
        Gtk::Widget* list = ui::column(tiles, {.spacing = 10});
        ui::fadeOpacity(*list, *rowFade, v.reloading ? 0.5 : 1.0);
        // Rows on show during a reload belong to the old reply, so they take no input until it
        // ends. An insensitive GTK widget blocks its children too.
        list->set_sensitive(!v.reloading);
        return list;
      },
      // Only the reload look changed: dim or light the rows shown.
      [shownRows, rowFade](Gtk::Widget& shown, const Rows& v) {
        // Example: a reload starts with `arrived` at 5 and only `reloading` changes, so the rows
        // dim in place. If a reply moves `arrived` to 6, this returns false and the list is
        // rebuilt, even when the stocks are identical. If the reload ends with `arrived` still 5,
        // the same rows light up again. An empty list is refused so that the button on its card is
        // not disabled here.
        if (v.stocks != shownRows->stocks || v.sort != shownRows->sort ||
            v.arrived != shownRows->arrived || v.stocks.empty()) {
          return false;
        }
        shownRows->reloading = v.reloading;
        ui::fadeOpacity(shown, *rowFade, v.reloading ? 0.5 : 1.0);
        shown.set_sensitive(!v.reloading);
        return true;
      });
  // The inline error and the pulse shrink to a zero gap when they have nothing to show, so the
  // order is fixed and no region has to be added or removed.
  return ui::column({inlineError, pulse, header, rows});
}

Gtk::Widget* TrendingStocksPage::buildDesktop(ui::BuildContext& ctx) {
  // Stored here as well, so that `refresh()` works whichever layout is built first.
  container_ = &ctx.container();
  // Created on the first desktop build and then kept, so the desktop page's own state survives
  // rebuilds and a page shown only on phones does not create it.
  if (!desk_) desk_ = std::make_unique<DeskTrendingPage>();
  return desk_->build(ctx);
}

Gtk::Widget* TrendingStocksPage::buildPhone(ui::BuildContext& ctx) {
  container_ = &ctx.container();
  ProviderContainer* container = container_;
  // Read, not watched: the whole page should not be rebuilt for each state change, since the
  // regions below follow the state themselves.
  const TrendingState& now = container->read(trendingNotifierProvider);
  // The same rule as in the `start()` listener, turned round: the phase stays put only when the
  // error card is up and the state has neither response nor error, which is a retry in progress.
  // Setting it before `area` is created makes the first frame show the right phase.
  if (phase_.value() != Phase::error || now.response || now.error) phase_.set(phaseOf(now));
  if (now.error) error_.set(*now.error);
  // A copy for the tap handler, which runs after `ctx` has gone out of scope.
  ui::BuildContext bc = ctx;
  auto* info = ui::tap(ui::icon("info", 20, AppColors::textPrimary()),
                       [bc]() mutable { showScannerLearnSheet(bc, trendingStocksEducation()); },
                       {.tooltip = "About trending stocks", .name = "trending-about"});
  Gtk::Widget* bar = customAppBar({.title = "Trending Stocks", .actions = {info}});
  Gtk::Widget* periods = ui::viewRegion(
      ctx,
      [](ui::BuildContext& r) {
        // The query stores days while the bar needs an index. Taking the nearest period keeps a
        // segment selected even when the days match none exactly.
        return trendingNearestPeriodIndex(r.watch(trendingNotifierProvider).query.windowDays);
      },
      [this, container](int index) -> Gtk::Widget* {
        std::vector<std::string> labels;
        // The labels follow the order of `kTrendingPeriods`, and `onChanged` uses the index it
        // receives to look up that same array. The two orders must stay identical.
        for (TrendingPeriod p : kTrendingPeriods) labels.push_back(periodLabel(p));
        return ScannerSegmentBar{
            .labels = labels,
            .selectedIndex = index,
            .onChanged =
                [container](int i) {
                  // Guards the array access below, as the index comes from the widget.
                  if (i < 0 || i >= static_cast<int>(std::size(kTrendingPeriods))) return;
                  container->notifier(trendingNotifierProvider)
                      .setWindow(periodDays(kTrendingPeriods[i]));
                },
            .memory = periods_}
            .build();
      });
  // One look memory per preset, made before the region so that it survives the region's rebuilds.
  // It is indexed in step with `TrendingPreset::all()`, so both must have the same length and
  // order.
  auto looks = std::make_shared<std::vector<std::shared_ptr<ScannerLookMemory>>>();
  for (std::size_t i = 0; i < TrendingPreset::all().size(); ++i) {
    looks->push_back(std::make_shared<ScannerLookMemory>());
  }
  Gtk::Widget* chips = ui::viewRegion(
      ctx,
      [](ui::BuildContext& r) {
        const TrendingPreset* p =
            TrendingPreset::matching(r.watch(trendingNotifierProvider).query.filters);
        // Filters that fit no preset, such as a custom combination, give an empty key, which
        // leaves the chips unselected.
        return p != nullptr ? p->key : std::string();
      },
      [container, looks](const std::string& selected) -> Gtk::Widget* {
        std::vector<Gtk::Widget*> items;
        const auto& presets = TrendingPreset::all();
        for (std::size_t i = 0; i < presets.size(); ++i) {
          const TrendingPreset& p = presets[i];
          items.push_back(ScannerQuickChip{
              .label = p.label,
              .selected = p.key == selected,
              .onTap =
                  [container, selected, filters = p.filters, key = p.key] {
                    // Tapping the chip that is already selected does nothing, which saves a
                    // needless `setFilters` call. The captured `selected` stays current because a
                    // new selection rebuilds the chips.
                    if (key == selected) return;
                    container->notifier(trendingNotifierProvider).setFilters(filters);
                  },
              .icon = presetIcon(p),
              .memory = (*looks)[i]}
                              .build());
        }
        return ScannerQuickChipRow{.chips = items}.build();
      });
  // Watches the phase and not the provider, so a reload that stays in `results` does not tear down
  // the list. Changes to the data reach the regions inside `results()` directly.
  Gtk::Widget* area = ui::consumer(ctx, [this, container](ui::BuildContext& c) -> Gtk::Widget* {
    switch (c.watch(phase_)) {
      case Phase::skeleton:
        return TrendingSkeleton{.count = 5}.build();
      case Phase::error:
        // The message is watched too: when a retry fails with a different text the phase remains
        // `error`, and this is what updates the card.
        return ScannerErrorCard{.title = "Could not load trending stocks",
                                .message = c.watch(error_),
                                .onRetry =
                                    [container] {
                                      ui::Haptics::lightImpact();
                                      container->notifier(trendingNotifierProvider).refresh();
                                    }}
            .build();
      case Phase::results:
        break;
    }
    return results(c);
  });
  Gtk::Widget* content =
      ui::padding(ui::column({periods, ui::gap(14), chips, ui::gap(16), area, ui::gap(24)}),
                  Insets::symmetric(16, 12));
  // `done` is handed on to the notifier, so the end of the pull is tied to the reload itself and
  // not to the return of this handler.
  auto* pull = ui::refreshable(ui::scroll(content), [container](std::function<void()> done) {
    ui::Haptics::mediumImpact();
    container->notifier(trendingNotifierProvider).refresh(std::move(done));
  });
  pull->setIndicatorColour(kGreen);
  // The bar sits outside the scrolling part and stays in place, while the list takes the remaining
  // height.
  return ui::box(ui::column({bar, ui::expanded(pull)}), BoxStyle{.color = AppColors::background()});
}

}  // namespace veltaro
