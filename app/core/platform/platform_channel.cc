/*
 * Carries JSON calls both ways between the app and native code through a C messenger. Outgoing
 * calls and handler registrations use the channel's own messenger or, when that is null, the one
 * stored by setAppMessenger, looked up at each use. C++ callables cross the C interface as heap
 * objects behind a data pointer: a pending reply is freed by the callback that answers it, a
 * handler by the destroy function registered with it. Standard exceptions thrown by a handler
 * become error replies.
 */
#include "app/core/platform/platform_channel.h"

#include "veltaro/engine/messenger.h"

namespace veltaro {

namespace {

VeltaroMessenger*& messengerSlot() {
  static VeltaroMessenger* messenger = nullptr;
  return messenger;
}

struct PendingCall {
  MethodChannel::Reply reply;
};

// Gives JSON null both for a null pointer and for text that does not parse, so callers cannot tell
// either from a real null. With exceptions turned off the parser returns a discarded value, which
// is replaced here.
nlohmann::json parseOrNull(const char* text) {
  if (text == nullptr) return nullptr;
  nlohmann::json parsed = nlohmann::json::parse(text, nullptr, false);
  return parsed.is_discarded() ? nlohmann::json(nullptr) : parsed;
}

}  // namespace

VeltaroMessenger* appMessenger() {
  return messengerSlot();
}

void setAppMessenger(VeltaroMessenger* messenger) {
  // The new reference is taken before the old one is dropped, so setting the same messenger again
  // cannot free it in between.
  if (messenger != nullptr) veltaro_messenger_ref(messenger);
  if (messengerSlot() != nullptr) veltaro_messenger_unref(messengerSlot());
  messengerSlot() = messenger;
}

MethodChannel::MethodChannel(std::string name, VeltaroMessenger* messenger)
    : name_(std::move(name)), messenger_(messenger) {}

void MethodChannel::invoke(const std::string& method, const nlohmann::json& args,
                           Reply reply) const {
  VeltaroMessenger* messenger = messenger_ != nullptr ? messenger_ : appMessenger();
  if (messenger == nullptr) {
    if (!reply) return;
    postToMainLoop([reply = std::move(reply), name = name_] {
      if (reply) {
        reply(Outcome<nlohmann::json>::failure(std::make_exception_ptr(PlatformChannelException(
            VELTARO_ERROR_NO_HANDLER, "No messenger for channel " + name))));
      }
    });
    return;
  }
  if (!reply) {
    // Nobody waits on the answer: none is delivered (no turn of the main loop for it).
    veltaro_messenger_invoke_method(messenger, name_.c_str(), method.c_str(), args.dump().c_str(),
                                    nullptr, nullptr);
    return;
  }
  auto* pending = new PendingCall{std::move(reply)};
  veltaro_messenger_invoke_method(
      messenger, name_.c_str(), method.c_str(), args.dump().c_str(),
      [](const VeltaroReply* r, gpointer data) {
        std::unique_ptr<PendingCall> call(static_cast<PendingCall*>(data));
        if (!call->reply) return;
        if (r->kind == VELTARO_REPLY_SUCCESS) {
          call->reply(Outcome<nlohmann::json>::success(parseOrNull(r->result_json)));
          return;
        }
        call->reply(Outcome<nlohmann::json>::failure(std::make_exception_ptr(
            PlatformChannelException(r->error_code != nullptr ? r->error_code : "error",
                                     r->error_message != nullptr ? r->error_message : "",
                                     parseOrNull(r->error_details_json)))));
      },
      pending);
}

void MethodChannel::setMethodCallHandler(Handler handler) const {
  VeltaroMessenger* messenger = messenger_ != nullptr ? messenger_ : appMessenger();
  // Without a messenger nothing is registered or remembered, so setAppMessenger has to come first.
  if (messenger == nullptr) return;
  if (!handler) {
    veltaro_messenger_set_method_handler(messenger, name_.c_str(), nullptr, nullptr, nullptr);
    return;
  }
  veltaro_messenger_set_method_handler(
      messenger, name_.c_str(),
      [](VeltaroMethodCall* call, gpointer data) {
        auto& fn = *static_cast<Handler*>(data);
        try {
          const nlohmann::json result = fn(veltaro_method_call_get_method(call),
                                           parseOrNull(veltaro_method_call_get_args_json(call)));
          // Printing stays inside the try: dump throws on text that is not valid UTF-8, and that
          // too is answered as an error.
          veltaro_method_call_respond_success(call, result.dump().c_str());
        } catch (const PlatformChannelException& e) {
          // Has to precede the catch of std::exception, its base, or the code and details would be
          // lost.
          veltaro_method_call_respond_error(call, e.code().c_str(), e.message().c_str(),
                                            e.details().dump().c_str());
        } catch (const std::exception& e) {
          veltaro_method_call_respond_error(call, "error", e.what(), "null");
        }
      },
      new Handler(std::move(handler)), [](gpointer data) { delete static_cast<Handler*>(data); });
}

}  // namespace veltaro
