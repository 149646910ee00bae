/*
 * Exercises method calls between the two ends of a messenger pair, with the GLib main loop
 * carrying both calls and replies. The fixture builds the pair, sends from one end and turns the
 * loop until the reply callback has filled an optional, while the calculator or a counter answers
 * at the other end. The tests cover results, errors, absent handlers, and how long a pair and its
 * handlers live. They share the default main context, so a source left behind by one test would
 * run in the next.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "tests/support/test_paths.h"
#include "veltaro/engine/messenger.h"

namespace {

using veltaro::test::pumpUntil;

// Owned copies of the reply's strings, so the tests can read them after the callback has returned.
struct Captured {
  VeltaroReplyKind kind;
  std::string result;
  std::string code;
  std::string message;
  std::string details;
};

// The data pointer must lead to an optional that is still alive when the reply comes; its becoming
// engaged is the signal the tests wait for.
void capture(const VeltaroReply* reply, gpointer data) {
  *static_cast<std::optional<Captured>*>(data) =
      Captured{reply->kind, reply->result_json, reply->error_code, reply->error_message,
               reply->error_details_json};
}

// Only the app end is unreferenced in TearDown; the native end is reached through it and is not
// released separately.
class ChannelsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    app = veltaro_messenger_pair_new();
    native = veltaro_messenger_get_peer(app);
  }
  void TearDown() override { veltaro_messenger_unref(app); }

  // Sends from the app end. A reply that never comes fails the expectation here and leaves the
  // returned optional empty.
  std::optional<Captured> call(const char* channel, const char* method, const char* args) {
    std::optional<Captured> reply;
    veltaro_messenger_invoke_method(app, channel, method, args, capture, &reply);
    EXPECT_FALSE(reply.has_value()) << "the reply must not arrive inside the call";
    EXPECT_TRUE(pumpUntil([&] { return reply.has_value(); }));
    return reply;
  }

  VeltaroMessenger* app = nullptr;
  VeltaroMessenger* native = nullptr;
};

// Answers "sum" with the sum of its arguments, "fail" with an error, and defers "later".
void calculator(VeltaroMethodCall* call, gpointer) {
  std::string method = veltaro_method_call_get_method(call);
  // Runs before the method is looked at, so even a call sent with null arguments, such as "later",
  // has to present JSON text here.
  auto args = nlohmann::json::parse(veltaro_method_call_get_args_json(call));
  if (method == "sum") {
    int total = 0;
    // For [1, 2, 39] the total is 42, sent back as the JSON text 42.
    for (auto& v : args) total += v.get<int>();
    veltaro_method_call_respond_success(call, nlohmann::json(total).dump().c_str());
  } else if (method == "fail") {
    veltaro_method_call_respond_error(call, "bad-input", "The input was refused",
                                      R"({"field":"x"})");
  } else if (method == "later") {
    // The call itself is the idle source's data and is answered on a later turn, after this
    // handler has returned. Removing the source after one run keeps it to a single answer.
    g_idle_add(
        [](gpointer c) {
          veltaro_method_call_respond_success(static_cast<VeltaroMethodCall*>(c), "\"done\"");
          return G_SOURCE_REMOVE;
        },
        call);
  } else {
    veltaro_method_call_respond_not_implemented(call);
  }
}

TEST_F(ChannelsTest, CallsAndRepliesAcrossThePair) {
  veltaro_messenger_set_method_handler(native, "test/calc", calculator, nullptr, nullptr);

  auto sum = call("test/calc", "sum", "[1, 2, 39]");
  ASSERT_TRUE(sum);
  EXPECT_EQ(sum->kind, VELTARO_REPLY_SUCCESS);
  EXPECT_EQ(sum->result, "42");

  auto later = call("test/calc", "later", nullptr);
  EXPECT_EQ(later->kind, VELTARO_REPLY_SUCCESS);
  // Results are raw JSON text, so a string keeps its quotes.
  EXPECT_EQ(later->result, "\"done\"");
}

TEST_F(ChannelsTest, ErrorRepliesCarryCodeMessageAndDetails) {
  veltaro_messenger_set_method_handler(native, "test/calc", calculator, nullptr, nullptr);

  auto failed = call("test/calc", "fail", "{}");
  EXPECT_EQ(failed->kind, VELTARO_REPLY_ERROR);
  EXPECT_EQ(failed->code, "bad-input");
  EXPECT_EQ(failed->message, "The input was refused");
  EXPECT_EQ(failed->details, R"({"field":"x"})");

  // A method the handler does not know comes back as an error with its own code, unlike a channel
  // without a handler, which has a separate reply kind.
  auto unknown = call("test/calc", "divide", "[]");
  EXPECT_EQ(unknown->kind, VELTARO_REPLY_ERROR);
  EXPECT_EQ(unknown->code, VELTARO_ERROR_NOT_IMPLEMENTED);
}

TEST_F(ChannelsTest, ChannelWithoutHandlerFails) {
  // The window channel has no native handler in this build.
  auto reply = call("veltaro/window", "focus", "{}");
  EXPECT_EQ(reply->kind, VELTARO_REPLY_NO_HANDLER);
  EXPECT_EQ(reply->code, VELTARO_ERROR_NO_HANDLER);
  EXPECT_NE(reply->message.find("veltaro/window"), std::string::npos);

  // A handler on the caller's own end does not answer its own calls.
  veltaro_messenger_set_method_handler(app, "test/calc", calculator, nullptr, nullptr);
  EXPECT_EQ(call("test/calc", "sum", "[1]")->kind, VELTARO_REPLY_NO_HANDLER);
}

TEST_F(ChannelsTest, CallsTravelBothWaysAndHandlersCanBeRemoved) {
  veltaro_messenger_set_method_handler(app, "test/calc", calculator, nullptr, nullptr);
  // Written out by hand because the fixture's helper sends only from the app end.
  std::optional<Captured> reply;
  veltaro_messenger_invoke_method(native, "test/calc", "sum", "[2, 3]", capture, &reply);
  ASSERT_TRUE(pumpUntil([&] { return reply.has_value(); }));
  EXPECT_EQ(reply->result, "5");

  int released = 0;
  veltaro_messenger_set_method_handler(native, "test/calc", calculator, &released,
                                       [](gpointer data) { ++*static_cast<int*>(data); });
  // Setting a null handler removes the old one and runs its release function within this very
  // call: the count is 1 without a turn of the loop.
  veltaro_messenger_set_method_handler(native, "test/calc", nullptr, nullptr, nullptr);
  EXPECT_EQ(released, 1);
  EXPECT_EQ(call("test/calc", "sum", "[1]")->kind, VELTARO_REPLY_NO_HANDLER);
}

TEST_F(ChannelsTest, PendingReplyOutlivesTheCallersReference) {
  veltaro_messenger_set_method_handler(native, "test/calc", calculator, nullptr, nullptr);
  // A pair of its own lets the test drop the reference early while the fixture's pair stays intact
  // for TearDown.
  VeltaroMessenger* extra = veltaro_messenger_pair_new();
  VeltaroMessenger* extraNative = veltaro_messenger_get_peer(extra);
  veltaro_messenger_set_method_handler(extraNative, "test/calc", calculator, nullptr, nullptr);
  std::optional<Captured> reply;
  veltaro_messenger_invoke_method(extra, "test/calc", "later", nullptr, capture, &reply);
  veltaro_messenger_unref(extra);  // the call in flight keeps the pair alive
  ASSERT_TRUE(pumpUntil([&] { return reply.has_value(); }));
  EXPECT_EQ(reply->result, "\"done\"");
}

// A loop kept busy by work of the default priority (a live stream) still carries calls and their
// replies: none waits for the loop to be idle.
TEST_F(ChannelsTest, CallsAndRepliesGoThroughALoopThatIsNeverIdle) {
  veltaro_messenger_set_method_handler(native, "test/calc", calculator, nullptr, nullptr);
  // This source is ready on every turn at default priority, so sources of idle priority never get
  // their go. That is why the test calls "sum": the answer to "later" is itself deferred with
  // g_idle_add and would starve.
  const guint busy = g_idle_add_full(
      G_PRIORITY_DEFAULT, [](gpointer) -> gboolean { return G_SOURCE_CONTINUE; }, nullptr, nullptr);
  std::optional<Captured> reply;
  veltaro_messenger_invoke_method(app, "test/calc", "sum", "[20, 22]", capture, &reply);
  // Turns that do not block, with a limit of 50, make a lost reply a failure instead of a hang.
  for (int turn = 0; turn < 50 && !reply; ++turn) g_main_context_iteration(nullptr, FALSE);
  // Removed before the assertion, which returns early on failure and would otherwise leave the
  // busy source to the later tests.
  g_source_remove(busy);
  ASSERT_TRUE(reply.has_value());
  EXPECT_EQ(reply->result, "42");
}

// A call made without a callback is answered and costs no turn of the loop for a reply; the
// pair it kept alive goes once answered, even when the call held its last reference.
TEST_F(ChannelsTest, ACallNobodyWaitsOnIsAnsweredAndLetsItsPairGo) {
  int answered = 0;
  auto count = [](VeltaroMethodCall* call, gpointer data) {
    ++*static_cast<int*>(data);
    veltaro_method_call_respond_success(call, "null");
  };
  veltaro_messenger_set_method_handler(native, "test/count", count, &answered, nullptr);
  veltaro_messenger_invoke_method(app, "test/count", "tick", nullptr, nullptr, nullptr);
  veltaro_messenger_invoke_method(app, "test/count", "tick", nullptr, nullptr, nullptr);
  // The two calls run on one turn; nothing is left queued after them.
  g_main_context_iteration(nullptr, FALSE);
  EXPECT_EQ(answered, 2);
  // Nothing pending shows that no reply was queued for a call that has no callback.
  EXPECT_FALSE(g_main_context_pending(nullptr));

  int released = 0;
  VeltaroMessenger* extra = veltaro_messenger_pair_new();
  veltaro_messenger_set_method_handler(veltaro_messenger_get_peer(extra), "test/count", count,
                                       &answered, [](gpointer) {});
  // No call is made on "test/keep". Its release function runs when the pair itself goes, which
  // makes the counter a witness of that.
  veltaro_messenger_set_method_handler(extra, "test/keep", calculator, &released,
                                       [](gpointer data) { ++*static_cast<int*>(data); });
  veltaro_messenger_invoke_method(extra, "test/count", "tick", nullptr, nullptr, nullptr);
  veltaro_messenger_unref(extra);  // the call in flight holds the last reference
  ASSERT_TRUE(pumpUntil([&] { return released == 1; }));
  // Two ticks from the first pair and one from this one: the last call was served before its pair
  // went.
  EXPECT_EQ(answered, 3);
}

}  // namespace
