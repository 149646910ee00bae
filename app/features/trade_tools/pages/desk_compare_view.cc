/*
 * Lets the user pick two stocks and lays their figures side by side, marking the better of the two
 * where a metric has one. The picks are held as two observables in the view's state; picking,
 * swapping, clearing and removing only set these, and the page rebuild that follows decides what
 * is shown. With both empty, the page offers a row of heavily traded stocks, and otherwise it
 * shows the table. Table, slot prices and header spinner each sit in their own consumer, which
 * watches the data it needs. For the table, each pick is joined with its live row and detail
 * figures into one value, from which the cells are drawn.
 */
#include "app/features/trade_tools/pages/desk_compare_view.h"

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "app/core/router/app_routes.h"
#include "app/core/ui/builders.h"
#include "app/core/ui/discard.h"
#include "app/core/ui/observable.h"
#include "app/core/ui/pointer_hold.h"
#include "app/core/ui/view_region.h"
#include "app/core/ui/wrap_box.h"
#include "app/desk_kit/theme/desk_format.h"
#include "app/desk_kit/theme/desk_palette.h"
#include "app/desk_kit/theme/desk_text.h"
#include "app/desk_kit/widgets/desk_button.h"
#include "app/desk_kit/widgets/desk_frames.h"
#include "app/desk_kit/widgets/desk_held_width.h"
#include "app/desk_kit/widgets/desk_states.h"
#include "app/features/desk_stock/kit/desk_stock_rules.h"
#include "app/features/market/notifiers/desk_live_stock.h"
#include "app/features/market/widgets/desk_stock_autocomplete.h"
#include "app/features/stock/notifiers/stock_notifier.h"
#include "app/features/stock_detail/repositories/stock_detail_service.h"
#include "app/features/stock_views/widgets/compare_detail_figures.h"
#include "app/features/trade_tools/kit/desk_compare_rules.h"
#include "app/features/trade_tools/kit/desk_tool_rules.h"

