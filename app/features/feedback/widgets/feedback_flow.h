#pragma once

#include <memory>

#include "app/core/state/provider.h"
#include "app/features/feedback/services/feedback_flow_controller.h"

namespace Gtk {
class Button;
class Widget;
}  // namespace Gtk

namespace veltaro {

// The one feedback form, drawn from its controller: stars, then the message and screenshot,
// the error line and "Send"; after a send the thanks view. The controller keeps the state, so
// the form can be built again (theme or layout change) without losing input.
Gtk::Widget* feedbackFlow(const std::shared_ptr<FeedbackFlowController>& controller,
                          double starSize = 44);

// The app's services for the flow: the feedback repository, the signed-in account, the loaded
// profile, the engagement summary, the file picker, the prompt bookkeeping and analytics.
FeedbackFlowServices appFeedbackFlowServices(ProviderContainer& container);

// A tap target that shrinks to `pressedScale` while pressed and springs back on release.
Gtk::Widget* feedbackPressable(Gtk::Widget* child, std::function<void()> onTap,
                               const std::string& name = {}, bool enabled = true,
                               double pressedScale = 0.97);
// The same motion on a tap target built elsewhere (one that stays while its state changes).
Gtk::Widget* feedbackPressable(Gtk::Button* target, double pressedScale);

}  // namespace veltaro
