/*
 * Builds the desktop page of one stock and keeps its state: the phase, the chosen tab, the chart
 * timeframe and the broker filter handed to the floor sheet. A zero-size watcher turns the
 * providers' state into a phase, and the content shows the loading, error, not-found or ready view
 * for it. In the ready view the strip and the body both watch the tab, which changes by a tap, an
 * arrow key or a jump from the brokers tab. Key handlers sit on the window and are connected only
 * while the page is mapped.
 */
#include "app/features/desk_stock/pages/desktop_stock_detail_page.h"

#include <gtkmm/editable.h>
#include <gtkmm/textview.h>
#include <gtkmm/window.h>

#include <algorithm>

#include "app/core/router/app_routes.h"
#include "app/core/router/location_codec.h"
#include "app/core/router/router.h"
#include "app/core/ui/builders.h"
#include "app/core/ui/page.h"
#include "app/core/ui/page_host.h"
#include "app/core/ui/view_region.h"
#include "app/core/widgets/state_views.h"
#include "app/desk_kit/theme/desk_palette.h"
#include "app/desk_kit/theme/desk_text.h"
#include "app/desk_kit/widgets/desk_frames.h"
#include "app/desk_kit/widgets/desk_hover.h"
#include "app/desk_kit/widgets/desk_states.h"
#include "app/features/desk_stock/broker/widgets/compare_stocks_tab.h"
#include "app/features/desk_stock/widgets/desk_stock_brokers.h"
#include "app/features/desk_stock/widgets/desk_stock_depth.h"
#include "app/features/desk_stock/widgets/desk_stock_floor_sheet.h"
#include "app/features/desk_stock/widgets/desk_stock_header.h"
#include "app/features/desk_stock/widgets/desk_stock_history.h"
#include "app/features/desk_stock/widgets/desk_stock_news.h"
#include "app/features/desk_stock/widgets/desk_stock_overview.h"
#include "app/features/desk_stock/widgets/desk_stock_parts.h"
#include "app/features/desk_stock/widgets/desk_stock_reports.h"
#include "app/features/desk_stock/widgets/desk_stock_technicals.h"
#include "app/features/stock/notifiers/stock_detail_notifier.h"
#include "app/features/stock/notifiers/stock_notifier.h"
#include "app/features/stock_detail/repositories/live_stock_record.h"
#include "app/features/stock_views/widgets/compare_detail_figures.h"

