/*
 * Loads the accumulating and distributing brokers' entries of one period, condenses them into
 * sectors, and draws these on the phone as an overview or one sector's detail, and on the desktop
 * through SmHeatmapDesk. fetchData is where the entries are loaded: it fills a cache per period
 * inside view_, and a counter drops answers that a newer request has overtaken. The sectors are
 * not stored but worked out again from the cached entries on each build, with the symbol map and
 * sub-indices from the providers. Picking a period, sector or broker writes a changed copy of View
 * to view_, which both layouts watch.
 */
#include "app/features/broker_tools/pages/broker_heatmap_page.h"
#include "app/features/broker_views/widgets/broker_tab_kit.h"

#include <gtkmm/scrolledwindow.h>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "app/core/router/app_routes.h"
#include "app/core/state/async.h"
#include "app/core/theme/app_colors.h"
#include "app/core/theme/app_text_style.h"
#include "app/core/ui/builders.h"
#include "app/core/ui/consumer.h"
#include "app/core/ui/toolkit.h"
#include "app/core/widgets/custom_container.h"
#include "app/core/widgets/date_picker_sheet.h"
#include "app/core/widgets/paint_text.h"
#include "app/core/widgets/state_views.h"
#include "app/desk_kit/theme/desk_format.h"
#include "app/features/brokers/models/broker_heatmap.h"
#include "app/features/brokers/notifiers/acc_dist_filters.h"
#include "app/features/brokers/repositories/both_sides_loader.h"
#include "app/features/brokers/widgets/broker_tool_kit.h"
#include "app/features/desk_smart_money/widgets/sm_heatmap_view.h"
#include "app/features/stock/notifiers/market_index_providers.h"
#include "app/features/stock/notifiers/stock_notifier.h"
#include "app/features/stock/utils/number_text.h"

