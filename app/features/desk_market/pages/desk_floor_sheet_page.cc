/*
 * Shows one page of trades at a time with broker and date filters, totals, a pager and an
 * inspector for the chosen trade's stock. Two sets of filters live side by side: pending_ holds
 * what the user has entered, the floorSheetProvider state holds what was applied, and the footer
 * compares them and sends the pending values to the notifier. Rows, sort, paging and totals come
 * from that provider state, and taps on headers or pager buttons go back to its notifier.
 * selected_ holds a trade id made by idOf, which the table and the inspector both match against
 * the current rows.
 */
#include "app/features/desk_market/pages/desk_floor_sheet_page.h"

#include <cmath>

#include "app/core/router/app_routes.h"
#include "app/core/ui/builders.h"
#include "app/core/ui/page_host.h"
#include "app/core/ui/view_region.h"
#include "app/desk_kit/theme/desk_format.h"
#include "app/desk_kit/theme/desk_palette.h"
#include "app/desk_kit/theme/desk_text.h"
#include "app/desk_kit/widgets/desk_button.h"
#include "app/desk_kit/widgets/desk_controls.h"
#include "app/desk_kit/widgets/desk_frames.h"
#include "app/desk_kit/widgets/desk_hover.h"
#include "app/desk_kit/widgets/desk_states.h"
#include "app/features/brokers/widgets/broker_tool_kit.h"
#include "app/features/market_views/widgets/desk_market_cells.h"

