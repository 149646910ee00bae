#pragma once

// The public issues in the cloud collection "ipo_pipeline": all of them for the pipeline table,
// and, for the alert page, the open and coming ones with the closed ones page by page.

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "app/core/platform/cloud/cloud_services.h"
#include "app/core/state/app_state.h"
#include "app/core/state/async.h"
#include "app/core/state/provider.h"
#include "app/core/state/request_generation.h"
#include "app/features/depository/models/ipo_pipeline_model.h"

namespace veltaro {

struct IpoPipelineClosedPage {
  std::vector<IpoPipelineModel> items;
  // The page's last document when the page was full.
  std::optional<DocumentSnapshot> nextCursor;
};

class IpoPipelineRepository {
 public:
  static constexpr const char* kCollection = "ipo_pipeline";
  static constexpr int kClosedPageSize = 30;
  template <typename T>
  using Done = std::function<void(Outcome<T>)>;

  explicit IpoPipelineRepository(CloudServices cloud, std::function<DateTime()> now = DateTime::now,
                                 std::function<std::string()> newId = {});

  void getAll(Done<std::vector<IpoPipelineModel>> done) const;
  // Closing at or after now (soonest first), then those stored with a null closing date.
  void getActive(Done<std::vector<IpoPipelineModel>> done) const;
  void getClosedPage(std::optional<DocumentSnapshot> cursor,
                     Done<IpoPipelineClosedPage> done) const;
  // The record under a new id (whatever id it carried).
  void create(const IpoPipelineModel& record, Done<IpoPipelineModel> done) const;
  void update(const IpoPipelineModel& record, Done<void> done) const;
  void remove(const std::string& id, Done<void> done) const;

 private:
  CloudServices cloud_;
  std::function<DateTime()> now_;
  std::function<std::string()> newId_;
};

extern const Provider<std::shared_ptr<IpoPipelineRepository>> ipoPipelineRepositoryProvider;

class IpoPipelineNotifier : public Notifier<AppState<std::vector<IpoPipelineModel>>> {
 public:
  AppState<std::vector<IpoPipelineModel>> build() override;
  void refresh();
  // Each change reaches `done` once written; the list then reloads in the background.
  void create(const IpoPipelineModel& record, std::function<void(Outcome<IpoPipelineModel>)> done);
  void updateItem(const IpoPipelineModel& record, std::function<void(Outcome<void>)> done);
  void remove(const std::string& id, std::function<void(Outcome<void>)> done);

 private:
  void load();
  RequestGeneration loads_;  // a reload overtakes the one before it
};
extern const NotifierProvider<IpoPipelineNotifier> ipoPipelineProvider;

struct IpoPipelinePaginatedState {
  std::vector<IpoPipelineModel> active;
  std::vector<IpoPipelineModel> closed;
  std::optional<DocumentSnapshot> closedCursor;
  bool hasMoreClosed = false;
  bool isLoadingMore = false;
  bool operator==(const IpoPipelinePaginatedState&) const = default;
};

class IpoPipelinePaginatedNotifier : public Notifier<AppState<IpoPipelinePaginatedState>> {
 public:
  AppState<IpoPipelinePaginatedState> build() override;
  void refresh();
  void loadMoreClosed();

 private:
  void load();
  // A refresh overtakes a closed page still on its way: that page belongs to the list before it.
  RequestGeneration loads_;
};
extern const NotifierProvider<IpoPipelinePaginatedNotifier> ipoPipelinePaginatedProvider;

}  // namespace veltaro
