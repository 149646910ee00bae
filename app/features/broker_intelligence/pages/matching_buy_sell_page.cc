/*
 * Shows pairs of one buying and one selling broker per stock, as a phone table or through the
 * desktop matching tool. The sector is a page field and choosing one starts a new load, while the
 * size band belongs to the provider's notifier and is changed there directly. Both layouts watch
 * that provider, so a load started from the phone controls, the desktop callbacks or `refresh`
 * reaches the screen by the same path. The container has to be stored by `start` or a build method
 * before any load can run.
 */
#include "app/features/broker_intelligence/pages/matching_buy_sell_page.h"

#include "app/core/theme/app_colors.h"
#include "app/core/ui/bi_segmented_control.h"
#include "app/core/ui/builders.h"
#include "app/core/ui/consumer.h"
#include "app/core/widgets/custom_container.h"
#include "app/core/widgets/premium_disclaimer_bottom_sheet.h"
#include "app/features/broker_intelligence/pages/bi_page_parts.h"
#include "app/features/brokers/models/broker_formats.h"
#include "app/features/brokers/models/broker_records.h"
#include "app/features/brokers/notifiers/broker_intel_notifiers.h"
#include "app/features/brokers/widgets/bi_kit.h"
#include "app/features/desk_smart_money/widgets/sm_intel_views.h"
#include "app/features/market/utils/home_share.h"

namespace veltaro {

// Returns without calling `done` when no container is stored yet. An empty `done` is the default,
// for loads that no pull gesture waits on.
void MatchingBuySellPage::load(std::function<void()> done) {
  if (container_ == nullptr) return;
  container_->notifier(matchingBuySellProvider).load(sector_, std::nullopt, std::move(done));
}

void MatchingBuySellPage::start(ui::BuildContext& ctx) {
  container_ = &ctx.container();
  if (mounted()) load();
}

// True reports that a load was started, not that it has ended.
bool MatchingBuySellPage::refresh() {
  if (container_ == nullptr) return false;
  load();
  return true;
}

void MatchingBuySellPage::chooseSector(std::optional<std::string> slug) {
  // The sector is stored before loading because `load` reads it from the field; an empty slug
  // means all sectors.
  setState([&] { sector_ = std::move(slug); });
  load();
}

// The band is asked of the notifier, as the page keeps no copy. The band callback needs only the
// container, while the sector and reload callbacks hold a plain pointer to the page and must not
// outlive it. The cast is there because they change the page from a const method.
SmMatchingHandover MatchingBuySellPage::deskHandover() const {
  if (container_ == nullptr) return {};
  ProviderContainer* c = container_;
  auto* self = const_cast<MatchingBuySellPage*>(this);
  auto& n = c->notifier(matchingBuySellProvider);
  return matchingDeskHandover(
      c->read(matchingBuySellProvider), n.band(), sector_,
      [c](MatchingBand b) { c->notifier(matchingBuySellProvider).setBand(b); },
      [self](std::optional<std::string> s) { self->chooseSector(std::move(s)); },
      [self] { self->load(); });
}

Gtk::Widget* MatchingBuySellPage::buildDesktop(ui::BuildContext& ctx) {
  container_ = &ctx.container();
  if (!desk_) desk_ = std::make_shared<SmMatchingView>();
  return ui::consumer(ctx, [this](ui::BuildContext& c) -> Gtk::Widget* {
    // Subscribes the consumer and drops the value; `deskHandover()` fetches the state with `read`,
    // which alone would not bring a rebuild.
    c.watch(matchingBuySellProvider);
    return desk_->build(c, deskHandover());
  });
}

Gtk::Widget* MatchingBuySellPage::buildPhone(ui::BuildContext& ctx) {
  container_ = &ctx.container();
  ProviderContainer* c = container_;
  // The tap callback needs the very widget that `ui::tap` is about to return. It captures this
  // shared slot instead, which is filled right after the button exists and read only when the
  // button is tapped.
  auto infoButton = std::make_shared<Gtk::Widget*>(nullptr);
  Gtk::Widget* info = ui::tap(
      ui::icon("info", 20, AppColors::textPrimary()),
      [infoButton] { showPremiumDisclaimerBottomSheet(*infoButton, kMatchingAboutText, false); },
      {.tooltip = "About this signal", .name = "matching-about"});
  *infoButton = info;
  Gtk::Widget* sectors =
      BISectorPickerRow{sector_,
                        [this](std::optional<std::string> s) { chooseSector(std::move(s)); },
                        sectorMemory_}
          .build(ctx);
  Gtk::Widget* body = ui::consumer(ctx, [this, c](ui::BuildContext& b) -> Gtk::Widget* {
    const auto& state = b.watch(matchingBuySellProvider);
    using B = MatchingBand;
    // Built before the state is examined, so the band control stays on screen while loading, after
    // an error and over an empty list, and another band can be chosen from there.
    Gtk::Widget* bands = BISegmentedControl<B>{
        {B::small, B::mid, B::high, B::all},
        c->notifier(matchingBuySellProvider).band(),
        [](const B& band) { return std::string(matchingBandInfo(band).label); },
        [c](const B& band) { c->notifier(matchingBuySellProvider).setBand(band); },
        false,
        std::nullopt,
        "bi-band"}
                             .build();
    Gtk::Widget* content;
    // Exactly one branch sets `content`: the error first, then the data, and the spinner when
    // there is neither.
    if (const ApiError* e = state.errorValue()) {
      content = biErrorView(e->message, [this] { load(); });
    } else if (const auto* pairs = state.data()) {
      if (pairs->empty()) {
        content = biEmptyView("No matching pairs at this threshold.");
      } else {
        SortableUniversalTable::Options o;
        o.headers = {"STOCK", "BUYER", "SELLER", "UNITS", "VALUE"};
        for (const MatchingPair& p : *pairs) {
          // The symbol has to stay in cell 0 for the row tap, and the sort and colour settings
          // below count on this column order.
          o.rows.push_back({p.symbol, p.buyBrokerId, p.sellBrokerId, biQty(p.matchedUnits),
                            humanAmount(p.valueRs)});
        }
        // Buyer and seller are left out, so those two columns cannot be sorted; the table opens on
        // column 3, the units, largest first.
        o.sortableColumns = {{0, SortType::string}, {3, SortType::numeric}, {4, SortType::numeric}};
        o.initialSortColumn = 3;
        o.initialSortOrder = TableSortOrder::descending;
        o.headerColor = AppColors::appBarBackground();
        o.rowHeight = 48;
        o.columnAlignments = {CellAlign::left, CellAlign::center, CellAlign::center,
                              CellAlign::right, CellAlign::right};
        o.columnTextColors = {{1, AppColors::gain()}, {2, AppColors::loss()}};
        o.onRowTap = biOpenStockOfRow();
        // `done` is passed through to the notifier's load, so the pull ends when that load calls
        // it rather than when it starts.
        content = biRefreshableTable(std::move(o),
                                     [this](std::function<void()> done) { load(std::move(done)); });
      }
    } else {
      content = biLoadingView();
    }
    return ui::column({ui::padding(bands, Insets::symmetric(16, 4)), ui::expanded(content)});
  });
  return ui::box(
      ui::column({customAppBar({.title = "Matching Buy/Sell",
                                .subtitle = "See where buyers and sellers are perfectly matched",
                                .actions = {info}}),
                  ui::padding(sectors, Insets::symmetric(16, 6)), ui::expanded(body)}),
      BoxStyle{.color = AppColors::background()});
}

}  // namespace veltaro
