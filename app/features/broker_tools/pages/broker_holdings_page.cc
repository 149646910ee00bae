#include "app/features/broker_tools/pages/broker_holdings_page.h"

#include "app/core/theme/app_colors.h"
#include "app/core/ui/builders.h"
#include "app/core/ui/consumer.h"
#include "app/core/ui/overlay_layer.h"
#include "app/core/ui/refreshable.h"
#include "app/core/widgets/custom_container.h"
#include "app/features/broker_tools/repositories/broker_holding_repository.h"
#include "app/features/stock_detail/broker/models/broker_formats.h"

namespace veltaro {

namespace {

const Color kBrand = Color::hex(0x009E72);

std::string labelOf(const std::optional<std::string>& key) {
  for (const BrokerHoldingSector& s : brokerHoldingSectors()) {
    if (s.key == key) return s.label;
  }
  return key.value_or("All Sectors");
}

Gtk::Widget* brokerRow(const BrokerHoldingEntry& e, bool rising) {
  const std::int64_t magnitude = e.value < 0 ? -e.value : e.value;
  return ui::row(
      {ui::expanded(ui::text("Broker " + e.broker, AppTextStyle::text12Regular().textSecondary(),
                             {.maxLines = 1})),
       ui::text(
           (rising ? "+" : "-") + groupedWhole(magnitude),
           AppTextStyle::text12SemiBold().color(rising ? AppColors::gain() : AppColors::loss()))});
}

Gtk::Widget* side(const std::vector<BrokerHoldingEntry>& list, bool rising) {
  const Color tone = rising ? AppColors::gain() : AppColors::loss();
  ui::Children rows = {ui::row(
      {ui::icon(rising ? "trending-up" : "trending-down", 14, tone), ui::gap(4),
       ui::text(rising ? "Rising" : "Falling", AppTextStyle::text12SemiBold().color(tone))})};
  for (std::size_t i = 0; i < list.size() && i < 5; ++i) rows.push_back(brokerRow(list[i], rising));
  return ui::column(std::move(rows), {.spacing = 6});
}

Gtk::Widget* holdingCard(const SymbolBrokerHolding& h, BrokerHoldingPeriod period) {
  const auto& rising = h.list(period, true);
  const auto& falling = h.list(period, false);
  if (rising.empty() && falling.empty()) return nullptr;
  return ui::named(
      ui::card(ui::column({ui::align(ui::pill(h.symbol, AppTextStyle::text12Bold().color(kBrand),
                                              {.color = kBrand.withOpacityFactor(0.1)}),
                                     ui::Alignment::centerLeft),
                           ui::row({ui::expanded(side(rising, true)), ui::gap(12),
                                    ui::divider({.vertical = true}), ui::gap(12),
                                    ui::expanded(side(falling, false))},
                                   {.cross = ui::CrossAxis::start})},
                          {.spacing = 10}),
               {.padding = Insets::all(12)}),
      "holding-" + h.symbol);
}

}  // namespace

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

bool BrokerHoldingsPage::refresh() {
  if (container_ == nullptr) return false;
  container_->notifier(brokerHoldingsProvider).refresh();
  return true;
}

Gtk::Widget* BrokerHoldingsPage::buildPhone(ui::BuildContext& ctx) {
  container_ = &ctx.container();
  ui::BuildContext page = ctx;
  Gtk::Widget* body = ui::consumer(ctx, [this, page](ui::BuildContext& c) -> Gtk::Widget* {
    const BrokerHoldingsState& state = c.watch(brokerHoldingsProvider);
    // Holdings kept from an earlier visit are shown under the sector they were loaded for.
    if (!sectorTaken_) {
      sector_ = state.selectedSector;
      sectorTaken_ = true;
    }
    const BrokerHoldingPeriod period = c.watch(period_);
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
                                if (!index || container_ == nullptr) return;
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
          ui::padding(ui::center(ui::text(
                          label, chosen ? AppTextStyle::text13SemiBold().weight(700).color(kBrand)
                                        : AppTextStyle::text13Medium().textSecondary())),
                      Insets::symmetric(0, 10)),
          BoxStyle{.color = chosen ? std::optional(kBrand.withOpacityFactor(0.1)) : std::nullopt,
                   .border = chosen ? std::optional(Border{0, kBrand}) : std::nullopt});
      if (chosen) {
        tab = ui::column({tab, ui::box(ui::sized(ui::gap(0), -1, 2), BoxStyle{.color = kBrand})});
      }
      tabs.push_back(ui::expanded(
          ui::tap(tab, [this, p] { period_.set(p); }, {.name = "holdings-period-" + label})));
    }

    Gtk::Widget* content = nullptr;
    if (state.isLoading) {
      content = ui::center(ui::spinner(28, kBrand));
    } else if (state.error) {
      content = ui::scroll(ui::center(
          ui::column({ui::icon("circle-alert", 40, AppColors::loss()), ui::gap(12),
                      ui::text("Failed to load data", AppTextStyle::text14SemiBold().textPrimary(),
                               {.align = ui::TextAlign::center}),
                      ui::gap(6),
                      ui::text(*state.error, AppTextStyle::text12Regular().textSecondary(),
                               {.align = ui::TextAlign::center}),
                      ui::gap(12),
                      ui::tap(ui::pill("Retry", AppTextStyle::text13SemiBold().color(kBrand),
                                       {.color = kBrand.withOpacityFactor(0.1)}),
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
      ui::Children cards;
      for (const SymbolBrokerHolding& h : state.holdings) {
        if (Gtk::Widget* card = holdingCard(h, period)) cards.push_back(card);
      }
      Gtk::Widget* scroller =
          ui::scroll(ui::padding(ui::column(std::move(cards), {.spacing = 10}), Insets::all(16)));
      content = ui::refreshable(scroller, [this](std::function<void()> done) {
        container_->notifier(brokerHoldingsProvider).refresh(std::move(done));
      });
    }
    return ui::column({ui::padding(anchor, Insets::only(12, 16, 8, 16)),
                       ui::padding(ui::row(std::move(tabs)), Insets::symmetric(16, 0)),
                       ui::expanded(content)});
  });
  return ui::column({customAppBar({.title = "Broker Holdings"}), ui::expanded(body)});
}

}  // namespace veltaro
