/*
 * Loads broker rows for a period and sector, keeps each load in a cache, and shows one side of
 * them, optionally for a single stock. All visible state sits in view_: handlers copy it, change
 * the copy and set it back, which rebuilds the consumer. Period and sector changes then call
 * fetchData(), which reads the new choice from view_, while side and stock changes only refilter
 * the cached rows. The phone and desktop layouts share this state, the cache and the request
 * counter.
 */
#include "app/features/broker_tools/pages/sectorwise_broker_data_page.h"

#include "app/features/broker_views/widgets/broker_tab_kit.h"

#include <gtkmm/adjustment.h>
#include <gtkmm/scrolledwindow.h>

#include <algorithm>
#include <cmath>

#include "app/core/router/app_routes.h"
#include "app/core/state/async.h"
#include "app/core/theme/app_colors.h"
#include "app/core/theme/app_text_style.h"
#include "app/core/ui/builders.h"
#include "app/core/ui/consumer.h"
#include "app/core/ui/look_fade.h"
#include "app/core/ui/toolkit.h"
#include "app/core/utils/text.h"
#include "app/core/widgets/custom_container.h"
#include "app/core/widgets/date_picker_sheet.h"
#include "app/features/brokers/models/broker_formats.h"
#include "app/features/brokers/notifiers/acc_dist_filters.h"
#include "app/features/brokers/repositories/both_sides_loader.h"
#include "app/features/brokers/repositories/broker_tools_repository.h"
#include "app/features/brokers/widgets/broker_tool_kit.h"
#include "app/features/desk_smart_money/widgets/sm_flow_views.h"
#include "app/features/market/widgets/stock_search_sheet.h"
#include "app/features/stock/utils/number_text.h"

