#pragma once

#include <memory>
#include <vector>

#include "app/core/state/provider.h"
#include "app/core/ui/observable.h"
#include "app/core/ui/page.h"
#include "app/features/market/widgets/market_page_parts.h"
#include "app/features/stock/models/stock_model.h"

namespace veltaro {

class DeskLiveNepsePage;

// Every listed stock, live, in one sortable table with a sector filter. The sort and the filter
// live in the stock-data providers, so they are shared with every screen that reads them.
class LiveNepsePage : public ui::Page {
 public:
  LiveNepsePage();
  ~LiveNepsePage() override;
  Gtk::Widget* buildPhone(ui::BuildContext& ctx) override;
  // The desktop layout is the desk Live NEPSE page.
  Gtk::Widget* buildDesktop(ui::BuildContext& ctx) override;
  void start(ui::BuildContext& ctx) override;
  void dispose() override;

 private:
  enum class Body { initial, loading, success, error };
  Gtk::Widget* appBar(ui::BuildContext& ctx);
  Gtk::Widget* body(ui::BuildContext& ctx);
  Gtk::Widget* table(ui::BuildContext& ctx);
  Gtk::Widget* controlBar(ui::BuildContext& ctx);
  Gtk::Widget* columnTitles(ui::BuildContext& ctx);
  Gtk::Widget* rows(ui::BuildContext& ctx);
  void followStocks(ui::BuildContext& ctx);
  void onRefresh(ProviderContainer& container, std::function<void()> done);

  ui::Observable<Body> body_{Body::initial};
  ui::Observable<std::string> error_;
  std::vector<StockModel> stocks_;
  WeakWidgetRef list_;
  ProviderSubscription stockSub_;
  ProviderSubscription listSub_;
  std::unique_ptr<DeskLiveNepsePage> desk_;
};

}  // namespace veltaro
