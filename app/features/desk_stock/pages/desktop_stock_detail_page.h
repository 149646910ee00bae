#pragma once

// The desktop layout of the stock screen: the stock header, a strip of ten tabs and the selected
// tab's body. The phone stock page owns it and shows it whenever its desktop layout is built.
// While shown, Ctrl+Left and Ctrl+Right move between the tabs (not while a text field has the
// focus or another page, dialog or sheet is on top).

#include <gtkmm/widget.h>
#include <sigc++/connection.h>

#include <array>
#include <memory>
#include <optional>
#include <string>

#include "app/core/state/lifetime.h"
#include "app/core/ui/animation.h"
#include "app/core/ui/consumer.h"
#include "app/core/ui/observable.h"
#include "app/features/desk_stock/kit/desk_stock_rules.h"
#include "app/features/stock_detail/models/stock_chart_data.h"

namespace veltaro::ui {
class Page;
class PageHost;
}  // namespace veltaro::ui

namespace veltaro {

class DesktopStockDetailPage {
 public:
  DesktopStockDetailPage(std::string symbol, DeskStockTab initialTab = DeskStockTab::overview);
  ~DesktopStockDetailPage();
  DesktopStockDetailPage(const DesktopStockDetailPage&) = delete;
  DesktopStockDetailPage& operator=(const DesktopStockDetailPage&) = delete;

  Gtk::Widget* build(ui::BuildContext& ctx);

  DeskStockTab tab() const { return tab_.value(); }
  // Selects a tab; the broker filter of the floor sheet goes with any change of tab.
  void select(DeskStockTab tab);
  // Opens the floor sheet filtered by a buyer or a seller broker.
  void showBrokerTrades(std::optional<std::string> buyer, std::optional<std::string> seller);
  std::optional<std::string> buyer() const { return buyer_; }
  std::optional<std::string> seller() const { return seller_; }
  StockChartTimeframe timeframe() const { return timeframe_.value(); }

  // What the page is showing in place of the tabs, from the stock record's load.
  enum class Phase { loading, error, notFound, ready };

 private:
  Gtk::Widget* watcher(ui::BuildContext& ctx);
  Gtk::Widget* content(ui::BuildContext& ctx);
  Gtk::Widget* tabStrip(ui::BuildContext& ctx);
  Gtk::Widget* tabBody(ui::BuildContext& ctx);
  Gtk::Widget* loadingPage();
  bool onKey(GdkEventKey* event, ui::PageHost* host, ui::Page* page);
  void follow(Gtk::Widget* root, ui::PageHost* host, ui::Page* page);

  std::string symbol_;
  ui::Observable<DeskStockTab> tab_;
  ui::Observable<StockChartTimeframe> timeframe_{StockChartTimeframe::d1};
  ui::Observable<Phase> phase_{Phase::loading};
  // Bumped by a broker hand-over, so the floor sheet is built anew with its filter.
  ui::Observable<int> handOver_{0};
  std::optional<std::string> buyer_;
  std::optional<std::string> seller_;
  // Each tab's underline (0 clear, 1 green), carried across the strip's rebuilds so a change of
  // tab fades the old one out and the new one in.
  std::array<std::shared_ptr<ui::CarriedTween>, kDeskStockTabCount> underlines_;
  sigc::connection key_;
  sigc::connection keyUp_;
  sigc::connection focusOut_;
  // One tab a press: a held Ctrl+arrow's auto-repeat moves no further.
  DeskHeldKeys held_;
  Lifetime lifetime_;
};

}  // namespace veltaro