namespace veltaro {

namespace {

constexpr Color kGreen = Color::hex(0x009E72);
// Both the number of cards shown at first and the step by which the list grows. View::visibleCount
// in the header starts at the same 50, so change the two together.
constexpr std::size_t kWindow = 50;
// The CarriedTween members in the header are built with their own 200, so a change of pace has to
// be made there as well.
constexpr int kSideLookMs = 200;

// Builds one broker and stock card; the side decides which figures lead. For an accumulator with
// 1,000 bought for 500,000 and 400 sold, netQty is 600, the share is 600 / 1,000 = 60.0% and the
// average is the buying price, 500. A distributor gets distPercent() and the average selling price
// instead.
Gtk::Widget* entryCard(const AccDistEntry& e, bool acc) {
  const Color side = acc ? kGreen : AppColors::loss();
  // The sign comes from the side and not from the number, which is why the net figures pass
  // through fabs below; a negative net would otherwise show two minus signs.
  const std::string sign = acc ? "+" : "-";
  const std::int64_t netQty = e.buyQty - e.sellQty;
  const double netAmt = e.buyAmt - e.sellAmt;
  // With nothing bought the share is 0, which avoids a division by zero; the averages below are
  // guarded in the same way.
  const double share =
      acc ? (e.buyQty < 1 ? 0 : static_cast<double>(netQty) / static_cast<double>(e.buyQty) * 100)
          : e.distPercent();
  const double avg = acc ? (e.buyQty < 1 ? 0 : e.buyAmt / static_cast<double>(e.buyQty))
                         : (e.sellQty < 1 ? 0 : e.sellAmt / static_cast<double>(e.sellQty));
  auto figure = [](const std::string& title, Color tone, const std::string& a,
                   const std::string& b) {
    return ui::expanded(ui::column({ui::text(title, AppTextStyle::text12SemiBold().color(tone)),
                                    ui::text(a, AppTextStyle::text13SemiBold().textPrimary()),
                                    ui::text(b, AppTextStyle::text12Regular().textSecondary())},
                                   {.spacing = 2}));
  };
  const Color holding = netQty > 0 ? kGreen : AppColors::loss();
  Gtk::Widget* body = ui::column(
      {ui::row(
           {ui::pill(e.symbol, AppTextStyle::text13SemiBold().color(side),
                     {.color = side.withOpacityFactor(0.1)}),
            ui::pill(toFixed(share, 1) + "%", AppTextStyle::text12Medium().textSecondary()),
            ui::expanded(ui::gap(0)),
            ui::column({ui::text(sign + "Rs " + accDistAmount(std::fabs(netAmt)),
                                 AppTextStyle::text14SemiBold().color(side)),
                        ui::text(sign + accDistQty(std::fabs(static_cast<double>(netQty))) + " qty",
                                 AppTextStyle::text12Regular().color(side))},
                       {.cross = ui::CrossAxis::end})},
           {.spacing = 8}),
       ui::row({ui::icon("building-2", 14, AppColors::textSecondary()),
                ui::expanded(ui::text(e.brokerName, AppTextStyle::text13Medium().textPrimary(),
                                      {.maxLines = 1})),
                ui::text("#" + e.brokerId, AppTextStyle::text12Regular().textSecondary())},
               {.spacing = 6}),
       ui::box(
           ui::row(
               {figure("Buy", kGreen, accDistQty(static_cast<double>(e.buyQty)),
                       accDistAmount(e.buyAmt)),
                figure("Sell", AppColors::loss(), accDistQty(static_cast<double>(e.sellQty)),
                       accDistAmount(e.sellAmt)),
                figure("Holding", holding,
                       (netQty > 0 ? "+" : "") + accDistQty(std::fabs(static_cast<double>(netQty))),
                       "Avg " + groupIndian(static_cast<std::int64_t>(std::llround(avg))))}),
           BoxStyle{.color = AppColors::container(), .radius = 8, .padding = Insets::all(10)})},
      {.spacing = 10});
  // The tap handler outlives this call, and e refers to a row that the caller drops after the
  // build, so the symbol is copied.
  const std::string symbol = e.symbol;
  return ui::card(body, {.radius = 12,
                         .color = AppColors::surface(),
                         .padding = Insets::all(12),
                         .border = Border{1, AppColors::divider()},
                         .onTap = [symbol] { StockDetailRoute{.symbol = symbol}.push(); }});
}

// One half of the side switch: in its side's colour on a 10 % tint when chosen, else tertiary on
// the surface; a change of side moves between the two looks over 200 ms.
Gtk::Widget* sideHalf(const std::string& label, const std::string& icon, bool on, Color tone,
                      const std::shared_ptr<ui::CarriedTween>& share, std::function<void()> onTap) {
  // Captures by reference, which holds because both looks are built before this function returns.
  auto look = [&](bool chosen) {
    const Color fg = chosen ? tone : AppColors::textTertiary();
    return ui::box(ui::center(ui::row({ui::icon(icon, 16, fg),
                                       ui::text(label, AppTextStyle::text13SemiBold().color(fg))},
                                      {.spacing = 6})),
                   BoxStyle{.color = chosen ? tone.withOpacityFactor(0.1) : AppColors::surface(),
                            .radius = 8,
                            .padding = Insets::symmetric(12, 10),
                            .border = Border{1, chosen ? tone : AppColors::divider()}});
  };
  return ui::tap(
      ui::lookFade(look(false), look(true), on, {.durationMs = kSideLookMs, .share = share}),
      std::move(onTap), {.name = label});
}

}  // namespace

std::vector<AccDistEntry> sectorwiseRows(const std::vector<AccDistEntry>& all, bool accumulators,
                                         const std::optional<std::string>& symbol) {
  std::vector<AccDistEntry> out;
  // A missing symbol and an empty one both leave this empty, which means no narrowing by stock.
  // Otherwise both sides are lowered, so "abc" matches "ABC".
  const std::string wanted = symbol ? asciiLower(*symbol) : "";
  for (const AccDistEntry& e : all) {
    if (!(accumulators ? e.isAccumulator() : e.isDistributor())) continue;
    if (!wanted.empty() && asciiLower(e.symbol) != wanted) continue;
    out.push_back(e);
  }
  return out;
}

void SectorwiseBrokerDataPage::start(ui::BuildContext& ctx) {
  container_ = &ctx.container();
  // The first load is posted, so it runs after start() has returned, and it is dropped if the page
  // is no longer mounted by then.
  postToMainLoop(lifetime(), [this] {
    if (mounted()) fetchData();
  });
}

bool SectorwiseBrokerDataPage::refresh() {
  // Forces a new load for the current period and sector only; loads cached under other keys stay.
  fetchData(true);
  return true;
}

// Loads whatever period and sector view_ holds at the moment of the call, so callers must set
// their choice first. Does nothing until start() or a build has stored the container.
void SectorwiseBrokerDataPage::fetchData(bool force) {
  if (container_ == nullptr) return;
  View v = view_.value();
  std::optional<std::string> slug;
  if (v.sector) slug = v.sector->slug;
  // Side and stock are left out of the key because they are filtered on the device: one load
  // serves both sides and every stock. No slug means all sectors and has an entry of its own.
  const CacheKey key{v.timeframe, slug};
  // A new choice starts again at the first 50 cards and at the top, also when its rows come from
  // the cache.
  v.visibleCount = kWindow;
  *scrollTop_ = 0;
  v.error.reset();
  if (!force && v.cache.count(key) != 0) {
    // The view may still be marked as loading from an earlier request, so a cache hit has to clear
    // that itself.
    v.isLoading = false;
    view_.set(v);
    return;
  }
  v.isLoading = true;
  view_.set(v);
  // Answers may arrive out of order. If a week's load takes ticket 3 and a month's then takes 4,
  // the week's answer finds 3 != 4 and is dropped, its error included.
  const int ticket = ++requests_;
  AccDistQuery q;
  q.timeframe = v.timeframe;
  q.sector = slug;
  loadBothSides(*container_, q, lifetime(), [this, key, ticket](BothSides sides) {
    if (ticket != requests_) return;  // overtaken by a newer choice
    // Starts from the current view and not from the copy made before the request, so a side or
    // stock picked while loading is kept.
    View done = view_.value();
    done.isLoading = false;
    if (sides.error) {
      // Rows cached earlier under this key stay in the map, but the phone layout checks the error
      // before it looks at the rows.
      done.error = sides.error;  // shown with a retry; nothing is kept
    } else {
      done.cache[key] = std::move(sides.entries);
    }
    view_.set(done);
  });
}

SmSectorwiseView SectorwiseBrokerDataPage::deskView() {
  const View v = view_.value();
  SmSectorwiseView out;
  out.dateRange = deskPeriodDates(container_, v.timeframe);
  out.isLoading = v.isLoading;
  out.error = v.error;
  std::optional<std::string> slug;
  if (v.sector) slug = v.sector->slug;
  // The full list and the narrowed one are both handed over. Without a cached load for this key
  // both stay empty.
  if (auto it = v.cache.find({v.timeframe, slug}); it != v.cache.end()) {
    out.all = it->second;
    out.shown = sectorwiseRows(it->second, v.showAccumulators, v.symbol);
  }
  out.accumulating = v.showAccumulators;
  out.onSide = [this](bool accumulating) {
    // Picking the side already shown returns early, so the count of revealed cards is not reset.
    if (accumulating == view_->showAccumulators) return;
    View next = view_.value();
    next.showAccumulators = accumulating;
    next.visibleCount = kWindow;
    view_.set(next);
  };
  out.timeframe = v.timeframe;
  out.onTimeframe = deskPeriodPick(view_, container_, [this] { fetchData(); });

  out.sectorSlug = slug;
  out.onSector = [this](std::optional<std::string> picked) {
    std::optional<std::string> current;
    if (view_->sector) current = view_->sector->slug;
    // A repeated pick starts no load; two empty slugs compare equal, so this covers all sectors
    // too.
    if (picked == current || container_ == nullptr) return;
    View next = view_.value();
    next.sector.reset();
    // The desktop view passes only a slug, while view_ holds the whole sector, so it is looked up
    // in the sector list. If the pick is empty, the list is not loaded or no slug matches, the
    // sector stays empty, which means all sectors.
    if (const auto* sectors = container_->read(brokerSectorsProvider).value(); sectors && picked) {
      for (const BrokerSector& s : *sectors) {
        if (s.slug == *picked) {
          next.sector = s;
          break;
        }
      }
    }
    view_.set(next);
    fetchData();
  };
  out.onRefresh = [this] {
    View next = view_.value();
    // Unlike refresh(), this drops the loads of every period and sector. The unforced fetchData()
    // below then misses the cache and asks again.
    next.cache.clear();
    view_.set(next);
    fetchData();
  };
  return out;
}

Gtk::Widget* SectorwiseBrokerDataPage::buildDesktop(ui::BuildContext& ctx) {
  container_ = &ctx.container();
  // Made once and kept, so the desktop view's own state lasts over rebuilds. A shared_ptr
  // remembers how to delete its object from here, so the page needs no destructor of its own for
  // the type that the header only declares.
  if (!desk_) desk_ = std::make_shared<SmSectorwiseDesk>();
  return ui::consumer(ctx, [this](ui::BuildContext& c) -> Gtk::Widget* {
    const View& v = c.watch(view_);
    c.watch(accDistDateRangeProvider(v.timeframe));
    return desk_->build(c, deskView());
  });
}

Gtk::Widget* SectorwiseBrokerDataPage::buildPhone(ui::BuildContext& ctx) {
  container_ = &ctx.container();
  return ui::consumer(ctx, [this](ui::BuildContext& c) -> Gtk::Widget* {
    const View v = c.watch(view_);
    ui::BuildContext* here = &c;
    // The sheets answer later, when this region may be gone, so their callbacks check this token
    // before they touch the page.
    LifetimeToken alive = c.region()->lifetime();
    Gtk::Widget* stock = pickerTile(
        "search", v.symbol.value_or("All Stocks"),
        [this, here, alive] {
          showStockSearchSheet(*here, [this, alive](std::optional<StockModel> picked) {
            if (!alive.alive() || !picked) return;
            View next = view_.value();
            next.symbol = picked->symbol;
            // A stock change needs no load, only a fresh start at 50 cards; the clear action below
            // does the same. A sheet closed without a pick changes nothing.
            next.visibleCount = kWindow;
            view_.set(next);
          });
        },
        v.symbol ? std::function<void()>([this] {
          View next = view_.value();
          next.symbol.reset();
          next.visibleCount = kWindow;
          view_.set(next);
        })
                 : std::function<void()>(),
        "sectorwise-stock");
    Gtk::Widget* timespan = timespanPickerTile(
        v.timeframe, alive, true,
        [this](AccDistTimeframe picked) {
          View next = view_.value();
          next.timeframe = picked;
          view_.set(next);
          // Runs after the set above because it reads the period from view_; it also resets the
          // card count and the scroll place.
          fetchData();
        },
        "sectorwise-timespan");
    std::optional<std::string> slug;
    if (v.sector) slug = v.sector->slug;
    Gtk::Widget* sector = pickerTile(
        "layout-grid", v.sector ? v.sector->displayName : "All Sectors",
        [this, here, alive, slug] {
          ui::Haptics::selectionClick();
          showSectorSelectionSheet(*here, slug, [this, alive](std::optional<SectorPickResult> r) {
            // No result leaves the sector as it was, while a result with an empty sector selects
            // all sectors.
            if (!alive.alive() || !r) return;
            View next = view_.value();
            next.sector = r->sector;
            view_.set(next);
            fetchData();
          });
        },
        v.sector ? std::function<void()>([this] {
          ui::Haptics::selectionClick();
          View next = view_.value();
          next.sector.reset();
          view_.set(next);
          fetchData();
        })
                 : std::function<void()>(),
        "sectorwise-sector");
    auto toggle = [this](bool acc) {
      // Compares with the live view and not with the one captured at build time, so a second tap
      // on the chosen half has no effect, not even a haptic.
      if (acc == view_->showAccumulators) return;
      ui::Haptics::selectionClick();
      View next = view_.value();
      next.showAccumulators = acc;
      next.visibleCount = kWindow;
      view_.set(next);
    };
    Gtk::Widget* sides =
        evenRow({sideHalf("Accumulation", "trending-up", v.showAccumulators, kGreen, accLook_,
                          [toggle] { toggle(true); }),
                 sideHalf("Distribution", "trending-down", !v.showAccumulators, AppColors::loss(),
                          distLook_, [toggle] { toggle(false); })});
    ui::Children head = {evenRow({stock, timespan}), sector, sides};
    if (!v.isLoading) {
      head.push_back(ui::align(
          ui::text(v.showAccumulators ? "Sorted by Acc. Amount" : "Sorted by Dist. Amount",
                   AppTextStyle::text12Regular().color(AppColors::textTertiary())),
          ui::Alignment::centerRight));
    }

    std::optional<std::string> key;
    if (v.sector) key = v.sector->slug;
    auto it = v.cache.find({v.timeframe, key});
    Gtk::Widget* content = nullptr;
    // The order of these checks matters: a forced reload shows the spinner even if old rows are
    // cached, and an error hides them as well.
    if (v.isLoading) {
      content = ui::center(ui::spinner(28, kGreen));
    } else if (v.error) {
      content = brokerMessage(
          "circle-alert", "Failed to load data", *v.error, [this] { fetchData(true); },
          AppColors::loss());
    } else {
      // A missing cache entry is treated like an empty list and leads to the message below.
      const auto rows = it == v.cache.end()
                            ? std::vector<AccDistEntry>{}
                            : sectorwiseRows(it->second, v.showAccumulators, v.symbol);
      if (rows.empty()) {
        content =
            ui::center(ui::column({ui::icon("inbox", 48, AppColors::textTertiary()), ui::gap(10),
                                   ui::text(v.showAccumulators ? "No accumulation data found"
                                                               : "No distribution data found",
                                            AppTextStyle::text14Medium().textSecondary())},
                                  {.cross = ui::CrossAxis::center}));
      } else {
        // With 120 rows the count goes 50, 100, 120. The spinner after the last card means more
        // rows are waiting to be revealed; no request is behind it.
        const std::size_t shown = std::min(v.visibleCount, rows.size());
        ui::Children cards;
        for (std::size_t i = 0; i < shown; ++i)
          cards.push_back(entryCard(rows[i], v.showAccumulators));
        if (shown < rows.size()) cards.push_back(ui::center(ui::spinner(18, kGreen)));
        Gtk::Widget* list =
            ui::scroll(ui::padding(ui::column(cards, {.spacing = 8}), Insets::all(12)));
        // ui::scroll returns a plain widget, so paging and the scroll place are connected only if
        // it really is a scrolled window.
        if (auto* sw = dynamic_cast<Gtk::ScrolledWindow*>(list)) {
          auto adj = sw->get_vadjustment();
          // The handlers below belong to this adjustment. Capturing the counted pointer in them
          // would make it hold itself alive, hence the raw one.
          Gtk::Adjustment* raw = adj.get();
          const std::size_t total = rows.size();
          auto top = scrollTop_;
          // A longer list keeps the place it was scrolled to.
          auto restored = std::make_shared<bool>(v.visibleCount <= kWindow);
          // Every change of view_ builds a new list. At the first 50 cards it starts at the top; a
          // longer one waits for the handler below to put it back.
          if (*restored) *top = 0;
          // A new list has no height until it is laid out, so the place can be restored only once
          // the content is taller than the page. It happens once, or later size changes would pull
          // the reader back.
          adj->signal_changed().connect([raw, top, restored] {
            if (*restored || raw->get_upper() <= raw->get_page_size()) return;
            *restored = true;
            // Keeps the place within the scroll range: with a height of 5,000 and a page of 700, a
            // saved 4,600 becomes 4,300.
            raw->set_value(std::min(*top, raw->get_upper() - raw->get_page_size()));
          });
          // Near the end, 50 more cards.
          adj->signal_value_changed().connect([this, raw, total, top] {
            *top = raw->get_value();
            // With a height of 5,000 and a page of 700, the next cards come once the position
            // reaches 4,000, which leaves 300 to go.
            if (raw->get_upper() - raw->get_page_size() - raw->get_value() > 300) return;
            if (view_->visibleCount >= total) return;
            View next = view_.value();
            // Capped at the number of rows, so the check above stops any further growth. Setting
            // the view rebuilds the list, and scrollTop_ carries the place over.
            next.visibleCount = std::min(next.visibleCount + kWindow, total);
            view_.set(next);
          });
        }
        content = list;
      }
    }
    return ui::column({customAppBar({.title = "Sector-Wise A/D",
                                     .subtitle = "Dive into any index and track buy sell flow"}),
                       ui::padding(ui::column(head, {.spacing = 8}), Insets::symmetric(12, 8)),
                       ui::expanded(content)});
  });
}

}  // namespace veltaro
