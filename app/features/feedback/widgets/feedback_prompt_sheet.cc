/*
 * Runs the feedback form in a modal sheet and turns the way it closes into one answer for the
 * caller. A shared state ties the parts together: the form's callbacks record in it whether input
 * is unsent, being sent or sent, and the dismiss handler reads those flags to let the sheet go or
 * to ask first. The sheet's onClosed then clears the global flag, detaches the flow and answers.
 * That flag allows one sheet at a time.
 */
#include "app/features/feedback/widgets/feedback_prompt_sheet.h"

#include "app/core/router/app_routes.h"
#include "app/core/theme/app_colors.h"
#include "app/core/ui/builders.h"
#include "app/core/ui/overlay_layer.h"
#include "app/features/feedback/widgets/feedback_flow.h"

namespace veltaro {

bool feedbackPromptSheetOpen = false;

namespace {

// Kept alive by the sheet's own callbacks. It owns the flow, and the flow is given the option
// callbacks, so those hold the state weakly; a strong capture there would form a cycle and neither
// would be freed.
struct PromptSheetState {
  bool submitted = false;
  bool dirty = false;
  bool confirmingDiscard = false;
  bool submitting = false;
  ui::ModalRef ref;
  ui::OverlayLayer* overlay = nullptr;
  std::shared_ptr<FeedbackFlowController> flow;

