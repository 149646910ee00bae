/*
 * Drives the feedback page from a tapped star to the stored record, using a real page in a test
 * window and a cloud environment in a temporary directory. The account must exist before the page
 * is mounted, and the record is read back after the account is made an operator.
 */
#include <gtest/gtest.h>

#include "app/core/platform/cloud/cloud_admin_command.h"
#include "app/core/platform/cloud/cloud_providers.h"
#include "app/features/feedback/pages/feedback_page.h"
#include "tests/app/core/platform/cloud/cloud_test_env.h"
#include "tests/support/ui/ui_tester.h"

namespace veltaro {
namespace {

TEST(FeedbackPageTest, SendsToTheStoreAndThanks) {
  test::TempDir dir;
  test::CloudEnv env(dir.path());
  ASSERT_TRUE(env.signUp("asha@example.com").ok());

  test::UiTester t({.width = 400, .height = 800, .dark = false});
  auto page = std::make_unique<FeedbackPage>();
  // The tester takes ownership of the page, so a plain pointer is kept to ask its controller for
  // the feedback id later.
  FeedbackPage* feedback = page.get();
  t.mountPage(std::move(page), {cloudServicesProvider.overrideWithValue(env.services)});
  EXPECT_TRUE(t.hasText("Feedback"));
  ASSERT_TRUE(t.tap("feedback_star_5"));
  t.pump();
  EXPECT_TRUE(t.hasText("Add screenshot"));  // signed in: a screenshot may be attached
  t.settle();
  t.screenshot("feedback-page-light-400");
  ASSERT_TRUE(t.tap("feedback_send"));
  // Sending finishes through the main loop, so the thanks text is awaited and not expected
  // straight after the tap.
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Thanks for your feedback"); }, 10000));
  t.resize(1280, 800);
  t.setDark(true);
  t.pump();
  EXPECT_TRUE(t.hasText("Thanks for your feedback"));  // the state survives the rebuild
  t.screenshot("feedback-page-thanks-dark-1280");

  ASSERT_TRUE(setAdminClaim(cloudDatabaseFile(dir.path()), "asha@example.com", true).ok());
  ASSERT_TRUE(env.token(true).ok());
  auto doc = env.get("feedback/" + *feedback->controller()->feedbackId());
  ASSERT_TRUE(doc.ok());
  // Nothing was typed: title and type both follow from the five stars.
  EXPECT_EQ(doc.value().data["title"], "Happy, wants more");
  EXPECT_EQ(doc.value().data["type"], "featureRequest");
  EXPECT_EQ(doc.value().data["source"], "page");
  EXPECT_EQ(doc.value().data["userEmail"], "asha@example.com");
}

}  // namespace
}  // namespace veltaro
