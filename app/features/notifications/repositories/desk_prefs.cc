/*
 * Two implementations of one key-value store: one answers at once from a JSON object in memory,
 * the other from a box that is opened on first use. In the second, reads and writes become steps
 * that go through withBox, which queues them until the opening has ended and then runs them in
 * call order. After that, box_ is either the open box or null, and steps run directly.
 */
#include "app/features/notifications/repositories/desk_prefs.h"

#include <vector>

#include "app/core/platform/box_store.h"
#include "app/core/services/app_logger.h"

namespace veltaro {

void MemoryDeskPrefs::read(const std::string& key,
                           std::function<void(std::optional<nlohmann::json>)> done) {
  auto it = values.find(key);
  // A missing key gives nullopt, while a key stored with JSON null gives an optional holding null.
  done(it == values.end() ? std::nullopt : std::optional<nlohmann::json>(*it));
}

void MemoryDeskPrefs::write(const std::string& key, nlohmann::json value,
                            std::function<void()> onDisk) {
  values[key] = std::move(value);
  if (onDisk) onDisk();
}

namespace {

// Opens the box once; calls made before it is open wait for it.
class BoxDeskPrefs : public DeskPrefs, public std::enable_shared_from_this<BoxDeskPrefs> {
 public:
  void read(const std::string& key,
            std::function<void(std::optional<nlohmann::json>)> done) override {
    withBox([key, done = std::move(done)](const std::shared_ptr<Box>& box) {
      done(box ? box->get(key) : std::nullopt);
    });
  }
  void write(const std::string& key, nlohmann::json value,
             std::function<void()> onDisk = {}) override {
    // The lambda is mutable so that the value and the callback can be moved out; a step therefore
    // works for one run only.
    withBox([key, value = std::move(value),
             onDisk = std::move(onDisk)](const std::shared_ptr<Box>& box) mutable {
      if (!box) {
        if (onDisk) onDisk();
        return;
      }
      BoxWriteDone done;
      // The outcome is ignored, so onDisk also runs after a failed put. Without a callback, done
      // stays empty.
      if (onDisk) done = [onDisk = std::move(onDisk)](Outcome<void>) { onDisk(); };
      box->put(key, std::move(value), std::move(done));
    });
  }

 private:
  using Step = std::function<void(const std::shared_ptr<Box>&)>;
  void withBox(Step step) {
    if (opened_) return step(box_);
    waiting_.push_back(std::move(step));
    if (opening_) return;
    opening_ = true;
    // The pending open holds only a weak pointer, so it doesn't keep this object alive.
    std::weak_ptr<BoxDeskPrefs> weak = weak_from_this();
    try {
      BoxStore::instance().openBox("desk_preferences", [weak](Outcome<std::shared_ptr<Box>> r) {
        auto self = weak.lock();
        if (!self) return;
        if (r.ok()) {
          self->box_ = r.value();
        } else {
          AppLogger::w("DeskPrefs: the preferences store could not be opened", r.error());
        }
        // Set before the queue is drained, so a step that calls read or write again runs directly
        // instead of joining a queue nobody would empty.
        self->opened_ = true;
        auto steps = std::move(self->waiting_);
        for (auto& s : steps) s(self->box_);
      });
    } catch (...) {
      opened_ = true;
      auto steps = std::move(waiting_);
      for (auto& s : steps) s(nullptr);
    }
  }

  std::shared_ptr<Box> box_;
  bool opened_ = false;
  bool opening_ = false;
  std::vector<Step> waiting_;
};

}  // namespace

// Shared ownership is required here: withBox relies on weak_from_this, which is empty for an
// object no shared_ptr owns.
const Provider<std::shared_ptr<DeskPrefs>> deskPrefsProvider(
    "deskPrefsProvider",
    [](Ref&) -> std::shared_ptr<DeskPrefs> { return std::make_shared<BoxDeskPrefs>(); });

}  // namespace veltaro
