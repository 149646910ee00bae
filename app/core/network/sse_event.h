#pragma once

#include <any>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "app/core/state/async.h"

namespace veltaro {

// One server-sent event.
struct SseEvent {
  // "message" when the block named none.
  std::string event;
  // The block's data lines joined by line feeds.
  std::string data;
  // The block's last id, none when it had no id line.
  std::optional<std::string> id;
  // What the stream's decoder for this name made of the data on the thread that read it (see
  // `SseClient::decodeOnStream`): a `std::shared_ptr<const Outcome<T>>`, shared by every copy of
  // the event. Empty when no decoder was set for the name.
  std::any decoded;

  // The event, its data and id (what was decoded of them follows from them).
  bool operator==(const SseEvent& other) const {
    return event == other.event && data == other.data && id == other.id;
  }

  // What the decoder made of the data, when it made an `Outcome<T>`; null when the event came
  // undecoded (or decoded as another type).
  template <typename T>
  std::shared_ptr<const Outcome<T>> decodedAs() const {
    const auto* value = std::any_cast<std::shared_ptr<const Outcome<T>>>(&decoded);
    return value ? *value : nullptr;
  }

  // "SseEvent(event: <name>, data: <characters>B, id: <id>)"; the data itself is not printed.
  std::string toString() const;
};

// Makes an event's data into what its listeners read. It runs off the main loop, on the thread
// that reads the stream, so it may touch only what it captured by value.
using SseDecoder = std::function<std::any(const std::string& data)>;

// A decoder from `decode(data) -> T`: the event carries its value, or the exception it threw, as
// an `Outcome<T>` (read with `decodedAs<T>()`).
template <typename T, typename Decode>
SseDecoder sseDecoder(Decode decode) {
  return [decode = std::move(decode)](const std::string& data) -> std::any {
    try {
      return std::make_shared<const Outcome<T>>(Outcome<T>::success(decode(data)));
    } catch (...) {
      return std::make_shared<const Outcome<T>>(Outcome<T>::failure(std::current_exception()));
    }
  };
}

}  // namespace veltaro
