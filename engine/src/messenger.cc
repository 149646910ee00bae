#include "veltaro/engine/messenger.h"

#include <map>
#include <memory>
#include <string>

namespace {

struct Handler {
  VeltaroMethodHandler fn = nullptr;
  gpointer user_data = nullptr;
  GDestroyNotify destroy = nullptr;

  Handler() = default;
  Handler(VeltaroMethodHandler f, gpointer d, GDestroyNotify x) : fn(f), user_data(d), destroy(x) {}
  Handler(const Handler&) = delete;
  Handler& operator=(const Handler&) = delete;
  ~Handler() {
    if (destroy != nullptr) destroy(user_data);
  }
};

// Shared by both ends: handlers[i] answers the calls made by end 1 - i.
struct Core {
  std::map<std::string, std::shared_ptr<Handler>> handlers[2];
};

}  // namespace

struct _VeltaroMessenger {
  std::shared_ptr<Core> core;
  int side = 0;
  VeltaroMessenger* peer = nullptr;  // not owned; both ends share one lifetime block
};

namespace {

// Both ends live in one block, freed when the last reference to either end goes.
struct Pair {
  VeltaroMessenger ends[2];
  gint refcount = 1;
};

Pair* pair_of(VeltaroMessenger* m) {
  auto* base = m - m->side;
  return reinterpret_cast<Pair*>(base);
}

}  // namespace

struct _VeltaroMethodCall {
  std::string channel;
  std::string method;
  std::string args_json;
  VeltaroReplyCallback callback = nullptr;
  gpointer user_data = nullptr;
  VeltaroMessenger* caller = nullptr;  // holds a reference until the reply is delivered
};

namespace {

// Calls and replies run on the next turn of the main loop at the default priority, in the order
// they were made, like the rest of the app's work: at idle priority a loop that is never idle
// (a live stream on a busy machine) would hold every call made meanwhile, without end.
void run_soon(GSourceFunc fn, gpointer data) {
  g_idle_add_full(G_PRIORITY_DEFAULT, fn, data, nullptr);
}

struct PendingReply {
  VeltaroReplyKind kind;
  std::string result_json;
  std::string error_code;
  std::string error_message;
  std::string error_details_json;
  VeltaroReplyCallback callback;
  gpointer user_data;
  VeltaroMessenger* caller;
};

gboolean deliver_reply(gpointer data) {
  std::unique_ptr<PendingReply> r(static_cast<PendingReply*>(data));
  if (r->callback != nullptr) {
    VeltaroReply reply{r->kind, r->result_json.c_str(), r->error_code.c_str(),
                       r->error_message.c_str(), r->error_details_json.c_str()};
    r->callback(&reply, r->user_data);
  }
  veltaro_messenger_unref(r->caller);
  return G_SOURCE_REMOVE;
}

void finish_call(VeltaroMethodCall* call, VeltaroReplyKind kind, const gchar* result,
                 const gchar* code, const gchar* message, const gchar* details) {
  // A call nobody waits on (no callback) has no reply to deliver: the caller's reference goes
  // now rather than on a turn of the main loop of its own, unless it is the pair's last (freed
  // on the next turn, outside the handler that answers).
  if (call->callback == nullptr && g_atomic_int_get(&pair_of(call->caller)->refcount) > 1) {
    veltaro_messenger_unref(call->caller);
    delete call;
    return;
  }
  auto* r = new PendingReply{kind,
                             result != nullptr ? result : "null",
                             code != nullptr ? code : "",
                             message != nullptr ? message : "",
                             details != nullptr ? details : "null",
                             call->callback,
                             call->user_data,
                             call->caller};
  run_soon(deliver_reply, r);
  delete call;
}

gboolean dispatch_call(gpointer data) {
  auto* call = static_cast<VeltaroMethodCall*>(data);
  VeltaroMessenger* caller = call->caller;
  auto& table = caller->core->handlers[1 - caller->side];
  auto it = table.find(call->channel);
  if (it == table.end() || it->second->fn == nullptr) {
    std::string message = "No handler for channel " + call->channel;
    finish_call(call, VELTARO_REPLY_NO_HANDLER, nullptr, VELTARO_ERROR_NO_HANDLER, message.c_str(),
                nullptr);
    return G_SOURCE_REMOVE;
  }
  // Keep the handler alive while it runs, even if it replaces itself.
  std::shared_ptr<Handler> handler = it->second;
  handler->fn(call, handler->user_data);
  return G_SOURCE_REMOVE;
}

}  // namespace

