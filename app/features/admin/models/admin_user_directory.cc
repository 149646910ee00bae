/*
 * Builds the queries over user accounts, converts their replies and tracks one search at a time.
 * UserSearch::begin lowers the text and hands out a ticket; the caller runs usersSearchQuery and
 * returns the outcome with that ticket to arrived or failed. Matching happens here, over the
 * fetched accounts, not in the store.
 */
#include "app/features/admin/models/admin_user_directory.h"

#include <exception>

#include "app/core/services/app_logger.h"
#include "app/core/utils/safe_launch_url.h"
#include "app/core/utils/text.h"

namespace veltaro {

namespace {

constexpr const char* kUsersCollection = "users";
// Seven days in microseconds: 7 * 86400 = 604800 seconds.
constexpr std::int64_t kUserWeekMicros = 604800LL * 1000000LL;

}  // namespace

Query usersPageQuery(const std::optional<DocumentSnapshot>& cursor) {
  Query q = Query::collection(kUsersCollection)
                .orderBy("createdAt", true)
                .limit(static_cast<std::int64_t>(kUserPageSize));
  return cursor ? q.startAfter(*cursor) : q;
}

Query usersSearchQuery() {
  return Query::collection(kUsersCollection)
      .orderBy("createdAt", true)
      .limit(static_cast<std::int64_t>(kUserSearchWindow));
}

Query usersSinceLastWeekQuery(std::int64_t nowMicros) {
  // The comparison is strict, so an account created exactly seven days ago is not included.
  return Query::collection(kUsersCollection)
      .where("createdAt", FilterOp::greaterThan, Timestamp{nowMicros - kUserWeekMicros}.toJson());
}

std::vector<UserModel> usersOf(const QuerySnapshot& docs) {
  std::vector<UserModel> out;
  for (const auto& doc : docs.docs) {
    try {
      out.push_back(UserModel::fromFirestore(doc));
    } catch (const std::exception& e) {
      AppLogger::w(std::string("AdminUsersPage: skipped an account that does not read: ") +
                   e.what());
    }
  }
  // Can be shorter than the reply, so whether more pages follow has to be judged from the
  // documents and not from this list.
  return out;
}

bool userMatches(const UserModel& user, const std::string& lowered) {
  // An empty `lowered` would match every account; begin stops such a search earlier.
  return asciiLower(user.fullName).find(lowered) != std::string::npos ||
         asciiLower(user.email).find(lowered) != std::string::npos;
}

std::optional<std::string> usablePhoto(const std::optional<std::string>& photoUrl) {
  if (!photoUrl) return std::nullopt;
  std::string address = trimmed(*photoUrl);
  if (!isWebLink(address)) return std::nullopt;
  return address;
}

std::optional<std::uint64_t> UserSearch::begin(const std::string& typed) {
  text = asciiLower(typed);
  // Raised even for an empty text, so clearing the field also invalidates a query still running.
  ++ticket;
  error.reset();
  if (text.empty()) {
    results.reset();
    searching = false;
    return std::nullopt;
  }
  searching = true;
  return ticket;
}

void UserSearch::arrived(std::uint64_t forTicket, const std::vector<UserModel>& newest) {
  if (forTicket != ticket) return;
  std::vector<UserModel> found;
  for (const auto& u : newest)
    if (userMatches(u, text)) found.push_back(u);
  // Keeps the order of `newest`; no match gives an empty list, which differs from no results at
  // all.
  results = std::move(found);
  searching = false;
}

void UserSearch::failed(std::uint64_t forTicket, std::string message) {
  if (forTicket != ticket) return;
  searching = false;
  // Results of an earlier search stay in place beside the error.
  error = std::move(message);
}

void UserSearch::clearResults() {
  results.reset();
  searching = false;
  error.reset();
  // Without a new ticket, a query already running would put its results back.
  ++ticket;
}

}  // namespace veltaro
