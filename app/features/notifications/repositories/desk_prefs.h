#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "app/core/state/provider.h"

namespace veltaro {

// The desktop's small notification preferences (the settings, the inbox's seen mark). Reads
// answer on the main loop; a store that cannot be opened reads as empty and drops writes.
// A write's `onDisk` runs on the main loop once the value is on disk, or once it is known that it
// cannot be (the store could not be opened, the disk failed): what must not happen before the
// value is kept waits for it.
class DeskPrefs {
 public:
  virtual ~DeskPrefs() = default;
  virtual void read(const std::string& key,
                    std::function<void(std::optional<nlohmann::json>)> done) = 0;
  virtual void write(const std::string& key, nlohmann::json value,
                     std::function<void()> onDisk = {}) = 0;
};

// In memory (tests, and a fallback).
class MemoryDeskPrefs : public DeskPrefs {
 public:
  void read(const std::string& key,
            std::function<void(std::optional<nlohmann::json>)> done) override;
  void write(const std::string& key, nlohmann::json value,
             std::function<void()> onDisk = {}) override;
  nlohmann::json values = nlohmann::json::object();
};

// The box "desk_preferences" of the app's box store.
extern const Provider<std::shared_ptr<DeskPrefs>> deskPrefsProvider;

}  // namespace veltaro
