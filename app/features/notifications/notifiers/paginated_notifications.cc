/*
 * Loads the inbox page by page and keeps list, cursor, loading flags and error in one state value.
 * Each request takes a ticket, and a reply whose ticket is no longer current is dropped without
 * touching the state. A first-page load also cancels further pages under way, since their entries
 * continue a list that is about to be replaced.
 */
#include "app/features/notifications/notifiers/paginated_notifications.h"

#include "app/core/errors/message_exception.h"
#include "app/core/repositories/notification_repository.h"
#include "app/core/state/read_or_fail.h"

namespace veltaro {

PaginatedNotificationsState PaginatedNotificationsState::copyWith(
    std::optional<std::vector<AppNotification>> notifications, std::optional<bool> hasMore,
    std::optional<std::string> error, std::optional<std::string> nextCursor, bool clearCursor,
    std::optional<bool> isLoadingMore) const {
  PaginatedNotificationsState next = *this;
  if (notifications) next.notifications = std::move(*notifications);
  if (hasMore) next.hasMore = *hasMore;
  if (error) next.error = std::move(error);
  if (nextCursor) next.nextCursor = std::move(nextCursor);
  // Comes after the assignment above, so clearing wins when both a cursor and the flag are given.
  if (clearCursor) next.nextCursor.reset();
  if (isLoadingMore) next.isLoadingMore = *isLoadingMore;
  return next;
}

PaginatedNotificationsState PaginatedNotifications::build() {
  // The fetch is posted so that build can return its state first; that default state already shows
  // loading.
  postToMainLoop(lifetime(), [this] { fetchInitial(); });
  return {};
}

void PaginatedNotifications::fetchInitial() {
  if (!mounted()) return;
  setState({});
  loadFirstPage();
}

void PaginatedNotifications::refresh() {
  if (!mounted()) return;
  loadFirstPage();
}

void PaginatedNotifications::loadFirstPage() {
  auto ticket = firstPage_.next();
  morePage_.cancelAll();  // a further page of the old list must not land on the new one
  // The cancelled page's reply no longer reaches the code that clears this flag. Left set, it
  // would make loadMore return early until a new list arrived.
  if (state().isLoadingMore) {
    PaginatedNotificationsState dropped = state();
    dropped.isLoadingMore = false;
    setState(std::move(dropped));
  }
  auto fail = [this, ticket](std::exception_ptr error) {
    if (!ticket.current()) return;
    // A refresh that fails keeps the list already shown (with its cursor) and notes the error.
    if (!state().isLoading && !state().notifications.empty()) {
      PaginatedNotificationsState kept = state();
      kept.error = errorTextForm(error);
      setState(std::move(kept));
      return;
    }
    // Here the cursor stays empty, so loadMore does nothing until a first page has been loaded.
    PaginatedNotificationsState failed;
    failed.isLoading = false;
    failed.error = errorTextForm(error);
    setState(std::move(failed));
  };
  auto repo = readOrFail(ref(), notificationRepositoryProvider, fail);
  if (!repo) return;
  // No cursor is passed, which asks for the first page.
  repo->fetchNotifications(kPageSize, std::nullopt, lifetime(),
                           [this, ticket, fail](Outcome<NotificationPage> result) {
                             if (!ticket.current()) return;
                             if (!result.ok()) return fail(result.error());
                             NotificationPage page = std::move(result).value();
                             PaginatedNotificationsState loaded;
                             loaded.notifications = std::move(page.items);
                             loaded.isLoading = false;
                             loaded.hasMore = page.nextCursor.has_value();
                             loaded.nextCursor = std::move(page.nextCursor);
                             setState(std::move(loaded));
                           });
}

void PaginatedNotifications::loadMore() {
  if (!mounted()) return;
  const auto& s = state();
  // One further page at a time, and only with a cursor to continue from. Scrolling may call this
  // very often, so repeated calls have to be cheap.
  if (s.isLoadingMore || !s.hasMore || s.isLoading || !s.nextCursor) return;
  // Copied before setState, because s refers to the state that is about to be replaced.
  const std::string cursor = *s.nextCursor;
  setState(s.copyWith(std::nullopt, std::nullopt, std::nullopt, std::nullopt, false, true));
  auto ticket = morePage_.next();
  auto fail = [this, ticket](std::exception_ptr error) {
    if (!ticket.current()) return;
    // The list and cursor stay, so the same page can be asked for again.
    setState(state().copyWith(std::nullopt, std::nullopt, errorTextForm(error), std::nullopt, false,
                              false));
  };
  auto repo = readOrFail(ref(), notificationRepositoryProvider, fail);
  if (!repo) return;
  repo->fetchNotifications(kPageSize, cursor, lifetime(),
                           [this, ticket, fail](Outcome<NotificationPage> result) {
                             if (!ticket.current()) return;
                             if (!result.ok()) return fail(result.error());
                             NotificationPage page = std::move(result).value();
                             // Appends to the list as it is now. With 30 entries shown and 12
                             // arriving without a next cursor, the state holds 42, hasMore turns
                             // false and the old cursor is dropped.
                             std::vector<AppNotification> all = state().notifications;
                             all.insert(all.end(), std::make_move_iterator(page.items.begin()),
                                        std::make_move_iterator(page.items.end()));
                             const bool more = page.nextCursor.has_value();
                             setState(state().copyWith(std::move(all), more, std::nullopt,
                                                       std::move(page.nextCursor), !more, false));
                           });
}

const NotifierProvider<PaginatedNotifications> paginatedNotificationsProvider(
    "paginatedNotificationsProvider");

}  // namespace veltaro
