#pragma once

// The desktop broker flow tool, with its two faces: "Broker Activity" (the brokers that bought,
// hold or sold one stock most) and "Broker Focus" (the stocks one broker bought, holds or sold
// most). The page hands it one ranked side; the tool lays it out in a table whose columns follow
// the side and the width, inspects the picked row (the first until another is picked) and
// shares the list. It keeps the selection and the clicks only; it never queries.

#include <gtkmm/widget.h>

#include <memory>

#include "app/core/ui/consumer.h"
#include "app/features/brokers/models/desk_handovers.h"

namespace veltaro {

class DeskBrokerFlowView {
 public:
  DeskBrokerFlowView();
  ~DeskBrokerFlowView();
  DeskBrokerFlowView(const DeskBrokerFlowView&) = delete;
  DeskBrokerFlowView& operator=(const DeskBrokerFlowView&) = delete;

  Gtk::Widget* build(ui::BuildContext& ctx, const DeskBrokerFlowTool& tool);

  struct State;

 private:
  std::shared_ptr<State> s_;
};

}  // namespace veltaro
