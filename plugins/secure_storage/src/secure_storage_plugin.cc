/*
 * Turns channel calls into asynchronous libsecret requests against the desktop keyring. handle
 * checks the arguments, builds an attribute table and starts a request with the call as its user
 * data; the callback for that request finishes it and sends the reply. Stored items are found by
 * schema and attributes: the app id, plus the key when a single entry is meant. Nothing is kept
 * here between calls.
 */
#include "veltaro/plugins/secure_storage_plugin.h"

#include <libsecret/secret.h>

#include <string>

#include "veltaro/plugins/plugin_call.h"

namespace {

using veltaro::plugins::call_args;
using veltaro::plugins::is_method;
using veltaro::plugins::respond;
using veltaro::plugins::respond_error;
using veltaro::plugins::string_arg;

constexpr const char* kAppId = "app.zembrak.veltaro";
constexpr const char* kUnavailable = "unavailable";

// The instance is static, so the pointer stays valid while requests are running. With
// SECRET_SCHEMA_NONE the schema name takes part in matching, so renaming it would hide the entries
// already stored. The entry with a null name ends the attribute list.
const SecretSchema* schema() {
  static const SecretSchema s = {
      "app.zembrak.veltaro.SecureStorage",
      SECRET_SCHEMA_NONE,
      {
          {"app", SECRET_SCHEMA_ATTRIBUTE_STRING},
          {"key", SECRET_SCHEMA_ATTRIBUTE_STRING},
          {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING},
      },
      0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
  return &s;
}

// A null key leaves only the app attribute, so the table matches every entry of the app; readAll
// and deleteAll depend on that. The names are literals and are not freed, while the values are
// copies that the table frees. The caller owns the returned reference.
GHashTable* attributes(const std::string* key) {
  GHashTable* attrs = g_hash_table_new_full(g_str_hash, g_str_equal, nullptr, g_free);
  g_hash_table_insert(attrs, const_cast<char*>("app"), g_strdup(kAppId));
  if (key != nullptr) g_hash_table_insert(attrs, const_cast<char*>("key"), g_strdup(key->c_str()));
  return attrs;
}

// Needs a non-null error and takes it over: the message is copied into the reply before the error
// is freed.
void fail(VeltaroMethodCall* call, GError* error) {
  respond_error(call, kUnavailable,
                std::string("The system keyring is not available: ") + error->message);
  g_error_free(error);
}

void on_lookup(GObject*, GAsyncResult* result, gpointer data) {
  auto* call = static_cast<VeltaroMethodCall*>(data);
  GError* error = nullptr;
  gchar* value = secret_password_lookup_finish(result, &error);
  // A null value means either a failure or a key that is not stored, so the error has to be looked
  // at first.
  if (error != nullptr) return fail(call, error);
  if (value == nullptr) return respond(call, nullptr);
  respond(call, std::string(value));
  // secret_password_free clears the text before releasing it, which plain g_free would not do.
  secret_password_free(value);
}

void on_store(GObject*, GAsyncResult* result, gpointer data) {
  auto* call = static_cast<VeltaroMethodCall*>(data);
  GError* error = nullptr;
  if (!secret_password_store_finish(result, &error)) return fail(call, error);
  respond(call, nullptr);
}

// Serves both delete and deleteAll. Only an error counts as failure, so deleting a key that is not
// stored still answers null.
void on_clear(GObject*, GAsyncResult* result, gpointer data) {
  auto* call = static_cast<VeltaroMethodCall*>(data);
  GError* error = nullptr;
  secret_password_clear_finish(result, &error);  // false with no error: nothing was stored
  if (error != nullptr) return fail(call, error);
  respond(call, nullptr);
}

void on_search(GObject*, GAsyncResult* result, gpointer data) {
  auto* call = static_cast<VeltaroMethodCall*>(data);
  GError* error = nullptr;
  GList* items = secret_service_search_finish(nullptr, result, &error);
  if (error != nullptr) return fail(call, error);
  // Starting from an object makes an empty search answer {} and not null.
  nlohmann::json all = nlohmann::json::object();
  for (GList* l = items; l != nullptr; l = l->next) {
    auto* item = SECRET_ITEM(l->data);
    GHashTable* attrs = secret_item_get_attributes(item);
    auto* key = static_cast<const gchar*>(g_hash_table_lookup(attrs, "key"));
    // The secret is null when it was not loaded, for example because the item stayed locked; such
    // an item is left out and does not fail the whole reply. The attribute table and the value are
    // references owned here and released in each round.
    SecretValue* value = secret_item_get_secret(item);
    if (key != nullptr && value != nullptr) {
      // Null when the secret's content type is not plain text, so such an entry is skipped.
      const gchar* text = secret_value_get_text(value);
      if (text != nullptr) all[key] = text;
    }
    if (value != nullptr) secret_value_unref(value);
    g_hash_table_unref(attrs);
  }
  g_list_free_full(items, g_object_unref);
  respond(call, all);
}

void handle(VeltaroMethodCall* call, gpointer) {
  nlohmann::json args = call_args(call);
  auto key = string_arg(args, "key");
  const bool keyed = is_method(call, "read") || is_method(call, "write") || is_method(call, "delete");
  // The branches below dereference key without checking it again, so a new method that uses the
  // key must be added to keyed as well.
  if (keyed && (!key || key->empty())) {
    return respond_error(call, "bad-arguments", "A non-empty key is required");
  }
  if (is_method(call, "read")) {
    GHashTable* attrs = attributes(&*key);
    // The call must stay unanswered here, as on_lookup replies to it later. The table is only
    // needed to start the request and is released at once.
    secret_password_lookupv(schema(), attrs, nullptr, on_lookup, call);
    g_hash_table_unref(attrs);
  } else if (is_method(call, "write")) {
    auto value = string_arg(args, "value");
    if (!value) return respond_error(call, "bad-arguments", "A string value is required");
    GHashTable* attrs = attributes(&*key);
    // The label is what keyring managers show, such as "Veltaro: token" for the key "token".
    // Lookups go by the attributes, and writing the same key again replaces its entry.
    std::string label = std::string("Veltaro: ") + *key;
    secret_password_storev(schema(), attrs, SECRET_COLLECTION_DEFAULT, label.c_str(),
                           value->c_str(), nullptr, on_store, call);
    g_hash_table_unref(attrs);
  } else if (is_method(call, "delete")) {
    GHashTable* attrs = attributes(&*key);
    secret_password_clearv(schema(), attrs, nullptr, on_clear, call);
    g_hash_table_unref(attrs);
  } else if (is_method(call, "readAll")) {
    GHashTable* attrs = attributes(nullptr);
    // ALL asks for more than the first match, UNLOCK lets locked items be opened, and LOAD_SECRETS
    // fetches the values that on_search reads from the items.
    auto flags = static_cast<SecretSearchFlags>(SECRET_SEARCH_ALL | SECRET_SEARCH_UNLOCK |
                                                SECRET_SEARCH_LOAD_SECRETS);
    secret_service_search(nullptr, schema(), attrs, flags, nullptr, on_search, call);
    g_hash_table_unref(attrs);
  } else if (is_method(call, "deleteAll")) {
    GHashTable* attrs = attributes(nullptr);
    // With no key in the table, the same clear request as for delete covers all keys of the app.
    secret_password_clearv(schema(), attrs, nullptr, on_clear, call);
    g_hash_table_unref(attrs);
  } else {
    veltaro_method_call_respond_not_implemented(call);
  }
}

}  // namespace

void veltaro_secure_storage_plugin_register_with_registrar(VeltaroPluginRegistrar* registrar) {
  veltaro_messenger_set_method_handler(veltaro_plugin_registrar_get_messenger(registrar),
                                       VELTARO_SECURE_STORAGE_CHANNEL, handle, nullptr, nullptr);
}
