#include "app/core/platform/cloud/access_rules.h"

#include <algorithm>
#include <array>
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

bool bearsOwnUid(const AuthContext& who, const CloudJson& data) {
  if (!data.is_object()) return false;
  auto it = data.find("userId");
  return it != data.end() && it->is_string() && it->get_ref<const std::string&>() == who.uid;
}

}  // namespace

bool accessAllowed(const AuthContext& who, AccessOp op, const std::vector<std::string>& segments,
                   const CloudJson& data) {
  if (!who.signedIn() || segments.empty()) return false;
  const std::string& top = segments[0];

  if (top == "users") {
    if (segments.size() == 1) return op == AccessOp::list && who.admin;
    const bool owner = segments[1] == who.uid;
    return isRead(op) ? (owner || who.admin) : owner;
  }
  if (isReference(top)) return isRead(op) || who.admin;
  if (top == "paper_leaderboard") {
    if (isRead(op)) return true;
    return segments.size() == 2 && segments[1] == who.uid;
  }
  if (top == "feedback" || top == "app_reviews") {
    if (segments.size() > 2) return false;
    if (op == AccessOp::create) return who.admin || bearsOwnUid(who, data);
    if (op == AccessOp::remove) return false;
    return who.admin;
  }
  if (top == "broadcast_notifications") return who.admin;
  return false;
}

bool fileWriteAllowed(const AuthContext& who, const std::vector<std::string>& segments) {
  if (!who.signedIn() || segments.empty()) return false;
  if ((segments[0] == "users" || segments[0] == "feedback") && segments.size() >= 3) {
    return segments[1] == who.uid;
  }
  return who.admin;
}

bool fileReadAllowed(const AuthContext& who, const std::vector<std::string>& segments) {
  if (!who.signedIn() || segments.empty()) return false;
  if (who.admin) return true;
  if ((segments[0] == "users" || segments[0] == "feedback") && segments.size() >= 3) {
    return segments[1] == who.uid;
  }
  return isReference(segments[0]);
}

}  // namespace veltaro
