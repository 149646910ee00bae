/*
 * Shows the stocks one broker bought, held or sold most, as a phone page and as the tool data that
 * the desktop view draws. The period, the tab and the `chosen` flag sit in view_, while the broker
 * and its three lists come from brokerFavouritesProvider, so a change of period has to be written
 * to both. Both builds watch the house list and call chooseFirstBroker, which sets the opening
 * broker once through a posted task; later picks go straight to the notifier. start must have
 * stored the container, or a build must have, before the desktop handlers can do anything.
 */
#include "app/features/broker_tools/pages/broker_favourite_stocks_page.h"

#include <algorithm>
#include <any>
#include <charconv>

#include "app/core/router/app_routes.h"
#include "app/core/state/async.h"
#include "app/core/theme/app_colors.h"
#include "app/core/theme/app_text_style.h"
#include "app/core/ui/bi_segmented_control.h"
#include "app/core/ui/builders.h"
#include "app/core/ui/consumer.h"
#include "app/core/ui/overlay_layer.h"
#include "app/core/ui/toolkit.h"
#include "app/core/utils/text.h"
#include "app/core/widgets/branded_share_scope.h"
#include "app/core/widgets/custom_container.h"
#include "app/core/widgets/custom_form_field.h"
#include "app/features/broker_tools/pages/desk_broker_flow_view.h"
#include "app/features/broker_tools/widgets/broker_entry_card.h"
#include "app/features/broker_views/widgets/broker_share_scope.h"
#include "app/features/broker_views/widgets/broker_tab_kit.h"
#include "app/features/brokers/models/broker_formats.h"
#include "app/features/brokers/notifiers/acc_dist_filters.h"
#include "app/features/brokers/notifiers/broker_favourites.h"
#include "app/features/brokers/repositories/broker_tools_repository.h"
#include "app/features/brokers/widgets/broker_tool_kit.h"
#include "app/features/stock/utils/number_text.h"

