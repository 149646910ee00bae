/*
 * Exercises the secure storage plug-in through its channel, from single keys to the whole store
 * and malformed requests. The fixture owns the channel and empties the store before and after each
 * test, so the tests can reuse key names and compare the full contents.
 */
#include "veltaro/plugins/secure_storage_plugin.h"

#include <gtest/gtest.h>

#include "tests/plugins/plugin_channel.h"

namespace {

using veltaro::test::PluginChannel;

constexpr const char* kChannel = VELTARO_SECURE_STORAGE_CHANNEL;

// Runs against the session's real Secret Service (the test script starts one with an unlocked
// keyring in a private home).
class SecureStorageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The skip returns from SetUp before the request below and keeps the test body from running.
    if (g_getenv("DBUS_SESSION_BUS_ADDRESS") == nullptr) {
      GTEST_SKIP() << "no session bus: run through scripts/test";
    }
    // Keys left by a run that stopped early would break the checks that expect a missing key or an
    // exact set.
    channel.call(kChannel, "deleteAll", nlohmann::json::object());
  }
  void TearDown() override { channel.call(kChannel, "deleteAll", nlohmann::json::object()); }

  PluginChannel channel{veltaro_secure_storage_plugin_register_with_registrar};
};

TEST_F(SecureStorageTest, WriteReadDeleteRoundTrip) {
  auto missing = channel.call(kChannel, "read", {{"key", "themeMode"}});
  ASSERT_EQ(missing.kind, VELTARO_REPLY_SUCCESS) << missing.message;
  // A missing key is a success with a null result, so a caller tells it apart by the result and
  // not by the reply kind.
  EXPECT_TRUE(missing.result.is_null());

  auto written = channel.call(kChannel, "write", {{"key", "themeMode"}, {"value", "dark"}});
  ASSERT_EQ(written.kind, VELTARO_REPLY_SUCCESS) << written.message;
  EXPECT_EQ(channel.call(kChannel, "read", {{"key", "themeMode"}}).result, "dark");

  // Writing again replaces the value rather than adding a second one.
  channel.call(kChannel, "write", {{"key", "themeMode"}, {"value", "light ✓"}});
  // The tick is outside ASCII, so this also shows that UTF-8 text comes back unchanged.
  EXPECT_EQ(channel.call(kChannel, "read", {{"key", "themeMode"}}).result, "light ✓");

  EXPECT_EQ(channel.call(kChannel, "delete", {{"key", "themeMode"}}).kind, VELTARO_REPLY_SUCCESS);
  EXPECT_TRUE(channel.call(kChannel, "read", {{"key", "themeMode"}}).result.is_null());
  // Deleting what is not there is not an error.
  EXPECT_EQ(channel.call(kChannel, "delete", {{"key", "themeMode"}}).kind, VELTARO_REPLY_SUCCESS);
}

TEST_F(SecureStorageTest, ReadAllAndDeleteAllCoverOnlyThisAppsKeys) {
  // The value is text that happens to be JSON; readAll must return it as the same string, not as a
  // parsed array.
  channel.call(kChannel, "write", {{"key", "pinned_tools"}, {"value", "[\"rsi\"]"}});
  channel.call(kChannel, "write", {{"key", "vault"}, {"value", "{}"}});

  auto all = channel.call(kChannel, "readAll", nlohmann::json::object());
  ASSERT_EQ(all.kind, VELTARO_REPLY_SUCCESS) << all.message;
  // Compares the whole object, so an extra key fails the test as surely as a lost one.
  EXPECT_EQ(all.result, (nlohmann::json{{"pinned_tools", "[\"rsi\"]"}, {"vault", "{}"}}));

  channel.call(kChannel, "deleteAll", nlohmann::json::object());
  // An empty store reads as an empty object, not as null.
  EXPECT_EQ(channel.call(kChannel, "readAll", nlohmann::json::object()).result,
            nlohmann::json::object());
}

TEST_F(SecureStorageTest, BadArgumentsAreRefused) {
  EXPECT_EQ(channel.call(kChannel, "read", nlohmann::json::object()).code, "bad-arguments");
  EXPECT_EQ(channel.call(kChannel, "write", {{"key", "k"}}).code, "bad-arguments");
  // An empty key is refused like an absent one, even with a value present.
  EXPECT_EQ(channel.call(kChannel, "write", {{"key", ""}, {"value", "v"}}).code, "bad-arguments");
}

}  // namespace
