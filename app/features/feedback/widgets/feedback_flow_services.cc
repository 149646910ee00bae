/*
 * Fills the struct of callbacks through which the feedback form reaches the app. Filling it reads
 * no provider: each callback looks up what it needs when it runs, so a form built early still sees
 * the account and profile of the moment. The callbacks that read providers hold a bare pointer to
 * the container, which therefore has to outlive the struct and its copies.
 */
#include <gtkmm/window.h>

#include "app/core/notifiers/user_notifier.h"
#include "app/core/platform/cloud/cloud_providers.h"
#include "app/core/services/analytics_service.h"
#include "app/features/feedback/services/feedback_engagement_tracker.h"
#include "app/features/feedback/services/feedback_prompt_gate.h"
#include "app/features/feedback/ui/feedback_image_io.h"
#include "app/features/feedback/widgets/feedback_flow.h"

namespace veltaro {

namespace {

// Null when no visible toplevel is active, for example while another application has the focus;
// the picker then receives null.
Gtk::Widget* activeWindow() {
  for (Gtk::Window* w : Gtk::Window::list_toplevels()) {
    if (w->get_visible() && w->is_active()) return w;
  }
  return nullptr;
}

}  // namespace

FeedbackFlowServices appFeedbackFlowServices(ProviderContainer& container) {
  FeedbackFlowServices s;
  // Read when used, not when the form is built: building needs no cloud.
  ProviderContainer* c = &container;
  s.newFeedbackId = [c] { return c->read(feedbackRepositoryProvider)->newFeedbackId(); };
  s.submitFeedback = [c](SubmitFeedbackArgs args, std::function<void(Outcome<void>)> done) {
    std::shared_ptr<FeedbackRepository> repository;
    // A provider that throws is reported through done. done is moved only after this block, which
    // leaves it usable in the catch.
    try {
      repository = c->read(feedbackRepositoryProvider);
    } catch (...) {
      done(Outcome<void>::failure(std::current_exception()));
      return;
    }
    repository->submitFeedback(std::move(args), std::move(done));
  };
  s.isSignedIn = [c] {
    auto auth = c->read(cloudServicesProvider).auth;
    // Without an auth service the answer is signed out.
    return auth && auth->currentUser().has_value();
  };
  s.sender = [c]() -> std::optional<FeedbackSender> {
    const auto& user = c->read(userProvider).user;
    if (!user) return std::nullopt;
    return FeedbackSender{user->email, user->fullName};
  };
  s.engagementSummary = [] {
    return FeedbackEngagementTracker::instance().snapshot().toSummaryMap();
  };
  s.pickImage = [](auto done) { pickFeedbackImage(activeWindow(), std::move(done)); };
  s.recordSubmitted = [] { FeedbackPromptGate::recordSubmitted(); };
  s.logSendFailed = [](const std::string& reason, bool hasImage) {
    AnalyticsService::instance().logFeedbackSendFailed(reason, hasImage);
  };
  return s;
}

}  // namespace veltaro