VeltaroMessenger* veltaro_messenger_pair_new(void) {
  auto* pair = new Pair();
  auto core = std::make_shared<Core>();
  for (int i = 0; i < 2; ++i) {
    pair->ends[i].core = core;
    pair->ends[i].side = i;
  }
  pair->ends[0].peer = &pair->ends[1];
  pair->ends[1].peer = &pair->ends[0];
  return &pair->ends[0];
}

VeltaroMessenger* veltaro_messenger_get_peer(VeltaroMessenger* self) {
  g_return_val_if_fail(self != nullptr, nullptr);
  return self->peer;
}

VeltaroMessenger* veltaro_messenger_ref(VeltaroMessenger* self) {
  g_return_val_if_fail(self != nullptr, nullptr);
  g_atomic_int_inc(&pair_of(self)->refcount);
  return self;
}

void veltaro_messenger_unref(VeltaroMessenger* self) {
  g_return_if_fail(self != nullptr);
  Pair* pair = pair_of(self);
  if (g_atomic_int_dec_and_test(&pair->refcount)) {
    // Handlers release their user data here.
    for (auto& table : pair->ends[0].core->handlers) table.clear();
    delete pair;
  }
}

void veltaro_messenger_set_method_handler(VeltaroMessenger* self, const gchar* channel,
                                          VeltaroMethodHandler handler, gpointer user_data,
                                          GDestroyNotify destroy) {
  g_return_if_fail(self != nullptr && channel != nullptr);
  auto& table = self->core->handlers[self->side];
  if (handler == nullptr) {
    table.erase(channel);
    if (destroy != nullptr) destroy(user_data);
    return;
  }
  table[channel] = std::make_shared<Handler>(handler, user_data, destroy);
}

void veltaro_messenger_invoke_method(VeltaroMessenger* self, const gchar* channel,
                                     const gchar* method, const gchar* args_json,
                                     VeltaroReplyCallback callback, gpointer user_data) {
  g_return_if_fail(self != nullptr && channel != nullptr && method != nullptr);
  auto* call = new VeltaroMethodCall();
  call->channel = channel;
  call->method = method;
  call->args_json = args_json != nullptr ? args_json : "null";
  call->callback = callback;
  call->user_data = user_data;
  call->caller = veltaro_messenger_ref(self);
  run_soon(dispatch_call, call);
}

const gchar* veltaro_method_call_get_channel(VeltaroMethodCall* call) {
  return call->channel.c_str();
}
const gchar* veltaro_method_call_get_method(VeltaroMethodCall* call) {
  return call->method.c_str();
}
const gchar* veltaro_method_call_get_args_json(VeltaroMethodCall* call) {
  return call->args_json.c_str();
}

void veltaro_method_call_respond_success(VeltaroMethodCall* call, const gchar* result_json) {
  finish_call(call, VELTARO_REPLY_SUCCESS, result_json, nullptr, nullptr, nullptr);
}

void veltaro_method_call_respond_error(VeltaroMethodCall* call, const gchar* code,
                                       const gchar* message, const gchar* details_json) {
  finish_call(call, VELTARO_REPLY_ERROR, nullptr, code, message, details_json);
}

void veltaro_method_call_respond_not_implemented(VeltaroMethodCall* call) {
  std::string message = "Method " + call->method + " is not implemented on " + call->channel;
  finish_call(call, VELTARO_REPLY_ERROR, nullptr, VELTARO_ERROR_NOT_IMPLEMENTED, message.c_str(),
              nullptr);
}
