#pragma once

// The desktop layout of the calculator tool: six calculators in a side list (buy, sell,
// adjustment, SIP, Graham number, averaging), one shown at a time, each recomputing its result
// card as the user types. Every calculator keeps what was typed while another is shown, for as
// long as the view lives (the page keeps it).

#include <gtkmm/widget.h>

#include <memory>

#include "app/core/ui/consumer.h"

namespace veltaro {

enum class DeskCalc { buy, sell, adjustment, sip, graham, averaging };

class DeskCalculatorView {
 public:
  DeskCalculatorView();
  ~DeskCalculatorView();
  DeskCalculatorView(const DeskCalculatorView&) = delete;
  DeskCalculatorView& operator=(const DeskCalculatorView&) = delete;

  Gtk::Widget* build(ui::BuildContext& ctx);
  DeskCalc selected() const;

  struct State;

 private:
  std::unique_ptr<State> s_;
};

}  // namespace veltaro
