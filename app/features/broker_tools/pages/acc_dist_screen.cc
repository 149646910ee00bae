#include "app/features/broker_tools/pages/acc_dist_screen.h"
#include "app/features/broker_views/widgets/broker_tab_kit.h"

#include <any>

#include "app/core/router/app_routes.h"
#include "app/core/state/async.h"
#include "app/core/theme/app_colors.h"
#include "app/core/theme/app_text_style.h"
#include "app/core/ui/builders.h"
#include "app/core/ui/consumer.h"
#include "app/core/ui/toolkit.h"
#include "app/core/widgets/custom_container.h"
#include "app/core/widgets/custom_tab_bar.h"
#include "app/core/widgets/date_picker_sheet.h"
#include "app/desk_kit/theme/desk_format.h"
#include "app/features/broker_views/widgets/acc_dist_tab_view.h"
#include "app/features/broker_views/widgets/desk_acc_dist_view.h"
#include "app/features/broker_views/widgets/desk_broker_kit.h"
#include "app/features/brokers/notifiers/acc_dist_filters.h"
#include "app/features/brokers/notifiers/acc_dist_notifier.h"
#include "app/features/brokers/repositories/broker_tools_repository.h"
#include "app/features/brokers/widgets/broker_tool_kit.h"
#include "app/features/market/widgets/stock_search_sheet.h"

namespace veltaro {

namespace {

// The market-wide screen's own list: a stock page's rows never land in it.
const NotifierProvider<AccDistNotifier>& marketList() {
  return accDistProvider(AccDistScope::market());
}

std::string isoDay(const CalendarDay& d) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", d.year, d.month, d.day);
  return buf;
}

}  // namespace

void AccumulationDistributionScreen::setQuery(Query q) {
  if (q == query_.value()) return;
  // A new query starts both tabs afresh; the shown one fetches at once.
  for (TabState& t : tabs_) {
    t.sort.set(std::nullopt);
    *t.memory = {};
  }
  query_.set(std::move(q));
  scheduleFetch();
}

void AccumulationDistributionScreen::scheduleFetch() {
  const int tab = tab_.value();
  postToMainLoop(lifetime(), [this, tab] {
    if (mounted() && tab == tab_.value()) fetchForCurrentContext(tab);
  });
}

void AccumulationDistributionScreen::fetchForCurrentContext(int tab) {
  if (container_ == nullptr) return;
  const Query& q = query_.value();
  AccDistNotifier& n = container_->notifier(marketList());
  std::optional<std::string> sector;
  if (q.sector) sector = q.sector->slug;
  if (q.date) {
    if (auto day = bsToGregorian(*q.date)) {
      n.fetchByDate(isoDay(*day), q.timeframe, q.symbol, sector);
      return;
    }
  }
  if (q.symbol) {
    n.fetchBySymbol(*q.symbol, q.timeframe, sector);
  } else if (tab == 0) {
    n.fetchAccumulators(q.timeframe, sector);
  } else {
    n.fetchDistributors(q.timeframe, sector);
  }
}

namespace {

// The desk's date field: the chosen trading day as the desk writes a day, "Latest" without one.
std::string deskDayText(const std::optional<BsDate>& date) {
  if (!date) return "Latest";
  const auto day = bsToGregorian(*date);
  if (!day) return "Latest";
  return DeskFormat::day(DeskFormat::localDate(day->year, day->month, day->day));
}

}  // namespace

