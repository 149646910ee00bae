// Message channels between the app module and the native side.
//
// A messenger is one end of a pair: a method invoked on one end is handled by the handler that the
// other end registered for the channel. Arguments and results travel as JSON text. Every handler
// call and every reply is delivered from the GLib main loop, never inside the call that caused it,
// so a caller always sees an asynchronous reply. Messengers belong to the main-loop thread.
#pragma once

#include <glib.h>

G_BEGIN_DECLS

typedef struct _VeltaroMessenger VeltaroMessenger;
typedef struct _VeltaroMethodCall VeltaroMethodCall;

typedef enum {
  VELTARO_REPLY_SUCCESS,
  VELTARO_REPLY_ERROR,
  // Nothing handles the channel on the other end.
  VELTARO_REPLY_NO_HANDLER,
} VeltaroReplyKind;

// The error code of a reply to a channel that has no handler.
#define VELTARO_ERROR_NO_HANDLER "no-handler"
// The error code of a reply to a method the handler does not know.
#define VELTARO_ERROR_NOT_IMPLEMENTED "not-implemented"

typedef struct {
  VeltaroReplyKind kind;
  const gchar* result_json;         // success: the result, "null" when there is none
  const gchar* error_code;          // error and no handler: a short code
  const gchar* error_message;       // error and no handler: readable text
  const gchar* error_details_json;  // error: "null" or further details
} VeltaroReply;

typedef void (*VeltaroMethodHandler)(VeltaroMethodCall* call, gpointer user_data);
typedef void (*VeltaroReplyCallback)(const VeltaroReply* reply, gpointer user_data);

// Creates a connected pair and returns one end; the other is veltaro_messenger_get_peer().
// The pair lives while either end holds a reference.
VeltaroMessenger* veltaro_messenger_pair_new(void);
VeltaroMessenger* veltaro_messenger_get_peer(VeltaroMessenger* self);
VeltaroMessenger* veltaro_messenger_ref(VeltaroMessenger* self);
void veltaro_messenger_unref(VeltaroMessenger* self);

// Sets the handler for calls that the other end makes on the channel; NULL removes it.
// `destroy` releases `user_data` when the handler is replaced, removed or the pair is freed.
void veltaro_messenger_set_method_handler(VeltaroMessenger* self, const gchar* channel,
                                          VeltaroMethodHandler handler, gpointer user_data,
                                          GDestroyNotify destroy);

// Invokes `method` on the other end's handler for `channel`. `args_json` may be NULL (null).
// `callback` (may be NULL) gets the reply on the main loop.
void veltaro_messenger_invoke_method(VeltaroMessenger* self, const gchar* channel,
                                     const gchar* method, const gchar* args_json,
                                     VeltaroReplyCallback callback, gpointer user_data);

const gchar* veltaro_method_call_get_channel(VeltaroMethodCall* call);
const gchar* veltaro_method_call_get_method(VeltaroMethodCall* call);
const gchar* veltaro_method_call_get_args_json(VeltaroMethodCall* call);

// A handler answers every call exactly once with one of these; the call is freed by the answer.
void veltaro_method_call_respond_success(VeltaroMethodCall* call, const gchar* result_json);
void veltaro_method_call_respond_error(VeltaroMethodCall* call, const gchar* code,
                                       const gchar* message, const gchar* details_json);
void veltaro_method_call_respond_not_implemented(VeltaroMethodCall* call);

G_END_DECLS
