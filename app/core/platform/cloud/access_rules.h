#pragma once

#include <string>
#include <utility>
#include <vector>

#include "app/core/platform/cloud/cloud_value.h"

namespace veltaro {

// Who is asking, as the verified ID token says: the account id and the operator claim.
struct AuthContext {
  std::string uid;
  bool admin = false;

  bool operator==(const AuthContext&) const = default;
  bool signedIn() const { return !uid.empty(); }
};

enum class AccessOp { get, list, create, update, remove };

// What the rules may read of the store while they judge a write: the store as the write finds
// it, earlier writes of the same batch or transaction included.
class RulesReader {
 public:
  virtual ~RulesReader() = default;
  // The id and data of every document directly in the collection at `collectionPath`.
  virtual std::vector<std::pair<std::string, CloudJson>> documentsIn(
      const std::string& collectionPath) = 0;
};

// The access rules of the document store, enforced by the store itself:
//   - `users/{uid}` and everything under it: the owner reads and writes, an operator reads;
//     listing the `users` collection itself is for operators only;
//   - reference collections (`app_config`, `premium_content`, `education`, `ipo_pipeline`,
//     `promoter_unlocks`, `my_brokers`, `tradeable_stocks`, `stocks`, `broker_aggregates`) and
//     everything under them: read by every signed-in account, written by operators; of
//     `education` and of `premium_content/{kind}/items` a plain account reads only published
//     items (a query must ask for `isPublished` equal to true, a draft's get is refused);
//   - `paper_leaderboard/{uid}`: read by every signed-in account; created, updated or removed only
//     by that uid, and only with the entry's own keys (`displayName`, `showName`, `totalProfit`,
//     `profitPercentage`, `totalTrades`, `initialCapital`, `updatedAt`). Its figures must follow
//     from the owner's paper portfolio (`users/{uid}/portfolios`, `type` "paper") as the store
//     holds it: `initialCapital` its `virtualCapital`, `totalProfit` its `virtualBalance` plus the
//     `investment` of its holdings minus the capital, `profitPercentage` the profit per capital
//     in percent (0 without capital), `totalTrades` the number of its transactions. An update
//     that leaves the four figures as they were (the name and its visibility) needs no account;
//   - `feedback` and `app_reviews`: created by a signed-in account with its own uid in "userId";
//     read and updated by operators;
//   - `broadcast_notifications`: operators only, and a broadcast written names its writer in
//     `sentBy`;
//   - anything else, and anything without a signed-in account: refused.
// Besides who may write, a research record (`premium_content/{kind}/items/{id}`) must keep
// within its bounds (`research_bounds.h`); the store refuses one that does not, naming the field.
// `segments` is the document path (get, create, update, remove) or the collection path (list);
// `data` is the document as it would be after a create or update, the document as stored for a
// get, and for a list the query's equality filters as field: value; `before` the document as it
// is (null when there is none), `store` what a rule may read (a write that needs to read and has
// no reader is refused).
bool accessAllowed(const AuthContext& who, AccessOp op, const std::vector<std::string>& segments,
                   const CloudJson& data = CloudJson(), const CloudJson* before = nullptr,
                   RulesReader* store = nullptr);

// File storage writes: `users/{uid}/...` and `feedback/{uid}/...` by that account, anything else
// by operators; signed-in accounts only.
bool fileWriteAllowed(const AuthContext& who, const std::vector<std::string>& segments);

// File storage reads (a file's address) follow the documents' reads: `users/{uid}/...` and
// `feedback/{uid}/...` by that account and operators, files under a reference collection by
// every signed-in account, anything else by operators; signed-in accounts only.
bool fileReadAllowed(const AuthContext& who, const std::vector<std::string>& segments);

}  // namespace veltaro
