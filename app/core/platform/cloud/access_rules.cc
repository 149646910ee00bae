/*
 * Judges each request from the caller, the operation, the path and the data, and keeps no state
 * between calls. `accessAllowed` picks a branch by the first path segment and refuses whatever no
 * branch accepts. Leaderboard writes alone look further: they recompute the entry's figures from
 * the owner's documents through `RulesReader`. File storage has its own two functions, which share
 * the list of reference collections.
 */
#include "app/core/platform/cloud/access_rules.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string_view>

namespace veltaro {

namespace {

constexpr std::array<std::string_view, 9> kReferenceCollections = {
    "app_config", "premium_content",  "education", "ipo_pipeline",     "promoter_unlocks",
    "my_brokers", "tradeable_stocks", "stocks",    "broker_aggregates"};

bool isReference(std::string_view name) {
  return std::find(kReferenceCollections.begin(), kReferenceCollections.end(), name) !=
         kReferenceCollections.end();
}

bool isRead(AccessOp op) {
  return op == AccessOp::get || op == AccessOp::list;
}

// The depth of the published items of a collection whose drafts a plain account may not read:
// `education/{id}` and `premium_content/{kind}/items/{id}`; 0 for the other collections.
std::size_t publishedItemDepth(std::string_view top) {
  // Depths count path segments, so `education/abc` is 2 and `premium_content/x/items/y` is 4.
  if (top == "education") return 2;
  if (top == "premium_content") return 4;
  return 0;
}

// A plain account reads only published items: a document that is, or a query of the items that
// asks for `isPublished` equal to true. What lies above or below the items is not judged here.
bool readsPublishedOnly(const std::vector<std::string>& segments, const CloudJson& data) {
  const std::size_t depth = publishedItemDepth(segments[0]);
  // Judges the item depth and the one just above it, where a list of the items arrives. For
  // `premium_content` that is 4 and 3 segments; paths of 1, 2 or 5 pass unjudged.
  if (depth == 0 || segments.size() + 1 < depth || segments.size() > depth) return true;
  // The same test serves a get and a list, since `data` holds the document or the query's filters.
  // A missing field, the string "true" or the number 1 all count as unpublished.
  if (!data.is_object()) return false;
  auto it = data.find("isPublished");
  return it != data.end() && it->is_boolean() && it->get<bool>();
}

bool sentByCaller(const AuthContext& who, const CloudJson& data) {
  if (!data.is_object()) return false;
  auto it = data.find("sentBy");
  return it != data.end() && it->is_string() && it->get_ref<const std::string&>() == who.uid;
}

bool bearsOwnUid(const AuthContext& who, const CloudJson& data) {
  if (!data.is_object()) return false;
  auto it = data.find("userId");
  return it != data.end() && it->is_string() && it->get_ref<const std::string&>() == who.uid;
}

// ----- the leaderboard entry -----

constexpr std::array<std::string_view, 7> kLeaderboardKeys = {
    "displayName", "showName",       "totalProfit", "profitPercentage",
    "totalTrades", "initialCapital", "updatedAt"};
// These four are checked against the account; the remaining allowed keys can change without it.
constexpr std::array<const char*, 4> kLeaderboardFigures = {"totalProfit", "profitPercentage",
                                                            "totalTrades", "initialCapital"};

// A stored number, 0 when absent or not a number (as the app reads the account).
double numberIn(const CloudJson& data, const char* key) {
  auto it = data.find(key);
  return it != data.end() && it->is_number() ? it->get<double>() : 0.0;
}

// Sums of doubles can differ in their last digits, so the tolerance is relative, with a floor for
// small values: 250000 may be off by 0.25, and anything up to 1 by 0.000001. An `a` that is
// infinite or not a number is refused.
bool near(double a, double b) {
  return std::isfinite(a) && std::abs(a - b) <= 1e-6 * std::max({1.0, std::abs(a), std::abs(b)});
}

bool sameFigures(const CloudJson& before, const CloudJson& after) {
  for (const char* key : kLeaderboardFigures) {
    auto was = before.find(key);
    auto now = after.find(key);
    // A figure must be present in both or absent from both. Present ones are compared exactly,
    // though JSON 5 and 5.0 count as equal.
    if ((was == before.end()) != (now == after.end())) return false;
    if (was != before.end() && *was != *now) return false;
  }
  return true;
}

// The entry's figures are those of one of the owner's paper portfolios as stored now.
bool figuresFollowFromAccount(const std::string& uid, const CloudJson& entry, RulesReader& store) {
  // Besides refusing incomplete entries, this makes the unchecked `entry[...]` reads below valid:
  // on a const JSON object, `[]` requires the key to exist.
  for (const char* key : kLeaderboardFigures) {
    auto it = entry.find(key);
    if (it == entry.end() || !it->is_number()) return false;
  }
  const double trades = entry["totalTrades"].get<double>();
  const std::string home = "users/" + uid;
  for (const auto& [id, portfolio] : store.documentsIn(home + "/portfolios")) {
    // `value()` throws on anything but an object, so the type test has to come first. A portfolio
    // without a `type` yields null and is skipped.
    if (!portfolio.is_object() || portfolio.value("type", CloudJson()) != "paper") continue;
    const double capital = numberIn(portfolio, "virtualCapital");
    double invested = 0;
    for (const auto& [holdingId, holding] : store.documentsIn(home + "/holdings")) {
      if (holding.is_object() && holding.value("portfolioId", CloudJson()) == id) {
        invested += numberIn(holding, "investment");
      }
    }
    double count = 0;
    for (const auto& [txId, tx] : store.documentsIn(home + "/transactions")) {
      if (tx.is_object() && tx.value("portfolioId", CloudJson()) == id) ++count;
    }
    // Example: a capital of 100000, a balance of 40000 and holdings of 75000 give a profit of
    // 15000, which is 15 percent.
    const double profit = numberIn(portfolio, "virtualBalance") + invested - capital;
    const double percentage = capital > 0 ? profit / capital * 100 : 0;
    // All four figures must fit the same portfolio; a mix from two does not pass. The trade count
    // is compared exactly, as whole numbers of this size are exact in a double.
    if (near(entry["initialCapital"].get<double>(), capital) &&
        near(entry["totalProfit"].get<double>(), profit) &&
        near(entry["profitPercentage"].get<double>(), percentage) && trades == count) {
      return true;
    }
  }
  return false;
}

bool leaderboardWriteAllowed(const AuthContext& who, AccessOp op,
                             const std::vector<std::string>& segments, const CloudJson& data,
                             const CloudJson* before, RulesReader* store) {
  if (segments.size() != 2 || segments[1] != who.uid) return false;
  // Comes before the data checks because a removal is judged by its path alone.
  if (op == AccessOp::remove) return true;
  if (!data.is_object()) return false;
  // A single unknown key refuses the whole write. Missing keys pass here, but the recomputation
  // further down demands all four figures.
  for (const auto& [key, value] : data.items()) {
    if (std::find(kLeaderboardKeys.begin(), kLeaderboardKeys.end(), key) == kLeaderboardKeys.end())
      return false;
  }
  if (auto it = data.find("displayName"); it != data.end() && !it->is_string()) return false;
  if (auto it = data.find("showName"); it != data.end() && !it->is_boolean()) return false;
  // Tried first, so a change of name passes without reading the account, even when trades made
  // since have moved the portfolio away from the stored figures.
  if (before != nullptr && before->is_object() && sameFigures(*before, data)) return true;
  return store != nullptr && figuresFollowFromAccount(who.uid, data, *store);
}

}  // namespace

bool accessAllowed(const AuthContext& who, AccessOp op, const std::vector<std::string>& segments,
                   const CloudJson& data, const CloudJson* before, RulesReader* store) {
  if (!who.signedIn() || segments.empty()) return false;
  const std::string& top = segments[0];

  if (top == "users") {
    // Also guards the read of `segments[1]` below, which needs a second segment.
    if (segments.size() == 1) return op == AccessOp::list && who.admin;
    const bool owner = segments[1] == who.uid;
    // Being an operator helps with reads only; a write under another account's path is refused.
    return isRead(op) ? (owner || who.admin) : owner;
  }
  if (isReference(top)) {
    // Comes before the published test, so operators read drafts as well.
    if (who.admin) return true;
    if (!isRead(op)) return false;
    return readsPublishedOnly(segments, data);
  }
  if (top == "paper_leaderboard") {
    if (isRead(op)) return true;
    return leaderboardWriteAllowed(who, op, segments, data, before, store);
  }
  if (top == "feedback" || top == "app_reviews") {
    // Nothing below a single document is open here, not even to operators.
    if (segments.size() > 2) return false;
    // An operator may create an entry without its own uid in it; a plain account may not.
    if (op == AccessOp::create) return who.admin || bearsOwnUid(who, data);
    // Removal is refused to operators too, which leaves them get, list and update.
    if (op == AccessOp::remove) return false;
    return who.admin;
  }
  if (top == "broadcast_notifications") {
    if (!who.admin) return false;
    // Reads and removals carry no new document to check, so the operator claim is enough for them.
    return op == AccessOp::create || op == AccessOp::update ? sentByCaller(who, data) : true;
  }
  // A new top-level collection stays closed to everyone until it gets a branch above.
  return false;
}

bool fileWriteAllowed(const AuthContext& who, const std::vector<std::string>& segments) {
  if (!who.signedIn() || segments.empty()) return false;
  // Three segments means something below the account's folder, such as `users/{uid}/photo`. The
  // uid decides here before the operator claim is looked at, so an operator cannot write into
  // another account's folder. Shorter paths fall through to the operator test.
  if ((segments[0] == "users" || segments[0] == "feedback") && segments.size() >= 3) {
    return segments[1] == who.uid;
  }
  return who.admin;
}

bool fileReadAllowed(const AuthContext& who, const std::vector<std::string>& segments) {
  if (!who.signedIn() || segments.empty()) return false;
  // Unlike in `fileWriteAllowed`, the operator claim is tested first, which opens the account
  // folders to operators for reading.
  if (who.admin) return true;
  if ((segments[0] == "users" || segments[0] == "feedback") && segments.size() >= 3) {
    return segments[1] == who.uid;
  }
  return isReference(segments[0]);
}

}  // namespace veltaro
