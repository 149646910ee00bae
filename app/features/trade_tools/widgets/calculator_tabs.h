#pragma once

// The six tabs of the calculator page: Buy, Sell, Adjustment, SIP, Graham and Averaging. Each
// tab keeps what the user typed and its last result while it is shown; its fields are built
// once per page build and its result block is a small region of its own, so typing never
// rebuilds a field.

#include <memory>
#include <string>
#include <vector>

namespace Gtk {
class Widget;
}

namespace veltaro {
namespace ui {
class BuildContext;
class Page;
}  // namespace ui

class CalculatorTab {
 public:
  virtual ~CalculatorTab() = default;
  virtual Gtk::Widget* build(ui::BuildContext& ctx) = 0;
};

// The tabs' labels, in order.
const std::vector<std::string>& calculatorTabLabels();
// A fresh tab at `index`; its messages go to `page`'s host.
std::unique_ptr<CalculatorTab> makeCalculatorTab(int index, const ui::Page& page);

}  // namespace veltaro
