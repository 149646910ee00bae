/*
 * Hosts the shared feedback flow as a scrolling phone page under an app bar, keeping one
 * controller from the first build until the page is disposed.
 */
#include "app/features/feedback/pages/feedback_page.h"

#include "app/core/layout/screen_layout.h"
#include "app/core/router/app_routes.h"
#include "app/core/theme/app_colors.h"
#include "app/core/ui/builders.h"
#include "app/core/widgets/custom_container.h"
#include "app/features/feedback/widgets/feedback_flow.h"

namespace veltaro {

Gtk::Widget* FeedbackPage::buildPhone(ui::BuildContext& ctx) {
  // Created once and reused, so building the page again hands the flow the same controller instead
  // of starting over.
  if (!controller_) {
    FeedbackFlowOptions options;
    options.doneLabel = "Back";
    options.maxLength = 2000;
    options.source = FeedbackSource::page;
    options.onDone = [] {
      if (router().canPop()) router().pop();
    };
    controller_ = std::make_shared<FeedbackFlowController>(
        std::move(options), appFeedbackFlowServices(ctx.container()));
  }
  auto* body =
      ui::scroll(ui::padding(feedbackFlow(controller_, scaled(48)),
                             Insets::only(scaled(28), scaled(20), scaled(32), scaled(20))));
  return ui::box(ui::column({customAppBar({.title = "Feedback"}), ui::expanded(body)}),
                 BoxStyle{.color = AppColors::background()});
}

void FeedbackPage::dispose() {
  // The controller is null if the phone layout was never built. The flow widget was handed the
  // same shared pointer, so dropping this one need not end the controller, and detach() tells it
  // directly.
  if (controller_) controller_->detach();
}

}  // namespace veltaro
