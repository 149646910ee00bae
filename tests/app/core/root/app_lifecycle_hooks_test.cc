/*
 * Checks how listeners registered by name for a lifecycle phase are run, replaced and removed.
 * Each listener appends to a shared list, so one comparison shows both who ran and in which order.
 * The tests use hooks objects of their own, so no listener carries over from one to the other.
 */
#include "app/core/root/app_lifecycle_hooks.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "app/core/state/provider.h"

namespace veltaro {
namespace {

TEST(AppLifecycleHooks, RunsByPhaseInOrderAndKeepsOneListenerPerName) {
  AppLifecycleHooks hooks;
  ProviderContainer scope;
  std::vector<std::string> calls;
  hooks.onResume("a", [&](ProviderContainer&) { calls.push_back("a"); });
  hooks.onResume("b", [&](ProviderContainer&) { calls.push_back("b"); });
  // A name is unique only within its phase: this listener neither replaces the resume one nor goes
  // when that is removed.
  hooks.onPause("a", [&](ProviderContainer&) { calls.push_back("pause a"); });
  hooks.onResume("a", [&](ProviderContainer&) { calls.push_back("a2"); });  // replaces, keeps place
  hooks.notify(AppLifecyclePhase::resumed, scope, nullptr);
  EXPECT_EQ(calls, (std::vector<std::string>{"a2", "b"}));

  calls.clear();
  hooks.remove(AppLifecyclePhase::resumed, "a");
  // Removing an unknown name must leave the other listeners as they are.
  hooks.remove(AppLifecyclePhase::resumed, "missing");
  EXPECT_FALSE(hooks.contains(AppLifecyclePhase::resumed, "a"));
  EXPECT_TRUE(hooks.contains(AppLifecyclePhase::paused, "a"));
  hooks.notify(AppLifecyclePhase::resumed, scope, nullptr);
  hooks.notify(AppLifecyclePhase::paused, scope, nullptr);
  EXPECT_EQ(calls, (std::vector<std::string>{"b", "pause a"}));
}

TEST(AppLifecycleHooks, AFailureOrAChangeDuringARunSparesTheOthers) {
  AppLifecycleHooks hooks;
  ProviderContainer scope;
  std::vector<std::string> calls;
  std::vector<std::string> failed;
  // Registered first, so the listeners after it prove that the run goes on past an exception.
  hooks.onResume("broken", [](ProviderContainer&) { throw std::runtime_error("offline"); });
  hooks.onResume("closer", [&](ProviderContainer&) {
    calls.push_back("closer");
    hooks.remove(AppLifecyclePhase::resumed, "closed");  // a page that went away meanwhile
    hooks.onResume("late", [&](ProviderContainer&) { calls.push_back("late"); });
  });
  hooks.onResume("closed", [&](ProviderContainer&) { calls.push_back("closed"); });
  hooks.onResume("last", [&](ProviderContainer&) { calls.push_back("last"); });
  auto onError = [&](const std::string& name, std::exception_ptr) { failed.push_back(name); };

  hooks.notify(AppLifecyclePhase::resumed, scope, onError);
  // The removed listener is skipped although its turn had not come yet, while the one added during
  // the run waits for the next.
  EXPECT_EQ(calls, (std::vector<std::string>{"closer", "last"}));
  EXPECT_EQ(failed, std::vector<std::string>{"broken"});

  calls.clear();
  hooks.notify(AppLifecyclePhase::resumed, scope, onError);
  // The second run registers "late" again under the same name, which replaces it, so it appears
  // once.
  EXPECT_EQ(calls, (std::vector<std::string>{"closer", "last", "late"}));
}

}  // namespace
}  // namespace veltaro
