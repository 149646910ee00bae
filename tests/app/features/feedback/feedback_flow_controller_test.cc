/*
 * Drives the feedback form's controller through rating, message, screenshot and sending, with its
 * services replaced by lambdas that record what they are given. A send or an image pick stays
 * pending until the test answers it, so the states before and after an answer can be checked
 * separately. The usual path is make(), then input, submit() and reply(), after which the recorded
 * lists show what went out and what was reported back.
 */
#include <gtest/gtest.h>

#include "app/features/feedback/services/feedback_flow_controller.h"

namespace veltaro {
namespace {

// A flow whose sends are answered by the test.
class FlowTest : public ::testing::Test {
 protected:
  // Both callbacks are set here, over whatever the caller's options held. The lambdas capture the
  // fixture, so it has to outlive the flow and pending answers.
  std::unique_ptr<FeedbackFlowController> make(FeedbackFlowOptions options = {}) {
    options.onDirtyChanged = [this](bool d) { dirtyReports.push_back(d); };
    options.onSubmitted = [this](const FeedbackSubmission& s) { submitted.push_back(s); };
    FeedbackFlowServices s;
    s.newFeedbackId = [this] { return "id" + std::to_string(++ids); };
    s.submitFeedback = [this](SubmitFeedbackArgs a, std::function<void(Outcome<void>)> done) {
      sends.push_back(a);
      answer = std::move(done);
    };
    s.isSignedIn = [this] { return signedIn; };
    s.engagementSummary = [] { return CloudJson{{"totalSessions", 2}}; };
    s.pickImage = [this](auto done) { pickAnswer = std::move(done); };
    s.recordSubmitted = [this] { ++recorded; };
    s.logSendFailed = [this](const std::string& reason, bool) { failures.push_back(reason); };
    return std::make_unique<FeedbackFlowController>(std::move(options), std::move(s));
  }
  // Needs a pending send, as it calls the stored callback. That is moved out first, so one send
  // gets one reply and a new send started from within the callback could store its own.
  void reply(std::exception_ptr error = nullptr) {
    auto done = std::move(answer);
    done(error ? Outcome<void>::failure(error) : Outcome<void>::success());
  }

