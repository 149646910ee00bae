/*
 * Builds the floor sheet tab, where a switch swaps the sheet of trades for the bulk deals. One
 * shared FloorSheetView holds what the provider does not: the typed brokers, the picked day, the
 * highlighted trade and the rows on show. Filter edits meet in its apply(), which hands them to
 * the notifier, and the consumers rebuild the toolbar, summary and table from the FloorSheetState
 * that comes back. Moving the highlight bypasses that path and restyles the existing rows. The
 * view's entries and container must be set before its methods run, and the content widget keeps
 * the view alive.
 */
#include "app/features/desk_stock/widgets/desk_stock_floor_sheet.h"

#include <gtkmm/entry.h>
#include <gtkmm/eventbox.h>
#include <gtkmm/scrolledwindow.h>

#include <algorithm>
#include <cmath>

#include <chrono>
#include <memory>

#include "app/core/state/main_loop.h"
#include "app/core/state/timer_source.h"
#include "app/core/ui/animation.h"
#include "app/core/ui/builders.h"
#include "app/core/ui/observable.h"
#include "app/desk_kit/theme/desk_format.h"
#include "app/desk_kit/theme/desk_icons.h"
#include "app/desk_kit/theme/desk_palette.h"
#include "app/desk_kit/theme/desk_text.h"
#include "app/desk_kit/widgets/desk_button.h"
#include "app/desk_kit/widgets/desk_controls.h"
#include "app/desk_kit/widgets/desk_frames.h"
#include "app/desk_kit/widgets/desk_hover.h"
#include "app/desk_kit/widgets/desk_states.h"
#include "app/features/brokers/models/broker_formats.h"
#include "app/features/brokers/notifiers/stock_broker_notifiers.h"
#include "app/features/brokers/widgets/broker_tool_kit.h"
#include "app/features/desk_stock/kit/desk_floor_sheet.h"
#include "app/features/desk_stock/kit/desk_floor_sheet_rules.h"
#include "app/features/desk_stock/widgets/desk_stock_bulk_deals.h"
#include "app/features/desk_stock/widgets/desk_stock_parts.h"
#include "app/features/market_views/widgets/desk_market_table.h"