namespace veltaro {

namespace {

constexpr Color kGreen = Color::hex(0x009E72);
constexpr Color kGrey = Color::hex(0x9CA3AF);
// One colour for each of the largest sectors in the turnover ring. buildPhone indexes this array
// directly and stops at eight, so that limit must not grow beyond the number of colours here.
constexpr Color kSlices[] = {Color::hex(0x2196F3), Color::hex(0x4CAF50), Color::hex(0xFF9800),
                             Color::hex(0x9C27B0), Color::hex(0xE91E63), Color::hex(0x00BCD4),
                             Color::hex(0xFF5722), Color::hex(0x3F51B5)};

Gtk::Widget* heading(const std::string& text) {
  return ui::padding(ui::text(text, AppTextStyle::text14SemiBold().textPrimary()),
                     Insets::only(16, 0, 8, 0));
}

Gtk::Widget* panel(Gtk::Widget* child) {
  return ui::card(child, {.radius = 10,
                          .color = AppColors::surface(),
                          .padding = Insets::all(12),
                          .border = Border{1, AppColors::divider()}});
}

// Cairo takes channels from 0 to 1, while `rgb` packs them as 0xRRGGBB. For 0x009E72 the shifts
// give 0, 158 and 114, which become 0, about 0.62 and about 0.45.
void setSource(const Cairo::RefPtr<Cairo::Context>& cr, Color c) {
  cr->set_source_rgba(((c.rgb >> 16) & 0xFF) / 255.0, ((c.rgb >> 8) & 0xFF) / 255.0,
                      (c.rgb & 0xFF) / 255.0, c.alpha);
}

// Only the plus is added here; a negative number's sign is left to groupIndian, and zero gets
// none.
std::string signedGrouped(std::int64_t n) {
  return (n > 0 ? "+" : "") + groupIndian(n);
}

// A thin bar split into the bought and sold shares, with both percentages above it.
Gtk::Widget* pressureBar(double buyShare) {
  // The shares become whole tenths of a percent. Rounded apart, they need not add up to 1000:
  // 62.25 gives 623 and 378, or 1001. Dividing by their own sum below keeps the two parts exactly
  // as wide as the bar.
  const int buy = static_cast<int>(std::lround(buyShare * 10));
  const int sell = static_cast<int>(std::lround((100 - buyShare) * 10));
  Gtk::Widget* bar = ui::paint(
      [buy, sell](const Cairo::RefPtr<Cairo::Context>& cr, double w, double h) {
        const double total = buy + sell;
        if (total <= 0) return;
        const double split = w * buy / total;
        setSource(cr, kGreen);
        cr->rectangle(0, 0, split, h);
        cr->fill();
        const Color loss = AppColors::loss();
        setSource(cr, loss);
        cr->rectangle(split, 0, w - split, h);
        cr->fill();
      },
      {.height = 6});
  return ui::column({ui::row({ui::expanded(ui::text("Buy " + toFixed(buyShare, 1) + "%",
                                                    AppTextStyle::text12SemiBold().color(kGreen))),
                              ui::text("Sell " + toFixed(100 - buyShare, 1) + "%",
                                       AppTextStyle::text12SemiBold().color(AppColors::loss()))}),
                     bar},
                    {.spacing = 4});
}

// A ring of slices (value, colour, title) 2π around.
Gtk::Widget* ring(std::vector<std::tuple<double, Color, std::string>> slices, int size, double hole,
                  double gap) {
  // The slices are captured by value, because the painter runs at draw time, after this function
  // has returned.
  return ui::paint(
      [slices, hole, gap](const Cairo::RefPtr<Cairo::Context>& cr, double w, double h) {
        double total = 0;
        for (const auto& s : slices) total += std::get<0>(s);
        // When the values add up to nothing there is no ring to draw, and the division below would
        // be by zero.
        if (total <= 0) return;
        const double cx = w / 2, cy = h / 2;
        const double outer = std::min(w, h) / 2;
        const double inner = hole;
        // Cairo measures angles from the right-hand side, growing clockwise on screen, so minus a
        // quarter turn starts the first slice at twelve o'clock.
        double at = -std::numbers::pi / 2;
        for (const auto& [value, color, title] : slices) {
          const double sweep = value / total * 2 * std::numbers::pi;
          // `gap` is a length along the outer edge, and dividing it by the radius makes it an
          // angle. In a ring of size 120 the radius is 60, so a gap of 2 is 1/30 of a radian, half
          // of it taken from each end of a slice. A single slice has no neighbour and gets no gap.
          const double pad = slices.size() > 1 ? gap / outer : 0;
          cr->begin_new_path();
          cr->arc(cx, cy, outer, at + pad / 2, at + sweep - pad / 2);
          // Traces the inner edge back to where the slice began, so that closing the path gives a
          // band instead of a wedge reaching the centre.
          cr->arc_negative(cx, cy, inner, at + sweep - pad / 2, at + pad / 2);
          cr->close_path();
          setSource(cr, color);
          cr->fill();
          if (!title.empty()) {
            // The title sits at the slice's middle angle, halfway between the two edges: with an
            // outer radius of 60 and a hole of 28, that is 44 from the centre.
            const double mid = at + sweep / 2;
            const double r = (outer + inner) / 2;
            cr->set_source_rgba(1, 1, 1, 1);
            paint::showLayoutCentredAt(cr, paint::interText(cr, title, 11, 700),
                                       cx + r * std::cos(mid), cy + r * std::sin(mid));
          }
          at += sweep;
        }
      },
      {.width = size, .height = size});
}

Gtk::Widget* summaryCard(const std::string& icon, const std::string& label,
                         const std::string& value, Color color) {
  return ui::expanded(panel(
      ui::column({ui::row({ui::icon(icon, 14, color),
                           ui::text(label, AppTextStyle::text12Medium().textSecondary())},
                          {.spacing = 6}),
                  ui::text(value, AppTextStyle::text14SemiBold().color(color), {.maxLines = 1})},
                 {.spacing = 6})));
}

}  // namespace

void BrokerHeatmapPage::start(ui::BuildContext& ctx) {
  container_ = &ctx.container();
  (void)ctx.container().read(marketIndicesProvider);  // starts the hub the sub-indices come with
  // Posted so that the first fetch, which writes view_, runs after start has finished. The page
  // may have been left by then, hence the test of mounted().
  postToMainLoop(lifetime(), [this] {
    if (mounted()) fetchData();
  });
}

// Goes past the cache. It returns before the load has ended, so true says nothing about whether
// the load worked; the outcome arrives through view_.
bool BrokerHeatmapPage::refresh() {
  fetchData(true);
  return true;
}

// Serves a cached period at once and loads the others. A forced refresh also loads a cached
// period, whose old entries stay in the cache until new ones replace them, so a failed refresh
// loses nothing.
void BrokerHeatmapPage::fetchData(bool forceRefresh) {
  if (container_ == nullptr) return;
  const AccDistTimeframe period = view_->timeframe;
  // On a cache hit there is nothing to wait for, but the flags may still belong to the period
  // shown before, so both are cleared.
  if (!forceRefresh && view_->cache.count(period) != 0) {
    View v = view_.value();
    v.isLoading = false;
    v.error.reset();
    view_.set(v);
    return;
  }
  View v = view_.value();
  v.isLoading = true;
  v.error.reset();
  view_.set(v);
  // Each load takes the next number, and an answer counts only while its number is still the
  // latest. If load 1 is overtaken by load 2 and answers last, 1 no longer equals requests_ and
  // the answer is dropped.
  const int ticket = ++requests_;
  AccDistQuery q;
  q.timeframe = period;
  // `period` is captured as it was asked for, since the view may show another one when the answer
  // comes. lifetime() goes along because the callback uses this page.
  loadBothSides(*container_, q, lifetime(), [this, period, ticket](BothSides sides) {
    if (ticket != requests_) return;
    // Read afresh rather than reusing `v` from above, which would undo a sector picked or a broker
    // opened while the load was running.
    View done = view_.value();
    if (sides.error) {
      // A failure is no empty period: it is shown with a retry and nothing is cached.
      done.isLoading = false;
      done.error = sides.error;
    } else {
      // The time of reading is stored with the entries. It is what the notice after a failed
      // refresh and the desktop's asOf show.
      done.cache[period] = Loaded{std::move(sides.entries), std::move(sides.dateRange),
                                  std::chrono::system_clock::now()};
      // The answer can arrive after a switch to a period that was already cached, which takes no
      // new ticket. The entries are then kept for later, while the flags of the period now shown
      // are left alone.
      if (done.timeframe == period) {
        done.isLoading = false;
        done.error.reset();
      }
    }
    view_.set(done);
  });
}

// Turns view_ into plain data and handlers for the desktop. The providers are only read here, so
// buildDesktop has to watch them for this to be called again.
SmHeatmapView BrokerHeatmapPage::deskView() {
  const View v = view_.value();
  SmHeatmapView out;
  out.isLoading = v.isLoading;
  out.error = v.error;
  out.timeframe = v.timeframe;
  out.onTimeframe = deskPeriodPick(view_, container_, [this] { fetchData(); });

  // Without cached entries for the period, asOf and the sectors keep their defaults, while the
  // loading flag and error above still tell the desktop why.
  if (auto it = v.cache.find(v.timeframe); it != v.cache.end() && container_ != nullptr) {
    out.asOf = it->second.at;
    out.aggregations =
        aggregateBrokerEntries(it->second.entries, container_->read(symbolToSubIndexMapProvider),
                               container_->read(accDistAvailableSubIndicesProvider));
  }
  // Asked for by period, not taken from the cached load as the phone's subtitle is.
  out.dateRange = deskPeriodDates(container_, v.timeframe);
  out.selectedSubIndexId = v.selectedSubIndexId;
  for (const auto& a : out.aggregations) {
    // Id 0 means that no sector is picked. An id without entries in this period leaves `selected`
    // unset but is itself kept, so the sector shows again once a period that has it is chosen.
    if (v.selectedSubIndexId != 0 && a.subIndexId == v.selectedSubIndexId) out.selected = a;
  }
  out.onSector = [this](std::int64_t id) {
    View next = view_.value();
    next.selectedSubIndexId = id;
    view_.set(next);
  };
  out.onRefresh = [this] { fetchData(true); };
  out.sectorName = [](const std::string& name) { return deskSectorName(name); };
  return out;
}

Gtk::Widget* BrokerHeatmapPage::buildDesktop(ui::BuildContext& ctx) {
  container_ = &ctx.container();
  // Kept by the page from the first desktop build on, so later builds draw through the same
  // object.
  if (!desk_) desk_ = std::make_shared<SmHeatmapDesk>();
  return ui::consumer(ctx, [this](ui::BuildContext& c) -> Gtk::Widget* {
    const View& v = c.watch(view_);
    // deskView reads the providers without watching them. These three watches are what rebuilds
    // the desktop when the symbol map, the sub-indices or the period's dates arrive later.
    c.watch(symbolToSubIndexMapProvider);
    c.watch(accDistAvailableSubIndicesProvider);
    c.watch(accDistDateRangeProvider(v.timeframe));
    return desk_->build(c, deskView());
  });
}

// Works out the sectors first, because the chips, the choice of body and the body itself depend on
// them. The parts are then stacked: title bar, period and chips, and the body filling the rest.
Gtk::Widget* BrokerHeatmapPage::buildPhone(ui::BuildContext& ctx) {
  container_ = &ctx.container();
  return ui::consumer(ctx, [this](ui::BuildContext& c) -> Gtk::Widget* {
    const View v = c.watch(view_);
    const auto& map = c.watch(symbolToSubIndexMapProvider);
    const auto& subIndices = c.watch(accDistAvailableSubIndicesProvider);
    // Points into `v`, this build's own copy of the view, so it must not be kept in a handler that
    // runs after the build.
    const Loaded* loaded = nullptr;
    if (auto it = v.cache.find(v.timeframe); it != v.cache.end()) loaded = &it->second;
    // Condensed on every build: ids that arrive later fill the sectors in.
    const std::vector<SectorBrokerAggregation> aggregations =
        loaded ? aggregateBrokerEntries(loaded->entries, map, subIndices)
               : std::vector<SectorBrokerAggregation>{};
    // Stays null for the overview, and also for a picked id that has no entries in this period;
    // the page then falls back to the overview without forgetting the id.
    const SectorBrokerAggregation* selected = nullptr;
    if (v.selectedSubIndexId != 0) {
      for (const auto& a : aggregations) {
        if (a.subIndexId == v.selectedSubIndexId) {
          selected = &a;
          break;
        }
      }
    }
    auto select = [this](std::int64_t id) {
      ui::Haptics::selectionClick();
      View next = view_.value();
      // Another sector starts at its top, while a tap on the sector already shown keeps its place.
      // The offset is reset before view_.set, so that the rebuild it causes finds the new value.
      if (next.selectedSubIndexId != id) sectorScroll_->offset = 0;
      next.selectedSubIndexId = id;
      view_.set(next);
    };

    Gtk::Widget* period = timespanPickerTile(
        v.timeframe, c.region()->lifetime(), true,
        [this](AccDistTimeframe picked) {
          // The period has to be stored before fetchData runs, because fetchData takes it from
          // view_.
          View next = view_.value();
          next.timeframe = picked;
          view_.set(next);
          fetchData();
        },
        "heatmap-timespan");

    ui::Children chips;
    // This helper captures by reference and is used only within this build. The tap handler it
    // makes lives longer and so takes copies of `select` and the id.
    auto chip = [&](std::int64_t id, const std::string& label) {
      chips.push_back(choiceChip(
          label, id, v.selectedSubIndexId, *chipMemory_, [select, id] { select(id); },
          "heatmap-chip-" + label));
    };
    // Id 0 is the overview, the same value that means no sector in selectedSubIndexId.
    chip(0, "Overview");
    // Going through the sub-indices keeps the chips in that list's order whatever the period. Only
    // those with entries in the period get a chip.
    for (const MarketIndexModel& m : subIndices) {
      const bool has = std::any_of(aggregations.begin(), aggregations.end(),
                                   [&](const auto& a) { return a.subIndexId == m.id; });
      if (has) chip(m.id, deskSectorName(m.index));
    }
    choiceChipRowBuilt(*chipMemory_, v.selectedSubIndexId);
    Gtk::Widget* chipRow =
        ui::scroll(ui::row(chips, {.spacing = 8}), {.vertical = false, .horizontal = true});

    Gtk::Widget* content = nullptr;
    // The entries can be here before the symbols have their sub-index ids, when they cannot yet be
    // placed in sectors. While the stocks are still loading, this shows as a spinner instead of
    // "No sector data available". Once they have finished, it no longer waits, even if no id came.
    const bool waitingForIds =
        loaded && countNonZero(map) == 0 && !v.error && c.watch(stockProvider).isLoading();
    // The first match wins: a load hides the rest, and an error takes the body only when the
    // period has nothing cached. With older entries at hand the sectors stay, and the error
    // becomes a notice above them.
    if (v.isLoading || waitingForIds) {
      content = ui::center(ui::spinner(28, kGreen));
    } else if (v.error && loaded == nullptr) {
      content = brokerMessage(
          "circle-alert", "Failed to load data", *v.error, [this] { fetchData(true); },
          AppColors::loss());
    } else if (selected != nullptr) {
      const SectorBrokerAggregation& a = *selected;
      const bool net = a.isNetBuyer();
      const Color side = net ? kGreen : AppColors::loss();
      auto sideCard = [](const std::string& title, Color dot, double amount, std::int64_t qty) {
        // The average is amount over quantity: 50000 for 200 shares gives "Rs 250.00". A quantity
        // below one shows "Rs 0" and avoids a division by zero.
        const std::string rate =
            qty < 1 ? "Rs 0" : "Rs " + toFixed(amount / static_cast<double>(qty), 2);
        auto line = [](const std::string& k, const std::string& val) {
          return ui::row({ui::expanded(ui::text(k, AppTextStyle::text12Regular().textSecondary())),
                          ui::text(val, AppTextStyle::text12SemiBold().textPrimary())});
        };
        return ui::expanded(panel(ui::column(
            {ui::row({ui::box(nullptr,
                              BoxStyle{.color = dot, .radius = 4, .minWidth = 8, .minHeight = 8}),
                      ui::text(title, AppTextStyle::text13SemiBold().textPrimary())},
                     {.spacing = 6}),
             line("Amount", "Rs " + heatmapAmount(amount)), line("Quantity", groupIndian(qty)),
             line("Avg Rate", rate)},
            {.spacing = 6})));
      };
      // Builds the accumulating list for true and the distributing one for false. It captures by
      // reference, which holds because it is called within this same build.
      auto brokerList = [&](bool acc) -> Gtk::Widget* {
        const auto list = acc ? a.topAccumulators() : a.topDistributors();
        if (list.empty()) {
          return ui::text("No data available", AppTextStyle::text12Regular().textSecondary());
        }
        const Color tone = acc ? kGreen : AppColors::loss();
        ui::Children rows;
        for (std::size_t i = 0; i < list.size(); ++i) {
          const HeatmapTopBroker& b = list[i];
          // The prefix keeps the two lists apart in the one `expanded` set: opening "a:58" among
          // the accumulators must not open "d:58" among the distributors.
          const std::string key = std::string(acc ? "a:" : "d:") + b.brokerId;
          const bool open = v.expanded.count(key) != 0;
          const std::int64_t netQty = b.buyQty - b.sellQty;
          std::string meta =
              "Broker #" + b.brokerId + "  •  " + std::to_string(b.stockCount) + " stocks";
          ui::Children metaLine = {
              ui::text(meta, AppTextStyle::text12Regular().color(AppColors::textTertiary()))};
          // The arrow appears only where there are symbols to unfold, the same condition the tap
          // handler tests before it changes anything.
          if (!b.symbols.empty()) {
            metaLine.push_back(
                ui::icon(open ? "chevron-up" : "chevron-down", 12, AppColors::textTertiary()));
          }
          // The amount is drawn without its sign, since the list and its colour already tell the
          // side; the quantity under it keeps its sign.
          Gtk::Widget* line = ui::row(
              {ui::box(ui::center(
                           ui::text(std::to_string(i + 1), AppTextStyle::text12Bold().color(tone))),
                       BoxStyle{.color = tone.withOpacityFactor(0.1),
                                .radius = 6,
                                .minWidth = 28,
                                .minHeight = 28}),
               ui::expanded(ui::column(
                   {ui::text(b.brokerName.empty() ? b.brokerId : b.brokerName,
                             AppTextStyle::text13SemiBold().textPrimary(), {.maxLines = 1}),
                    ui::row(metaLine, {.spacing = 4})})),
               ui::column({ui::text("Rs " + heatmapAmount(std::fabs(b.buyAmt - b.sellAmt)),
                                    AppTextStyle::text13SemiBold().color(tone),
                                    {.align = ui::TextAlign::end}),
                           ui::text(signedGrouped(netQty) + " qty",
                                    AppTextStyle::text12Regular().color(AppColors::textTertiary()),
                                    {.align = ui::TextAlign::end})},
                          {.cross = ui::CrossAxis::end})},
              {.spacing = 10});
          // The handler takes the key and a flag instead of `b`, which refers into a list that
          // ends with this call.
          Gtk::Widget* tile = ui::tap(ui::padding(line, Insets::symmetric(0, 8)),
                                      [this, key, has = !b.symbols.empty()] {
                                        if (!has) return;
                                        View next = view_.value();
                                        // erase returns how many keys it removed. A zero means the
                                        // row was closed, so the key is inserted; otherwise the
                                        // row was open and is now closed.
                                        if (!next.expanded.erase(key)) next.expanded.insert(key);
                                        view_.set(next);
                                      },
                                      {.name = "heatmap-broker-" + key});
          rows.push_back(tile);
          // The symbols go below the tile and outside its tap area, so a tap on one opens the
          // stock and does not fold the row.
          if (open) {
            ui::Children symbolChips;
            for (const std::string& s : b.symbols) {
              symbolChips.push_back(ui::tap(
                  ui::pill(ui::row({ui::text(s, AppTextStyle::text12SemiBold().color(tone)),
                                    ui::icon("arrow-right", 10, tone)},
                                   {.spacing = 4}),
                           {.color = tone.withOpacityFactor(0.08), .border = Border{1, tone}}),
                  [s] {
                    ui::Haptics::selectionClick();
                    StockDetailRoute{.symbol = s}.push();
                  },
                  {.name = "heatmap-symbol-" + s}));
            }
            // The inset of 38 is the rank badge's width of 28 plus the row's spacing of 10, which
            // lines the symbols up with the broker names.
            rows.push_back(ui::padding(ui::wrap(symbolChips, {.spacing = 6, .runSpacing = 6}),
                                       Insets::only(0, 0, 8, 38)));
          }
          if (i + 1 < list.size()) rows.push_back(ui::divider());
        }
        return panel(ui::column(rows));
      };
      const int accN = a.accumulatorCount();
      const int distN = a.distributorCount();
      // A small statistic: its icon and value above its label.
      auto stat = [](std::int64_t value, const char* label, const char* icon, Color tone) {
        return ui::expanded(ui::column(
            {ui::row({ui::icon(icon, 14, tone),
                      ui::text(std::to_string(value), AppTextStyle::text16Bold().textPrimary())},
                     {.spacing = 4}),
             ui::text(label, AppTextStyle::text11Regular().textSecondary())},
            {.spacing = 2}));
      };
      ui::Children parts = {
          panel(ui::column(
              {ui::row({ui::expanded(ui::text(deskSectorName(a.sectorName),
                                              AppTextStyle::text16Bold().textPrimary(),
                                              {.maxLines = 1})),
                        ui::badge(net ? "Net Buyer" : "Net Seller", {.color = side})}),
               ui::row({stat(a.brokerCount, "Brokers", "users", AppColors::textSecondary()),
                        stat(accN, "Acc.", "trending-up", kGreen),
                        stat(distN, "Dist.", "trending-down", AppColors::loss())})},
              {.spacing = 10})),
          ui::gap(12),
          ui::row({sideCard("Buy Side", kGreen, a.totalBuyAmt, a.totalBuyQty),
                   sideCard("Sell Side", AppColors::loss(), a.totalSellAmt, a.totalSellQty)},
                  {.spacing = 8}),
          heading("Buy/Sell Pressure"),
          panel(ui::column(
              {pressureBar(a.buyShare()),
               ui::row(
                   {ui::expanded(ui::column(
                        {ui::text("Net Quantity", AppTextStyle::text12Regular().textSecondary()),
                         ui::text(signedGrouped(a.netQty()),
                                  AppTextStyle::text14SemiBold().color(side))})),
                    ui::expanded(ui::column(
                        {ui::text("Net Amount", AppTextStyle::text12Regular().textSecondary()),
                         ui::text(signedHeatmapAmount(a.netAmount(), "Rs "),
                                  AppTextStyle::text14SemiBold().color(side))}))})},
              {.spacing = 12})),
          heading("Top Accumulating Brokers"),
          brokerList(true),
          heading("Top Distributing Brokers"),
          brokerList(false),
      };
      // With neither accumulators nor distributors the percentages would be zero over zero, so the
      // whole section is left out.
      if (accN + distN > 0) {
        // A double, so that the divisions below are not whole-number ones: 30 accumulators and 10
        // distributors give 0.75 and 0.25, shown as 75% and 25%.
        const double sum = accN + distN;
        parts.push_back(heading("Accumulation vs Distribution"));
        parts.push_back(panel(
            ui::row({ring({{accN, kGreen, toFixed(accN / sum * 100, 0) + "%"},
                           {distN, AppColors::loss(), toFixed(distN / sum * 100, 0) + "%"}},
                          120, 28, 2),
                     ui::expanded(ui::column(
                         {ui::text("Accumulators  " + std::to_string(accN) + " entries",
                                   AppTextStyle::text12Medium().color(kGreen)),
                          ui::text("Distributors  " + std::to_string(distN) + " entries",
                                   AppTextStyle::text12Medium().color(AppColors::loss())),
                          ui::divider(),
                          ui::text("Total: " + std::to_string(accN + distN) + " broker-stock pairs",
                                   AppTextStyle::text12Regular().textSecondary())},
                         {.spacing = 8}))},
                    {.spacing = 16})));
      }
      content = ui::scroll(ui::padding(ui::column(parts), Insets::all(12)));
      // The scroll area is made anew on each rebuild, for instance when a broker is unfolded, so
      // its position is kept in sectorScroll_. The cast is not checked at run time: `content` has
      // to be the very widget that ui::scroll returned, with nothing wrapped around it.
      ui::keepScroll(*static_cast<Gtk::ScrolledWindow*>(content), sectorScroll_);
    } else if (aggregations.empty()) {
      content = ui::center(ui::column(
          {ui::icon("layout-grid", 48, kGrey), ui::gap(10),
           ui::text("No sector data available", AppTextStyle::text14Medium().textSecondary())},
          {.cross = ui::CrossAxis::center}));
    } else {
      double buy = 0, sell = 0, total = 0;
      for (const auto& a : aggregations) {
        buy += a.totalBuyAmt;
        sell += a.totalSellAmt;
        total += a.turnover();
      }
      // Buy minus sell over the sectors. A net of exactly zero takes the green of a net buy in the
      // card below.
      const double d = buy - sell;
      ui::Children parts = {
          ui::row(
              {summaryCard("trending-up", "Total Buy", heatmapAmount(buy), kGreen),
               summaryCard("trending-down", "Total Sell", heatmapAmount(sell), AppColors::loss()),
               summaryCard("activity", "Net Flow", heatmapNetFlow(d),
                           d >= 0 ? kGreen : AppColors::loss())},
              {.spacing = 8}),
          ui::gap(6),
          // The totals are of the first 100 rows of each side only; without this line they would
          // read as the whole market's.
          ui::text("Totals cover the top 100 accumulating and the top 100 distributing brokers of "
                   "the period.",
                   AppTextStyle::text12Regular().color(AppColors::textTertiary())),
      };
      // Each share is divided by the total, so without turnover the ring and its legend are left
      // out.
      if (total > 0) {
        // Sorted as a copy, because the rankings further down number the sectors in the order
        // `aggregations` already has.
        auto sorted = aggregations;
        std::stable_sort(sorted.begin(), sorted.end(),
                         [](const auto& a, const auto& b) { return a.turnover() > b.turnover(); });
        std::vector<std::tuple<double, Color, std::string>> slices;
        ui::Children legend;
        double others = 0;
        for (std::size_t i = 0; i < sorted.size(); ++i) {
          const double share = sorted[i].turnover() / total * 100;
          // The eight largest sectors get a slice and a legend line of their own; the rest are
          // only added up. With 11 sectors, the last three become "Others". The test also keeps
          // the index into kSlices within its bounds.
          if (i >= 8) {
            others += sorted[i].turnover();
            continue;
          }
          // A slice carries its percentage from 8 percent up: a share of 12.4 shows "12%" on the
          // ring, one of 5.3 shows nothing there. The legend gives both to one decimal.
          slices.emplace_back(sorted[i].turnover(), kSlices[i],
                              share >= 8 ? toFixed(share, 0) + "%" : "");
          legend.push_back(ui::row(
              {ui::box(nullptr,
                       BoxStyle{.color = kSlices[i], .radius = 2, .minWidth = 10, .minHeight = 10}),
               ui::expanded(ui::text(deskSectorName(sorted[i].sectorName),
                                     AppTextStyle::text12Regular().textPrimary(), {.maxLines = 1})),
               ui::text(toFixed(share, 1) + "%", AppTextStyle::text12SemiBold().textSecondary())},
              {.spacing = 6}));
        }
        // "Others" is grey and never labelled on the ring, however large it is; its share stands
        // only in the legend.
        if (others > 0) {
          slices.emplace_back(others, kGrey, "");
          legend.push_back(ui::row(
              {ui::box(nullptr,
                       BoxStyle{.color = kGrey, .radius = 2, .minWidth = 10, .minHeight = 10}),
               ui::expanded(ui::text("Others", AppTextStyle::text12Regular().textPrimary())),
               ui::text(toFixed(others / total * 100, 1) + "%",
                        AppTextStyle::text12SemiBold().textSecondary())},
              {.spacing = 6}));
        }
        parts.push_back(heading("Sector Turnover Distribution"));
        parts.push_back(panel(
            ui::row({ring(slices, 140, 32, 1.5), ui::expanded(ui::column(legend, {.spacing = 4}))},
                    {.spacing = 16})));
      }
      // Net flow: the twelve largest net buys first.
      auto byNet = aggregations;
      std::stable_sort(byNet.begin(), byNet.end(),
                       [](const auto& a, const auto& b) { return a.netAmount() > b.netAmount(); });
      // Cut after the sort, so with 15 sectors the three with the lowest net amounts drop out. The
      // size test matters, since resize would otherwise pad a shorter list with empty sectors.
      if (byNet.size() > 12) byNet.resize(12);
      double maxNet = 0;
      // The scale is the largest amount among the sectors kept, whatever its sign, so a net seller
      // can set it: nets of 50, 20 and -100 give shares of 0.5, 0.2 and 1.
      for (const auto& a : byNet) maxNet = std::max(maxNet, std::fabs(a.netAmount()));
      ui::Children bars = {
          ui::row({ui::expanded(ui::gap(0)),
                   ui::text("Net Buyer", AppTextStyle::text12Medium().color(kGreen)),
                   ui::text("Net Seller", AppTextStyle::text12Medium().color(AppColors::loss()))},
                  {.spacing = 12})};
      for (const auto& a : byNet) {
        // The bar takes the colour of the amount it shows and its sign.
        const bool up = a.netAmount() > 0;
        const Color tone = up ? kGreen : AppColors::loss();
        // At least 2 percent of the width is drawn, so that a very small net still leaves a
        // visible bar. When every net is zero, the division is skipped and the bars get that same
        // minimum.
        const double share =
            maxNet <= 0 ? 0.02 : std::clamp(std::fabs(a.netAmount()) / maxNet, 0.02, 1.0);
        const std::string amount = heatmapAmount(std::fabs(a.netAmount()));
        // Share, colour and text are captured by value, as the painter runs after the loop has
        // moved on.
        Gtk::Widget* bar = ui::paint(
            [share, tone, amount](const Cairo::RefPtr<Cairo::Context>& cr, double w, double h) {
              const double len = w * share;
              setSource(cr, tone);
              cr->rectangle(0, 3, len, h - 6);
              cr->fill();
              // The amount is written inside only when the bar is longer than 50. In a width of
              // 200, a share of 0.2 gives 40 and stays bare; the signed figure at the row's end is
              // there in either case.
              if (len > 50) {
                cr->set_source_rgba(1, 1, 1, 1);
                auto text = paint::interText(cr, amount, 10, 400);
                const paint::TextExtent e = paint::textExtent(text);
                // Inside its bar, at its right end.
                const paint::Room barRoom{0, 3, len, h - 6};
                // Ends 4 before the bar's right edge and is centred in height: in a bar of 120, a
                // text 40 wide starts at 76.
                paint::showLayoutAt(cr, text, len - e.width - 4, (h - e.height) / 2, &barRoom);
              }
            },
            {.height = 20});
        // The fixed name width of 110 lets the bars start at the same place whatever the sector is
        // called.
        bars.push_back(ui::row({ui::sized(ui::text(deskSectorName(a.sectorName),
                                                   AppTextStyle::text12Regular().textPrimary(),
                                                   {.maxLines = 1, .wrap = false}),
                                          110, -1),
                                ui::expanded(bar),
                                ui::text(signedHeatmapAmount(a.netAmount()),
                                         AppTextStyle::text12SemiBold().color(tone))},
                               {.spacing = 8}));
      }
      parts.push_back(heading("Net Flow by Sector"));
      parts.push_back(panel(ui::column(bars, {.spacing = 4})));
      parts.push_back(heading("Sector Rankings"));
      // The rank is the position in the order that aggregateBrokerEntries returned, not in either
      // of the sorted copies above. The first three get a green number.
      for (std::size_t i = 0; i < aggregations.size(); ++i) {
        const auto& a = aggregations[i];
        const bool top = i < 3;
        // This badge goes by net quantity, while the net flow bars above go by net amount, so the
        // two need not agree for a sector. A net quantity of zero counts as "NET SELL".
        const bool up = a.netQty() > 0;
        // Copied out for the tap handler, which runs after this build's list of sectors has ended.
        const std::int64_t id = a.subIndexId;
        parts.push_back(ui::padding(
            ui::tap(
                panel(ui::column(
                    {ui::row({ui::box(ui::center(
                                          ui::text("#" + std::to_string(i + 1),
                                                   AppTextStyle::text12Bold().color(
                                                       top ? kGreen : AppColors::textTertiary()))),
                                      BoxStyle{.color = top ? kGreen.withOpacityFactor(0.1)
                                                            : AppColors::container(),
                                               .radius = 6,
                                               .minWidth = 32,
                                               .minHeight = 32}),
                              ui::expanded(ui::column(
                                  {ui::text(deskSectorName(a.sectorName),
                                            AppTextStyle::text13SemiBold().textPrimary(),
                                            {.maxLines = 1}),
                                   ui::text(std::to_string(a.stockCount) + " stocks  |  " +
                                                std::to_string(a.brokerCount) + " brokers",
                                            AppTextStyle::text12Regular().textSecondary())})),
                              ui::column({ui::text("Rs " + heatmapAmount(a.turnover()),
                                                   AppTextStyle::text13SemiBold().textPrimary()),
                                          ui::badge(up ? "NET BUY" : "NET SELL",
                                                    {.color = up ? kGreen : AppColors::loss()})},
                                         {.spacing = 4, .cross = ui::CrossAxis::end})},
                             {.spacing = 10}),
                     pressureBar(a.buyShare())},
                    {.spacing = 10})),
                [select, id] { select(id); }, {.name = "heatmap-sector-" + std::to_string(i + 1)}),
            Insets::only(0, 0, 8, 0)));
      }
      content = ui::scroll(ui::padding(ui::column(parts), Insets::all(12)));
      // The overview keeps its position apart from the sector page's, so coming back from a sector
      // finds the overview where it was left.
      ui::keepScroll(*static_cast<Gtk::ScrolledWindow*>(content), overviewScroll_);
    }

    std::string subtitle;
    // These dates belong to the cached load. They are left out while a load runs, and when the
    // load brought none.
    if (loaded && loaded->dateRange && !v.isLoading) subtitle = *loaded->dateRange;
    ui::Children top{period, chipRow};
    // A failed refresh: the sectors read before stay, marked with when they were read.
    if (v.error && loaded && !v.isLoading) {
      top.push_back(staleNoticeWidget(loaded->at, [this] { fetchData(true); }));
    }
    return ui::column({customAppBar({.title = "Broker Heatmap", .subtitle = subtitle}),
                       ui::padding(ui::column(top, {.spacing = 8}), Insets::symmetric(12, 8)),
                       ui::expanded(content)});
  });
}

}  // namespace veltaro
