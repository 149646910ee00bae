#pragma once

#include <sigc++/connection.h>

#include "app/core/state/lifetime.h"
#include "app/core/state/provider.h"
#include "app/core/state/timer_source.h"

namespace veltaro {

namespace ui {
class Page;
}

// What the home page owes the feedback prompt: it counts the app's start, its trips to the
// background and back (the app's lifecycle hooks), and offers the prompt 700 ms after the user
// returns to the home page from a page above it.
class FeedbackHomeHooks {
 public:
  FeedbackHomeHooks() = default;
  FeedbackHomeHooks(const FeedbackHomeHooks&) = delete;
  FeedbackHomeHooks& operator=(const FeedbackHomeHooks&) = delete;
  ~FeedbackHomeHooks() { detach(); }

  // Call once the home page is shown (its start()).
  void attach(ui::Page& home, ProviderContainer& container);
  void detach();

 private:
  void onStackChanged();

  ui::Page* home_ = nullptr;
  ProviderContainer* container_ = nullptr;
  bool wasTop_ = true;
  Lifetime lifetime_;
  sigc::connection stack_;
  Timer pending_;
};

// Makes every signed-in home attach a FeedbackHomeHooks (see home_page_hooks.h); the app entry
// calls it once.
void installFeedbackHomeHooks();

}  // namespace veltaro