namespace veltaro {

namespace {

constexpr Color kAccent = DeskPalette::brandGreen;

// Whether the focus is in a text field (or inside one).
bool textFocused(Gtk::Window* window) {
  // The focus can rest on an inner part of a text field, so the walk goes up through the parents
  // until one is editable. Without a window there is no focus and the answer is false.
  for (Gtk::Widget* w = window != nullptr ? window->get_focus() : nullptr; w != nullptr;
       w = w->get_parent()) {
    if (GTK_IS_EDITABLE(w->gobj()) || GTK_IS_TEXT_VIEW(w->gobj())) return true;
  }
  return false;
}

Gtk::Widget* framedPhoneView(Gtk::Widget* view) {
  view->set_vexpand(true);
  return deskPhoneTabFrame(view, 980);
}

}  // namespace

DesktopStockDetailPage::DesktopStockDetailPage(std::string symbol, DeskStockTab initialTab)
    : symbol_(std::move(symbol)), tab_(initialTab) {}

// These handlers belong to the window and capture this page, so they must be cut before the page
// goes; otherwise the next key press would call into a destroyed object.
DesktopStockDetailPage::~DesktopStockDetailPage() {
  key_.disconnect();
  keyUp_.disconnect();
  focusOut_.disconnect();
}

// Every ordinary tab change comes through here and drops the broker filter, so a floor sheet
// opened from the strip or the keys starts unfiltered. The filter is cleared before tab_ is set,
// so a rebuild caused by the change cannot read the old one. Choosing the current tab changes
// nothing and keeps the filter.
void DesktopStockDetailPage::select(DeskStockTab tab) {
  if (tab == tab_.value()) return;
  buyer_.reset();
  seller_.reset();
  tab_.set(tab);
}

// Sets tab_ directly rather than through select, which would wipe the buyer and seller just
// stored. Both are stored before anything is notified, because tabBody reads them as plain members
// and does not watch them.
void DesktopStockDetailPage::showBrokerTrades(std::optional<std::string> buyer,
                                              std::optional<std::string> seller) {
  buyer_ = std::move(buyer);
  seller_ = std::move(seller);
  if (tab_.value() == DeskStockTab::floorSheet) {
    // The tab stays the same here, so raising this counter is what tells tabBody to rebuild with
    // the new filter.
    handOver_.set(handOver_.value() + 1);
  } else {
    tab_.set(DeskStockTab::floorSheet);
  }
}

// Collects what is known about the key and the page into a DeskStockKey and lets
// deskStockTabKeyStep decide whether it moves the tab. Returning true stops the event; false lets
// the window handle it as usual.
bool DesktopStockDetailPage::onKey(GdkEventKey* event, ui::PageHost* host, ui::Page* page) {
  auto* window = dynamic_cast<Gtk::Window*>(host != nullptr ? host->get_toplevel() : nullptr);
  // The page must be the top one of its host with no modal open, so that arrows pressed over a
  // dialog or a newer page do not change tabs underneath. A missing host or page skips the check
  // that needs it.
  const bool onTop =
      host == nullptr || ((page == nullptr || host->top() == page) && !host->overlay().hasModal());
  const bool press = event->type == GDK_KEY_PRESS;
  const DeskStockKey key{
      .press = press,
      .repeat = press && held_.press(event->keyval),
      .left = event->keyval == GDK_KEY_Left || event->keyval == GDK_KEY_KP_Left,
      .right = event->keyval == GDK_KEY_Right || event->keyval == GDK_KEY_KP_Right,
      .control = (event->state & GDK_CONTROL_MASK) != 0,
      .alt = (event->state & GDK_MOD1_MASK) != 0,
      .shift = (event->state & GDK_SHIFT_MASK) != 0,
      .pageOnTop = onTop,
      .textFocused = textFocused(window),
  };
  const std::optional<int> step = deskStockTabKeyStep(key);
  // The tab strip exists only in the ready phase, so in the other phases the key is passed on.
  if (!step || phase_.value() != Phase::ready) return false;
  select(deskStockTabStep(tab_.value(), *step));
  return true;
}

// Must be called before root is mapped, since the connecting happens in its map signal. The map
// and unmap slots are tied to root but use this page, so the page has to live as long as root
// does.
void DesktopStockDetailPage::follow(Gtk::Widget* root, ui::PageHost* host, ui::Page* page) {
  // The handler follows the window while the page is shown.
  root->signal_map().connect(sigc::track_obj(
      [this, root, host, page] {
        // Mapping can happen more than once; cutting the old connections first keeps one key press
        // from being handled twice.
        key_.disconnect();
        keyUp_.disconnect();
        focusOut_.disconnect();
        // The window is looked up at map time because root has no window yet while it is being
        // built. Outside a window get_toplevel returns some other widget, and the cast then gives
        // null.
        auto* window = dynamic_cast<Gtk::Window*>(root->get_toplevel());
        if (window == nullptr) return;
        // The final false runs the handler before the window's own, which would otherwise pass the
        // key to the focused widget first. This is why onKey has to check for text fields itself.
        key_ = window->signal_key_press_event().connect(
            [this, host, page](GdkEventKey* e) { return onKey(e, host, page); }, false);
        keyUp_ = window->signal_key_release_event().connect(
            [this](GdkEventKey* e) {
              held_.release(e->keyval);
              return false;
            },
            false);
        focusOut_ = window->signal_focus_out_event().connect(
            [this](GdkEventFocus*) {
              // A key released while another window has the focus is not reported here. Without
              // the clear it would stay marked as held, and its next press would count as a
              // repeat.
              held_.clear();
              return false;
            },
            false);
      },
      *root));
  root->signal_unmap().connect(sigc::track_obj(
      [this] {
        key_.disconnect();
        keyUp_.disconnect();
        focusOut_.disconnect();
        // Releases go unseen while the page is unmapped, so no key may stay marked as held.
        held_.clear();
      },
      *root));
}

Gtk::Widget* DesktopStockDetailPage::watcher(ui::BuildContext& ctx) {
  // Works out the phase on every change of the record; the spacer it shows is made once.
  return ui::viewRegion(
      ctx,
      [this](ui::BuildContext& c) {
        const auto& detail = c.watch(stockDetailProvider(symbol_));
        // The live record is tested first: once there is one the page is ready, even if the detail
        // request is still loading or has failed.
        if (c.watch(stockLiveRecordProvider(symbol_))) {
          phase_.set(Phase::ready);
        } else if (detail.isInitial() || detail.isLoading()) {
          phase_.set(Phase::loading);
        } else if (detail.isError()) {
          phase_.set(Phase::error);
        } else {
          // Not found only once the stock list has loaded (even empty).
          const auto& list = c.watch(stockProvider);
          // A finished request without a record is not proof that the symbol is unknown. Until the
          // stock list itself has loaded, the page keeps showing the loading view.
          phase_.set(list.isSuccess() && list.data() != nullptr && *list.data() != nullptr
                         ? Phase::notFound
                         : Phase::loading);
        }
        // The result is the same each time, so the region sees no change; the real output of this
        // function is phase_.
        return 0;
      },
      [](int) { return ui::gap(0); });
}

// Mimics the ready page's layout of header, strip and panels, so that little moves when the data
// arrives. It reads no provider; the right panel is fixed at 340 and the chart takes the rest.
Gtk::Widget* DesktopStockDetailPage::loadingPage() {
  const DeskPalette& p = DeskPalette::of();
  Gtk::Widget* head = ui::box(
      ui::padding(
          ui::column(
              {ui::row({DeskSkeleton{.width = 42, .height = 42, .radius = 12}.build(), ui::gap(14),
                        ui::column({DeskSkeleton{.width = 120, .height = 18}.build(), ui::gap(6),
                                    DeskSkeleton{.width = 220, .height = 11}.build()},
                                   {.cross = ui::CrossAxis::start})}),
               ui::gap(16),
               ui::row({DeskSkeleton{.width = 180, .height = 30}.build(), ui::gap(24),
                        ui::expanded(DeskSkeleton{.height = 30}.build())})}),
          Insets::only(18, 24, 16, 24)),
      BoxStyle{.color = p.surface});
  Gtk::Widget* strip = ui::box(ui::sized(ui::gap(0), -1, 41), BoxStyle{.color = p.surface});
  Gtk::Widget* chart =
      DeskPanel{.title = "Price chart",
                .child = ui::sized(ui::center(ui::spinner(22, kAccent, 2)), -1, 320)}
          .build();
  Gtk::Widget* today =
      DeskPanel{.title = "Today's trading", .child = DeskPanelSkeleton{.rows = 7}.build()}.build();
  Gtk::Widget* body =
      ui::padding(ui::row({ui::expanded(chart), ui::gap(16), ui::sized(today, 340, -1)},
                          {.cross = ui::CrossAxis::start}),
                  Insets::all(24));
  return ui::named(ui::column({head, strip, ui::divider({.color = p.border}), body}),
                   "desk-stock-loading");
}

Gtk::Widget* DesktopStockDetailPage::tabStrip(ui::BuildContext& ctx) {
  // Only the row of tabs is inside the consumer. A tab change replaces the row while the scroller
  // around it stays in place.
  Gtk::Widget* tabs = ui::consumer(ctx, [this](ui::BuildContext& c) -> Gtk::Widget* {
    const DeskPalette& p = DeskPalette::of();
    const DeskStockTab selected = c.watch(tab_);
    ui::Children items;
    for (int i = 0; i < kDeskStockTabCount; ++i) {
      const DeskStockTab tab = deskStockTabAt(i);
      const bool on = tab == selected;
      AppTextStyle style =
          DeskText::label(p).size(13).weight(on ? 600 : 500).color(on ? p.text : p.textSecondary);
      // The underline is always green and fades in and out: the same as its colour moving
      // between clear and green.
      Gtk::Widget* bar =
          ui::box(ui::sized(ui::gap(0), -1, 2), BoxStyle{.color = kAccent, .radius = 1});
      // The bar is a new widget on each rebuild, so its tween is kept in the page and reused. A
      // fresh tween would lose the opacity the fade had reached. underlines_ needs a slot for each
      // tab index.
      std::shared_ptr<ui::CarriedTween>& fade = underlines_[static_cast<std::size_t>(i)];
      if (!fade) fade = std::make_shared<ui::CarriedTween>(120, Curve::easeOut);
      // On a switch the old tab's tween is aimed at 0 and the new one's at 1, so the two
      // underlines cross-fade.
      ui::fadeOpacity(*bar, *fade, on ? 1 : 0);
      Gtk::Widget* underline =
          ui::padding(ui::named(bar, "desk-stock-tab-underline-" + deskStockTabLabel(tab)),
                      Insets::symmetric(10, 0));
      Gtk::Widget* inner =
          ui::column({ui::expanded(ui::center(ui::padding(ui::text(deskStockTabLabel(tab), style),
                                                          Insets::symmetric(14, 0)))),
                      underline});
      Gtk::Widget* hover = Gtk::make_managed<DeskHover>(
          ui::sized(inner, -1, 42),
          DeskHoverOptions{.onTap = on ? std::function<void()>() : [this, tab] { select(tab); },
                           .borderRadius = 6,
                           .name = "desk-stock-tab-" + deskStockTabLabel(tab)});
      hover->show();
      items.push_back(hover);
    }
    return ui::row(items);
  });
  const DeskPalette& p = DeskPalette::of();
  Gtk::Widget* scroller = ui::scroll(ui::padding(tabs, Insets::symmetric(16, 0)),
                                     {.vertical = false, .horizontal = true});
  return ui::named(ui::column({ui::box(ui::sized(scroller, -1, 42), BoxStyle{.color = p.surface}),
                               ui::divider({.color = p.border})}),
                   "desk-stock-tabs");
}

Gtk::Widget* DesktopStockDetailPage::tabBody(ui::BuildContext& ctx) {
  return ui::consumer(ctx, [this](ui::BuildContext& c) -> Gtk::Widget* {
    const DeskStockTab tab = c.watch(tab_);
    const std::string symbol = symbol_;
    Gtk::Widget* body = nullptr;
    switch (tab) {
      case DeskStockTab::overview:
        // The timeframe is held by the page, not the tab, so the chosen one survives a visit to
        // another tab.
        body = deskStockOverview(
            c, symbol, timeframe_, [this](StockChartTimeframe t) { timeframe_.set(t); },
            [this](DeskStockTab t) { select(t); });
        break;
      case DeskStockTab::technicals:
        body = deskTechnicalsTab(c, symbol, [symbol] {
          // The symbol is encoded so that a character such as "&" in it cannot end the query value
          // early.
          router().push("/seasonality?symbol=" + encodeUriComponent(symbol));
        });
        break;
      case DeskStockTab::depth:
        body = deskStockDepthTab(c, symbol);
        break;
      case DeskStockTab::floorSheet:
        // Watched for the rebuild alone; the value is not used. Only the floor sheet depends on
        // it, so other tabs do not watch the counter.
        c.watch(handOver_);
        body = deskStockFloorSheetTab(c, symbol, buyer_, seller_);
        break;
      case DeskStockTab::brokers:
        // Choosing brokers here leads to showBrokerTrades, which moves tab_ to the floor sheet and
        // so runs this builder again with the filter set.
        body = deskStockBrokersTab(
            c, symbol, [this](std::optional<std::string> buyer, std::optional<std::string> seller) {
              showBrokerTrades(std::move(buyer), std::move(seller));
            });
        break;
      case DeskStockTab::history:
        body = deskStockHistoryTab(c, symbol);
        break;
      case DeskStockTab::fundamentals:
        body = deskStockFundamentalsTab(c, symbol);
        break;
      case DeskStockTab::compare:
        // The record is read, not watched, so this call does not make the tab body rebuild on each
        // change of the live record.
        body = framedPhoneView(
            compareStocksTabView(c, c.read(stockLiveRecordProvider(symbol)), compareDetailFigures));
        break;
      case DeskStockTab::dividends:
        body = deskStockDividendsTab(c, symbol);
        break;
      case DeskStockTab::news:
        body = deskStockNewsTab(c, symbol);
        break;
    }
    // body starts as null and is used here unchecked, so a new DeskStockTab value needs its own
    // case above.
    body->set_vexpand(true);
    return ui::named(body, "desk-stock-body-" + deskStockTabLabel(tab));
  });
}

Gtk::Widget* DesktopStockDetailPage::content(ui::BuildContext& ctx) {
  return ui::consumer(ctx, [this](ui::BuildContext& c) -> Gtk::Widget* {
    switch (c.watch(phase_)) {
      case Phase::loading:
        return loadingPage();
      case Phase::error: {
        // The retry runs long after this builder has returned, so it holds the container's address
        // and its own copy of the symbol instead of the build context.
        auto* container = &c.container();
        const std::string symbol = symbol_;
        return ui::named(ui::center(DeskError{
                             .onRetry =
                                 [container, symbol] {
                                   container->notifier(stockDetailProvider(symbol)).refresh(symbol);
                                 }}.build()),
                         "desk-stock-error");
      }
      case Phase::notFound: {
        std::string upper = symbol_;
        // The lambda takes an unsigned char because toupper is undefined for negative values.
        std::transform(upper.begin(), upper.end(), upper.begin(),
                       [](unsigned char ch) { return static_cast<char>(std::toupper(ch)); });
        ui::PageHost* host = c.host();
        return ui::named(ui::center(DeskEmpty{
                             .icon = "search-x",
                             .title = upper + " not found",
                             .actionLabel = "Go back",
                             .onAction =
                                 [host] {
                                   // A page that was opened first has nothing beneath it; the
                                   // button then does nothing.
                                   if (host != nullptr && host->canPop()) host->pop();
                                 }}.build()),
                         "desk-stock-not-found");
      }
      case Phase::ready:
        break;
    }
    auto* container = &c.container();
    const std::string symbol = symbol_;
    // The strip, 8 below the header, only while the figures are stale: otherwise the tab strip
    // sits right under the header.
    Gtk::Widget* stale = staleSlot(
        c, [symbol](ui::BuildContext& cc) { return stockPageHealth(cc, symbol); },
        [container, symbol](auto asOf, bool retrying) {
          return ui::padding(
              DeskStale{.asOf = asOf,
                        .onRetry = [container, symbol] { refreshStockPage(*container, symbol); },
                        .retrying = retrying}
                  .build(),
              Insets::only(8, 24, 0, 24));
        },
        0, "desk-stale-slot");
    // The header, stale strip and tabs take their own heights, and the tab body gets all that is
    // left.
    return ui::column({deskStockHeader(c, symbol_), stale, tabStrip(c), ui::expanded(tabBody(c))});
  });
}

Gtk::Widget* DesktopStockDetailPage::build(ui::BuildContext& ctx) {
  const DeskPalette& p = DeskPalette::of();
  // The watcher has to be in the tree even though it shows nothing: it is what sets phase_, and
  // without it the content would never leave its first phase.
  Gtk::Widget* root =
      ui::box(ui::column({watcher(ctx), ui::expanded(content(ctx))}), BoxStyle{.color = p.canvas});
  follow(root, ctx.host(), ctx.page());
  return ui::named(root, "desktop-stock-page");
}

}  // namespace veltaro
