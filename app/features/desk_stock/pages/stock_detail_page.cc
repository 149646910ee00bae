/*
 * Builds the stock screen for phones and hands the desktop layout to a page object made on first
 * use. On the phone, the title strip and the pager meet only in the shared tab controller: a tap
 * moves the controller, and its listener has the pager show that slot. The body is chosen from a
 * reduced shape of the stock record, so ordinary record updates leave the pager alone. When the
 * shape does change, the pager and its tab views are built anew, while the controller and the two
 * tab memories stay with the page.
 */
#include "app/features/desk_stock/pages/stock_detail_page.h"

#include <gtkmm/stack.h>

#include <algorithm>
#include <cctype>

#include "app/core/layout/screen_layout.h"
#include "app/core/router/app_routes.h"
#include "app/core/router/location_codec.h"
#include "app/core/services/analytics_service.h"
#include "app/core/services/remote_config_service.h"
#include "app/core/state/async.h"
#include "app/core/theme/app_colors.h"
#include "app/core/theme/app_text_style.h"
#include "app/core/ui/builders.h"
#include "app/core/ui/hideable_slot.h"
#include "app/core/widgets/app_button.h"
#include "app/core/widgets/custom_container.h"
#include "app/core/widgets/custom_tab_bar.h"
#include "app/core/widgets/festive_decorations.h"
#include "app/core/widgets/state_views.h"
#include "app/features/desk_stock/broker/widgets/broker_activity_tab.h"
#include "app/features/desk_stock/broker/widgets/compare_stocks_tab.h"
#include "app/features/desk_stock/broker/widgets/floor_sheet_tab.h"
#include "app/features/desk_stock/pages/desktop_stock_detail_page.h"
#include "app/features/desk_stock/widgets/company_news_tab.h"
#include "app/features/desk_stock/widgets/desk_stock_parts.h"
#include "app/features/desk_stock/widgets/detail_tab_views.h"
#include "app/features/desk_stock/widgets/dividends_tab.h"
#include "app/features/desk_stock/widgets/fundamentals_tab.h"
#include "app/features/desk_stock/widgets/hosted_tabs.h"
#include "app/features/desk_stock/widgets/market_depth_tab.h"
#include "app/features/desk_stock/widgets/price_history_tab.h"
#include "app/features/desk_stock/widgets/stock_information_tab.h"
#include "app/features/stock/notifiers/stock_detail_notifier.h"
#include "app/features/stock/notifiers/stock_notifier.h"
#include "app/features/stock_views/widgets/compare_detail_figures.h"