  // Closes the sheet only while it is open and the top-most modal, so it never closes a modal
  // above it in its place.
  void closeSelf(FeedbackPromptResult result) {
    if (!ref.isOpen() || overlay == nullptr) return;
    if (overlay->topModal().surface() != ref.surface()) return;
    // The result must arrive as exactly this enum type, since onClosed casts to it and reads
    // another type as no answer.
    ref.close(result);
  }
};

Gtk::Widget* dialogButton(const std::string& label, Color color, std::function<void()> onTap) {
  return ui::tap(ui::box(ui::center(ui::text(label, AppTextStyle::text14SemiBold().color(color))),
                         BoxStyle{.radius = 10, .padding = Insets::symmetric(14, 10)}),
                 std::move(onTap), {.name = label});
}

void askDiscard(const std::shared_ptr<PromptSheetState>& state) {
  // A second tap outside while the question is up must not stack another dialog.
  if (state->confirmingDiscard) return;
  state->confirmingDiscard = true;
  std::weak_ptr<PromptSheetState> weak = state;
  state->overlay->showDialog(
      [](ui::ModalRef dialog) {
        return ui::padding(ui::column({ui::text("Discard your feedback?",
                                                AppTextStyle::text18SemiBold().textPrimary()),
                                       ui::gap(8),
                                       ui::text("What you picked and wrote here will not be sent.",
                                                AppTextStyle::text14Regular().textSecondary()),
                                       ui::gap(20),
                                       ui::row({ui::spacer(),
                                                dialogButton("Keep editing", kBrandGreen,
                                                             [dialog] { dialog.close(false); }),
                                                ui::gap(8),
                                                dialogButton("Discard", AppColors::loss(),
                                                             [dialog] { dialog.close(true); })})}),
                           Insets::all(20));
      },
      {.onClosed =
           [weak](std::any result) {
             auto s = weak.lock();
             if (!s) return;
             // Cleared for either answer, so that a later tap outside can ask again.
             s->confirmingDiscard = false;
             // The buttons close with a bool; a dialog that ends without one leaves the sheet open
             // and the input in place.
             const bool* discard = std::any_cast<bool>(&result);
             if (discard != nullptr && *discard) s->closeSelf(FeedbackPromptResult::skipped);
           },
       .followTheme = true});
}

}  // namespace

// A failure to read the router counts as having no screen, so the sheet can still open without
// one.
std::optional<std::string> currentFeedbackScreen() {
  try {
    auto top = router().top();
    if (!top) return std::nullopt;
    return top->state.location;
  } catch (...) {
    return std::nullopt;
  }
}

void showFeedbackPromptSheet(ui::OverlayLayer& overlay, FeedbackFlowServices services,
                             const FeedbackPromptRequest& request,
                             FeedbackPromptGate::Answer answer) {
  using Answer = Outcome<std::optional<FeedbackPromptResult>>;
  if (feedbackPromptSheetOpen) {
    answer(Answer::success(std::nullopt));
    return;
  }
  feedbackPromptSheetOpen = true;
  try {
    auto state = std::make_shared<PromptSheetState>();
    state->overlay = &overlay;
    std::weak_ptr<PromptSheetState> weak = state;

    FeedbackFlowOptions options;
    options.doneLabel = "Close";
    options.maxLength = 1200;
    options.source = request.source;
    options.screen = request.screen ? request.screen : currentFeedbackScreen();
    options.initialImage = request.initialImage;
    options.onSubmitted = [weak](const FeedbackSubmission& submission) {
      auto s = weak.lock();
      if (!s) return;
      FeedbackPromptGate::lastSubmission = submission;
      // From here on onDone reports submitted and dismissing no longer asks, even if dirty is
      // still set.
      s->submitted = true;
    };
    options.onDone = [weak] {
      if (auto s = weak.lock()) {
        s->closeSelf(s->submitted ? FeedbackPromptResult::submitted
                                  : FeedbackPromptResult::skipped);
      }
    };
    options.onDirtyChanged = [weak](bool dirty) {
      if (auto s = weak.lock()) s->dirty = dirty;
    };
    options.onSendingChanged = [weak](bool sending) {
      if (auto s = weak.lock()) s->submitting = sending;
    };
    state->flow = std::make_shared<FeedbackFlowController>(std::move(options), std::move(services));

    ui::SheetOptions sheet;
    sheet.scrollControlled = true;
    sheet.dismissible = true;
    sheet.showDragHandle = false;
    sheet.color = AppColors::surface();
    sheet.radius = Corners::top(26);
    sheet.barrierColor = Color::hex(0x000000).withOpacityFactor(0.62);
    sheet.onDismissRequest = [weak]() {
      auto s = weak.lock();
      if (!s) return true;
      // Dismissal passes while a send runs, when nothing was entered and after a send. For
      // example, dirty alone asks and keeps the sheet open, while dirty together with submitting
      // lets it close.
      if (s->submitting || !s->dirty || s->submitted) return true;
      askDiscard(s);
      return false;
    };
    sheet.onClosed = [state, answer](std::any result) {
      // Cleared before answer runs, so the receiver may open the next sheet from inside its
      // callback.
      feedbackPromptSheetOpen = false;
      state->flow->detach();
      // This callback holds the state, so dropping the handle removes the state's link back to the
      // closed sheet.
      state->ref = ui::ModalRef();
      // The pointer form of any_cast gives null instead of throwing, so a sheet dismissed without
      // a result answers none.
      const auto* r = std::any_cast<FeedbackPromptResult>(&result);
      answer(Answer::success(r ? std::optional<FeedbackPromptResult>(*r) : std::nullopt));
    };
    state->ref = overlay.showSheet(
        [state](ui::ModalRef) {
          auto* close = ui::tap(ui::icon("x", 20, AppColors::textSecondary()),
                                [weak = std::weak_ptr<PromptSheetState>(state)] {
                                  if (auto s = weak.lock()) s->flow->done();
                                },
                                {.tooltip = "Close", .name = "Close"});
          return ui::padding(
              ui::column({ui::align(close, ui::Alignment::topRight), feedbackFlow(state->flow)}),
              Insets::only(8, 20, 24, 20));
        },
        std::move(sheet));
  } catch (...) {
    // Without this reset a failed opening would leave the flag set, and later requests would be
    // answered with nothing.
    feedbackPromptSheetOpen = false;
    answer(Answer::failure(std::current_exception()));
  }
}

FeedbackPromptSheetOpener feedbackPromptSheetOpener(
    ui::OverlayLayer& overlay, std::function<FeedbackFlowServices()> services) {
  // The overlay is captured by reference and must outlive the opener. services runs anew at each
  // call.
  return [&overlay, services](const FeedbackPromptRequest& request,
                              FeedbackPromptGate::Answer answer) {
    showFeedbackPromptSheet(overlay, services(), request, std::move(answer));
  };
}

}  // namespace veltaro
