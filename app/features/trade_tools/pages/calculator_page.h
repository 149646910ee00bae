#pragma once

// The trade calculators (`/calculator`): six tabs, Buy, Sell, Adjustment, SIP, Graham and
// Averaging, working only on what the user types. A tab left and shown again starts afresh;
// the shown tab keeps its entries across rebuilds of the page (theme, width).

#include <memory>

#include "app/core/ui/page.h"
#include "app/core/widgets_logic/text_controller.h"
#include "app/features/trade_tools/widgets/calculator_tabs.h"

namespace veltaro {

class DeskCalculatorView;

class CalculatorPage : public ui::Page {
 public:
  CalculatorPage();
  ~CalculatorPage() override;
  Gtk::Widget* buildPhone(ui::BuildContext& ctx) override;
  // The desktop layout: `DeskCalculatorView`, kept for as long as the page lives.
  Gtk::Widget* buildDesktop(ui::BuildContext& ctx) override;
  int tabIndex() const { return tabs_->index(); }

 private:
  std::unique_ptr<DeskCalculatorView> desk_;
  void showTab(int index);

  std::shared_ptr<TabController> tabs_;
  std::unique_ptr<CalculatorTab> tab_;
  int listener_ = 0;
};

}  // namespace veltaro
