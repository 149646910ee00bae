#pragma once

// Waiting for a callback's Outcome in a test, and the sentence a failed one carries.

#include <exception>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

#include "app/core/state/async.h"
#include "tests/support/test_paths.h"

namespace veltaro::test {

// Starts `call` and runs the main loop until its callback has an outcome (at most 10 s).
template <typename T>
Outcome<T> waitOutcome(const std::function<void(std::function<void(Outcome<T>)>)>& call) {
  std::optional<Outcome<T>> out;
  call([&](Outcome<T> r) { out.emplace(std::move(r)); });
  EXPECT_TRUE(pumpUntil([&] { return out.has_value(); }, 10000));
  return out ? std::move(*out)
             : Outcome<T>::failure(std::make_exception_ptr(std::runtime_error("")));
}

// The failure's text, or "(no failure)".
template <typename T>
std::string failureText(const Outcome<T>& r) {
  if (r.ok()) return "(no failure)";
  try {
    std::rethrow_exception(r.error());
  } catch (const std::exception& e) {
    return e.what();
  }
}

}  // namespace veltaro::test
