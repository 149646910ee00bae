#pragma once

// Pinning a tool to the Trading Desk, or unpinning it, with the feedback every screen gives.

#include <functional>

#include "app/core/state/lifetime.h"
#include "app/features/tool_catalogue/models/service_item.h"

namespace Gtk {
class Widget;
}

namespace veltaro {

class ProviderContainer;
namespace ui {
class BuildContext;
}

// Toggles the tool on the desk and reports it: a snack bar (" pinned to your desk", " removed
// from your desk", or the full-desk error) and a haptic, nothing for a fixed tool. The change is
// saved even when the screen goes meanwhile; the feedback only while `mounted` is alive.
// `context` is any widget of the screen (the snack bar's anchor). `done` runs at the end.
void toggleTradingDeskPin(ProviderContainer& container, Gtk::Widget* context, LifetimeToken mounted,
                          const ServiceItem& service, std::function<void()> done = {});
// The same from a build context: its providers, page host and lifetime.
void toggleTradingDeskPin(ui::BuildContext& ctx, const ServiceItem& service);

}  // namespace veltaro
