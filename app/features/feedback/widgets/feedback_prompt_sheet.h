#pragma once

#include <optional>
#include <string>

#include <functional>

#include "app/features/feedback/services/feedback_flow_controller.h"
#include "app/features/feedback/services/feedback_prompt_gate.h"

namespace veltaro::ui {
class OverlayLayer;
}

namespace veltaro {

// Set while a prompt sheet is open (shake to report does not start then).
extern bool feedbackPromptSheetOpen;

// The location (path and query) of the page on top of the app's router; none before the first
// navigation.
std::optional<std::string> currentFeedbackScreen();

// Shows the feedback flow in a sheet that protects unsent input from a stray tap outside, and
// answers how it ended: `submitted`, `skipped`, or nothing when dismissed without an answer.
// While another prompt sheet is open it answers nothing at once.
// `services` are the app's (`appFeedbackFlowServices`) outside tests.
void showFeedbackPromptSheet(ui::OverlayLayer& overlay, FeedbackFlowServices services,
                             const FeedbackPromptRequest& request,
                             FeedbackPromptGate::Answer answer);

// The opener the prompt gate uses to show this sheet on a window.
FeedbackPromptSheetOpener feedbackPromptSheetOpener(ui::OverlayLayer& overlay,
                                                    std::function<FeedbackFlowServices()> services);

}  // namespace veltaro
