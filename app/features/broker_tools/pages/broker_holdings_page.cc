/*
 * Shows, for each symbol, the brokers whose holdings rose and fell over a chosen period, with a
 * menu of sectors and a tab for each period. The sector goes through the provider's notifier,
 * whose state the page watches. The period is the page's own observable and only selects among the
 * lists already in that state. Either change runs the consumer's builder again, which makes a new
 * list. The list needs each row's height before building its card, so an extra probe card is
 * measured for every possible row count, and again when the width or style changes.
 */
#include "app/features/broker_tools/pages/broker_holdings_page.h"

#include <glibmm/main.h>
#include <gtkmm/box.h>
#include <gtkmm/label.h>
#include <gtkmm/layout.h>

#include <algorithm>
#include <array>
#include <memory>

#include "app/core/theme/app_colors.h"
#include "app/core/ui/builders.h"
#include "app/core/ui/consumer.h"
#include "app/core/ui/overlay_layer.h"
#include "app/core/ui/refreshable.h"
#include "app/core/ui/virtual_list.h"
#include "app/core/widgets/custom_container.h"
#include "app/features/brokers/models/broker_formats.h"
#include "app/features/brokers/repositories/broker_holding_repository.h"

namespace veltaro {

namespace {

// An empty key matches the first sector in the table, which has no key, and gives "All Sectors". A
// key missing from the table comes out as itself.
std::string labelOf(const std::optional<std::string>& key) {
  for (const BrokerHoldingSector& s : brokerHoldingSectors()) {
    if (s.key == key) return s.label;
  }
  return key.value_or("All Sectors");
}

// Sizes the row arrays, the height table and the measuring loop alike, so a change here carries
// through to all three.
constexpr std::size_t kRowsShown = 5;  // broker rows a side

// One holding's card, bound to another holding as the list scrolls: the symbol's chip over the
// rising and the falling brokers, five rows a side, those past a side's list hidden.
class HoldingCard : public Gtk::Box {
 public:
  // Calls side() once for each side, which fills rows_; show() relies on those pointers being set.
  HoldingCard() : Gtk::Box(Gtk::ORIENTATION_VERTICAL) {
    symbol_ = ui::text("", AppTextStyle::text12Bold().color(kBrandGreen), {.maxLines = 1});
    card_ = ui::card(
        ui::column({ui::align(ui::pill(symbol_, {.color = kBrandGreen.withOpacityFactor(0.1)}),
                              ui::Alignment::centerLeft),
                    ui::row({ui::expanded(side(true)), ui::gap(12), ui::divider({.vertical = true}),
                             ui::gap(12), ui::expanded(side(false))},
                            {.cross = ui::CrossAxis::start})},
                   {.spacing = 10}),
        {.padding = Insets::all(12)});
    // Keeps the card at its natural height at the top of its slot instead of stretching to fill
    // it.
    card_->set_valign(Gtk::ALIGN_START);
    card_->set_margin_start(16);
    card_->set_margin_end(16);
    pack_start(*card_, false, false);
    show_all();
  }

  // `top` and `bottom`: the room above and below the card in its slot.
  void show(const SymbolBrokerHolding& h, BrokerHoldingPeriod period, int top, int bottom) {
    // A card is reused as the list scrolls, so everything that depends on the holding or its
    // position is set again here, including the visibility of rows the last holding used.
    symbol_->set_text(h.symbol);
    card_->set_name("holding-" + h.symbol);
    card_->set_margin_top(top);
    card_->set_margin_bottom(bottom);
    for (bool rising : {true, false}) {
      const auto& list = h.list(period, rising);
      for (std::size_t i = 0; i < kRowsShown; ++i) {
        Row& row = rows_[rising ? 0 : 1][i];
        const bool shown = i < list.size();
        row.row->set_visible(shown);
        if (!shown) continue;
        const BrokerHoldingEntry& e = list[i];
        // The sign shown comes from the side and not from the value: a falling entry of -1200 has
        // magnitude 1200 and is written with a single "-" before it.
        const std::int64_t magnitude = e.value < 0 ? -e.value : e.value;
        row.broker->set_text("Broker " + e.broker);
        row.value->set_text((rising ? "+" : "-") + groupedWhole(magnitude));
      }
    }
  }

 private:
  // Pointers into the card's own widgets, null until side() has made them.
  struct Row {
    Gtk::Widget* row = nullptr;
    Gtk::Label* broker = nullptr;
    Gtk::Label* value = nullptr;
  };

