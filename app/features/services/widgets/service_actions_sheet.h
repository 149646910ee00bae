#pragma once

// The phone hub's two sheets: a tool's actions (open, pin or unpin, edit the desk) and the
// Trading Desk editor. Both follow the pinned desk as it changes.

#include "app/features/tool_catalogue/models/service_item.h"

namespace veltaro {

class Router;
namespace ui {
class BuildContext;
class ModalRef;
}  // namespace ui

struct ServiceActionsSheet {
  // Opens the actions of `service` over the page of `ctx`; tools open on `navigator` (the app's
  // router when null).
  static ui::ModalRef show(ui::BuildContext& ctx, const ServiceItem& service,
                           Router* navigator = nullptr);
};

struct TradingDeskEditBottomSheet {
  // Opens the desk editor over the page of `ctx`: the fixed tools, then every tool that may be
  // pinned, by section; a tap pins or unpins a tool and the editor stays open.
  static ui::ModalRef show(ui::BuildContext& ctx);
};

}  // namespace veltaro
