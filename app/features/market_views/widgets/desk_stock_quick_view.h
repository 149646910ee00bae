#pragma once

// The stock inspector of desktop lists (live quote, chart, key figures, 52-week
// range and the actions) and the one-line quote card that opens a stock.

#include <gtkmm/widget.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/core/ui/consumer.h"
#include "app/core/ui/observable.h"
#include "app/core/ui/view_region.h"

namespace veltaro {

// What the inspector takes from features built beside the kit. A part whose
// hook is unset is left out (the candle chart block, the watchlist button, the
// price-alert button).
struct DeskStockInspectorHooks {
  // The timeframe control and chart well of the stock `symbol` holds (it follows a new one).
  std::function<Gtk::Widget*(ui::BuildContext&,
                             std::shared_ptr<const ui::Observable<std::string>> symbol)>
      chart;
  // Whether the upper-cased symbol is on the user's current watchlist (watched,
  // so the button follows changes), and the toggle (display name, symbol).
  std::function<bool(ui::BuildContext&, const std::string& upperSymbol)> onWatchlist;
  // Actions get the page's providers and the button (for feedback on its page).
  std::function<void(ProviderContainer&, Gtk::Widget* context, const std::string& name,
                     const std::string& symbol)>
      toggleWatchlist;
  // Opens the price-alert sheet for (display name, symbol, last price).
  std::function<void(ProviderContainer&, Gtk::Widget* context, const std::string& name,
                     const std::string& symbol, double price)>
      openPriceAlert;
  // Whether the market is open now (watched, so the live dot follows it); unset: the
  // market summary stream says "open".
  std::function<bool(ui::BuildContext&)> marketOpen;
  // Opens the stock page; unset: the stock detail route is pushed.
  std::function<void(const std::string& symbol)> openStock;

  static DeskStockInspectorHooks& instance();
};

struct DeskStockQuickView {
  std::string symbol;
  Gtk::Widget* extra = nullptr;
  std::optional<std::string> extraTitle;
  // Shows a close button. A quick look in a dialog closes the dialog by itself once "Open stock"
  // has opened the stock page, so the page it opened is not left under it.
  std::function<void()> onClose;
  Gtk::Widget* build(ui::BuildContext& ctx) const;
  // Shows this stock in `shown`, a quick view `build` made, in the widgets it has: its texts,
  // figures, colours and chart follow the stock, and the own block goes into the one shown where
  // it has its shape (else in its place; the block shown stays, with its title, when it is
  // `extra`). False, changing nothing, when `shown` is no quick view or has a close button where
  // this has none (or the other way round).
  bool showIn(Gtk::Widget& shown) const;
};

// The quick view a region shows, kept across the region's builds (an inspector that follows the
// row a search leaves first): `in` hands back the view the region shows when it stands there
// still (the build before returned it), showing `view`'s stock now; else a new one. The build
// returns it, so the region keeps it instead of taking in new widgets.
class DeskHeldQuickView {
 public:
  Gtk::Widget* in(const ui::BuildContext& c, const DeskStockQuickView& view);
  // The view shown last (null: none, or freed).
  Gtk::Widget* shown() const { return shown_.get(); }

 private:
  ui::detail::ShownWidget<Gtk::Widget> shown_;
};

struct DeskStockQuoteStrip {
  std::string symbol;
  Gtk::Widget* build(ui::BuildContext& ctx) const;
};

// A labelled bar from `low` to `high` with a marker at `value`.
struct DeskRangeBar {
  std::string label;
  double low = 0;
  double high = 0;
  double value = 0;
  Gtk::Widget* build() const;
  // Shows these figures in `shown`, a bar `build` made (the marker moves, the ends' texts
  // change); false when `shown` is no such bar.
  bool showIn(Gtk::Widget& shown) const;
};

// The inspector's box of label and value rows.
Gtk::Widget* deskKeyValues(const std::vector<std::pair<std::string, std::string>>& rows);

// Publishes the symbol a page inspects to the workspace pane around it, or from a sheet, dialog
// or menu over the workspace page to that page.
class DeskWorkspaceLink {
 public:
  // Hands a symbol on; true when it went to a link group (false: the pane or the workspace is
  // not linked).
  using Listener = std::function<bool(const std::string& symbol)>;
  // Makes `pane` a link target: symbols published from inside it reach
  // `listener`.
  static void attach(Gtk::Widget* pane, Listener listener);
  // Nothing for an empty symbol, and for a widget outside every pane that is on no sheet, dialog
  // or menu or while no workspace page is open. The symbol handed on last goes on again.
  static void publish(Gtk::Widget* context, const std::string& symbol);
};

// The process-wide slot through which a page on a sheet, dialog or menu over the workspace page
// hands a symbol to that page: the open workspace page holds its publisher there (true when the
// symbol went to a link group) and lets go of it as it closes. Empty while no workspace page is
// open; a page lets go only of its own publisher, so a newer page's survives an older one's going.
// UI thread only.
class DeskWorkspaceAmbient {
 public:
  using Publisher = std::shared_ptr<std::function<bool(const std::string&)>>;
  void hold(Publisher publisher) { publisher_ = std::move(publisher); }
  void release(const Publisher& publisher) {
    if (publisher_ == publisher) publisher_ = nullptr;
  }
  const Publisher& publisher() const { return publisher_; }

 private:
  Publisher publisher_;
};
DeskWorkspaceAmbient& deskWorkspaceAmbient();

}  // namespace veltaro
