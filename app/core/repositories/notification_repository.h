#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/core/models/app_notification.h"
#include "app/core/state/async.h"
#include "app/core/state/provider.h"

namespace veltaro {

class VeltaroApiClient;

// Reads the signed-in user's notification inbox from the backend, one page at a time.
class NotificationRepository {
 public:
  explicit NotificationRepository(std::shared_ptr<VeltaroApiClient> client)
      : client_(std::move(client)) {}

  // GET /api/notifications with `limit` and, for a later page, the previous page's
  // `nextCursor`. A transport failure arrives as an AppException; so does a reply other than
  // 200 (its status's sentence), whose body is only logged, after "Failed to fetch
  // notifications: "; a malformed item fails the whole page. `done` runs on the main loop while
  // `owner` lives.
  void fetchNotifications(int limit, const std::optional<std::string>& cursor, LifetimeToken owner,
                          std::function<void(Outcome<NotificationPage>)> done);

 private:
  std::shared_ptr<VeltaroApiClient> client_;
};

extern const Provider<std::shared_ptr<NotificationRepository>> notificationRepositoryProvider;

}  // namespace veltaro
