#pragma once

// The user directory's decisions: the store's queries of `users`, the search over the newest
// accounts (a reply for a text no longer typed is dropped) and the photo shown.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/core/models/user_model.h"
#include "app/core/platform/cloud/cloud_documents.h"
#include "app/features/admin/models/admin_lists.h"

namespace veltaro {

inline constexpr std::size_t kUserPageSize = 20;
inline constexpr std::size_t kUserSearchWindow = 100;

// The accounts, newest first, 20 after `cursor`.
Query usersPageQuery(const std::optional<DocumentSnapshot>& cursor);
// The 100 newest accounts, which a search looks through.
Query usersSearchQuery();
// The accounts created after `nowMicros` less seven days.
Query usersSinceLastWeekQuery(std::int64_t nowMicros);

// The accounts of a reply; a document that does not read as an account is left out (and
// logged), so one broken record hides only itself.
std::vector<UserModel> usersOf(const QuerySnapshot& docs);

// Whether the account's name or e-mail contains `lowered` (already lower case).
bool userMatches(const UserModel& user, const std::string& lowered);

// The photo address when it is an http or https address with a host; none otherwise.
std::optional<std::string> usablePhoto(const std::optional<std::string>& photoUrl);

// The search: each text starts its own query; only the reply for the newest text lands.
struct UserSearch {
  std::string text;  // lower case; empty: no search
  std::optional<std::vector<UserModel>> results;
  bool searching = false;
  std::optional<std::string> error;
  std::uint64_t ticket = 0;

  // Takes the field's text; answers the ticket of the query to start, or none for an empty text.
  std::optional<std::uint64_t> begin(const std::string& typed);
  void arrived(std::uint64_t forTicket, const std::vector<UserModel>& newest);
  void failed(std::uint64_t forTicket, std::string message);
  // Drops the results (a refresh); the text stays.
  void clearResults();
  bool active() const { return !text.empty(); }
};

struct UserCounts {
  std::int64_t total = 0;
  std::int64_t thisWeek = 0;
  bool operator==(const UserCounts&) const = default;
};

}  // namespace veltaro
