#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/core/state/provider.h"
#include "app/core/state/timer_source.h"
#include "app/core/ui/observable.h"
#include "app/core/ui/page.h"
#include "app/core/ui/view_region.h"
#include "app/core/ui/virtual_list.h"
#include "app/features/market/widgets/market_page_parts.h"
#include "app/features/market/widgets/stock_search_sheet.h"

namespace veltaro {

// Finds a stock by part of its symbol or name. The page opens the detail of the stock tapped;
// the same search in a sheet that hands the chosen stock back is `showStockSearchSheet`.
class SearchScreen : public ui::Page {
 public:
  explicit SearchScreen(bool fromHome = false);
  Gtk::Widget* buildPhone(ui::BuildContext& ctx) override;
  void start(ui::BuildContext& ctx) override;
  void dispose() override;
  // The search comes with a fade of its own: in over 280 ms, out over 220 ms.
  std::optional<OwnFade> ownFade() const override { return OwnFade{.inMs = 280, .outMs = 220}; }

 private:
  bool fromHome_;
  SearchToolsBar tools_;               // the tools offered under the results
  ui::Observable<std::string> query_;  // the field's text, trimmed
  std::string text_;                   // the field's text as typed
  Timer debounce_;
  WeakWidgetRef field_;
  ProviderContainer* container_ = nullptr;
};

// A full page that lists the stocks and pops with the one tapped (`selectStock` pushes it).
class SelectStockPage : public ui::Page {
 public:
  Gtk::Widget* buildPhone(ui::BuildContext& ctx) override;

 private:
  // The list the results region shows, kept across its builds: a new query binds its rows.
  struct ShownList {
    ui::detail::ShownWidget<Gtk::Widget> body;
    Gtk::Label* count = nullptr;
    ui::VirtualList* list = nullptr;
    std::shared_ptr<std::vector<StockModel>> results;
  };
  ui::Observable<std::string> query_;
  WeakWidgetRef field_;
  ShownList list_;
};

}  // namespace veltaro
