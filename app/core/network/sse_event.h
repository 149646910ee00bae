#pragma once

#include <optional>
#include <string>

namespace veltaro {

// One server-sent event.
struct SseEvent {
  // "message" when the block named none.
  std::string event;
  // The block's data lines joined by line feeds.
  std::string data;
  // The block's last id, none when it had no id line.
  std::optional<std::string> id;

  bool operator==(const SseEvent&) const = default;

  // "SseEvent(event: <name>, data: <characters>B, id: <id>)"; the data itself is not printed.
  std::string toString() const;
};

}  // namespace veltaro