namespace veltaro {

namespace {

// The wording of one list: its tab label, the heading over its rows and the message shown when it
// has no rows.
struct ListKind {
  const char* choice;
  const char* title;
  const char* empty;
};
// Indexed directly by View::tabIndex, so the order has to stay buy, holding, sell. toneOf, the
// choice of rows in buildPhone and the desktop's "Show" options count the tabs the same way.
constexpr ListKind kLists[] = {{"Top Buy", "TOP BUY STOCKS", "No buy activity found"},
                               {"Top Holding", "TOP HOLDING STOCKS", "No holding activity found"},
                               {"Top Sell", "TOP SELL STOCKS", "No sell activity found"}};

// Tab 1 is the info colour and tab 2 red; 0 and whatever else comes in fall to green, the buy
// tone.
Color toneOf(int tab) {
  return tab == 1 ? AppColors::info() : tab == 2 ? kBrokerRed : kBrokerGreen;
}

// Takes the list by value, so the sort works on a copy and the provider's own list keeps its
// order. Ids compare as numbers, which puts 9 before 10, and houses with equal ids keep the order
// they came in.
std::vector<BrokerHouse> byNumber(std::vector<BrokerHouse> houses) {
  std::stable_sort(houses.begin(), houses.end(),
                   [](const BrokerHouse& a, const BrokerHouse& b) { return a.id < b.id; });
  return houses;
}

// One broker of the selection sheet: its number in a round badge, its name, and for the page's
// own broker the name in green with a check.
Gtk::Widget* brokerChoiceRow(const BrokerHouse& h, bool current, std::function<void()> pick) {
  const std::string number = std::to_string(h.id);
  // A radius of 18 is half of the 36 by 36 box, which turns the square into a circle.
  Gtk::Widget* badge = ui::sized(
      ui::box(ui::center(ui::text(number, AppTextStyle::text12SemiBold().color(kBrokerGreen),
                                  {.maxLines = 1, .wrap = false})),
              BoxStyle{.color = kBrokerGreen.withOpacityFactor(0.1), .radius = 18}),
      36, 36);
  ui::Children parts = {
      badge, ui::expanded(ui::text(h.name,
                                   AppTextStyle::text14Medium().color(
                                       current ? kBrokerGreen : AppColors::textPrimary()),
                                   {.maxLines = 1}))};
  if (current)
    parts.push_back(ui::named(ui::icon("circle-check", 20, kBrokerGreen), "broker-current"));
  return ui::tap(ui::padding(ui::row(parts, {.spacing = 12, .cross = ui::CrossAxis::center}),
                             Insets::symmetric(16, 10)),
                 [pick] {
                   ui::Haptics::selectionClick();
                   pick();
                 },
                 {.name = "broker-pick-" + number});
}

// "Select Broker": the brokers narrowed by name or number as the query is typed; `current` is the
// page's broker number.
void showBrokerSelectionSheet(ui::BuildContext& ctx, const std::string& current,
                              std::function<void(std::optional<BrokerHouse>)> done) {
  // Shared ownership, because the field's callback and the list's consumer both use the query
  // after this function has returned.
  auto query = std::make_shared<ui::Observable<std::string>>(std::string());
  ui::BuildContext context = ctx;
  ctx.overlay().showSheet(
      [context, query, current](ui::ModalRef ref) mutable -> Gtk::Widget* {
        // Built outside the consumer below, so typing rebuilds only the list and the field keeps
        // its text and focus. The query is trimmed and lower-cased before it is stored, to match
        // the lower-cased names it is compared with.
        Gtk::Widget* field = appTextField(
            {.hint = "Search broker...",
             .onChanged = [query](const std::string& t) { query->set(asciiLower(trimmed(t))); },
             .name = "broker-search"});
        Gtk::Widget* list =
            ui::consumer(context, [ref, query, current](ui::BuildContext& c) -> Gtk::Widget* {
              const auto& houses = c.watch(brokerHousesProvider);
              const std::string q = c.watch(*query);
              // Tested before the null value, so a failed load shows its message instead of a
              // spinner that would never end.
              if (houses.hasError()) {
                return ui::padding(
                    ui::text("Error loading brokers", AppTextStyle::text14Medium().textSecondary()),
                    Insets::all(24));
              }
              if (houses.value() == nullptr)
                return ui::padding(ui::spinner(24, kBrokerGreen), Insets::all(24));
              ui::Children rows;
              for (const BrokerHouse& h : byNumber(*houses.value())) {
                const std::string number = std::to_string(h.id);
                // A house is skipped only when neither its name nor its number contains the query:
                // "4" keeps 4, 14 and 45. An empty query keeps the whole list.
                if (!q.empty() && asciiLower(h.name).find(q) == std::string::npos &&
                    number.find(q) == std::string::npos) {
                  continue;
                }
                // The row takes a copy of the house, since `h` refers into a sorted copy that ends
                // with this loop. Closing the sheet with the house as its result is what carries
                // the pick to onClosed.
                rows.push_back(brokerChoiceRow(h, number == current, [ref, h] { ref.close(h); }));
              }
              return ui::scroll(ui::column(rows), {.maxHeight = 480});
            });
        return ui::column(
            {ui::padding(ui::row({ui::expanded(ui::text("Select Broker",
                                                        AppTextStyle::text16Bold().textPrimary())),
                                  ui::tap(ui::padding(ui::icon("x", 20, AppColors::textSecondary()),
                                                      Insets::all(8)),
                                          [ref] { ref.close(); }, {.name = "Close"})}),
                         Insets::symmetric(16, 4)),
             ui::padding(field, Insets::symmetric(16, 8)), ui::divider(), list, ui::gap(16)});
      },
      {.scrollControlled = true,
       .color = AppColors::background(),
       .radius = Corners::top(16),
       .onClosed = [done](std::any result) {
         // any_cast on a pointer gives null rather than throwing when the result holds no house,
         // as when the sheet is closed without a pick; `done` then gets nullopt and can leave the
         // broker as it was.
         if (auto* h = std::any_cast<BrokerHouse>(&result)) {
           done(*h);
         } else {
           done(std::nullopt);
         }
       }});
}

// One stock of the broker's list; a tap opens its sheet, whose button opens the stock.
Gtk::Widget* stockRow(ui::BuildContext* ctx, const std::string& owner,
                      const std::vector<BrokerStockEntry>& rows, const BrokerStockEntry& e,
                      int rank, int tab) {
  // The tap handler holds its own copies of the entry, the list and the owner's name, because it
  // runs long after the references passed in here may have ended.
  return BrokerEntryCard{
      .entry = e,
      .flow = brokerFlowOfTab(tab),
      .rank = rank,
      .title = e.symbol,
      .rows = rows,
      .onTap =
          [ctx, owner, rows, e, rank, tab] {
            const std::string symbol = e.symbol;
            showBrokerEntrySheet(
                *ctx, "Open " + symbol + " details", owner, e, brokerFlowOfTab(tab), rows,
                [symbol] { StockDetailRoute{.symbol = symbol}.push(); }, rank, symbol);
          },
      .name = "focus-stock-" + e.symbol}
      .build();
}

}  // namespace

void BrokerFavouriteStocksPage::start(ui::BuildContext& ctx) {
  // The desktop handlers get no build context and reach the providers through this pointer. While
  // it is null they do nothing, and deskTool returns a tool with only its title.
  container_ = &ctx.container();
  ctx.container().notifier(brokerHousesProvider).ensureLoaded();
}

// The state holds the broker's number as text, so the member code is converted before the
// comparison. Picking the broker already shown never reaches the notifier.
void BrokerFavouriteStocksPage::deskPickBroker(const BrokerModel& broker) {
  if (container_ == nullptr) return;
  auto& notifier = container_->notifier(brokerFavouritesProvider);
  const std::string number = std::to_string(broker.memberCode);
  if (notifier.state().brokerId == number) return;
  notifier.setBroker(number, broker.name);
}

// view_ and the notifier each hold a period: the first feeds the picker and the labels, the second
// goes with the lists. Setting only one would show the rows of one period under the name of
// another, so both are set here, and neither is when the period is unchanged.
void BrokerFavouriteStocksPage::deskPickTimeframe(AccDistTimeframe timeframe) {
  if (timeframe == view_->timeframe || container_ == nullptr) return;
  View next = view_.value();
  next.timeframe = timeframe;
  view_.set(next);
  container_->notifier(brokerFavouritesProvider).setTimeframe(timeframe);
}

// Puts the view and the provider's state together as plain data with handlers. It reads the
// provider rather than watching it, so it relies on the watches in buildDesktop to be called again
// when something changes.
DeskBrokerFlowTool BrokerFavouriteStocksPage::deskTool() {
  const View v = view_.value();
  if (container_ == nullptr) return {.title = "Broker Focus"};
  const BrokerAnalysisState& s = container_->read(brokerFavouritesProvider);
  const bool picked = !s.brokerId.empty();
  // The last argument is true only with a broker picked, no load under way and no error. Dates
  // that are not known yet are passed as an empty text.
  DeskBrokerLists lists = deskBrokerLists("Broker Focus", "building-2",
                                          deskPeriodDates(container_, v.timeframe).value_or(""), s,
                                          v.tabIndex, picked && !s.isLoading && !s.error);
  DeskBrokerFlowTool& tool = lists.tool;
  std::optional<std::int64_t> selected;
  // from_chars reports failure by its code instead of throwing, so a brokerId that does not start
  // with a number leaves `selected` empty.
  if (std::int64_t n = 0;
      picked && std::from_chars(s.brokerId.data(), s.brokerId.data() + s.brokerId.size(), n).ec ==
                    std::errc()) {
    selected = n;
  }
  // The option values 0, 1 and 2 are the tab indexes and also index lists.counts, so an option,
  // its count and its list have to be moved together.
  tool.sections = {
      {.kind = DeskPaneSectionSpec::Kind::broker,
       .title = "Broker",
       .selectedBroker = selected,
       .onPickBroker = [this](const BrokerModel& b) { deskPickBroker(b); },
       .onRetry = [container =
                       container_] { container->notifier(brokerHousesProvider).refresh(); }},
      {.kind = DeskPaneSectionSpec::Kind::options,
       .title = "Show",
       .options = {{"Top buy", 0, lists.counts[0], DeskOptionChoice::Tone::gain},
                   {"Top holding", 1, lists.counts[1], DeskOptionChoice::Tone::info},
                   {"Top sell", 2, lists.counts[2], DeskOptionChoice::Tone::loss}},
       .selected = v.tabIndex,
       .onSelect =
           [this](int tab) {
             // Picking the list already shown writes nothing. Unlike a change of period, a change
             // of list stays out of the notifier, since its state carries the three lists side by
             // side.
             if (tab == view_->tabIndex) return;
             View next = view_.value();
             next.tabIndex = tab;
             view_.set(next);
           }},
      deskTimeframeSection(v.timeframe, [this](AccDistTimeframe t) { deskPickTimeframe(t); })};
  tool.subject = BrokerRowSubject::stock;
  tool.onRefresh = [container = container_] {
    container->notifier(brokerFavouritesProvider).refresh();
  };
  tool.ownerName = s.brokerName.empty() ? "Broker" : s.brokerName;
  // With 12 rows this reads "12 stocks · " and the broker's short name; without a broker it stays
  // empty, as there is no name to give.
  tool.resultsSummary =
      picked ? std::to_string(tool.rows.size()) + " stocks · " + shortBrokerName(s.brokerName) : "";
  tool.emptyTitle = "0 stocks";
  // A missing broker gets its own title, apart from the "0 stocks" of a broker whose list is
  // empty. The time of the last update is likewise passed on only for a picked broker.
  if (!picked) tool.blankTitle = "No broker picked";
  if (picked) tool.asOf = s.lastUpdated;
  tool.periodLabel = std::string(accDistTimeframeLabel(v.timeframe));
  tool.rowActionLabel = [](const BrokerStockEntry& e) -> std::optional<std::string> {
    return "Open " + e.symbol + " details";
  };
  tool.onRowAction = [](const BrokerStockEntry& e) { StockDetailRoute{.symbol = e.symbol}.push(); };
  return tool;
}

// The id is kept as the route gave it and not checked here; chooseFirstBroker compares it with the
// houses once they are loaded.
BrokerFavouriteStocksPage::BrokerFavouriteStocksPage(std::optional<std::string> initialBrokerId)
    : initialBrokerId_(std::move(initialBrokerId)) {}
// Defined in this file and not in the header, where DeskBrokerFlowView is only declared:
// unique_ptr needs the complete type to delete it.
BrokerFavouriteStocksPage::~BrokerFavouriteStocksPage() = default;

// Called from both builds on each rebuild, so it returns at once when the choice is made. A null
// or empty list leaves `chosen` false, and a later build tries again.
void BrokerFavouriteStocksPage::chooseFirstBroker(ui::BuildContext& c,
                                                  const std::vector<BrokerHouse>* houses) {
  if (view_->chosen || houses == nullptr || houses->empty()) return;
  const auto list = byNumber(*houses);
  // The lowest number stands unless the route's id matches a house. With houses 1, 4 and 58, the
  // id "58" opens 58 and " 4 " opens 4 after trimming, while "99" or no id at all opens 1.
  const BrokerHouse* pick = &list.front();
  for (const BrokerHouse& h : list) {
    if (initialBrokerId_ && std::to_string(h.id) == trimmed(*initialBrokerId_)) pick = &h;
  }
  const BrokerHouse chosen = *pick;
  ProviderContainer* container = &c.container();
  // Posted rather than done here, because this runs inside a build that watches both view_ and the
  // favourites provider; writing to them now would change them in the middle of that build.
  postToMainLoop(c.region()->lifetime(), [this, container, chosen] {
    // Two builds can each post this task before the first one runs. The second then finds the flag
    // set and leaves the broker alone, which may have been picked by hand since.
    if (view_->chosen) return;
    View next = view_.value();
    next.chosen = true;
    view_.set(next);
    container->notifier(brokerFavouritesProvider).setBroker(std::to_string(chosen.id), chosen.name);
  });
}

Gtk::Widget* BrokerFavouriteStocksPage::buildDesktop(ui::BuildContext& ctx) {
  // Made on the first desktop build and kept by the page, so rebuilds draw through the same view
  // object.
  if (!desk_) desk_ = std::make_unique<DeskBrokerFlowView>();
  container_ = &ctx.container();
  return ui::consumer(ctx, [this](ui::BuildContext& c) {
    const View v = c.watch(view_);
    chooseFirstBroker(c, c.watch(brokerHousesProvider).value());
    // The values of this watch and the next are dropped. They are here so that new lists or dates
    // rebuild the page; deskTool then reads the lists itself.
    c.watch(brokerFavouritesProvider);
    c.watch(accDistDateRangeProvider(v.timeframe));
    return desk_->build(c, deskTool());
  });
}

Gtk::Widget* BrokerFavouriteStocksPage::buildPhone(ui::BuildContext& ctx) {
  return ui::consumer(ctx, [this](ui::BuildContext& c) -> Gtk::Widget* {
    const View v = c.watch(view_);
    const auto& houses = c.watch(brokerHousesProvider);
    const BrokerAnalysisState& s = c.watch(brokerFavouritesProvider);
    ProviderContainer* container = &c.container();
    chooseFirstBroker(c, houses.value());
    ui::BuildContext* here = &c;
    LifetimeToken alive = c.region()->lifetime();
    Gtk::Widget* broker = pickerTile(
        "building-2", s.brokerName.empty() ? "Select Broker" : s.brokerName,
        [here, alive, container] {
          ui::Haptics::selectionClick();
          // Read at the tap and not taken from the build, so the check mark goes to the broker in
          // force when the sheet opens.
          const std::string current = container->read(brokerFavouritesProvider).brokerId;
          // The answer comes only when the sheet closes, by when this part of the page may be
          // gone. In that case, or when nothing was picked, the broker stays as it is.
          showBrokerSelectionSheet(*here, current,
                                   [alive, container](std::optional<BrokerHouse> h) {
                                     if (!alive.alive() || !h) return;
                                     container->notifier(brokerFavouritesProvider)
                                         .setBroker(std::to_string(h->id), h->name);
                                   });
        },
        {}, "focus-broker");
    Gtk::Widget* period = timespanPickerTile(
        v.timeframe, alive, true,
        [this, container](AccDistTimeframe picked) {
          // As on the desktop, the period goes to view_ for the tile and to the notifier for the
          // lists.
          View next = view_.value();
          next.timeframe = picked;
          view_.set(next);
          container->notifier(brokerFavouritesProvider).setTimeframe(picked);
        },
        "focus-timespan");
    // The control is made anew on each rebuild, so what it has to remember in between is kept by
    // the page in tabThumb_.
    Gtk::Widget* tabs =
        BISegmentedControl<int>{.options = {0, 1, 2},
                                .selected = v.tabIndex,
                                .label = [](const int& i) { return std::string(kLists[i].choice); },
                                .onChanged =
                                    [this](const int& i) {
                                      View next = view_.value();
                                      next.tabIndex = i;
                                      view_.set(next);
                                    },
                                .thumbColor = toneOf(v.tabIndex),
                                .name = "broker-focus",
                                .memory = tabThumb_}
            .build();
    // A reference into the provider's state, not a copy. Like toneOf, it falls to the buy list for
    // a tab that is neither 1 nor 2.
    const auto& rows = v.tabIndex == 1   ? s.topHoldingStocks
                       : v.tabIndex == 2 ? s.topSellStocks
                                         : s.topBuyStocks;
    const std::string owner = s.brokerName.empty() ? "Broker" : s.brokerName;
    Gtk::Widget* content = nullptr;
    // The order of these tests matters. The prompt shows only while no load runs, a running load
    // hides an earlier error, and the lists are looked at only when neither applies.
    if (s.brokerId.empty() && !s.isLoading) {
      content = brokerMessage("heart", "Select a Broker",
                              "Choose a broker to see their broker focus stocks");
    } else if (s.isLoading) {
      content = ui::center(ui::spinner(28, kBrokerGreen));
    } else if (s.error) {
      content = brokerMessage("info", "No data available", *s.error, [container] {
        container->notifier(brokerFavouritesProvider).refresh();
      });
    } else {
      if (rows.empty()) {
        content = brokerMessage("chart-column", kLists[v.tabIndex].empty, "");
      } else {
        const int tab = v.tabIndex;
        // The capture copies the list and the name, so the row builder does not depend on a state
        // that the next load may replace.
        content = brokerRankedList(kLists[tab].title, rows,
                                   [here, owner, rows, tab](const BrokerStockEntry& e, int rank) {
                                     return stockRow(here, owner, rows, e, rank, tab);
                                   });
      }
    }
    std::vector<Gtk::Widget*> actions;
    // The button shares the rows of the tab shown, so an empty list leaves out both the button and
    // the gap after it.
    if (!rows.empty()) actions = {brandedShareButton("Share"), ui::gap(8)};
    Gtk::Widget* page =
        ui::column({customAppBar({.title = "Broker Focus", .actions = actions}),
                    ui::padding(ui::column({twoToOneTiles(broker, period), tabs}, {.spacing = 8}),
                                Insets::symmetric(12, 8)),
                    ui::expanded(content)});
    // The period's label is taken from the state that also holds the rows, not from view_, so what
    // is shared names the period the state stands for.
    return brokerShareScope(ui::expanded(page),
                            {brokerFlowOfTab(v.tabIndex), BrokerRowSubject::stock, owner, rows,
                             s.lastUpdated, std::string(accDistTimeframeLabel(s.timeframe))});
  });
}

}  // namespace veltaro
