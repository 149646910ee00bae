#pragma once

// The desktop layout of the 52-week high and low list: a table of every stock's price against
// its year's range, a side pane with five views and a sector, and on wide windows the inspector.

#include <gtkmm/widget.h>

#include <memory>
#include <optional>
#include <string>

#include "app/core/state/lifetime.h"
#include "app/core/ui/consumer.h"
#include "app/core/ui/observable.h"
#include "app/features/market_views/kit/live_market_rules.h"
#include "app/features/market_views/widgets/desk_market_table.h"

namespace veltaro {

class Desk52WeekPage {
 public:
  Desk52WeekPage();
  ~Desk52WeekPage();
  Desk52WeekPage(const Desk52WeekPage&) = delete;
  Desk52WeekPage& operator=(const Desk52WeekPage&) = delete;

  Gtk::Widget* build(ui::BuildContext& ctx);
  void refresh();

 private:
  std::vector<Nepse52WeekEntry> scoped(ui::BuildContext& c, const Nepse52WeekResponse& response,
                                       Nepse52WeekTab tab);
  Gtk::Widget* side(ui::BuildContext& ctx);
  Gtk::Widget* body(ui::BuildContext& ctx);

  ProviderContainer* container_ = nullptr;
  ui::Observable<Nepse52WeekTab> tab_{Nepse52WeekTab::all};
  ui::Observable<std::optional<std::string>> sector_;
  ui::Observable<std::optional<std::string>> selected_;
  ui::Observable<bool> wide_{true};
  ui::Observable<int> tableWidth_{0};
  std::shared_ptr<DeskMarketTableMemory> memory_;
  std::string memoryKey_;
  Lifetime lifetime_;
};

}  // namespace veltaro
