#pragma once

// The stock screen's reads of the product backend: REST endpoints under /api/stocks/<SYMBOL>/
// and the callable functions. The symbol always travels as one encoded path segment (or as a
// function argument).

#include <functional>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "app/core/network/veltaro_api_client.h"
#include "app/core/platform/cloud/cloud_functions.h"
#include "app/core/state/async.h"

namespace veltaro {

// "/api/stocks/<segment>/<leaf>" with the symbol as one encoded segment, as it is otherwise
// ("." and ".." encoded too, so the address names no other path).
std::string stockPath(const std::string& symbol, const std::string& leaf);

// Calls the callable function `name` with {"symbol": symbol}; `done` gets its result value, or
// the client's failure (its message as the error text). No functions client: a failure.
void callSymbolFunction(const std::shared_ptr<CloudFunctions>& functions, const std::string& name,
                        const std::string& symbol, LifetimeToken owner,
                        std::function<void(Outcome<nlohmann::json>)> done);

// Runs `read` on a reply; a throw becomes the outcome's failure.
template <typename T>
Outcome<T> readGuarded(const std::function<T()>& read) {
  try {
    return Outcome<T>::success(read());
  } catch (...) {
    return Outcome<T>::failure(std::current_exception());
  }
}

}  // namespace veltaro
