/*
 * Lets a test drive a plug-in by method name and JSON arguments and get the callback's answer back
 * as a plain value. The constructor registers the plug-in on the peer of the messenger it keeps.
 * Each call then goes out from that messenger and pumps the main loop until the reply arrives or
 * the time runs out.
 */
#pragma once

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "tests/support/test_paths.h"
#include "veltaro/engine/plugin_registry.h"

namespace veltaro::test {

struct PluginReply {
  VeltaroReplyKind kind;
  // Parsed with exceptions off, so text that is not valid JSON gives a discarded value here
  // instead of a throw.
  nlohmann::json result;
  std::string code;
  std::string message;
};

// A plug-in registered on a fresh channel pair, called the way the app module calls it.
class PluginChannel {
 public:
  explicit PluginChannel(void (*registerPlugin)(VeltaroPluginRegistrar*)) {
    app_ = veltaro_messenger_pair_new();
    VeltaroPluginRegistrar* registrar =
        veltaro_plugin_registrar_new("test", veltaro_messenger_get_peer(app_), nullptr);
    registerPlugin(registrar);
    g_object_unref(registrar);
  }
  ~PluginChannel() { veltaro_messenger_unref(app_); }

  PluginReply call(const char* channel, const char* method, const nlohmann::json& args,
                   int timeoutMs = 10000) {
    std::optional<PluginReply> reply;
    veltaro_messenger_invoke_method(
        app_, channel, method, args.dump().c_str(),
        [](const VeltaroReply* r, gpointer data) {
          *static_cast<std::optional<PluginReply>*>(data) = PluginReply{
              r->kind, nlohmann::json::parse(r->result_json, nullptr, false), r->error_code,
              r->error_message};
        },
        &reply);
    EXPECT_TRUE(pumpUntil([&] { return reply.has_value(); }, timeoutMs)) << method;
    // On a timeout the expectation above has already failed the test; this error reply lets the
    // caller go on without reading an empty optional.
    return reply.value_or(PluginReply{VELTARO_REPLY_ERROR, nullptr, "timeout", "no reply"});
  }

  VeltaroMessenger* app() { return app_; }

 private:
  VeltaroMessenger* app_;
};

}  // namespace veltaro::test
