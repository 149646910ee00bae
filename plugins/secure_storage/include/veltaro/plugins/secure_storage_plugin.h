// Secure key-value storage over the Secret Service (the desktop keyring).
//
// Channel "veltaro/secure_storage":
//   read {key}          -> the value, or null when the key is not stored
//   write {key, value}  -> null
//   delete {key}        -> null
//   readAll {}          -> {key: value, ...} for every key of this app
//   deleteAll {}        -> null
// A keyring that cannot be reached is an error reply with code "unavailable"; nothing is ever
// written to a plain file instead.
#pragma once

#include "veltaro/engine/plugin_registry.h"

G_BEGIN_DECLS

#define VELTARO_SECURE_STORAGE_CHANNEL "veltaro/secure_storage"

void veltaro_secure_storage_plugin_register_with_registrar(VeltaroPluginRegistrar* registrar);

G_END_DECLS
