/*
 * Offers the feedback prompt when the user comes back to the home page, and feeds the engagement
 * tracker from the app's lifecycle. A stack change that brings home back to the front starts a
 * timer, and the timer checks the screen again before it hands the prompt gate an opener. detach
 * removes the hooks, the connection and the timer; it also runs at the start of attach.
 */
#include "app/features/feedback/widgets/feedback_home_hooks.h"

#include <memory>

#include "app/core/root/app_lifecycle_hooks.h"
#include "app/core/root/home_page_hooks.h"
#include "app/core/ui/page.h"
#include "app/core/ui/page_host.h"
#include "app/features/feedback/services/feedback_engagement_tracker.h"
#include "app/features/feedback/services/feedback_prompt_gate.h"
#include "app/features/feedback/widgets/feedback_flow.h"
#include "app/features/feedback/widgets/feedback_prompt_sheet.h"
#include "app/features/market/notifiers/market_summary_providers.h"

namespace veltaro {

namespace {
constexpr unsigned kReturnDelayMs = 700;
constexpr const char* kHookName = "feedback_engagement";
}  // namespace

void FeedbackHomeHooks::attach(ui::Page& home, ProviderContainer& container) {
  // Must come before renew, because detach ends the lifetime; it also drops the connection and
  // timer of an earlier attach.
  detach();
  lifetime_.renew();
  home_ = &home;
  container_ = &container;
  // Home is already in front here, so a first stack change that leaves it there does not count as
  // a return.
  wasTop_ = true;
  FeedbackEngagementTracker::instance().onAppStart();
  AppLifecycleHooks::instance().onResume(
      kHookName, [](ProviderContainer&) { FeedbackEngagementTracker::instance().onForeground(); });
  AppLifecycleHooks::instance().onPause(
      kHookName, [](ProviderContainer&) { FeedbackEngagementTracker::instance().onBackground(); });
  ui::PageHost* host = home.host();
  if (host != nullptr) stack_ = host->signalChanged().connect([this] { onStackChanged(); });
}

void FeedbackHomeHooks::detach() {
  // The hooks go by a shared name, so an object that is not attached must not remove them: they
  // could belong to another one.
  if (home_ != nullptr) {
    AppLifecycleHooks::instance().remove(AppLifecyclePhase::resumed, kHookName);
    AppLifecycleHooks::instance().remove(AppLifecyclePhase::paused, kHookName);
  }
  lifetime_.end();
  stack_.disconnect();
  pending_.cancel();
  home_ = nullptr;
}

void FeedbackHomeHooks::onStackChanged() {
  if (home_ == nullptr || home_->host() == nullptr) return;
  const bool isTop = home_->host()->top() == home_;
  // Opening a page over home stores wasTop_ false; closing it gives isTop true, which is a return.
  // A further change with home still in front is none.
  const bool returned = isTop && !wasTop_;
  wasTop_ = isTop;
  if (!returned) return;
  auto alive = lifetime_.token();
  pending_.start(std::chrono::milliseconds(kReturnDelayMs), [this, alive] {
    // The token is tested first: if the object is gone, reading home_ would touch freed memory.
    if (!alive.alive() || home_ == nullptr || !home_->mounted()) return;
    ui::PageHost* host = home_->host();
    // Only while home is still in front and none of its own dialogs shows.
    if (host->top() != home_ || host->overlay().hasModal()) return;
    // A local copy, so the opener's lambda does not capture this and can outlive the hooks.
    ProviderContainer* container = container_;
    const auto& summary = container->read(marketSummaryStreamProvider);
    const bool live = FeedbackPromptGate::isMarketLive(
        summary ? std::optional<std::string>(summary->marketStatus) : std::nullopt);
    FeedbackPromptGate::maybeShow(
        feedbackPromptSheetOpener(host->overlay(),
                                  [container] { return appFeedbackFlowServices(*container); }),
        live, [](Outcome<std::optional<FeedbackPromptResult>>) {});
  });
}

namespace {
class FeedbackHomeCompanion : public HomeCompanion {
 public:
  void attach(ui::Page& home, ProviderContainer& container) override {
    hooks_.attach(home, container);
  }
  void detach() override { hooks_.detach(); }

 private:
  FeedbackHomeHooks hooks_;
};
}  // namespace

void installFeedbackHomeHooks() {
  setHomeCompanionMaker([] { return std::make_unique<FeedbackHomeCompanion>(); });
}

}  // namespace veltaro
