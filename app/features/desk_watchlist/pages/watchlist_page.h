#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/core/state/provider.h"
#include "app/core/ui/animated_switch.h"
#include "app/core/ui/observable.h"
#include "app/core/ui/page.h"
#include "app/features/market/widgets/market_page_parts.h"
#include "app/features/stock/repositories/stock_repository.h"
#include "app/features/watchlist/models/watchlist_item.h"
#include "app/features/watchlist/utils/watchlist_view.h"

namespace veltaro {

class DesktopWatchlistPage;

// The user's watchlists: the selected list as a compact, sortable price table whose figures are
// the live stock list's, with the list switcher at the bottom. A row opens the stock; its bell
// sets the stock's alert; a long press (or right click) offers the stock's options.
class WatchlistPage : public ui::Page {
 public:
  WatchlistPage();
  ~WatchlistPage() override;
  Gtk::Widget* buildPhone(ui::BuildContext& ctx) override;
  // The desktop layout is the desktop watchlist page.
  Gtk::Widget* buildDesktop(ui::BuildContext& ctx) override;
  void start(ui::BuildContext& ctx) override;
  void dispose() override;
  bool refresh() override;

 private:
  enum class Body { loading, error, empty, rows };
  Gtk::Widget* appBar(ui::BuildContext& ctx);
  Gtk::Widget* body(ui::BuildContext& ctx);
  Gtk::Widget* bodyContent(ui::BuildContext& ctx, Body kind);
  Gtk::Widget* table(ui::BuildContext& ctx);
  Gtk::Widget* sortBar(ui::BuildContext& ctx);
  Gtk::Widget* rows(ui::BuildContext& ctx);
  void recompute();
  void onRefresh(std::function<void()> done);
  void addStock();
  void alertFlow(const WatchlistItem& item);
  void showOptions(const WatchlistItem& item);
  const WatchlistItem* itemFor(const std::string& symbol) const;
  ui::BuildContext context();

  ui::Observable<Body> body_{Body::loading};
  std::shared_ptr<ui::SwitchMemory> bodyFade_ = std::make_shared<ui::SwitchMemory>();
  ui::Observable<WatchlistSort> sort_;
  std::string error_;
  std::vector<WatchlistItem> items_;
  StockListPtr stocks_;
  std::vector<const StockModel*> rows_;
  WeakWidgetRef list_;
  ProviderSubscription itemsSub_;
  ProviderSubscription stocksSub_;
  std::unique_ptr<DesktopWatchlistPage> desk_;
};

}  // namespace veltaro