namespace veltaro {

using namespace trade_desk;

namespace {

// The trade tools' money text, not the portfolio's namesake.

std::string upper(std::string s) {
  // std::toupper is undefined for negative values, and char may be signed, so each byte goes
  // through unsigned char first. It works byte by byte, so letters outside ASCII are not reliably
  // changed.
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

void openStock(const std::string& symbol) {
  StockDetailRoute route;
  route.symbol = symbol;
  route.push();
}

// What the table needs to know of one slot. A default Side stands for an empty slot. It borrows
// its row from the live list or from the view's state, so it is good for one table build and must
// not be kept in a callback.
struct Side {
  const StockModel* row = nullptr;  // the live row, else the picked stock
  CompareFacts facts;
  // While this is false, row is null, so it has to be checked before a metric's value function is
  // called with the row.
  bool filled = false;
  bool loading = false;
};

// Draws one figure. The text and the numeric value are obtained separately: the text is what is
// shown, the value only chooses the colour.
Gtk::Widget* metricCell(const DeskCompareMetric& m, const Side& side, bool winner) {
  const DeskPalette& p = DeskPalette::of();
  const std::string text = deskCompareCellText(m, side.facts, side.row, side.filled);
  AppTextStyle style = DeskText::body(p);
  if (!m.text) {
    style = DeskText::number(p).weight(winner ? 700 : 600);
    const auto v = side.filled ? m.value(side.facts, side.row) : std::nullopt;
    // A dash stands for a figure that is not there, so it is muted even when the metric would
    // otherwise be coloured by its sign.
    if (text == "-") {
      style = style.color(p.textMuted);
    } else if (m.signedColour && v) {
      style = style.color(p.change(*v));
    }
  }
  Gtk::Widget* content = ui::text(text, style, {.maxLines = 1});
  // The winner gets a tick and a tinted pill, with the tint slightly stronger on a dark palette
  // (0.12 against 0.09).
  if (winner) {
    content = ui::box(ui::row({ui::icon("check", 12, p.gain), ui::gap(5), content}),
                      Desk::surface(p.gain.withOpacityFactor(p.isDark ? 0.12 : 0.09),
                                    Desk::shape(999), Insets::symmetric(10, 3)));
  }
  auto* cell = ui::center(content);
  // A fixed height keeps rows even, whether or not a cell carries the pill.
  cell->set_size_request(-1, 34);
  return cell;
}

// The chips shown under the empty comparison, by position.
struct MostTradedChips {
  // The vectors run in parallel: entry i of each belongs to the same chip. The press handler looks
  // its stock up here by position, so changing an entry changes what that chip picks.
  std::vector<std::string> symbols;
  std::vector<Gtk::Widget*> taps;
  std::vector<Gtk::Label*> labels;
  std::vector<Gtk::Widget*> badges;
  // Stays null while there are no chips, which tells the update step that there is nothing to
  // change in place.
  ui::WrapBox* wrap = nullptr;
  // Builds the chip of position `i` (of `symbols`) and keeps its parts.
  std::function<Gtk::Widget*(std::size_t i)> chipAt;
};

// "Most traded": a chip for each of the stocks of largest turnover. A push that changes them
// changes the symbols on the chips shown, so a press under way is never lost to a rebuild; a
// chip picks the stock it shows, as the newest list has it. While the pointer rests on the chips
// (and a moment after) a push that reorders them keeps the order shown.
Gtk::Widget* mostTradedChips(ui::BuildContext& ctx, std::shared_ptr<PointerHold> hold,
                             std::function<void(const StockModel&)> pick) {
  // Shared by the build and update callbacks below, so an update finds the very widgets the last
  // build made.
  auto chips = std::make_shared<MostTradedChips>();
  // A press comes long after this call has returned, so the handler reads through the container
  // and not through ctx.
  ProviderContainer* container = &ctx.container();
  return heldRow(
      ctx, std::move(hold),
      [](ui::BuildContext& c) {
        std::vector<std::string> symbols;
        // Only symbols are handed on, so a push that moves prices but not the ranking gives an
        // equal list.
        const auto* data = c.watch(stockProvider).data();
        if (data == nullptr || !*data) return symbols;
        for (const auto& m : deskMostTraded(**data)) symbols.push_back(m.symbol);
        return symbols;
      },
      [chips, container, pick](const std::vector<std::string>& symbols) -> Gtk::Widget* {
        *chips = MostTradedChips{.symbols = symbols};
        if (symbols.empty()) return ui::column({});
        const DeskPalette& p = DeskPalette::of();
        // chipAt is stored inside the record it uses. A shared pointer here would make the record
        // own itself and never be freed.
        std::weak_ptr<MostTradedChips> weak = chips;
        chips->chipAt = [weak, container, pick](std::size_t i) -> Gtk::Widget* {
          // chipAt is called only through the shared record, so the lock succeeds. The symbols
          // must already be in place, since entry i is read from them.
          auto held = weak.lock();
          const DeskPalette& look = DeskPalette::of();
          const std::string symbol = held->symbols[i];
          Gtk::Widget* badge = DeskSymbolBadge{.symbol = symbol, .size = 20}.build();
          Gtk::Label* label =
              ui::text(symbol, DeskText::body(look).size(12).weight(600), {.maxLines = 1});
          Gtk::Widget* chip = ui::tap(ui::box(ui::row({badge, ui::gap(6), label}),
                                              Desk::surface(look.neutralFill(), Desk::shape(999),
                                                            Insets::only(4, 12, 4, 4))),
                                      [weak, container, pick, i] {
                                        auto now = weak.lock();
                                        // The position is captured, not the symbol. If chip 2 was
                                        // built for A and an update put B there, a press picks B.
                                        // A position past the current count does nothing.
                                        if (!now || i >= now->symbols.size()) return;
                                        const auto* data = container->read(stockProvider).data();
                                        if (data == nullptr || !*data) return;
                                        // A stock that has left the live list since the chip was
                                        // drawn is not found, and the press picks nothing.
                                        if (auto m = deskFindLiveStock(**data, now->symbols[i]))
                                          pick(*m);
                                      },
                                      {.name = "compare-chip-" + symbol});
          // Parts are appended, so chips must be made in rising order, starting at the current
          // count, for the vectors to stay in step.
          held->taps.push_back(chip);
          held->labels.push_back(label);
          held->badges.push_back(badge);
          return chip;
        };
        ui::Children row;
        for (std::size_t i = 0; i < symbols.size(); ++i) row.push_back(chips->chipAt(i));
        chips->wrap = static_cast<ui::WrapBox*>(ui::wrap(row, {.spacing = 8, .runSpacing = 8}));
        return ui::column(
            {ui::gap(16),
             ui::center(ui::text("Most traded", DeskText::overline(p), {.maxLines = 1})),
             ui::gap(10), ui::center(ui::sized(chips->wrap, 520, -1))});
      },
      [chips](Gtk::Widget&, const std::vector<std::string>& symbols) {
        // The chips shown take the new symbols in place; a chip that came while the pointer
        // rests on them (one that left still in its place) is added after them, and the chips
        // past the new count go once the hold ends.
        const std::size_t shown = chips->symbols.size();
        // False declines the change in place: with no chips before or none now, there is no row of
        // chips to carry over.
        if (symbols.empty() || shown == 0 || !chips->wrap) return false;
        // Set before any chip is touched, because chipAt reads the new symbols. The old count was
        // taken above for the same reason.
        chips->symbols = symbols;
        // Going from 8 symbols to 6 discards chips 6 and 7 and keeps 6. Going from 6 to 8 discards
        // none, keeps 6 and appends 6 and 7 at the end. The resizes below then drop the pointers
        // to discarded widgets.
        for (std::size_t i = symbols.size(); i < shown; ++i) ui::discard(chips->taps[i]);
        const std::size_t kept = std::min(shown, symbols.size());
        chips->taps.resize(kept);
        chips->labels.resize(kept);
        chips->badges.resize(kept);
        for (std::size_t i = 0; i < kept; ++i) {
          ui::setText(chips->labels[i], symbols[i]);
          DeskSymbolBadge{.symbol = symbols[i], .size = 20}.update(*chips->badges[i]);
          // The name carries the symbol, so it has to follow the chip's new stock.
          chips->taps[i]->set_name("compare-chip-" + symbols[i]);
        }
        for (std::size_t i = shown; i < symbols.size(); ++i) chips->wrap->append(*chips->chipAt(i));
        return true;
      });
}

}  // namespace

// An empty optional is an empty slot. The sides are independent, so the right one can be filled
// while the left is empty.
struct DeskCompareView::State {
  ui::Observable<std::optional<StockModel>> left;
  ui::Observable<std::optional<StockModel>> right;
  // Kept here and not in build(), so the same hold is used each time the page is rebuilt.
  std::shared_ptr<PointerHold> mostTradedHold = std::make_shared<PointerHold>();
};

DeskCompareView::DeskCompareView() : s_(std::make_unique<State>()) {}
// Defined here because destroying the unique_ptr needs the complete State, which is defined only
// above.
DeskCompareView::~DeskCompareView() = default;

// Takes the left slot if it is empty, even when the right is filled. With the left taken, the
// stock goes to the right and replaces what was there, so a third pick in a row overwrites the
// second.
void DeskCompareView::fill(const StockModel& stock) {
  if (!s_->left.value()) {
    s_->left.set(stock);
  } else {
    s_->right.set(stock);
  }
}

namespace {

// Each side's facts from the live list and its detail (watched by the region that asks).
Side sideOf(ui::BuildContext& c, const std::optional<StockModel>& picked,
            const std::map<std::string, const StockModel*>& bySymbol) {
  Side side;
  // Returning before the watches below means an empty slot subscribes to no detail record.
  if (!picked) return side;
  side.filled = true;
  auto it = bySymbol.find(upper(picked->symbol));
  // Without a live row the side falls back on the stock as it was picked. That pointer leads into
  // the optional passed in, so the optional must outlive the Side.
  side.row = it != bySymbol.end() ? it->second : &*picked;
  side.loading = c.watch(stockDetailRecordProvider(picked->symbol)).isLoading();
  side.facts = CompareFacts(*side.row, compareDetailFigures(c, picked->symbol));
  return side;
}

// Builds the sections in order, one row per metric: label, left figure, right figure. Values are
// worked out here for both sides at once, since a winner can only be judged from the pair.
Gtk::Widget* metricTable(const Side& left, const Side& right) {
  const DeskPalette& p = DeskPalette::of();
  ui::Children rows;
  bool first = true;
  for (const auto& section : deskCompareSections()) {
    auto* title = ui::align(ui::text(section.title, DeskText::title(p).size(13), {.maxLines = 1}),
                            ui::Alignment::bottomLeft);
    auto* titleRow = ui::padding(title, Insets::only(0, 8, 6, 8));
    titleRow->set_size_request(-1, first ? 38 : 46);
    rows.push_back(titleRow);
    first = false;
    for (std::size_t i = 0; i < section.metrics.size(); ++i) {
      const auto& m = section.metrics[i];
      // Text metrics and empty slots yield no value, so the comparison gets nothing for that side.
      const auto lv = left.filled && !m.text ? m.value(left.facts, left.row) : std::nullopt;
      const auto rv = right.filled && !m.text ? m.value(right.facts, right.row) : std::nullopt;
      // 0 marks the left cell and 1 the right; any other outcome leaves both plain.
      const auto winner = deskCompareWinner(m.better, lv, rv);
      auto* label = ui::text(m.label, DeskText::body(p).color(p.textSecondary), {.maxLines = 1});
      if (m.hint) ui::tooltip(label, *m.hint);
      // 192 here and the row's 8 of side padding make 200, the width of the blank column before
      // the slots, so the figures start beneath their stocks.
      auto* labelBox = ui::sized(ui::padding(label, Insets::only(0, 12, 0, 8)), 192, -1);
      rows.push_back(
          ui::padding(ui::row({labelBox, ui::expanded(metricCell(m, left, winner == 0)),
                               ui::expanded(ui::padding(metricCell(m, right, winner == 1),
                                                        Insets::only(0, 0, 0, 12)))}),
                      Insets::symmetric(8, 2)));
      // Lines go between metrics only: a section of five rows gets four, and the next title
      // follows without one.
      if (i + 1 < section.metrics.size())
        rows.push_back(ui::divider({.color = deskToolHairline(p)}));
    }
  }
  rows.push_back(ui::gap(8));
  return ui::column(rows);
}

}  // namespace

// The callbacks below hold this view and its state by reference, so the returned widgets must not
// be used after the view is destroyed.
Gtk::Widget* DeskCompareView::build(ui::BuildContext& ctx) {
  State& s = *s_;
  // Built again when a side changes; the live list and the details reach only the parts that
  // show them, so a search field keeps its text across pushes.
  return ui::consumer(ctx, [this, &s](ui::BuildContext& c) {
    const DeskPalette& p = DeskPalette::of();
    c.watch(s.left);
    c.watch(s.right);
    const bool hasLeft = s.left.value().has_value();
    const bool hasRight = s.right.value().has_value();

    ui::Children actions;
    if (hasLeft && hasRight) {
      actions.push_back(DeskIconButton{.icon = "arrow-left-right",
                                       .onPressed =
                                           [&s] {
                                             // The left stock is copied first, because the next
                                             // line overwrites it.
                                             auto l = s.left.value();
                                             s.left.set(s.right.value());
                                             s.right.set(l);
                                           },
                                       .tooltip = "Swap",
                                       .size = 32,
                                       .iconSize = 17}
                            .build());
    }
    if (hasLeft || hasRight) {
      actions.push_back(DeskButton{.label = "Clear",
                                   .onPressed =
                                       [&s] {
                                         s.left.set(std::nullopt);
                                         s.right.set(std::nullopt);
                                       },
                                   .primary = false,
                                   .compact = true}
                            .build());
    }
    auto* trailing = ui::consumer(c, [&s](ui::BuildContext& cc) -> Gtk::Widget* {
      bool loading = false;
      for (const auto* side : {&s.left.value(), &s.right.value()}) {
        // Unlike ||, |= evaluates its right side even when loading is already true, so both
        // records are watched and the spinner also reacts to the second one finishing.
        if (*side) loading |= cc.watch(stockDetailRecordProvider((*side)->symbol)).isLoading();
      }
      if (!loading) return ui::column({});
      return ui::spinner(14, DeskPalette::of().textMuted, 1.6);
    });

    // Builds one slot: a search field while it is empty, else the stock with its live price. The
    // callbacks keep a reference to the observable, which belongs to the state and outlasts this
    // build; the other side's stock is only read here.
    const auto slot = [&](ui::Observable<std::optional<StockModel>>& mine,
                          const std::optional<StockModel>& other, const std::string& name) {
      Gtk::Widget* inner = nullptr;
      if (!mine.value()) {
        std::set<std::string> excluded;
        // Keeps the same stock from being offered as a free choice on both sides. Changing the
        // other side rebuilds the page, which renews this set.
        if (other) excluded.insert(upper(other->symbol));
        inner = DeskStockAutocomplete{.onSelected = [&mine](const StockModel& m) { mine.set(m); },
                                      .hint = "Add stock",
                                      .autofocus = false,
                                      .excluded = excluded,
                                      .excludedLabel = "Picked",
                                      .width = 360,
                                      .height = 34,
                                      .clearOnSelect = true,
                                      .name = name}
                    .build(c);
      } else {
        // A copy, since the price consumer and the button handlers run later, when the slot may
        // already hold another stock or none.
        const StockModel picked = *mine.value();
        const std::string symbol = picked.symbol;
        auto* live = ui::consumer(c, [picked](ui::BuildContext& cc) {
          const DeskPalette& pp = DeskPalette::of();
          const auto& row = cc.watch(deskLiveStockProvider(picked.symbol));
          // The picked stock's own figures stand in until a live row is there.
          const StockModel& m = row ? *row : picked;
          return ui::column(
              {ui::text(DeskFormat::price(m.ltp), DeskText::number(pp).size(15), {.maxLines = 1}),
               DeskChangePill{.value = m.changePercent}.build()},
              {.cross = ui::CrossAxis::end});
        });
        inner =
            ui::row({DeskSymbolBadge{.symbol = symbol, .size = 36}.build(), ui::gap(10),
                     ui::expanded(ui::column(
                         {ui::text(symbol, DeskText::h2(p), {.maxLines = 1}),
                          ui::text(deskStockName(picked), DeskText::caption(p), {.maxLines = 1})})),
                     live, ui::gap(8),
                     DeskIconButton{.icon = "external-link",
                                    .onPressed = [symbol] { openStock(symbol); },
                                    .tooltip = "Open stock",
                                    .size = 28,
                                    .iconSize = 15}
                         .build(),
                     DeskIconButton{.icon = "x",
                                    .onPressed = [&mine] { mine.set(std::nullopt); },
                                    .tooltip = "Remove",
                                    .size = 28,
                                    .iconSize = 15}
                         .build()});
      }
      // Across the slot, in the middle of its height.
      inner = ui::sized(ui::column({inner}, {.main = ui::MainAxis::center}), -1, 66);
      auto* panel = DeskPanel{.child = inner, .padding = Insets::symmetric(12, 0)}.build();
      // The height is the same for a search field and a stock, so what lies below does not jump
      // when a slot is filled or emptied.
      panel->set_size_request(-1, 66);
      return panel;
    };
    // The two slots share the width equally, whatever their stocks' names ask for.
    auto* pair = ui::row({slot(s.left, s.right.value(), "compare-left"),
                          slot(s.right, s.left.value(), "compare-right")},
                         {.spacing = 12});
    // Equal widths are a setting of Gtk::Box, while the row is handed back as a plain widget,
    // hence the cast.
    if (auto* box = dynamic_cast<Gtk::Box*>(pair)) box->set_homogeneous(true);
    auto* slots = ui::row({ui::sized(ui::column({}), 200, -1), ui::expanded(pair)});

    Gtk::Widget* main = nullptr;
    // The chips appear only while both slots are empty, so a stock picked from them lands on the
    // left and the table takes their place.
    if (!hasLeft && !hasRight) {
      Gtk::Widget* chipsRegion =
          mostTradedChips(c, s_->mostTradedHold, [this](const StockModel& m) { fill(m); });
      main =
          DeskPanel{.child = ui::scroll(ui::padding(
                        ui::center(ui::column(
                            {DeskEmpty{.icon = "git-compare", .title = "Pick two stocks"}.build(),
                             chipsRegion})),
                        Insets::all(24))),
                    .expand = true}
              .build();
    } else {
      auto* table = ui::consumer(c, [&s](ui::BuildContext& cc) {
        const auto& state = cc.watch(stockProvider);
        const auto* data = state.data();
        // Borrows pointers into the live list for this one pass. With no list the map stays empty
        // and both sides use their picked stock; if a symbol occurs twice, the later row wins.
        std::map<std::string, const StockModel*> bySymbol;
        if (data != nullptr && *data) {
          for (const auto& m : **data) bySymbol[upper(m.symbol)] = &m;
        }
        return metricTable(sideOf(cc, s.left.value(), bySymbol),
                           sideOf(cc, s.right.value(), bySymbol));
      });
      // Only the table scrolls; the slots above it stay in view.
      main =
          DeskPanel{.child = ui::scroll(table), .padding = Insets::all(0), .expand = true}.build();
    }
    // At most 1200 across, centred: two columns of figures stay close enough to compare.
    auto* body = deskHeldToWidth(ui::column({slots, ui::gap(16), ui::expanded(main)}), 1200);
    return DeskToolLayout{.title = "Compare Stocks",
                          .icon = DeskToolIcon{.icon = "git-compare"}.build(),
                          .actions = actions,
                          .headerTrailing = trailing,
                          .body = body,
                          .bodyPadding = Insets::symmetric(24, 20),
                          .showFilters = false}
        .build();
  });
}

}  // namespace veltaro