DeskAccDistTool AccumulationDistributionScreen::deskTool() {
  const Query q = query_.value();
  DeskAccDistTool out;
  out.showDistributors = tab_.value() == 1;
  out.timeframe = q.timeframe;
  out.symbol = q.symbol;
  if (q.date) {
    if (auto day = bsToGregorian(*q.date)) out.date = isoDay(*day);
  }
  if (q.sector) out.sectorSlug = q.sector->slug;
  // The dates of the reply on show (one day for a day's query), not the period's.
  if (container_ != nullptr) out.dateRange = container_->read(accDistShownDateRangeProvider);
  out.onOpenBroker = deskOpenBrokerFocus;
  auto change = [this](std::function<void(Query&)> edit) {
    Query next = query_.value();
    edit(next);
    setQuery(next);
  };
  out.sections = {
      {.kind = DeskPaneSectionSpec::Kind::options,
       .title = "Show",
       .options = {{"Accumulation", 0, std::nullopt, DeskOptionChoice::Tone::gain},
                   {"Distribution", 1, std::nullopt, DeskOptionChoice::Tone::loss}},
       .selected = tab_.value(),
       .onSelect =
           [this](int tab) {
             if (tab == tab_.value()) return;
             tab_.set(tab);
             scheduleFetch();
           }},
      {.kind = DeskPaneSectionSpec::Kind::stock,
       .title = "Stock",
       .pickedSymbol = q.symbol.value_or(""),
       .stockHint = q.symbol ? "Search stock" : "All stocks",
       .onPickStock =
           [change](const std::string& symbol) {
             change([&](Query& n) {
               if (symbol.empty()) {
                 n.symbol.reset();
               } else {
                 n.symbol = symbol;
               }
             });
           },
       .stockClearable = true},
      deskTimeframeSection(
          q.timeframe,
          [change](AccDistTimeframe t) { change([&](Query& n) { n.timeframe = t; }); }),
      {.kind = DeskPaneSectionSpec::Kind::date,
       .title = "Date",
       .dateText = deskDayText(q.date),
       .onPickDate =
           [this, change](ui::BuildContext& here) {
             const BsDate first{kBsFirstYear, 1, 1};
             const BsDate today =
                 bsTodayInNepal(static_cast<long long>(now()))
                     .value_or(BsDate{bsLastYear(), 12, bsDaysInMonth(bsLastYear(), 12)});
             showBsDatePicker(here, query_.value().date.value_or(today), first, today,
                              [alive = lifetime(), change](std::optional<BsDate> picked) {
                                if (!alive.alive() || !picked) return;
                                change([&](Query& n) { n.date = *picked; });
                              });
           },
       .onClearDate =
           q.date ? std::function<void()>([change] { change([](Query& n) { n.date.reset(); }); })
                  : std::function<void()>()},
      {.kind = DeskPaneSectionSpec::Kind::sector,
       .title = "Sector",
       .sectorSlug = out.sectorSlug,
       .onSector = [this, change](std::optional<std::string> slug) {
         std::optional<BrokerSector> sector;
         if (const auto* list =
                 container_ ? container_->read(brokerSectorsProvider).value() : nullptr;
             list && slug) {
           for (const BrokerSector& s : *list) {
             if (s.slug == *slug) {
               sector = s;
               break;
             }
           }
         }
         change([&](Query& n) { n.sector = sector; });
       }}};
  return out;
}

AccumulationDistributionScreen::AccumulationDistributionScreen() = default;
AccumulationDistributionScreen::~AccumulationDistributionScreen() = default;

Gtk::Widget* AccumulationDistributionScreen::buildDesktop(ui::BuildContext& ctx) {
  if (!desk_) desk_ = std::make_unique<DeskAccDistView>();
  container_ = &ctx.container();
  return ui::consumer(ctx, [this](ui::BuildContext& c) {
    c.watch(query_);
    c.watch(tab_);
    return desk_->build(c, deskTool());
  });
}

void AccumulationDistributionScreen::start(ui::BuildContext& ctx) {
  container_ = &ctx.container();
  container_->notifier(brokerSectorsProvider).ensureLoaded();
  scheduleFetch();
}

Gtk::Widget* AccumulationDistributionScreen::tabView(ui::BuildContext& ctx, int tab) {
  const bool acc = tab == 0;
  AccDistTabView view{
      .list = &marketList(),
      .rows = [acc](ui::BuildContext& c, const AccDistState&) -> std::vector<AccDistEntry> {
        return c.watch(acc ? filteredAccumulatorsProvider : filteredDistributorsProvider);
      },
      // A chosen sub-index narrows the rows already loaded: no pages are pending then.
      .pagesShown = [](ui::BuildContext& c) { return c.watch(accDistSubIndexFilterProvider) == 0; },
      .dated = [this](ui::BuildContext& c) { return c.watch(query_).date.has_value(); },
      .sort = &tabs_[tab].sort,
      .memory = tabs_[tab].memory,
      .onRetry = [this, tab] { fetchForCurrentContext(tab); }};
  return acc ? accumulationTabView(ctx, view) : distributionTabView(ctx, view);
}

