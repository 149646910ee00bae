#pragma once

#include <memory>

#include "app/core/ui/page.h"
#include "app/features/feedback/services/feedback_flow_controller.h"

namespace veltaro {

// The page of "/feedback": the feedback flow under the "Feedback" bar.
class FeedbackPage : public ui::Page {
 public:
  Gtk::Widget* buildPhone(ui::BuildContext& ctx) override;
  void dispose() override;

  // Tests: the flow's state.
  FeedbackFlowController* controller() const { return controller_.get(); }

 private:
  std::shared_ptr<FeedbackFlowController> controller_;
};

}  // namespace veltaro
