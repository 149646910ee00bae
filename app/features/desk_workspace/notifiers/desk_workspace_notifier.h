#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/core/state/provider.h"
#include "app/core/state/timer_source.h"
#include "app/features/desk_workspace/models/workspace_models.h"

namespace veltaro {

// The workspace store: the one owner of the user's book of workspaces. Every change replaces
// the book, tells the readers at once and is written to the desktop preferences 400 ms after
// the last change, under "desk_workspaces_v1_" and the signed-in user's id ("local" without
// one). A saved text that cannot be read whole is kept under the same key with "_backup"
// before the first write replaces it; a change made while the book loads is made again on the
// loaded book, and nothing is written before the load has finished.
class DeskWorkspaceNotifier : public Notifier<WsBook> {
 public:
  static constexpr std::chrono::milliseconds kWriteDelay{400};
  static std::string storageKey(const std::string& uid);
  static std::string backupKey(const std::string& uid);

  WsBook build() override;

  // Reads the current account's book once (again after a change of account). `done` runs when
  // the book is current.
  void ensureLoaded(std::function<void()> done = {});

  void add();
  void select(const std::string& id);
  void rename(const std::string& id, const std::string& text);
  void duplicate(const std::string& id);
  void close(const std::string& id);
  void setLayout(WsLayout layout);
  void setLinked(bool value);
  void setRatios(const std::string& key, std::vector<double> ratios);
  void resetRatios(const std::string& key);
  void updatePane(const std::string& paneId, const std::function<WsPane(const WsPane&)>& change);
  // The link group the pane follows and publishes to.
  void setPaneLink(const std::string& paneId, WsLink link);
  void replacePane(const std::string& paneId, const WsPane& pane);
  void clearPane(const std::string& paneId);
  void openChartIn(const std::string& paneId, const std::string& symbol);
  void publish(WsLink link, const std::string& symbol);

 private:
  // One change of the book: the new book, or none when nothing changes.
  using Edit = std::function<std::optional<WsBook>(const WsBook&)>;
  void apply(Edit edit);
  void commit(WsBook book);
  void finishLoad(const std::string& uid, std::optional<nlohmann::json> saved);
  void write();
  std::string currentUid();

  struct Shared;  // what outlives the notifier: the pending text, written at disposal
  std::shared_ptr<Shared> shared_;
  Timer timer_;
  std::optional<std::string> loadedFor_;
  int loadSerial_ = 0;
  bool loading_ = false;
  std::vector<Edit> duringLoad_;
  std::vector<std::function<void()>> waiting_;
};

extern const NotifierProvider<DeskWorkspaceNotifier> deskWorkspaceProvider;

// The signed-in user's id for the workspace key, empty when there is none (tests replace it).
extern const Provider<std::function<std::string()>, Notify::always> deskWorkspaceUidProvider;

}  // namespace veltaro