namespace veltaro {

namespace {

// The wait between an edit of a broker field and the filter it leads to; pressing Enter in the
// field skips it.
constexpr auto kFilterDelay = std::chrono::milliseconds(600);

// Reads a field without its outer spaces and tabs. A field holding nothing else gives none, which
// stands for no filter, so callers also use it to ask whether there is any text.
std::optional<std::string> clean(const Gtk::Entry* field) {
  std::string text = field->get_text();
  const auto first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return std::nullopt;
  // For "  58 " the first kept position is 2 and the last is 3, so 2 characters are taken. The
  // last one exists, since a first was found.
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// A row of the table with its divider.
constexpr double kFloorRowHeight = 40;

// The sheet's own state: the two broker fields, the filter timer, the highlighted trade.
struct FloorSheetView {
  std::string symbol;
  // Borrowed, not owned: it has to outlive the view.
  ProviderContainer* container = nullptr;
  // Both entries are managed widgets owned by their GTK parents; the view merely points at them.
  Gtk::Entry* buyer = nullptr;
  Gtk::Entry* seller = nullptr;
  Timer debounce{TimerSource::app()};
  // The number itself means nothing. Raising it wakes the consumers that read the entries' text,
  // which they cannot watch directly.
  ui::Observable<int> edits{0};
  // Holds a contract id and not a row index, so the highlight stays with its trade when the order
  // of the rows changes.
  ui::Observable<std::optional<std::int64_t>> selected;
  // What takes the table's keys (a row clicked gives it the focus).
  Gtk::Widget* keys = nullptr;
  // The rows of the table shown, by contract id: the highlight moves on them in place, so the
  // table is not built again (and nothing moves under the pointer) when a row is picked.
  std::vector<std::pair<std::int64_t, DeskHover*>> rows;
  // The table's dim while a page loads, carried across the builds that loading causes.
  std::shared_ptr<ui::CarriedTween> dim = std::make_shared<ui::CarriedTween>(120, Curve::easeOut);
  // The day picked; none: the latest day the backend has.
  ui::Observable<std::optional<BsDate>> date;
  // Set while filters handed over from outside wait for the first page. Resetting it ends the
  // listening and marks them as dealt with.
  std::optional<ProviderSubscription> firstLoad;

  SymbolFloorSheetNotifier& notifier() {
    return container->notifier(symbolFloorSheetProvider(symbol));
  }

  // The arrow, page, Home and End keys move the highlight over the rows shown.
  bool moveByKey(DeskTableKey key) {
    const FloorSheetState& state = container->read(symbolFloorSheetProvider(symbol));
    // Turns the highlighted id into a position on this page. It stays empty when nothing is picked
    // or the picked trade is not among the items.
    std::optional<std::size_t> cursor;
    for (std::size_t i = 0; i < state.items.size(); ++i) {
      if (selected.value() == state.items[i].contractId) cursor = i;
    }
    const DeskKeyOutcome out = deskMarketKey(key, cursor, state.items.size(), rowsInView());
    // The bounds check also covers an empty page, where no position is valid.
    if (out.moveTo && *out.moveTo < state.items.size()) {
      // Setting the id runs showSelection() through the listener added in floorSheet; reveal()
      // then scrolls to the row.
      selected.set(state.items[*out.moveTo].contractId);
      reveal();
    }
    // Reporting a key as handled stops GTK from passing it on, so the scroller does not move as
    // well. Enter is reported as not handled and travels on.
    return out.handled && key != DeskTableKey::enter;
  }

  // The scroller of the tab around the table, if any.
  Gtk::ScrolledWindow* scroller() const {
    // Climbs from the key box to the nearest scroller above it, so the result is null until the
    // sheet has been placed inside one.
    for (Gtk::Widget* w = keys; w != nullptr; w = w->get_parent()) {
      if (auto* sw = dynamic_cast<Gtk::ScrolledWindow*>(w)) return sw;
    }
    return nullptr;
  }
  // How many rows the view shows at once (a page for the Page keys).
  std::size_t rowsInView() const {
    const Gtk::ScrolledWindow* sw = scroller();
    const double height = sw != nullptr ? sw->get_vadjustment()->get_page_size() : 0;
    // A view 610 px high holds 15 whole rows of 40. Without a scroller the height is 0 and the
    // result is still 1, so a page key has a step to take.
    return static_cast<std::size_t>(std::max(1.0, std::floor(height / kFloorRowHeight)));
  }
  // Gives null when nothing is picked or the trade has no row in the current table.
  DeskHover* rowOf(std::optional<std::int64_t> id) const {
    if (!id) return nullptr;
    for (const auto& [rowId, row] : rows) {
      if (rowId == *id) return row;
    }
    return nullptr;
  }
  // Shows the highlight on the rows in place.
  void showSelection() {
    for (const auto& [id, row] : rows) {
      const bool on = selected.value() == id;
      // Rows already in the right state are skipped, so moving the highlight restyles the row it
      // leaves and the row it reaches.
      if (row->options().selected == on) continue;
      // The options are replaced as a whole, so the tap handler and padding are carried over in a
      // copy.
      DeskHoverOptions options = row->options();
      options.selected = on;
      row->update(std::move(options));
    }
  }
  // Scrolls the view the least that shows the highlighted row whole.
  void reveal() {
    DeskHover* row = rowOf(selected.value());
    Gtk::ScrolledWindow* sw = scroller();
    if (row == nullptr || sw == nullptr) return;
    int x = 0, y = 0;
    // Gives the row's top relative to the top of the view, negative when it lies above. It fails
    // while either widget is not realized, and then there is nothing to scroll by.
    if (!row->translate_coordinates(*sw, 0, 0, x, y)) return;
    auto adjustment = sw->get_vadjustment();
    const double page = adjustment->get_page_size();
    const double h = row->get_allocated_height();
    double value = adjustment->get_value();
    // With a page of 600, a 39 px row at y 580 ends at 619 and moves the view down by 19; a row at
    // y -25 moves it up by 25. A row already whole leaves the view alone.
    if (y < 0) {
      value += y;
    } else if (y + h > page) {
      value += y + h - page;
    } else {
      return;
    }
    // The farthest scroll position is upper minus one page. When the content is shorter than the
    // view that falls below `lower`, so the outer max has the last word.
    adjustment->set_value(
        std::max(adjustment->get_lower(), std::min(value, adjustment->get_upper() - page)));
  }

  // Whether both broker fields hold a number their rule takes (or nothing).
  bool brokersTaken() const {
    return deskNumberRead(buyer->get_text(), deskFloorBrokerRule()).valid &&
           deskNumberRead(seller->get_text(), deskFloorBrokerRule()).valid;
  }

  // The one way typed brokers and the picked day reach the notifier. Cancelling first keeps a
  // pending timer from running it a second time after Enter, a clear button or a picked day.
  void apply() {
    debounce.cancel();
    // A broker text the rule refuses is not sent: the filter applied before stands.
    if (!brokersTaken()) return;
    // Compares with the filters already stored and sends nothing when they match. The texts are
    // trimmed first, so an added space alone makes no new request.
    const FloorSheetState& state = container->read(symbolFloorSheetProvider(symbol));
    const auto b = clean(buyer);
    const auto s = clean(seller);
    const auto d = deskFloorDateText(date.value());
    if (b == state.filters.buyerBroker && s == state.filters.sellerBroker &&
        d == state.filters.date) {
      return;
    }
    // The date goes between the two brokers. Both brokers have the same type, so swapping them by
    // mistake would still compile.
    notifier().applyFilters(b, d, s);
  }
  void pickDate(ui::BuildContext& ctx, const std::shared_ptr<FloorSheetView>& self) {
    const BsDate first{kBsFirstYear, 1, 1};
    const BsDate today = bsToday();
    // The picker can stay open longer than the sheet exists. A weak pointer lets the late answer
    // find no view and do nothing.
    std::weak_ptr<FloorSheetView> weak = self;
    showBsDatePicker(ctx, date.value().value_or(today), first, today,
                     [weak](std::optional<BsDate> picked) {
                       auto v = weak.lock();
                       // An empty answer leaves the day and the filter as they were.
                       if (!v || !picked) return;
                       // The day is stored before apply(), which reads it from there.
                       v->date.set(picked);
                       v->apply();
                     });
  }
  void clearDate() {
    date.set(std::nullopt);
    apply();
  }
  // Puts off apply() by the filter delay. The timer belongs to the view, so a shared pointer in
  // its callback would have the view hold itself alive; hence the weak one.
  void applySoon(const std::shared_ptr<FloorSheetView>& self) {
    std::weak_ptr<FloorSheetView> weak = self;
    debounce.start(kFilterDelay, [weak] {
      if (auto v = weak.lock()) v->apply();
    });
  }
  // A side passed as none keeps its field, so clicking a buyer in the table leaves a seller filter
  // in place. Filling a field starts the timer through its changed signal, and apply() cancels
  // that again.
  void filterBy(std::optional<std::string> b, std::optional<std::string> s) {
    if (b) buyer->set_text(*b);
    if (s) seller->set_text(*s);
    apply();
  }
  // Empties the fields and the day, then calls refresh() directly: apply() would send nothing when
  // the stored filters are already empty, as on a retry after an error.
  void reset() {
    debounce.cancel();
    buyer->set_text("");
    seller->set_text("");
    date.set(std::nullopt);
    debounce.cancel();  // clearing the fields started it
    notifier().refresh();
  }
};

Gtk::Entry* brokerEntry(const std::string& name) {
  auto* entry = Gtk::make_managed<Gtk::Entry>();
  entry->set_width_chars(4);
  // The number style at 12.5 px with the brand-green caret, on no frame of its own.
  deskPlainEntry(entry, DeskText::number(DeskPalette::of()).size(12.5));
  entry->set_placeholder_text("Any");
  entry->set_name(name);
  // What is typed or pasted stays as typed; the line under the toolbar names the rule of a text
  // that is no broker number.
  entry->show();
  return entry;
}

// Only the clear button sits in a consumer. The entry is built once and stays in place, so it
// keeps its focus and caret while the user types.
Gtk::Widget* brokerField(const std::shared_ptr<FloorSheetView>& view, bool isBuyer,
                         ui::BuildContext& ctx) {
  Gtk::Entry* entry = isBuyer ? view->buyer : view->seller;
  const std::string label = isBuyer ? "Buyer" : "Seller";
  Gtk::Widget* clear = ui::consumer(ctx, [view, entry](ui::BuildContext& c) -> Gtk::Widget* {
    // The text is read straight from the entry, so this watch is what runs the builder again after
    // an edit.
    c.watch(view->edits);
    if (!clean(entry)) return ui::gap(0);
    return DeskIconButton{.icon = desk_icons::kClose,
                          .onPressed =
                              [view, entry] {
                                // Clearing the text starts the filter timer; the apply() that
                                // follows cancels it and sends the change at once.
                                entry->set_text("");
                                view->apply();
                              },
                          .tooltip = "Clear",
                          .size = 22,
                          .iconSize = 12}
        .build();
  });
  const DeskPalette& p = DeskPalette::of();
  Gtk::Widget* body = ui::row(
      {ui::text(label, DeskText::caption(p).size(12)), ui::gap(8), ui::expanded(entry), clear});
  // The box is tinted while it holds text, restyled in place (the entry stays as it is).
  auto look = [entry] {
    const DeskPalette& p = DeskPalette::of();
    return Desk::surface(clean(entry) ? p.selected() : p.neutralFill(), Desk::shape(7));
  };
  Gtk::Widget* box = ui::box(ui::padding(body, Insets::symmetric(10, 0)), look());
  box->set_name(isBuyer ? "floor-buyer-box" : "floor-seller-box");
  // The handler touches the box, so it is tied to the box's life and not just to the entry's.
  entry->signal_changed().connect(
      sigc::track_obj([box, look] { ui::restyled(box, look()); }, *box));
  // 108 px whatever the toolbar's room: the entry's own wish to grow stops at the box.
  Gtk::Widget* field = ui::sized(box, 108, 30);
  field->set_hexpand(false);
  return field;
}

// The trading day shown, which opens the Bikram Sambat picker; a picked day has a clear button
// back to the latest day.
Gtk::Widget* dayButton(const std::shared_ptr<FloorSheetView>& view, ui::BuildContext& ctx) {
  return ui::consumer(ctx, [view](ui::BuildContext& c) {
    const DeskPalette& p = DeskPalette::of();
    // Watches the sheet as well as the picked day: with no day picked, the label depends on the
    // day of the loaded rows.
    const FloorSheetState& state = c.watch(symbolFloorSheetProvider(view->symbol));
    const std::optional<BsDate> picked = c.watch(view->date);
    const std::string label = deskFloorDayLabel(picked, deskFloorSheetDay(state.items));
    Gtk::Widget* trailing =
        picked ? ui::named(DeskIconButton{.icon = desk_icons::kClose,
                                          .onPressed = [view] { view->clearDate(); },
                                          .tooltip = "Latest",
                                          .size = 24,
                                          .iconSize = 13}
                               .build(),
                           "floor-day-clear")
               : ui::icon("chevron-down", 13, p.textMuted);
    Gtk::Widget* row =
        ui::row({ui::icon("calendar", 14, p.textMuted), ui::gap(7),
                 ui::text(label, DeskText::label(p).weight(600).color(p.text), {.maxLines = 1}),
                 ui::gap(6), trailing});
    row->set_valign(Gtk::ALIGN_CENTER);
    // The tap comes after this build is over, so it works on its own copy of the context; the
    // lambda is mutable because pickDate takes it by non-const reference.
    ui::BuildContext context = c;
    auto* hover = Gtk::make_managed<DeskHover>(
        row, DeskHoverOptions{.onTap = [view, context]() mutable { view->pickDate(context, view); },
                              .borderRadius = 7,
                              .padding = Insets::only(0, 10, picked ? 3 : 10, 0),
                              .color = p.neutralFill(),
                              .tooltip = picked ? deskNepaliDate(*picked) : std::string(),
                              .name = "floor-day"});
    hover->set_size_request(-1, 30);
    hover->show();
    return hover;
  });
}

// The stock's broker analysis when the strip's leaders come from it: a day of several pages with
// no filter stored (its rows are only one page of the day).
const BrokerAnalysisState* leadersAnalysis(ui::BuildContext& c, const std::string& symbol,
                                           const FloorSheetState& state) {
  // A sheet without pagination counts as one page, here and in summaryStrip; the two tests have to
  // agree.
  const bool onePage = !state.pagination || state.pagination->totalPages <= 1;
  const auto& f = state.filters;
  // Returning here also means the broker analysis is not watched in this build: for one page the
  // rows are enough, and with a broker or day filter the analysis is not used.
  if (onePage || (state.isLoading && state.items.empty()) || f.buyerBroker || f.sellerBroker ||
      f.date) {
    return nullptr;
  }
  return &c.watch(stockBrokerAnalysisProvider(symbol));
}

Gtk::Widget* summaryStrip(const FloorSheetState& state, const BrokerAnalysisState* analysis) {
  // True for a load with no rows to show yet. A later load keeps its rows, so the strip keeps its
  // figures.
  const bool first = state.isLoading && state.items.empty();
  std::vector<DeskStripStat> stats;
  const auto& s = state.summary;
  stats.push_back({.label = "Trades",
                   .value = s ? DeskFormat::whole(static_cast<double>(s->totalTrades)) : "-"});
  stats.push_back({.label = "Shares",
                   .value = s ? DeskFormat::whole(static_cast<double>(s->totalQuantity)) : "-"});
  stats.push_back({.label = "Amount", .value = s ? DeskFormat::rupees(s->totalAmount) : "-"});
  // The average is weighted by shares: an amount of 1,250,000 over 2,500 shares gives 500.
  // Requiring at least one share avoids a division by zero.
  stats.push_back(
      {.label = "Avg rate",
       .value = s && s->totalQuantity >= 1
                    ? DeskFormat::price(s->totalAmount / static_cast<double>(s->totalQuantity))
                    : "-"});
  // The day's leaders: from the rows when the day fits one page, else from the stock's broker
  // analysis of that day while no filter is stored.
  const bool onePage = !state.pagination || state.pagination->totalPages <= 1;
  const bool fromRows = onePage && !state.items.empty();
  // The analysis counts just when it is of the same day as the rows; otherwise the strip goes
  // without leaders instead of mixing two days.
  const bool fromAnalysis = !onePage && analysis != nullptr &&
                            deskAnalysisIsOfDay(*analysis, deskFloorSheetDay(state.items));
  if (!first && s && s->totalQuantity >= 1 && (fromRows || fromAnalysis)) {
    const double total = static_cast<double>(s->totalQuantity);
    // Runs once for the buying side and once for the selling side. A side with no leader adds no
    // figure.
    for (bool buyer : {true, false}) {
      const auto leader =
          fromRows ? deskLeaderFromTrades(state.items, buyer, total)
                   : deskLeaderFromBrokers(buyer ? analysis->topBuyStocks : analysis->topSellStocks,
                                           buyer, total);
      if (!leader) continue;
      std::string sub = DeskFormat::percent(leader->percent, 1, false);
      if (!leader->name.empty()) sub += " · " + shortBrokerName(leader->name);
      stats.push_back({.label = buyer ? "Top buyer" : "Top seller",
                       .value = leader->id,
                       .sub = sub,
                       .tooltip = leader->name.empty() ? std::nullopt : std::optional(leader->name),
                       .flex = 2});
    }
  }
  return ui::named(DeskStatsStrip{.stats = stats, .loading = first}.build(), "desk-floor-summary");
}

// A trade without a broker gives a tag with an empty id and no name.
Gtk::Widget* brokerTag(const std::optional<BrokerInfo>& broker, bool active,
                       std::function<void()> onTap) {
  return DeskBrokerTag{.id = broker ? broker->id : "",
                       .name = broker ? std::optional(broker->name) : std::nullopt,
                       .onTap = std::move(onTap),
                       .active = active}
      .build();
}

// Builds the header and rows of the page in `state` and registers the rows with the view, so that
// the highlight can be moved later without another build.
Gtk::Widget* table(const std::shared_ptr<FloorSheetView>& view, const FloorSheetState& state) {
  const DeskPalette& p = DeskPalette::of();
  // The Time column appears when at least one trade has a time, and also when there are no trades.
  // Header and rows both follow this flag, or their columns would not match.
  bool anyTime = state.items.empty();
  for (const auto& item : state.items) anyTime = anyTime || deskTradeTime(item).has_value();
  std::vector<std::string> labels;
  if (anyTime) labels.push_back("Time");
  for (const char* l : {"Buyer", "Seller", "Shares", "Rate", "Amount"}) labels.push_back(l);
  // With no sort stored the arrow marks Time, descending. If there is no Time column either, the
  // empty label matches no heading and no arrow is drawn.
  const std::string sortedLabel =
      state.sort ? deskFloorSortLabel(state.sort->field) : (anyTime ? "Time" : "");
  const bool descending = state.sort ? state.sort->descending : true;
  ui::Children head;
  for (const std::string& label : labels) {
    const bool numeric = label != "Time";
    ui::Children parts;
    // A leading spacer pushes each heading except Time to the right edge of its cell.
    if (numeric) parts.push_back(ui::spacer());
    parts.push_back(ui::text(label, DeskText::overline(p)));
    if (label == sortedLabel) {
      parts.push_back(ui::gap(4));
      parts.push_back(
          ui::icon(descending ? desk_icons::kSortDescending : desk_icons::kSortAscending, 12,
                   p.textSecondary));
    }
    auto* cell = Gtk::make_managed<DeskHover>(
        ui::row(parts),
        DeskHoverOptions{.onTap =
                             [view, label] {
                               // The sort is read at the moment of the tap and not captured at
                               // build time, so the next step follows from the sort in force.
                               const FloorSheetState& now =
                                   view->container->read(symbolFloorSheetProvider(view->symbol));
                               const DeskSortTap tap = deskFloorSortTap(label, now.sort);
                               if (tap.change) view->notifier().setSort(tap.sort);
                             },
                         .borderRadius = 4,
                         .padding = Insets::symmetric(4, 0),
                         .name = "floor-sort-" + label});
    cell->show();
    head.push_back(ui::expanded(cell));
  }
  // Equal cells keep the columns in line between the header and the rows, as long as both hold the
  // same number of cells.
  auto homogeneous = [](ui::Children cells) {
    auto* row = ui::row(cells);
    if (auto* box = dynamic_cast<Gtk::Box*>(row)) box->set_homogeneous(true);
    return row;
  };
  ui::Children rows{ui::sized(ui::padding(homogeneous(head), Insets::symmetric(14, 0)), -1, 36),
                    ui::divider({.color = p.hairline()})};
  if (state.items.empty()) {
    rows.push_back(DeskEmpty{.icon = "receipt-text", .title = "0 trades"}.build());
  }
  const auto& filters = state.filters;
  // Read without watching: a watch would rebuild the table at each pick, which showSelection()
  // makes needless.
  const std::optional<std::int64_t> selected = view->selected.value();
  // The pointers of the table before this one are dropped before the new rows are added, so the
  // list describes one table at a time.
  view->rows.clear();
  for (const FloorSheetItem& item : state.items) {
    ui::Children cells;
    if (anyTime) {
      cells.push_back(
          ui::text(deskTradeTime(item).value_or("-"), DeskText::numberSmall(p).size(12.5)));
    }
    const std::string b = item.buyerBroker ? item.buyerBroker->id : "";
    const std::string s = item.sellerBroker ? item.sellerBroker->id : "";
    // A side without a broker number is no filter: its tag takes no clicks.
    cells.push_back(brokerTag(
        item.buyerBroker, !b.empty() && filters.buyerBroker == b,
        b.empty() ? std::function<void()>() : [view, b] { view->filterBy(b, std::nullopt); }));
    cells.push_back(brokerTag(
        item.sellerBroker, !s.empty() && filters.sellerBroker == s,
        s.empty() ? std::function<void()>() : [view, s] { view->filterBy(std::nullopt, s); }));
    auto number = [&](const std::string& text, const AppTextStyle& style) {
      auto* l = ui::text(text, style);
      l->set_xalign(1.0f);
      return l;
    };
    cells.push_back(
        number(DeskFormat::whole(static_cast<double>(item.quantity)), DeskText::number(p)));
    cells.push_back(number(DeskFormat::price(item.rate), DeskText::numberSmall(p).size(12.5)));
    cells.push_back(number(DeskFormat::price(item.amount), DeskText::numberSmall(p).size(12.5)));
    const std::int64_t id = item.contractId;
    // The 39 px here and the 1 px divider below add up to kFloorRowHeight, which rowsInView()
    // divides by; change them together.
    auto* row = Gtk::make_managed<DeskHover>(ui::sized(homogeneous(cells), -1, 39),
                                             DeskHoverOptions{.onTap =
                                                                  [view, id] {
                                                                    // The pick also moves the focus to the key box, so
                                                                    // the arrow keys go on from the clicked row. `keys`
                                                                    // is looked up at the tap because floorSheet sets it
                                                                    // after creating the consumer that builds this
                                                                    // table.
                                                                    view->selected.set(id);
                                                                    if (view->keys != nullptr)
                                                                      view->keys->grab_focus();
                                                                  },
                                                              .padding = Insets::symmetric(14, 0),
                                                              .selected = selected == id});
    row->show();
    view->rows.emplace_back(id, row);
    rows.push_back(row);
    rows.push_back(ui::divider({.color = p.hairline()}));
  }
  Gtk::Widget* body = ui::column(rows);
  // The rows go with the table: a table gone takes its rows out of the view's list.
  struct Owner {
    // Weak, so that a table still waiting to be destroyed does not hold the view alive.
    std::weak_ptr<FloorSheetView> view;
    std::vector<std::pair<std::int64_t, DeskHover*>> rows;
  };
  g_object_set_data_full(G_OBJECT(body->gobj()), "vx-desk-floor-rows",
                         new Owner{.view = view, .rows = view->rows}, [](gpointer d) {
                           auto* owner = static_cast<Owner*>(d);
                           // Clears the list just if it is still this table's. When a newer table
                           // has filled it before the old one is destroyed, the lists differ and
                           // the new rows must stay.
                           if (auto v = owner->view.lock(); v && v->rows == owner->rows) {
                             v->rows.clear();
                           }
                           delete owner;
                         });
  // While another page loads the rows at hand stay visible at 0.55 opacity. A load with no rows
  // does not get here, since the results show a skeleton instead.
  ui::fadeOpacity(*body, *view->dim, state.isLoading ? 0.55 : 1.0);
  return ui::named(body, "desk-floor-table");
}

// Fills the view first and makes the widgets second, because the builders read its symbol,
// container and entries. `leading` is the widget put at the left end of the toolbar.
Gtk::Widget* floorSheet(ui::BuildContext& ctx, const std::string& symbol, Gtk::Widget* leading,
                        std::optional<std::string> buyer, std::optional<std::string> seller) {
  auto view = std::make_shared<FloorSheetView>();
  view->symbol = symbol;
  view->container = &ctx.container();
  view->buyer = brokerEntry("floor-buyer");
  view->seller = brokerEntry("floor-seller");
  // The bare pointer is enough because the observable is a member of the view and cannot outlive
  // it; a shared pointer here would be a cycle that keeps the view from being freed.
  view->selected.addListener([v = view.get()] { v->showSelection(); });
  for (Gtk::Entry* entry : {view->buyer, view->seller}) {
    std::weak_ptr<FloorSheetView> weak = view;
    entry->signal_changed().connect([weak] {
      if (auto v = weak.lock()) {
        // The two effects of an edit part here: the clear buttons, Reset and the rule line react
        // at once, while the filter waits for the timer.
        v->edits.set(v->edits.value() + 1);
        v->applySoon(v);
      }
    });
    // Enter applies the text right away, and apply() drops the timer the typing started.
    entry->signal_activate().connect([weak] {
      if (auto v = weak.lock()) v->apply();
    });
  }
  // Filters handed over by the brokers tab go out once the first, unfiltered page is in.
  auto trim = [](const std::optional<std::string>& t) { return t ? *t : std::string(); };
  // Despite its name, `trim` just turns none into an empty text; outer spaces are removed later by
  // clean(). With both sides empty no subscription is made.
  if (!trim(buyer).empty() || !trim(seller).empty()) {
    view->buyer->set_text(trim(buyer));
    view->seller->set_text(trim(seller));
    // Filling the fields started the filter timer. Left running, it could send the filters before
    // the first page has arrived.
    view->debounce.cancel();
    std::weak_ptr<FloorSheetView> weak = view;
    view->firstLoad = view->container->listen(
        symbolFloorSheetProvider(symbol),
        [weak](const FloorSheetState& state) {
          auto v = weak.lock();
          // Waits out the loading states, and ignores further changes once the handed-over filters
          // have been dealt with.
          if (!v || state.isLoading || !v->firstLoad) return;
          // Resetting firstLoad drops the very subscription whose callback is running, and apply()
          // changes the state being reported, so both are put off until this call has returned.
          postToMainLoop([weak] {
            // Several changes can each post a task before the first one runs. That one resets
            // firstLoad, and the rest find it empty and stop.
            if (auto again = weak.lock(); again && again->firstLoad) {
              again->firstLoad.reset();
              again->apply();
            }
          });
        },
        true);
  }
  Gtk::Widget* reset = ui::consumer(ctx, [view](ui::BuildContext& c) {
    c.watch(view->edits);
    const FloorSheetState& state = c.watch(symbolFloorSheetProvider(view->symbol));
    // Reset is offered for text typed but not yet applied as well as for stored filters and a
    // sort. The day is watched last: while an earlier term holds it cannot change the answer, and
    // a change in those terms runs the builder again.
    const bool any = state.filters.buyerBroker || state.filters.sellerBroker ||
                     state.filters.date || state.sort || clean(view->buyer) ||
                     clean(view->seller) || c.watch(view->date).has_value();
    return DeskButton{.label = "Reset",
                      .onPressed = any ? std::function<void()>([view] { view->reset(); }) : nullptr,
                      .icon = desk_icons::kReset}
        .build();
  });
  // Asks for the page on show again and leaves filters and position alone, unlike Reset. The
  // button has no action while a load is running.
  Gtk::Widget* refresh = ui::consumer(ctx,
                                      [view](ui::BuildContext& c) {
                                        const FloorSheetState& state =
                                            c.watch(symbolFloorSheetProvider(view->symbol));
                                        return DeskIconButton{.icon = desk_icons::kRefresh,
                          .onPressed = state.isLoading
                                           ? std::function<void()>()
                                           : [view, page = state.currentPage] {
                                               view->notifier().goToPage(page);
                                             },
                          .tooltip = "Refresh",
                          .size = 30,
                          .iconSize = 15}
        .build();
                                      });
  Gtk::Widget* toolbar =
      ui::sized(ui::row({leading, ui::spacer(), dayButton(view, ctx), ui::gap(8),
                         brokerField(view, true, ctx), ui::gap(8), brokerField(view, false, ctx),
                         ui::gap(8), reset, ui::gap(8), refresh}),
                -1, 32);
  // Rebuilds everything below the toolbar at each change of the sheet's state. The entries live
  // outside it, so a page coming in does not disturb what is being typed.
  Gtk::Widget* results = ui::consumer(ctx, [view](ui::BuildContext& c) -> Gtk::Widget* {
    const FloorSheetState& state = c.watch(symbolFloorSheetProvider(view->symbol));
    const bool first = state.isLoading && state.items.empty();
    std::string title = "Trades";
    if (!first && state.pagination) title = deskTradeCount(state.pagination->totalItems);
    ui::Children actions;
    if (state.isLoading && !state.items.empty()) actions.push_back(DeskInlineSpinner{}.build());
    // The pager is there for two pages or more. Its arrows lose their action at the ends and
    // during a load: page 1 of 3 offers just the next one, page 3 just the previous one.
    if (state.pagination && state.pagination->totalPages > 1) {
      const auto page = state.currentPage;
      const auto pages = state.pagination->totalPages;
      actions.push_back(DeskPager{
          .page = page,
          .pages = pages,
          .onPrevious = page > 1 && !state.isLoading
                            ? std::function<void()>([view] { view->notifier().previousPage(); })
                            : nullptr,
          .onNext = page < pages && !state.isLoading
                        ? std::function<void()>([view] { view->notifier().nextPage(); })
                        : nullptr}
                            .build());
    }
    Gtk::Widget* body = nullptr;
    if (first) {
      // The skeleton is for a load with nothing to show; in later loads the rows stay, with a
      // spinner in the header.
      body = DeskTableSkeleton{.columns = 6, .rows = 12}.build();
    } else if (state.error && state.items.empty()) {
      // Shown just when there are no rows; an error with rows at hand leaves the table up. Retry
      // goes through reset(), so the typed brokers and the picked day are cleared too.
      body = DeskError{.onRetry = [view] { view->reset(); }}.build();
    } else {
      body = table(view, state);
    }
    return ui::column({summaryStrip(state, leadersAnalysis(c, view->symbol, state)), ui::gap(14),
                       DeskResultsHeader{.title = title, .actions = actions}.build(),
                       DeskTradesFrame{.child = body}.build()});
  });
  // Wraps the results in a box that can hold the keyboard focus and draws nothing of its own. It
  // stays in place when the table inside is rebuilt, so the focus survives a change of page.
  auto* keys = Gtk::make_managed<Gtk::EventBox>();
  keys->set_name("desk-floor-keys");
  keys->set_can_focus(true);
  keys->set_visible_window(false);
  keys->add(*results);
  keys->show();
  // The false connects the handler ahead of GTK's default one, so that returning true can stop the
  // key there.
  keys->signal_key_press_event().connect(
      [view](GdkEventKey* event) { return view->moveByKey(deskTableKeyOf(event->keyval)); }, false);
  view->keys = keys;
  // Takes no room while both fields are acceptable. Otherwise it shows the rule at once, without
  // waiting for the filter timer.
  Gtk::Widget* brokerRule = ui::consumer(ctx, [view](ui::BuildContext& c) -> Gtk::Widget* {
    c.watch(view->edits);
    if (view->brokersTaken()) return ui::gap(0);
    const DeskPalette& p = DeskPalette::of();
    Gtk::Widget* line = ui::text(deskNumberRuleText(deskFloorBrokerRule()),
                                 DeskText::caption(p).color(p.loss), {.maxLines = 1});
    line->set_halign(Gtk::ALIGN_END);
    line->set_margin_top(6);
    return ui::named(line, "floor-broker-rule");
  });
  Gtk::Widget* content = ui::column({toolbar, brokerRule, ui::gap(14), keys});
  // Keeps the view alive as long as the content widget. The timer, the entry signals and the
  // subscription hold it weakly and rely on this reference.
  g_object_set_data_full(
      G_OBJECT(content->gobj()), "vx-desk-floor-sheet", new std::shared_ptr<FloorSheetView>(view),
      [](gpointer d) { delete static_cast<std::shared_ptr<FloorSheetView>*>(d); });
  return ui::named(content, "desk-floor-sheet");
}

}  // namespace

Gtk::Widget* deskStockFloorSheetTab(ui::BuildContext& ctx, const std::string& symbol,
                                    std::optional<std::string> buyer,
                                    std::optional<std::string> seller) {
  // Lives outside the consumer, so the choice survives the rebuild it causes.
  auto bulk = std::make_shared<ui::Observable<bool>>(false);
  // Made once and copied into the builder, so each build of the bulk deals is given the same
  // place.
  const DeskTablePlace bulkPlace;
  // The bulk deals' table takes the tab's free height; the floor sheet grows with its rows.
  auto frameOf = std::make_shared<Gtk::Widget*>(nullptr);
  // Everything is captured by value, since the builder runs again on each switch, after this
  // function has returned.
  Gtk::Widget* body = ui::consumer(ctx, [=](ui::BuildContext& c) -> Gtk::Widget* {
    const bool showBulk = c.watch(*bulk);
    // The frame wraps this consumer and is made after it, so the holder can still be null on the
    // first run; the alignment set at the end of the function covers that case.
    if (*frameOf != nullptr) (*frameOf)->set_valign(showBulk ? Gtk::ALIGN_FILL : Gtk::ALIGN_START);
    Gtk::Widget* toggle = DeskSegmented<bool>{
        .values = {false, true},
        .selected = showBulk,
        .labelOf = [](const bool& b) { return b ? "Bulk deals" : "Floor sheet"; },
        .onChanged = [bulk](const bool& b) { bulk->set(b); },
        .dense = true}
                              .build();
    // Switching back makes a new sheet with a new view: the highlight and typed text start afresh,
    // and the handed-over buyer and seller are filled in again.
    if (!showBulk) return floorSheet(c, symbol, toggle, buyer, seller);
    return deskStockBulkDeals(c, symbol, toggle, bulkPlace);
  });
  // Ties a shared reference to the switch's state to the widget; the deleter releases it with the
  // widget.
  g_object_set_data_full(
      G_OBJECT(body->gobj()), "vx-desk-floor-view", new std::shared_ptr<ui::Observable<bool>>(bulk),
      [](gpointer d) { delete static_cast<std::shared_ptr<ui::Observable<bool>>*>(d); });
  body->set_vexpand(true);
  // Caps the content at 1280 px, with the scroller outside the cap.
  Gtk::Widget* frame = deskHeldToWidth(body, 1280);
  frame->set_valign(Gtk::ALIGN_START);
  *frameOf = frame;
  auto* scroller = ui::scroll(ui::padding(frame, Insets::all(24)));
  scroller->set_vexpand(true);
  return ui::named(scroller, "desk-floor-sheet-tab");
}

}  // namespace veltaro
