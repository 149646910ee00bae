#pragma once

// The desktop layout of one sector's stocks: the live list in a market table with a search, the
// sector index's value and breadth, the other sectors to switch to and, from 1180 px, the
// inspector.

#include <gtkmm/widget.h>

#include <memory>
#include <optional>
#include <string>

#include "app/core/state/lifetime.h"
#include "app/core/ui/consumer.h"
#include "app/core/ui/observable.h"
#include "app/features/market_views/widgets/desk_market_table.h"

namespace veltaro {

class TextController;

class DeskSectorStocksPage {
 public:
  DeskSectorStocksPage(std::string name, int id);
  ~DeskSectorStocksPage();
  DeskSectorStocksPage(const DeskSectorStocksPage&) = delete;
  DeskSectorStocksPage& operator=(const DeskSectorStocksPage&) = delete;

  Gtk::Widget* build(ui::BuildContext& ctx);
  void refresh();

 private:
  struct Sector {
    std::string name;
    int id = 0;
    bool operator==(const Sector&) const = default;
  };
  Gtk::Widget* side(ui::BuildContext& ctx);
  Gtk::Widget* body(ui::BuildContext& ctx);

  ProviderContainer* container_ = nullptr;
  ui::Observable<Sector> sector_;
  std::shared_ptr<TextController> search_;
  ui::Observable<std::string> query_;
  ui::Observable<std::optional<std::string>> selected_;
  ui::Observable<bool> wide_{true};
  ui::Observable<int> tableWidth_{0};
  std::shared_ptr<DeskMarketTableMemory> memory_;
  int memorySector_ = 0;
  Lifetime lifetime_;
};

}  // namespace veltaro
