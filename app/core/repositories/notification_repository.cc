/*
 * Fetches one page of notifications and decodes it into typed items and the cursor for the next
 * page. A status other than 200 fails with an error made from that status, an HttpFailure is
 * converted to an AppException, and a decoding error is passed on as thrown. Failures are logged
 * before done receives them.
 */
#include "app/core/repositories/notification_repository.h"

#include <stdexcept>

#include "app/core/errors/app_exception.h"
#include "app/core/network/veltaro_api_client.h"
#include "app/core/services/app_logger.h"

namespace veltaro {

namespace {

// Absent items are tolerated, malformed ones are not: a missing or null list gives an empty page,
// while a value of another kind throws. If fromJson throws for one item, the whole page fails.
NotificationPage decodePage(const nlohmann::json& data) {
  if (!data.is_object()) throw std::invalid_argument("NotificationPage: reply is not an object");
  NotificationPage page;
  if (auto items = data.find("items"); items != data.end() && !items->is_null()) {
    if (!items->is_array()) throw std::invalid_argument("NotificationPage: items is not a list");
    for (const auto& item : *items) page.items.push_back(AppNotification::fromJson(item));
  }
  // A cursor that is missing or not text is ignored, and nextCursor keeps its default.
  if (auto next = data.find("nextCursor"); next != data.end() && next->is_string()) {
    page.nextCursor = next->get<std::string>();
  }
  return page;
}

}  // namespace

void NotificationRepository::fetchNotifications(
    int limit, const std::optional<std::string>& cursor, LifetimeToken owner,
    std::function<void(Outcome<NotificationPage>)> done) {
  QueryParameters query{{"limit", std::to_string(limit)}};
  // With a limit of 20 and no cursor the query holds only limit=20.
  if (cursor) query.add("cursor", *cursor);
  client_->get(
      "/api/notifications", owner,
      [done = std::move(done)](Outcome<HttpResponse> reply) {
        std::exception_ptr error;
        std::optional<NotificationPage> page;
        try {
          // Read inside the try, so anything value() throws ends in the catches below.
          const HttpResponse& response = reply.value();
          if (response.statusCode != 200) {
            // The server's body goes to the log only; the reader gets the status's sentence.
            AppLogger::e("Error fetching notifications",
                         "Failed to fetch notifications: " + response.text);
            done(Outcome<NotificationPage>::failure(
                std::make_exception_ptr(AppException::fromStatus(response.statusCode))));
            return;
          }
          page = decodePage(response.data);
        } catch (const HttpFailure& failure) {
          error = std::make_exception_ptr(AppException::fromHttpError(failure));
        } catch (...) {
          error = std::current_exception();
        }
        // Either page or error is set here, not both: page is assigned only once decoding has
        // finished.
        if (page) {
          done(Outcome<NotificationPage>::success(std::move(*page)));
          return;
        }
        AppLogger::e("Error fetching notifications", error);
        done(Outcome<NotificationPage>::failure(error));
      },
      std::move(query));
}

const Provider<std::shared_ptr<NotificationRepository>> notificationRepositoryProvider(
    "notificationRepositoryProvider", [](Ref& ref) {
      return std::make_shared<NotificationRepository>(ref.watch(veltaroApiClientProvider));
    });

}  // namespace veltaro