  // Builds one side's heading and its five empty rows, and records the rows in rows_ so that
  // show() can fill them later without building widgets.
  Gtk::Widget* side(bool rising) {
    const Color tone = rising ? AppColors::gain() : AppColors::loss();
    ui::Children rows = {ui::row(
        {ui::icon(rising ? "trending-up" : "trending-down", 14, tone), ui::gap(4),
         ui::text(rising ? "Rising" : "Falling", AppTextStyle::text12SemiBold().color(tone))})};
    for (Row& row : rows_[rising ? 0 : 1]) {
      row.broker = ui::text("", AppTextStyle::text12Regular().textSecondary(), {.maxLines = 1});
      row.value = ui::text("", AppTextStyle::text12SemiBold().color(tone));
      row.row = ui::row({ui::expanded(row.broker), row.value});
      // The constructor's show_all() passes over the row, so it stays hidden until show() finds an
      // entry for it.
      row.row->set_no_show_all(true);
      rows.push_back(row.row);
    }
    return ui::column(std::move(rows), {.spacing = 6});
  }

  Gtk::Label* symbol_ = nullptr;
  Gtk::Widget* card_ = nullptr;
  // The first index is the side, 0 for rising and 1 for falling; side() and show() must agree on
  // it.
  std::array<std::array<Row, kRowsShown>, 2> rows_;
};

// The rows a card shows: its longer side's, at most five.
std::size_t rowsOf(const SymbolBrokerHolding& h, BrokerHoldingPeriod period) {
  // With 7 rising and 2 falling brokers this is min(5, 7) = 5; with 1 and 3 it is 3. The result
  // stays within 0 to 5, so it can index CardHeights directly.
  return std::min(kRowsShown, std::max(h.list(period, true).size(), h.list(period, false).size()));
}

// A card's height for each number of rows at the list's `width`, measured on `probe`; true when
// one changed.
using CardHeights = std::array<int, kRowsShown + 1>;
// Filling one side is enough: the two sides stand next to each other, so the longer one sets the
// height.
bool measureCards(HoldingCard& probe, int width, CardHeights& heights) {
  SymbolBrokerHolding sample{.symbol = "NABIL"};
  bool changed = false;
  for (std::size_t n = 0; n <= kRowsShown; ++n) {
    // Measured without top and bottom margins, since the list adds those per position. The card's
    // side margins still count against the width.
    probe.show(sample, BrokerHoldingPeriod::oneDay, 0, 0);
    int minimum = 0;
    int natural = 0;
    probe.get_preferred_height_for_width(width, minimum, natural);
    changed = changed || heights[n] != natural;
    heights[n] = natural;
    // Added after the measuring, so pass n sees n entries: none on the first pass, five on the
    // last.
    sample.oneDay.push_back({.broker = "58", .value = 1000});
  }
  return changed;
}

// The holdings with brokers in `period`, in the list's order: one card each, built only while in
// view. A card is as high as its rows; cards stand 10 px apart, 16 px from the list's ends.
Gtk::Widget* holdingsList(std::shared_ptr<const std::vector<SymbolBrokerHolding>> all,
                          BrokerHoldingPeriod period,
                          const std::function<void(std::function<void()>)>& onRefresh) {
  // Holds pointers into `all`, not copies. The binding function below captures `all` as well,
  // which keeps them valid for as long as the list holds that function.
  auto shown = std::make_shared<std::vector<const SymbolBrokerHolding*>>();
  for (const SymbolBrokerHolding& h : *all) {
    if (!h.list(period, true).empty() || !h.list(period, false).empty()) shown->push_back(&h);
  }
  // Measured again once the list is in its window: its text settings (fonts, scale) are those
  // of the window's screen, and a card measured outside one can come out shorter.
  // The probe is shown (a hidden widget measures nothing) but never mapped, in a layout that asks
  // for no room and is itself never mapped (a layout maps every shown child it holds).
  auto* probe = Gtk::make_managed<HoldingCard>();
  auto* probeHolder = Gtk::make_managed<Gtk::Layout>();
  probeHolder->put(*probe, 0, 0);
  probeHolder->show();
  auto heights = std::make_shared<CardHeights>();
  // A first estimate at an assumed width, so the table has no zero heights when the list first
  // asks. Nothing is bound yet, so the result is not needed.
  measureCards(*probe, 900, *heights);
  // Of three cards the first gets 16 above and 10 below, the second 0 and 10, the last 0 and 16; a
  // single card gets 16 and 16. The gap between two cards belongs to the upper one.
  auto room = [shown](std::size_t i) {
    return std::pair<int, int>{i == 0 ? 16 : 0, i + 1 == shown->size() ? 16 : 10};
  };
  ui::VirtualList* list = ui::virtualList(
      [shown, heights, room, period](std::size_t i) {
        const auto [top, bottom] = room(i);
        // Must add up to what show() lays out with the same room: a first card of 120 px with
        // others after it takes 16 + 120 + 10 = 146.
        return top + (*heights)[rowsOf(*(*shown)[i], period)] + bottom;
      },
      [] { return Gtk::make_managed<HoldingCard>(); },
      [all, shown, room, period](Gtk::Widget& row, std::size_t i) {
        const auto [top, bottom] = room(i);
        // The cast holds because the function above makes nothing but HoldingCard rows.
        static_cast<HoldingCard&>(row).show(*(*shown)[i], period, top, bottom);
      });
  list->setCount(shown->size());
  // The list's width, once known, and each new one: measured on the next idle turn, as sizes
  // changed inside an allocation are lost.
  auto width = std::make_shared<int>(0);
  // Does nothing until a real width is known, and rebinds only when a height changed, so an
  // unchanged measurement costs no rebuild.
  auto remeasure = [probe, heights, list, width] {
    if (*width > 0 && measureCards(*probe, *width, *heights)) list->rebind();
  };
  list->signal_size_allocate().connect(sigc::track_obj(
      [list, width, remeasure](Gtk::Allocation& a) {
        // A width of 1 or less comes before real layout. Skipping an unchanged width also stops
        // the allocations a rebind causes from starting another round.
        if (a.get_width() <= 1 || a.get_width() == *width) return;
        *width = a.get_width();
        // Tracking the list drops the pending call if the list is destroyed before the idle turn.
        Glib::signal_idle().connect_once(sigc::track_obj(remeasure, *list));
      },
      *list));
  // A new font or scale can change the heights while the width stays the same, which the
  // allocation handler would ignore.
  probe->signal_style_updated().connect(remeasure);
  Gtk::Widget* column = ui::column({probeHolder, ui::expanded(ui::refreshable(list, onRefresh))});
  // Only once it has its parent: taking a parent makes a widget child-visible again.
  probeHolder->set_child_visible(false);
  return column;
}

}  // namespace

// Built on the first call and kept for the life of the program, so the reference stays valid. The
// order is that of the menu, whose chosen index is looked up here again.
const std::vector<BrokerHoldingSector>& brokerHoldingSectors() {
  static const std::vector<BrokerHoldingSector> kSectors = {
      {std::nullopt, "All Sectors"},
      {"finance", "Finance"},
      {"trading", "Trading"},
      {"investment", "Investment"},
      {"hotel_tourism", "Hotel and Tourism"},
      {"others", "Others"},
      {"hydro_power", "Hydro Power"},
      {"microfinance", "Microfinance"},
      {"mutual_fund", "Mutual Fund"},
      {"life_insurance", "Life Insurance"},
      {"non_life_insurance", "Non Life Insurance"},
      {"development_bank", "Development Bank"},
      {"manufacturing", "Manufacturing And Processing"},
  };
  return kSectors;
}

// Returns false until buildPhone() has stored the container. True means a refresh was requested,
// not that it has finished.
bool BrokerHoldingsPage::refresh() {
  if (container_ == nullptr) return false;
  container_->notifier(brokerHoldingsProvider).refresh();
  return true;
}

Gtk::Widget* BrokerHoldingsPage::buildPhone(ui::BuildContext& ctx) {
  container_ = &ctx.container();
  // Copied because the menu opens from a tap, long after this build call has returned.
  ui::BuildContext page = ctx;
  Gtk::Widget* body = ui::consumer(ctx, [this, page](ui::BuildContext& c) -> Gtk::Widget* {
    const BrokerHoldingsState& state = c.watch(brokerHoldingsProvider);
    // Holdings kept from an earlier visit are shown under the sector they were loaded for.
    if (!sectorTaken_) {
      // Taken on the first run only; afterwards the menu alone changes sector_, and rebuilds leave
      // the user's choice as it is.
      sector_ = state.selectedSector;
      sectorTaken_ = true;
    }
    const BrokerHoldingPeriod period = c.watch(period_);
    // The tap handler needs the widget it is attached to, which does not exist yet. This shared
    // cell is filled once the anchor is made.
    auto self = std::make_shared<Gtk::Widget*>(nullptr);
    auto openSectors = [this, page, self]() mutable {
      std::vector<ui::MenuItem> items;
      std::optional<std::size_t> selected;
      const auto& sectors = brokerHoldingSectors();
      for (std::size_t i = 0; i < sectors.size(); ++i) {
        items.push_back({.label = sectors[i].label});
        if (sectors[i].key == sector_) selected = i;
      }
      page.overlay().showMenu(*self, items,
                              [this](std::optional<std::size_t> index) {
                                // No index means the menu closed without a choice, so the sector
                                // stays.
                                if (!index || container_ == nullptr) return;
                                // Set before the notifier is called, so a rebuild it sets off
                                // already shows the new label.
                                sector_ = brokerHoldingSectors()[*index].key;
                                container_->notifier(brokerHoldingsProvider).updateSector(sector_);
                              },
                              {.itemHeight = 40, .minWidth = 240, .selected = selected});
    };
    Gtk::Widget* anchor = ui::tap(
        ui::card(ui::row({ui::expanded(ui::text(labelOf(sector_),
                                                AppTextStyle::text14Medium().textPrimary())),
                          ui::icon("chevron-down", 18, AppColors::textSecondary())}),
                 {.padding = Insets::symmetric(14, 12)}),
        openSectors, {.name = "holdings-sector"});
    *self = anchor;

    ui::Children tabs;
    for (BrokerHoldingPeriod p : kBrokerHoldingPeriods) {
      const bool chosen = p == period;
      const std::string label(brokerHoldingPeriodLabel(p));
      Gtk::Widget* tab = ui::box(
          ui::padding(
              ui::center(ui::text(
                  label, chosen ? AppTextStyle::text13SemiBold().weight(700).color(kBrandGreen)
                                : AppTextStyle::text13Medium().textSecondary())),
              Insets::symmetric(0, 10)),
          BoxStyle{
              .color = chosen ? std::optional(kBrandGreen.withOpacityFactor(0.1)) : std::nullopt,
              .border = chosen ? std::optional(Border{0, kBrandGreen}) : std::nullopt});
      if (chosen) {
        tab = ui::column(
            {tab, ui::box(ui::sized(ui::gap(0), -1, 2), BoxStyle{.color = kBrandGreen})});
      }
      // Setting the period runs this builder again, which marks the new tab and makes the list for
      // it without a call to the notifier.
      tabs.push_back(ui::expanded(
          ui::tap(tab, [this, p] { period_.set(p); }, {.name = "holdings-period-" + label})));
    }

    Gtk::Widget* content = nullptr;
    // The order matters: loading hides an earlier error or earlier holdings, and an error hides
    // any holdings still in the state.
    if (state.isLoading) {
      content = ui::center(ui::spinner(28, kBrandGreen));
    } else if (state.error) {
      content = ui::scroll(ui::center(
          ui::column({ui::icon("circle-alert", 40, AppColors::loss()), ui::gap(12),
                      ui::text("Failed to load data", AppTextStyle::text14SemiBold().textPrimary(),
                               {.align = ui::TextAlign::center}),
                      ui::gap(6),
                      ui::text(*state.error, AppTextStyle::text12Regular().textSecondary(),
                               {.align = ui::TextAlign::center}),
                      ui::gap(12),
                      ui::tap(ui::pill("Retry", AppTextStyle::text13SemiBold().color(kBrandGreen),
                                       {.color = kBrandGreen.withOpacityFactor(0.1)}),
                              [this] { refresh(); }, {.name = "holdings-retry"})},
                     {.cross = ui::CrossAxis::center})));
    } else if (state.holdings.empty()) {
      content = ui::center(ui::column(
          {ui::icon("inbox", 40, AppColors::textTertiary()), ui::gap(12),
           ui::text("No broker holdings data", AppTextStyle::text14SemiBold().textPrimary()),
           ui::gap(4),
           ui::text("Try selecting a different sector",
                    AppTextStyle::text12Regular().textSecondary())},
          {.cross = ui::CrossAxis::center}));
    } else {
      // The list's functions run long after this build, when the state may have been replaced, so
      // they share a copy of their own.
      auto holdings = std::make_shared<const std::vector<SymbolBrokerHolding>>(state.holdings);
      // `done` is handed on to the notifier's refresh, so the pull gesture's end is left to the
      // load.
      content = holdingsList(holdings, period, [this](std::function<void()> done) {
        container_->notifier(brokerHoldingsProvider).refresh(std::move(done));
      });
    }
    return ui::column({ui::padding(anchor, Insets::only(12, 16, 8, 16)),
                       ui::padding(ui::row(std::move(tabs)), Insets::symmetric(16, 0)),
                       ui::expanded(content)});
  });
  // The app bar stands outside the consumer, so changes of state or period do not rebuild it.
  return ui::column({customAppBar({.title = "Broker Holdings"}), ui::expanded(body)});
}

}  // namespace veltaro