namespace veltaro {

namespace {

constexpr double kInspectorWidth = 1350;
constexpr const char* kIcon = "receipt-text";

// Identifies one trade, since a stock can appear in many of them: contract 501 of ABC gives
// "501:ABC". The table and the inspector compare these strings with selected_, so both have to
// build them here.
std::string idOf(const FloorSheetItem& item) {
  return std::to_string(item.contractId) + ":" + item.symbol;
}

// Gives a broker number the text form used by the filters. 58.0 becomes "58", where std::to_string
// on the double itself would give "58.000000" and not match an applied "58". A fraction is cut
// toward zero, and no value stays no value.
std::optional<std::string> wholeText(const std::optional<double>& v) {
  if (!v) return std::nullopt;
  return std::to_string(static_cast<long long>(std::trunc(*v)));
}

// A missing broker and one with an empty id look the same, a muted dash. The name goes into a
// tooltip, and only when there is one.
Gtk::Widget* brokerCell(const std::optional<BrokerInfo>& broker) {
  const DeskPalette& p = DeskPalette::of();
  if (!broker || broker->id.empty()) return DeskNum{.text = "-", .color = p.textMuted}.build();
  Gtk::Widget* cell = DeskNum{.text = broker->id, .color = p.text}.build();
  if (!broker->name.empty()) cell->set_tooltip_text(broker->name);
  return cell;
}

Gtk::Widget* totals(const std::optional<FloorSheetSummary>& summary) {
  const DeskPalette& p = DeskPalette::of();
  if (!summary) {
    return ui::column({DeskSkeleton{.height = 14}.build(), ui::gap(10),
                       DeskSkeleton{.height = 14}.build(), ui::gap(10),
                       DeskSkeleton{.height = 14}.build()});
  }
  // The hairline belongs under a row, so the last row is built without it and passes a null child
  // in its place.
  auto line = [&](const std::string& label, const std::string& value, bool hairline) {
    auto* row =
        ui::row({ui::text(label, DeskText::body(p).size(12.5).weight(500).color(p.textSecondary)),
                 ui::spacer(), ui::text(value, DeskText::number(p, p.text).size(13))});
    row->set_size_request(-1, 34);
    return ui::column({row, hairline
                                ? ui::box(nullptr, BoxStyle{.color = p.hairline(), .minHeight = 1})
                                : nullptr});
  };
  return ui::named(
      ui::box(
          ui::column(
              {line("Trades", DeskFormat::whole(static_cast<double>(summary->totalTrades)), true),
               line("Shares", DeskFormat::compact(static_cast<double>(summary->totalQuantity)),
                    true),
               line("Amount", DeskFormat::rupees(summary->totalAmount), false)}),
          BoxStyle{.color = p.neutralFill(),
                   .radius = Corners(10),
                   .padding = Insets::symmetric(12, 0)}),
      "desk-floor-totals");
}

// The date filter's button: a calendar icon, the label (muted for the placeholder) and a chevron,
// or a clear button while a date is picked.
Gtk::Widget* dateButton(const std::string& label, bool placeholder, std::function<void()> onTap,
                        std::function<void()> onClear) {
  const DeskPalette& p = DeskPalette::of();
  Gtk::Widget* trailing =
      onClear ? ui::named(DeskIconButton{.icon = "x",
                                         .onPressed = std::move(onClear),
                                         .tooltip = "Clear",
                                         .size = 22,
                                         .iconSize = 13}
                              .build(),
                          "desk-floor-date-clear")
              : static_cast<Gtk::Widget*>(ui::icon("chevron-down", 13, p.textMuted));
  Gtk::Widget* row = ui::row(
      {ui::icon("calendar", 14, p.textMuted), ui::gap(8),
       ui::expanded(ui::text(label, DeskText::body(p).color(placeholder ? p.textMuted : p.text),
                             {.maxLines = 1})),
       trailing});
  row->set_valign(Gtk::ALIGN_CENTER);
  auto* hover = Gtk::make_managed<DeskHover>(
      row, DeskHoverOptions{.onTap = std::move(onTap),
                            .borderRadius = 7,
                            .padding = Insets::only(0, onClear ? 4 : 10, 0, 10),
                            .color = p.surfaceAlt,
                            .name = "desk-floor-date"});
  hover->set_size_request(-1, 32);
  hover->show_all();
  return hover;
}

}  // namespace

// The field states exist before any widget does, because the footer reads their validity through
// these pointers without a null check.
DeskFloorSheetPage::DeskFloorSheetPage()
    : buyerField_(std::make_shared<DeskNumberFieldState>()),
      sellerField_(std::make_shared<DeskNumberFieldState>()),
      memory_(std::make_shared<DeskMarketTableMemory>()) {}

DeskFloorSheetPage::~DeskFloorSheetPage() = default;

// Reads pending_ without subscribing to it, so a region that depends on this text has to watch
// pending_ itself, as canApply does.
std::optional<std::string> DeskFloorSheetPage::buyerText() const {
  return wholeText(pending_->buyer);
}
std::optional<std::string> DeskFloorSheetPage::sellerText() const {
  return wholeText(pending_->seller);
}
std::optional<std::string> DeskFloorSheetPage::dateText() const {
  return deskFloorDateText(pending_->date);
}

// Opens the picker on the pending date, or on today when there is none. The answer goes into
// pending_ only, so the trades stay as they are until the filters are applied; an empty answer
// leaves the earlier date in place.
void DeskFloorSheetPage::pickDate(ui::BuildContext& ctx) {
  const BsDate first{kBsFirstYear, 1, 1};
  // If bsTodayInNepal gives no date, the upper limit becomes the last day of month 12 in
  // bsLastYear(), so the picker still gets a complete range.
  const BsDate today = bsTodayInNepal(static_cast<long long>(now()))
                           .value_or(BsDate{bsLastYear(), 12, bsDaysInMonth(bsLastYear(), 12)});
  auto token = lifetime_.token();
  showBsDatePicker(ctx, pending_->date.value_or(today), first, today,
                   [this, token](std::optional<BsDate> picked) {
                     if (!token.alive() || !picked) return;
                     pending_.update([&](Pending& s) { s.date = picked; });
                   });
}

// The order matters. Raising resets_ rebuilds the broker fields, and that builder reads the field
// states and pending_ as they are at that moment, so both have to be replaced first or the new
// fields could take the old entries. The refresh is skipped until build() has stored a container.
void DeskFloorSheetPage::reset() {
  buyerField_ = std::make_shared<DeskNumberFieldState>();
  sellerField_ = std::make_shared<DeskNumberFieldState>();
  pending_.set(Pending{});
  resets_.set(resets_.value() + 1);
  if (container_ != nullptr) container_->notifier(floorSheetProvider).refresh();
}

Gtk::Widget* DeskFloorSheetPage::side(ui::BuildContext& ctx) {
  auto token = lifetime_.token();
  Gtk::Widget* fields = ui::consumer(ctx, [this, token](ui::BuildContext& c) -> Gtk::Widget* {
    // The counter also goes into the field names: at 1 they are bb1 and sb1, and the next reset
    // makes them bb2 and sb2, so fields built after a reset do not share a name with the earlier
    // ones.
    const int resets = c.watch(resets_);
    // Read with value() and not watched, so that typing, which updates pending_, does not rebuild
    // the field being typed in.
    const Pending p = pending_.value();
    return ui::column({DeskNumberField{.label = std::string("Buyer broker"),
                                       .hint = std::string("Any"),
                                       .value = p.buyer,
                                       .onChanged =
                                           [this, token](std::optional<double> v) {
                                             if (!token.alive()) return;
                                             pending_.update([&](Pending& s) { s.buyer = v; });
                                           },
                                       .state = buyerField_,
                                       .name = "bb" + std::to_string(resets)}
                           .build(),
                       ui::gap(10),
                       DeskNumberField{.label = std::string("Seller broker"),
                                       .hint = std::string("Any"),
                                       .value = p.seller,
                                       .onChanged =
                                           [this, token](std::optional<double> v) {
                                             if (!token.alive()) return;
                                             pending_.update([&](Pending& s) { s.seller = v; });
                                           },
                                       .state = sellerField_,
                                       .name = "sb" + std::to_string(resets)}
                           .build()});
  });
  // Built again for another date only: a key in a broker field leaves it as it is.
  ui::BuildContext dateContext = ctx;
  auto pickedDate = [this](ui::BuildContext& c) { return c.watch(pending_).date; };
  Gtk::Widget* date = ui::viewRegion(
      ctx, pickedDate, [this, token, dateContext](const std::optional<BsDate>& picked) {
        const DeskPalette& p = DeskPalette::of();
        // Stays empty without a picked date, which is what makes dateButton show the chevron
        // instead of the clear button.
        std::function<void()> onClear;
        if (picked) {
          onClear = [this, token] {
            if (token.alive()) pending_.update([](Pending& s) { s.date.reset(); });
          };
        }
        // The capture is const inside this builder, while pickDate takes a non-const reference.
        // This copy drops the const, and the tap handler, mutable for the same reason, then owns
        // its own context.
        ui::BuildContext context = dateContext;
        return ui::column({ui::text("Date", DeskText::caption(p), {.maxLines = 1}), ui::gap(4),
                           dateButton(
                               picked ? deskNepaliDate(*picked) : "Latest", !picked,
                               [this, token, context]() mutable {
                                 if (token.alive()) pickDate(context);
                               },
                               onClear)});
      });
  Gtk::Widget* summary = ui::consumer(ctx, [](ui::BuildContext& c) -> Gtk::Widget* {
    return totals(c.watch(floorSheetProvider).summary);
  });
  return ui::column(
      {DeskPaneSection{.title = "Filters", .child = ui::column({fields, ui::gap(10), date})}
           .build(),
       DeskPaneSection{.title = "Totals", .child = summary}.build()});
}

Gtk::Widget* DeskFloorSheetPage::body(ui::BuildContext& ctx) {
  return ui::consumer(ctx, [this](ui::BuildContext& c) -> Gtk::Widget* {
    const DeskPalette& p = DeskPalette::of();
    const FloorSheetState& s = c.watch(floorSheetProvider);
    const bool wide = c.watch(wide_);
    const auto& picked = c.watch(selected_);
    const int width = c.watch(tableWidth_);
    // The handlers below run after this builder has returned, so they capture the container
    // pointer and not the context reference c.
    ProviderContainer* container = &c.container();
    auto token = lifetime_.token();

    // The pager: previous and next, disabled while a load runs.
    const std::int64_t totalPages = s.pagination ? s.pagination->totalPages : 1;
    // On page 1 of 3, previous is off and next is on; on page 3 the test 3 < 3 turns next off.
    // Without pagination the total reads as 1 and next stays off.
    const bool canPrevious = s.currentPage >= 2 && !s.isLoading;
    const bool canNext = s.pagination && s.currentPage < totalPages && !s.isLoading;
    auto pagerButton = [&](const char* icon, const char* tip, bool enabled,
                           std::function<void()> fn) {
      Gtk::Widget* b = DeskIconButton{.icon = icon,
                                      .onPressed = enabled ? fn : std::function<void()>(),
                                      .tooltip = tip,
                                      .size = 28,
                                      .iconSize = 15,
                                      .color = enabled ? std::nullopt : std::optional(p.textMuted)}
                           .build();
      if (!enabled) b->set_opacity(0.5);
      return ui::named(b, tip);
    };
    Gtk::Widget* pager = ui::named(
        ui::box(
            ui::row(
                {pagerButton(
                     "arrow-left", "Previous page", canPrevious,
                     [container] { container->notifier(floorSheetProvider).previousPage(); }),
                 ui::padding(
                     ui::text(DeskFormat::whole(static_cast<double>(s.currentPage)) + " of " +
                                  DeskFormat::whole(static_cast<double>(totalPages)),
                              DeskText::numberSmall(p, p.text).weight(600)),
                     Insets::symmetric(6, 0)),
                 pagerButton("arrow-right", "Next page", canNext,
                             [container] { container->notifier(floorSheetProvider).nextPage(); })}),
            BoxStyle{.color = p.neutralFill(), .radius = Corners(7)}),
        "desk-floor-pager");
    ui::Children actions;
    if (s.isLoading && !s.items.empty()) actions.push_back(ui::spinner(14));
    actions.push_back(pager);

    Gtk::Widget* area = nullptr;
    // Loading and error take over the area only while there are no rows. With rows held, a reload
    // or a failure leaves the table up, and a reload shows as the small spinner beside the pager.
    if (s.isLoading && s.items.empty()) {
      area = DeskTableLoading{.rows = 12}.build();
    } else if (s.error && s.items.empty()) {
      area = DeskTableFrame{.child = ui::center(DeskError{.onRetry = [this] { reset(); }}.build())}
                 .build();
    } else {
      // Held by a shared pointer because the cell function of the # column keeps using the map
      // after this builder ends. A contract that is not in the map gets rank 0.
      auto serials = std::make_shared<std::map<std::int64_t, std::int64_t>>(deskFloorSerials(s));
      // Tells the column fitting whether at least one trade on the page has a time that
      // deskFloorTime can read; a column of dashes would only take width from the others.
      bool anyTime = false;
      for (const auto& item : s.items)
        anyTime = anyTime || deskFloorTime(item.tradeTime).has_value();
      // The width is 0 until the table has been measured, so 900 is assumed at first. The scale
      // multiplies each fixed width: at 0.5 the Amount column would take 56 instead of 112. Stock
      // sets no width of its own.
      const DeskFloorColumns fit = deskFloorColumns(width > 0 ? width : 900, anyTime);
      const double k = fit.scale;
      using I = FloorSheetItem;
      // Adapts a plain key function to the optional-returning form that sortKey takes. The # and
      // Time columns have no key. The rows themselves are passed as presorted, in the order the
      // provider holds them.
      auto marker = [](std::function<DeskSortKey(const I&)> f) {
        return [f](const I& i) -> std::optional<DeskSortKey> { return f(i); };
      };
      std::vector<DeskColumn<I>> cols{
          {.label = "#",
           .width = 52 * k,
           .cell =
               [serials](const I& i) {
                 const auto it = serials->find(i.contractId);
                 return DeskRank{.rank = it == serials->end() ? 0 : static_cast<int>(it->second)};
               }},
          {.label = "Stock",
           .sortKey = marker([](const I& i) { return DeskSortKey{i.symbol}; }),
           .cell =
               [](const I& i) {
                 return DeskSymbolCell{.symbol = i.symbol, .tooltip = i.companyName};
               },
           .symbol = true},
          {.label = "Buyer",
           .width = 68 * k,
           .numeric = true,
           .sortKey = marker(
               [](const I& i) { return DeskSortKey{i.buyerBroker ? i.buyerBroker->id : ""}; }),
           .cell = [](const I& i) { return brokerCell(i.buyerBroker); }},
          {.label = "Seller",
           .width = 68 * k,
           .numeric = true,
           .sortKey = marker(
               [](const I& i) { return DeskSortKey{i.sellerBroker ? i.sellerBroker->id : ""}; }),
           .cell = [](const I& i) { return brokerCell(i.sellerBroker); }},
          {.label = "Shares",
           .width = 84 * k,
           .numeric = true,
           .sortKey =
               marker([](const I& i) { return DeskSortKey{static_cast<double>(i.quantity)}; }),
           .cell =
               [](const I& i) {
                 return DeskNum{.text = DeskFormat::whole(static_cast<double>(i.quantity))};
               }},
          {.label = "Rate",
           .width = 88 * k,
           .numeric = true,
           .sortKey = marker([](const I& i) { return DeskSortKey{i.rate}; }),
           .cell =
               [](const I& i) {
                 return DeskNum{.text = DeskFormat::price(i.rate), .emphasized = true};
               }},
          {.label = "Amount",
           .width = 112 * k,
           .numeric = true,
           .sortKey = marker([](const I& i) { return DeskSortKey{i.amount}; }),
           .cell = [](const I& i) { return DeskNum{.text = DeskFormat::price(i.amount)}; }}};
      if (fit.time) {
        cols.push_back({.label = "Time", .width = 96 * k, .numeric = true, .cell = [](const I& i) {
                          return DeskNum{.text = deskFloorTime(i.tradeTime).value_or("-")};
                        }});
      }
      // The provider names a sort field and the table wants a column index, so the two are matched
      // by label. A descending sort labelled "Rate" gives DeskSort{5, false}: # is column 0, and
      // the second member is the opposite of descending. A label that matches no column leaves no
      // sort mark, so the labels here and in deskFloorColumnLabel have to agree.
      std::optional<DeskSort> shown;
      if (s.sort) {
        const std::string label = deskFloorColumnLabel(s.sort->field);
        for (std::size_t c = 0; c < cols.size(); ++c) {
          if (cols[c].label == label) shown = DeskSort{static_cast<int>(c), !s.sort->descending};
        }
      }
      // A pick from a page that is no longer shown matches nothing here, although selected_ still
      // holds it. Wide windows then highlight the first trade, the same one the inspector falls
      // back to.
      std::optional<std::string> inspected;
      for (const auto& item : s.items) {
        if (picked && idOf(item) == *picked) inspected = picked;
      }
      if (!inspected && wide && !s.items.empty()) inspected = idOf(s.items.front());
      // cols is local to this builder, so the sort handler takes its own copy of the labels, in
      // column order.
      std::vector<std::string> labels;
      for (const auto& col : cols) labels.push_back(col.label);
      DeskMarketTable<I> marketTable{
          .columns = cols,
          .rows = s.items,
          .selected = inspected,
          .sort = shown,
          .onSort =
              [container, labels](int column) {
                if (column < 0 || static_cast<std::size_t>(column) >= labels.size()) return;
                // The current sort is read from the notifier at the time of the tap, not from s,
                // so each tap starts from the latest order. An empty result leaves the sort alone.
                auto& n = container->notifier(floorSheetProvider);
                if (auto next = deskFloorSortAfterTap(labels[column], n.state().sort))
                  n.setSort(next);
              },
          .presorted = true,
          .rowHeight = 40,
          .empty = [] { return DeskEmpty{.icon = kIcon, .title = "No trades"}.build(); },
          .hPadding = 14,
          .memory = memory_};
      // Two functions are needed here: one gives the stock's symbol, and idOf tells apart trades
      // of the same stock, which the symbol alone could not.
      deskWireStockRows<I>(
          marketTable, c, token, selected_, wide, [](const I& i) { return i.symbol; }, idOf);
      auto* table = marketTable.build();
      area = DeskTableFrame{
          .child = deskMeasured(table, [this, token](int px) {
            if (token.alive()) tableWidth_.set(px);
          })}.build();
    }
    // Uses the total from the pagination and not the number of rows held, which is one page.
    const std::string title =
        s.pagination ? DeskFormat::whole(static_cast<double>(s.pagination->totalItems)) + " trades"
                     : std::string("Trades");
    return deskResults(title, deskFloorSubtitle(s.filters), area, actions);
  });
}

Gtk::Widget* DeskFloorSheetPage::build(ui::BuildContext& ctx) {
  container_ = &ctx.container();
  auto token = lifetime_.token();
  auto frame = [this, token](ui::BuildContext& c, bool wide) -> Gtk::Widget* {
    Gtk::Widget* freshness = ui::consumer(c, [](ui::BuildContext& cc) -> Gtk::Widget* {
      // This is the date of the applied filters, so a date that is picked but not yet applied does
      // not change the label.
      const auto& date = cc.watch(floorSheetProvider).filters.date;
      if (date && !date->empty()) {
        return DeskFreshness{.live = false, .label = DeskFormat::dataDate(*date)}.build();
      }
      return DeskMarketFreshness{}.build(cc);
    });
    // Built again when "Apply" is offered or held: a key that leaves that so builds nothing.
    auto canApply = [this](ui::BuildContext& cc) {
      const FloorSheetState& s = cc.watch(floorSheetProvider);
      // The result is dropped because the call is made to subscribe: the three text helpers read
      // pending_ without a context, so without this line an edit would not make the region check
      // again.
      cc.watch(pending_);
      // Text is compared with text, so going back to the applied value is no longer a change: with
      // 58 applied, entering 59 offers "Apply" and entering 58 again withdraws it.
      const bool dirty = buyerText() != s.filters.buyerBroker ||
                         sellerText() != s.filters.sellerBroker || dateText() != s.filters.date;
      // A broker field whose text is refused holds "Apply".
      return dirty && !s.isLoading && buyerField_->read.valid && sellerField_->read.valid;
    };
    Gtk::Widget* footer = ui::viewRegion(c, canApply, [this, token](const bool& apply) {
      return DeskFilterFooter{.onReset =
                                  [this, token] {
                                    if (token.alive()) reset();
                                  },
                              .onApply =
                                  [this, token] {
                                    if (!token.alive() || container_ == nullptr) return;
                                    // The arguments go buyer, date, seller. All three helpers
                                    // return optional strings, so a swapped pair would still
                                    // compile.
                                    container_->notifier(floorSheetProvider)
                                        .applyFilters(buyerText(), dateText(), sellerText());
                                  },
                              .canApply = apply}
          .build();
    });
    Gtk::Widget* detail = nullptr;
    if (wide) {
      detail = deskInspectorRegion(
          c,
          [this](ui::BuildContext& cc) -> std::optional<std::string> {
            const FloorSheetState& s = cc.watch(floorSheetProvider);
            const auto& picked = cc.watch(selected_);
            std::optional<std::string> symbol;
            // The pick is a trade id but the inspector needs a symbol, so the matching trade is
            // looked up. Without a match the first trade's symbol is used, and with no trades
            // there is no symbol.
            for (const auto& item : s.items) {
              if (picked && idOf(item) == *picked) symbol = item.symbol;
            }
            if (!symbol && !s.items.empty()) symbol = s.items.front().symbol;
            return symbol;
          },
          false);
    }
    return DeskToolLayout{.title = "Floor Sheet",
                          .icon = DeskToolIcon{.icon = kIcon}.build(),
                          .actions = {deskRefreshButton([this, token] {
                            // Runs reset() and not just a reload, so filter entries that were not
                            // applied are emptied too.
                            if (token.alive()) reset();
                          })},
                          .headerTrailing = freshness,
                          .filters = {side(c)},
                          .filterFooter = footer,
                          .body = body(c),
                          .detail = detail}
        .build();
  };
  return deskWidthPage(ctx, wide_, kInspectorWidth, token, frame, "desk-floor-sheet");
}

}  // namespace veltaro
