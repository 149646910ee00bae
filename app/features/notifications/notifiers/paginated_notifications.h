#pragma once

#include <optional>
#include <string>
#include <vector>

#include "app/core/models/app_notification.h"
#include "app/core/state/provider.h"
#include "app/core/state/request_generation.h"

namespace veltaro {

// The notification inbox as the inbox pages show it: the loaded entries page after page.
struct PaginatedNotificationsState {
  std::vector<AppNotification> notifications;
  bool isLoading = true;       // the first page is being loaded (the list is being replaced)
  bool isLoadingMore = false;  // a further page is being loaded
  bool hasMore = true;         // the last page carried a next cursor
  std::optional<std::string> error;
  std::optional<std::string> nextCursor;

  bool operator==(const PaginatedNotificationsState&) const = default;

  // Absent values keep the old ones (so `error` cannot be cleared); `clearCursor` drops the
  // cursor whatever else is given. `isLoading` is always kept.
  PaginatedNotificationsState copyWith(
      std::optional<std::vector<AppNotification>> notifications = std::nullopt,
      std::optional<bool> hasMore = std::nullopt, std::optional<std::string> error = std::nullopt,
      std::optional<std::string> nextCursor = std::nullopt, bool clearCursor = false,
      std::optional<bool> isLoadingMore = std::nullopt) const;
};

// The signed-in user's inbox, shared by the inbox pages and the desktop poller. The first page
// starts loading as soon as the provider is created.
class PaginatedNotifications : public Notifier<PaginatedNotificationsState> {
 public:
  static constexpr int kPageSize = 30;

  PaginatedNotificationsState build() override;
  // Loads the first page from scratch (the list empties and shows loading).
  void fetchInitial();
  // Reloads the first page while the current list stays shown; replaces it when the reply
  // arrives. A failure keeps the list (and its cursor) and sets the error; with nothing
  // loaded it leaves an empty list with the error.
  void refresh();
  // Appends the next page when there is one and no load is running.
  void loadMore();

 private:
  void loadFirstPage();

  // A newer first-page load overtakes an older one, and a further page that arrives after the
  // list was replaced is dropped.
  RequestGeneration firstPage_;
  RequestGeneration morePage_;
};

// Kept alive until sign-out invalidates it.
extern const NotifierProvider<PaginatedNotifications> paginatedNotificationsProvider;

}  // namespace veltaro
