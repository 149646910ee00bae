#pragma once

#include <array>
#include <memory>
#include <string>

#include "app/core/ui/animated_switch.h"
#include "app/core/ui/page.h"
#include "app/core/ui/scroll_place.h"

namespace veltaro {

// One trading day's bulk deals: the day's summary above a toggle between every deal, the deals
// by stock and the deals by broker. Deals and stocks open the stock, brokers the broker focus
// page. The desktop layout is the discovery frame's bulk page.
class DeskBulkTransactionsPage;

class BulkTransactionsPage : public ui::Page {
 public:
  BulkTransactionsPage();
  ~BulkTransactionsPage() override;
  Gtk::Widget* buildPhone(ui::BuildContext& ctx) override;
  Gtk::Widget* buildDesktop(ui::BuildContext& ctx) override;
  bool refresh() override;

  int tabIndex() const { return tabIndex_; }
  bool biggestFirst() const { return biggestFirst_; }

 private:
  ProviderContainer* container_ = nullptr;
  int tabIndex_ = 0;  // 0 all deals, 1 by stock, 2 by broker
  bool biggestFirst_ = false;
  // The user's place in each tab, kept across the rebuilds a push or a new day makes: the scroll
  // offset and how many cards were built as the list neared its end.
  std::array<std::shared_ptr<ui::ScrollPlace>, 3> scroll_{std::make_shared<ui::ScrollPlace>(),
                                                          std::make_shared<ui::ScrollPlace>(),
                                                          std::make_shared<ui::ScrollPlace>()};
  std::array<std::size_t, 3> built_{};
  // The order pill's label, carried across rebuilds so a new one cross-fades in.
  std::shared_ptr<ui::SwitchMemory> sortLook_ = std::make_shared<ui::SwitchMemory>();
  std::unique_ptr<DeskBulkTransactionsPage> desk_;
};

}  // namespace veltaro