Gtk::Widget* AccumulationDistributionScreen::buildPhone(ui::BuildContext& ctx) {
  container_ = &ctx.container();
  Gtk::Widget* appBar = ui::consumer(ctx, [](ui::BuildContext& c) {
    const auto& range = c.watch(accDistShownDateRangeProvider);
    std::string subtitle;
    if (range) subtitle = "(data as per " + *range + ")";
    return customAppBar({.title = "Accumulation/Distribution", .subtitle = subtitle});
  });

  Gtk::Widget* filters = ui::consumer(ctx, [this](ui::BuildContext& c) -> Gtk::Widget* {
    const Query q = c.watch(query_);
    ui::BuildContext* here = &c;
    LifetimeToken alive = c.region()->lifetime();
    Gtk::Widget* stock = pickerTile(
        "search", q.symbol.value_or("All Stocks"),
        [this, here, alive] {
          showStockSearchSheet(*here, [this, alive](std::optional<StockModel> picked) {
            if (!alive.alive() || !picked) return;
            Query next = query_.value();
            next.symbol = picked->symbol;
            setQuery(next);
          });
        },
        q.symbol ? std::function<void()>([this] {
          Query next = query_.value();
          next.symbol.reset();
          setQuery(next);
        })
                 : std::function<void()>(),
        "acc-dist-stock");
    // A period, even the current one, is taken as chosen.
    Gtk::Widget* timespan = timespanPickerTile(
        q.timeframe, alive, false,
        [this](AccDistTimeframe picked) {
          Query next = query_.value();
          next.timeframe = picked;
          setQuery(next);
        },
        "acc-dist-timespan");
    Gtk::Widget* date = pickerTile(
        "calendar", q.date ? formatBsDate(*q.date) : "Select Date",
        [this, here, alive] {
          const BsDate first{kBsFirstYear, 1, 1};
          const BsDate today =
              bsTodayInNepal(static_cast<long long>(now()))
                  .value_or(BsDate{bsLastYear(), 12, bsDaysInMonth(bsLastYear(), 12)});
          showBsDatePicker(*here, query_.value().date.value_or(today), first, today,
                           [this, alive](std::optional<BsDate> picked) {
                             if (!alive.alive() || !picked) return;
                             Query next = query_.value();
                             next.date = *picked;
                             setQuery(next);
                           });
        },
        q.date ? std::function<void()>([this] {
          Query next = query_.value();
          next.date.reset();
          setQuery(next);
        })
               : std::function<void()>(),
        "acc-dist-date");
    std::optional<std::string> slug;
    if (q.sector) slug = q.sector->slug;
    Gtk::Widget* sector = pickerTile(
        "layout-grid", q.sector ? q.sector->displayName : "All Sectors",
        [this, here, alive, slug] {
          ui::Haptics::selectionClick();
          showSectorSelectionSheet(*here, slug, [this, alive](std::optional<SectorPickResult> r) {
            if (!alive.alive() || !r) return;
            Query next = query_.value();
            next.sector = r->sector;
            setQuery(next);
          });
        },
        q.sector ? std::function<void()>([this] {
          ui::Haptics::selectionClick();
          Query next = query_.value();
          next.sector.reset();
          setQuery(next);
        })
                 : std::function<void()>(),
        "acc-dist-sector");
    // Each tile takes half the row, whatever its text or its close mark.
    auto halves = [](Gtk::Widget* left, Gtk::Widget* right) {
      Gtk::Widget* row = ui::row({ui::expanded(left), ui::expanded(right)}, {.spacing = 8});
      if (auto* box = dynamic_cast<Gtk::Box*>(row)) box->set_homogeneous(true);
      return row;
    };
    return ui::padding(ui::column({halves(stock, timespan), halves(date, sector)}, {.spacing = 8}),
                       Insets::symmetric(12, 8));
  });

  Gtk::Widget* tabs = customTabBarWidget({.titles = {"Accumulation", "Distribution"},
                                          .views = {tabView(ctx, 0), tabView(ctx, 1)},
                                          .labelFontSize = 12,
                                          .labelFontWeight = 500,
                                          // A rebuilt screen opens on the tab it showed.
                                          .initialIndex = tab_.value(),
                                          .onTabChanged = [this](int i) {
                                            if (i == tab_.value()) return;
                                            tab_.set(i);
                                            scheduleFetch();
                                          }});
  return ui::column({appBar, filters, ui::expanded(tabs)});
}

}  // namespace veltaro
