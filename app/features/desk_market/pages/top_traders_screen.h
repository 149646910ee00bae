#pragma once

#include <array>
#include <memory>

#include "app/core/ui/observable.h"
#include "app/core/ui/page.h"
#include "app/core/widgets_logic/text_controller.h"
#include "app/features/market/widgets/market_page_parts.h"

namespace veltaro {

class DeskTopTradersPage;

// The backend's rankings in five tabs (gainers, losers, turnover, volume, trades) for the range
// and sector chosen in the shared top-traders providers.
class TopTradersScreen : public ui::Page {
 public:
  // A tab outside 0..4 opens the nearest tab.
  explicit TopTradersScreen(int initialIndex);
  ~TopTradersScreen() override;
  Gtk::Widget* buildPhone(ui::BuildContext& ctx) override;
  // The desktop layout is the desk top traders page, opened on the same ranking.
  Gtk::Widget* buildDesktop(ui::BuildContext& ctx) override;
  bool refresh() override;
  int initialIndex() const { return initialIndex_; }
  int currentTab() const { return currentTab_.value(); }

 private:
  Gtk::Widget* topArea(ui::BuildContext& ctx);
  Gtk::Widget* filterBar(ui::BuildContext& ctx);
  Gtk::Widget* tabPage(ui::BuildContext& ctx);
  void onRefresh();

  int initialIndex_;
  ui::Observable<int> currentTab_;
  std::shared_ptr<TabController> tabs_;
  std::array<KeptTableSort, 5> sorts_{};
  ProviderContainer* container_ = nullptr;
  std::unique_ptr<DeskTopTradersPage> desk_;
};

}  // namespace veltaro