  bool signedIn = true;
  int ids = 0;
  int recorded = 0;
  std::vector<SubmitFeedbackArgs> sends;
  std::vector<FeedbackSubmission> submitted;
  std::vector<bool> dirtyReports;
  std::vector<std::string> failures;
  std::function<void(Outcome<void>)> answer;
  std::function<void(Outcome<std::optional<FeedbackImage>>)> pickAnswer;
};

TEST_F(FlowTest, RatingDecidesTitleTypeAndHint) {
  struct Case {
    int stars;
    const char* title;
    UserFeedbackType type;
    const char* hint;
  };
  const Case cases[] = {
      {1, "Something is wrong", UserFeedbackType::feedback, "What went wrong? (optional)"},
      {2, "Something is wrong", UserFeedbackType::feedback, "What went wrong? (optional)"},
      {3, "Could be better", UserFeedbackType::feedback, "What could be better? (optional)"},
      {4, "Almost there", UserFeedbackType::featureRequest,
       "Anything you would like to add? (optional)"},
      {5, "Happy, wants more", UserFeedbackType::featureRequest,
       "Anything you would like to add? (optional)"},
  };
  for (const Case& c : cases) {
    // A fresh flow per case, because the send is left unanswered and stars are locked while
    // sending. Clearing the list below keeps the size check at one.
    auto flow = make();
    flow->setRating(c.stars);
    flow->submit();
    ASSERT_EQ(sends.size(), 1u);
    EXPECT_EQ(sends[0].title, c.title);
    EXPECT_EQ(sends[0].type, c.type);
    EXPECT_EQ(FeedbackFlowController::hintForRating(c.stars), c.hint);
    sends.clear();
  }
}

TEST_F(FlowTest, SendingTwiceSendsOnceAndSuccessIsFinal) {
  auto flow = make({.source = FeedbackSource::prompt, .screen = "/home"});
  flow->submit();  // no star yet
  EXPECT_TRUE(sends.empty());
  flow->setRating(2);
  // Spaces alone count as no message: the send carries an empty string.
  flow->setMessage("   ");
  flow->submit();
  flow->submit();
  ASSERT_EQ(sends.size(), 1u);
  EXPECT_TRUE(flow->sending());
  flow->setRating(5);  // stars are locked while sending
  EXPECT_EQ(flow->rating(), 2);
  EXPECT_EQ(sends[0].message, "");
  EXPECT_EQ(sends[0].screen, "/home");
  EXPECT_EQ(sends[0].engagement, (CloudJson{{"totalSessions", 2}}));
  reply();
  EXPECT_TRUE(flow->sent());
  EXPECT_FALSE(flow->isDirty());
  EXPECT_EQ(recorded, 1);
  ASSERT_EQ(submitted.size(), 1u);
  EXPECT_EQ(submitted[0], (FeedbackSubmission{false, false, 2}));
  // Only changes are reported: the first star gives true, the message adds no second true, and
  // success gives false.
  EXPECT_EQ(dirtyReports, (std::vector<bool>{true, false}));
  flow->submit();  // the form fading out under the thanks sends nothing more
  EXPECT_EQ(sends.size(), 1u);
}

TEST_F(FlowTest, FailuresKeepTheInputAndTheIdUntilTheScreenshotChanges) {
  auto flow = make();
  flow->setRating(4);
  flow->setMessage("Charts please");
  flow->pickImage();
  pickAnswer(Outcome<std::optional<FeedbackImage>>::success(FeedbackImage{{1, 2}, "jpg"}));
  flow->submit();
  reply(std::make_exception_ptr(FeedbackUploadException()));
  EXPECT_EQ(*flow->error(),
            "Could not upload the screenshot. Check your connection, or remove it and send "
            "without it.");
  EXPECT_EQ(failures.back(), "upload");
  flow->submit();
  // The logged reason is the code between the square brackets, here "unavailable".
  reply(std::make_exception_ptr(std::runtime_error("Failed to submit feedback: [unavailable] x")));
  EXPECT_EQ(*flow->error(), "That did not go through. Check your connection and try again.");
  EXPECT_EQ(failures.back(), "unavailable");
  // A retry with unchanged content reuses the id, so both attempts name the same feedback.
  // Removing the screenshot changes what is sent, and the next attempt takes a new id.
  EXPECT_EQ(sends[0].id, sends[1].id);
  EXPECT_EQ(flow->message(), "Charts please");
  EXPECT_EQ(flow->rating(), 4);

  flow->removeImage();
  flow->submit();
  EXPECT_NE(sends[2].id, sends[1].id);
  EXPECT_FALSE(sends[2].image);
  reply(std::make_exception_ptr(FeedbackSignedOutException()));
  EXPECT_EQ(*flow->error(), "Please sign in to send feedback.");
  EXPECT_EQ(failures.size(), 2u);  // signed out is not a send failure
}

TEST_F(FlowTest, InitialScreenshotIsCleanAndNotSentWhenSignedOut) {
  signedIn = false;
  const FeedbackImage shot{{9, 9}, "jpg"};
  // The screenshot handed in at the start is not the user's input, so it does not make the form
  // dirty. Signed out, the flow still sends the rating but leaves the picture out.
  auto flow = make({.source = FeedbackSource::shake, .initialImage = shot});
  EXPECT_EQ(flow->title(), "Report a problem");
  EXPECT_FALSE(flow->isDirty());
  EXPECT_FALSE(flow->canAttach());
  flow->setRating(1);
  flow->submit();
  EXPECT_FALSE(sends[0].image);

  auto other = make({.initialImage = shot});
  // Taking away the initial screenshot leaves nothing of the user's to lose, so the form stays
  // clean; a picture the user picks does make it dirty.
  other->removeImage();
  EXPECT_FALSE(other->isDirty());
  other->pickImage();
  pickAnswer(Outcome<std::optional<FeedbackImage>>::failure(
      std::make_exception_ptr(FeedbackImageException(kFeedbackImageTooBig))));
  EXPECT_EQ(*other->error(), "That picture is too big to send.");
  other->pickImage();
  pickAnswer(Outcome<std::optional<FeedbackImage>>::success(FeedbackImage{{7}, "jpg"}));
  EXPECT_TRUE(other->isDirty());
}

TEST_F(FlowTest, ASendThatEndsAfterTheFlowIsGoneStillCounts) {
  auto flow = make();
  flow->setRating(3);
  flow->submit();
  // The answer arrives after the controller is destroyed, so the pending callback must not touch
  // it. It still has to record the submission and call onSubmitted, which is what the two counts
  // check.
  flow->detach();
  flow.reset();
  reply();
  EXPECT_EQ(recorded, 1);
  EXPECT_EQ(submitted.size(), 1u);
}

}  // namespace
}  // namespace veltaro