namespace veltaro {

namespace {

// The controller, the slot arrays and the switch in tabView all go by the position of a title in
// kTabTitles, so a title added or moved means changing that switch too.
constexpr int kTabCount = static_cast<int>(StockDetailPage::kTabTitles.size());

// The stack finds a slot by this name, for example "tab3" for index 3, so adding a slot and
// showing it must both go through here.
std::string slotName(int index) {
  return "tab" + std::to_string(index);
}

// The pager's slots: a tab's view is built the first time it is shown and then kept.
// What the body's shape follows: loading, the error, or a record (found or not). A new record of
// the same shape is no change.
struct StockDetailShape {
  enum Kind { loading, error, found, missing } kind = loading;
  std::string message;
  bool operator==(const StockDetailShape&) const = default;
};

const ProviderFamily<StockDetailShape, std::string> stockDetailShapeProvider(
    "stockDetailShapeProvider", [](Ref& ref, const std::string& symbol) {
      const auto& stock = ref.watch(stockDetailProvider(symbol));
      // The error is tested before the data, so a state that holds both an error and an earlier
      // record gives the error shape.
      if (const ApiError* e = stock.errorValue())
        return StockDetailShape{.kind = StockDetailShape::error, .message = e->message};
      if (const auto* record = stock.data()) {
        // The data is itself optional: a null pointer means nothing has loaded yet, while a loaded
        // but empty optional means the symbol has no record, which gives missing.
        return StockDetailShape{.kind =
                                    *record ? StockDetailShape::found : StockDetailShape::missing};
      }
      return StockDetailShape{};
    });

// One pager's slots and what is in them. The two arrays run in step by tab index, and build must
// be set before the first show, since calling an empty std::function throws.
struct PagerSlots {
  Gtk::Stack* stack = nullptr;
  std::array<Gtk::Box*, StockDetailPage::kTabTitles.size()> slots{};
  std::array<bool, StockDetailPage::kTabTitles.size()> built{};
  int shown = 0;
  std::function<Gtk::Widget*(int)> build;
  void show(int index, bool animate) {
    if (index < 0 || index >= kTabCount) return;
    if (!built[static_cast<std::size_t>(index)]) {
      built[static_cast<std::size_t>(index)] = true;
      Gtk::Widget* view = build(index);
      slots[static_cast<std::size_t>(index)]->pack_start(*view, true, true);
    }
    // The type is set before the switch because the stack slides with the type it has at that
    // moment. Going from tab 2 to tab 5 slides left, from 5 to 2 slides right, and showing the
    // current tab again moves nothing.
    stack->set_transition_type(!animate || index == shown ? Gtk::STACK_TRANSITION_TYPE_NONE
                               : index > shown            ? Gtk::STACK_TRANSITION_TYPE_SLIDE_LEFT
                                                          : Gtk::STACK_TRANSITION_TYPE_SLIDE_RIGHT);
    stack->set_visible_child(slotName(index));
    shown = index;
  }
};

}  // namespace

// The controller and the tab memories are shared pointers made once per page, so a pager built
// again opens on the same tab and hands its tabs the same memories.
StockDetailPage::StockDetailPage(std::string symbol)
    : symbol_(std::move(symbol)),
      tabs_(std::make_shared<TabController>(kTabCount, 0)),
      information_(std::make_shared<InformationTabMemory>()),
      fundamentals_(std::make_shared<FundamentalsTabMemory>()) {}

// Defined here because the header only declares DesktopStockDetailPage, and destroying its
// unique_ptr needs the full type.
StockDetailPage::~StockDetailPage() = default;

void StockDetailPage::start(ui::BuildContext&) {
  postToMainLoop(lifetime(),
                 [symbol = symbol_] { AnalyticsService::instance().logStockDetailViewed(symbol); });
}

Gtk::Widget* StockDetailPage::buildPhone(ui::BuildContext& ctx) {
  std::vector<std::string> titles(kTabTitles.begin(), kTabTitles.end());
  auto tabs = tabs_;
  Gtk::Widget* top = ui::box(
      ui::column(
          {customAppBar({.title = symbol_,
                         .toolbarHeight = 56,
                         .background = AppColors::appBarBackground(),
                         .backIcon = "arrow-left",
                         .backIconSize = scaledPx(16)}),
           ui::padding(customTabBarOnly({.labels = std::move(titles),
                                         .selectedColor = kBrandGreen,
                                         .unselectedColor = AppColors::textSecondary(),
                                         .onTabChanged = [tabs](int i) { tabs->animateTo(i); },
                                         .underline = true,
                                         .indicatorColor = kBrandGreen,
                                         .tabController = tabs_,
                                         .scrollable = true}),
                       Insets::symmetric(scaled(8), 0))}),
      BoxStyle{.color = AppColors::appBarBackground()});
  // The bar under the status area is 112 high whatever the scale: the toolbar and the strip.
  top->set_size_request(-1, 112);
  top->set_name("stock-top-bar");
  auto* container = &ctx.container();
  const std::string symbol = symbol_;
  // The notice's callbacks hold the container and a copy of the symbol, so neither reaches back
  // into the page.
  Gtk::Widget* stale =
      ui::padding(staleNoticeSlot(
                      ctx, [symbol](ui::BuildContext& c) { return stockPageHealth(c, symbol); },
                      [container, symbol] { refreshStockPage(*container, symbol); }, 0),
                  Insets::symmetric(12, 0));
  return ui::box(ui::column({top, stale, ui::expanded(body(ctx))}),
                 BoxStyle{.color = AppColors::background()});
}

Gtk::Widget* StockDetailPage::buildDesktop(ui::BuildContext& ctx) {
  // Kept across layout rebuilds, so returning to the desktop layout finds the tab and filter it
  // was left on; until the first desktop build desktop() gives null.
  if (!desktop_) desktop_ = std::make_unique<DesktopStockDetailPage>(symbol_);
  return desktop_->build(ctx);
}

Gtk::Widget* StockDetailPage::body(ui::BuildContext& ctx) {
  // Only a new shape builds the body again: a new record (a push, a refresh) reaches the tabs'
  // own live parts, and the pager with its tab, scroll and charts stays.
  return ui::consumer(ctx, [this](ui::BuildContext& c) -> Gtk::Widget* {
    const StockDetailShape& shape = c.watch(stockDetailShapeProvider(symbol_));
    if (shape.kind == StockDetailShape::loading) {
      return ui::named(ui::center(ui::spinner(32, kBrandGreen)), "loading");
    }
    if (shape.kind == StockDetailShape::error) {
      auto* container = &c.container();
      const std::string symbol = symbol_;
      return ui::named(
          ui::center(ui::column(
              {ui::text("Error: " + shape.message, AppTextStyle::text14Regular().textSecondary(),
                        {.align = ui::TextAlign::center}),
               ui::gap(12),
               ui::align(
                   appButton("Retry",
                             [container, symbol] {
                               container->notifier(stockDetailProvider(symbol)).refresh(symbol);
                             }),
                   ui::Alignment::center)},
              {.cross = ui::CrossAxis::center})),
          "error");
    }
    return pager(c);
  });
}

Gtk::Widget* StockDetailPage::pager(ui::BuildContext& ctx) {
  auto pages = std::make_shared<PagerSlots>();
  pages->stack = Gtk::make_managed<Gtk::Stack>();
  pages->stack->set_transition_duration(300);
  // Homogeneous in both directions, the stack asks for the room of its largest slot, so the size
  // it requests does not depend on which tab is shown.
  pages->stack->set_hhomogeneous(true);
  pages->stack->set_vhomogeneous(true);
  for (int i = 0; i < kTabCount; ++i) {
    auto* slot = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
    // GTK's stack only switches by name to a child that is visible, so each slot is shown even
    // while it is still empty.
    slot->show();
    slot->set_name(kTabTitles[static_cast<std::size_t>(i)]);
    // A tab not shown builds its live parts once it is shown, not on every push.
    ui::markHideableSlot(*slot);
    pages->slots[static_cast<std::size_t>(i)] = slot;
    pages->stack->add(*slot, slotName(i));
  }
  pages->stack->show();
  // A copy, because the tabs are built after this call has returned and its context reference may
  // be gone.
  const ui::BuildContext viewContext = ctx;
  // A tab built later starts from the record as it is then.
  pages->build = [this, viewContext](int index) {
    const auto* record = viewContext.container().read(stockDetailProvider(symbol_)).data();
    return tabView(viewContext, index, record != nullptr ? *record : std::nullopt);
  };
  // The first tab comes from the controller, not from 0, so a rebuilt pager opens where the user
  // was. It slides only on later changes.
  pages->show(tabs_->index(), false);
  // The controller can outlive this stack, so its listener holds the slots weakly and does nothing
  // once they are gone.
  std::weak_ptr<PagerSlots> weak = pages;
  auto tabs = tabs_;
  const int listener = tabs->addListener([weak, tabs] {
    if (auto p = weak.lock()) p->show(tabs->index(), true);
  });
  // The slots live as long as the stack; the listener goes with them.
  auto* holder = new std::pair<std::shared_ptr<PagerSlots>, std::function<void()>>(
      pages, [tabs, listener] { tabs->removeListener(listener); });
  g_object_set_data_full(G_OBJECT(pages->stack->gobj()), "vx-stock-pager", holder, [](gpointer d) {
    auto* h = static_cast<std::pair<std::shared_ptr<PagerSlots>, std::function<void()>>*>(d);
    // The listener is taken off before the holder lets go of the slots and the controller pointer.
    h->second();
    delete h;
  });
  pages->stack->set_name("stock-tabs");
  // The season is read once per pager rather than watched, and while it has no value the band
  // stays off.
  const AppState<bool>& season = ctx.read(dashainSeasonProvider);
  return dashainBandOverlay(pages->stack, season.data() != nullptr && *season.data());
}

Gtk::Widget* StockDetailPage::tabView(const ui::BuildContext& ctx, int index,
                                      const std::optional<StockModel>& stock) {
  // A symbol the backend does not know: the tabs made from its stock record (information, depth,
  // compare) say so instead of waiting for it for good; the symbol's own tabs ask for their data
  // and show their own empty or error states.
  if (!stock && (index == 0 || index == 2 || index == 7)) {
    std::string upper = symbol_;
    // toupper needs a value in the unsigned char range, hence the cast. A route symbol "abc" gives
    // "ABC not found"; symbol_ itself keeps its case.
    std::transform(upper.begin(), upper.end(), upper.begin(),
                   [](unsigned char ch) { return static_cast<char>(std::toupper(ch)); });
    Gtk::Widget* view =
        ui::named(detailTabEmpty("search-x", upper + " not found"), "stock-not-found");
    view->set_vexpand(true);
    return view;
  }
  Gtk::Widget* view = nullptr;
  ui::BuildContext tab = ctx;
  // The cases follow the order of kTabTitles; index 9, Company News, falls to the default.
  switch (index) {
    case 0:
      view = stockInformationTabView(ctx, symbol_, stock, information_);
      break;
    case 1: {
      const std::string symbol = symbol_;
      view = technicalEdgeTabView(ctx, symbol, [symbol] {
        // The symbol is encoded because it becomes a query value, where a character such as &
        // would otherwise end it.
        router().push("/seasonality?symbol=" + encodeUriComponent(symbol));
      });
      break;
    }
    case 2:
      view = marketDepthTabView(ctx, symbol_, stock);
      break;
    case 3:
      view = floorSheetTabView(tab, symbol_);
      break;
    case 4:
      view = brokerAnalysisTabView(tab, symbol_);
      break;
    case 5:
      view = priceHistoryTabView(ctx, symbol_);
      break;
    case 6:
      view = fundamentalsTabView(ctx, symbol_, fundamentals_);
      break;
    case 7:
      view = compareStocksTabView(tab, stock, compareDetailFigures);
      break;
    case 8:
      view = dividendsTabView(ctx, symbol_);
      break;
    default:
      view = companyNewsTabView(ctx, symbol_);
  }
  view->set_vexpand(true);
  return view;
}

}  // namespace veltaro
