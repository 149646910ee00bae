#pragma once

// The user's Trading Desk: the four fixed desk tools and up to eight tools the user pinned,
// kept on this device in the secure store as a JSON array of titles in pin order.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/core/platform/secure_storage.h"
#include "app/core/state/async.h"
#include "app/core/state/provider.h"
#include "app/features/tool_catalogue/constants/services_data.h"

namespace veltaro {

enum class TradingDeskToggle { added, removed, full, notAllowed };

// The store the desk is kept in (the keyring; tests put a fake in its place).
extern const Provider<std::shared_ptr<SecureStorage>> tradingDeskStorageProvider;

class TradingDeskNotifier : public Notifier<std::vector<std::string>> {
 public:
  static constexpr const char* kStorageKey = "customTradingDeskItems";
  static constexpr std::size_t kMaxPinned = 8;

  TradingDeskNotifier() = default;
  ~TradingDeskNotifier() override;

  // The pinned titles, empty until the saved desk has been loaded.
  std::vector<std::string> build() override;

  // Starts the load of the saved desk, once; `done` runs when it is over, with false when the
  // store could not be read (the next call then tries again). Runs at once when already loaded.
  void init(std::function<void(bool loaded)> done = {});

  // Pins the title, or unpins it when it is pinned, and saves the desk. A fixed tool, or a
  // notifier gone meanwhile, gives `notAllowed`; a ninth pin gives `full`. Fails when the saved
  // desk could not be read (nothing changes) or when the store refused the write (the change
  // stays in memory and the next change saves it).
  void toggleService(const std::string& title,
                     std::function<void(Outcome<TradingDeskToggle>)> done = {});

  // The tools a desk shows: the fixed ones, then each pinned title found among the tools that
  // may be pinned, in pin order. A new list per call.
  ServiceList getTradingDeskItems() const;

  bool isFull() const { return state().size() >= kMaxPinned; }
  bool isSelected(const std::string& title) const;
  static bool isFixedTitle(const std::string& title);

 private:
  struct LoadState;
  struct WriteQueue;
  void startLoad();
  void applyToggle(const std::string& title,
                   const std::function<void(Outcome<TradingDeskToggle>)>& done);

  std::shared_ptr<SecureStorage> storage_;
  std::shared_ptr<LoadState> load_;
  std::shared_ptr<WriteQueue> writes_;
};

// The desk provider; dropped when nothing watches it (the next reader loads the desk again).
extern const NotifierProvider<TradingDeskNotifier> tradingDeskProvider;

// What the user is told after a pin or unpin; none for a fixed tool.
struct TradingDeskMessage {
  std::string text;
  bool error = false;
  bool operator==(const TradingDeskMessage&) const = default;
};
std::optional<TradingDeskMessage> tradingDeskToggleMessage(TradingDeskToggle result,
                                                           const std::string& title);
// What the user is told when the desk could not be read or saved.
TradingDeskMessage tradingDeskFailureMessage();

}  // namespace veltaro
