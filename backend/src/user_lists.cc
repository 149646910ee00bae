#include "user_lists.h"

#include <algorithm>

namespace veltaro::backend {

namespace {

std::optional<std::string> base64UrlDecode(const std::string& text) {
  std::string out;
  int bits = 0;
  uint32_t buffer = 0;
  for (char c : text) {
    int value;
    if (c >= 'A' && c <= 'Z') {
      value = c - 'A';
    } else if (c >= 'a' && c <= 'z') {
      value = c - 'a' + 26;
    } else if (c >= '0' && c <= '9') {
      value = c - '0' + 52;
    } else if (c == '-' || c == '+') {
      value = 62;
    } else if (c == '_' || c == '/') {
      value = 63;
    } else if (c == '=') {
      break;
    } else {
      return std::nullopt;
    }
    buffer = (buffer << 6) | static_cast<uint32_t>(value);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      out.push_back(static_cast<char>((buffer >> bits) & 0xFF));
    }
  }
  return out;
}

}  // namespace

std::optional<std::string> accountOfAuthorization(const std::string& header) {
  const std::string prefix = "Bearer ";
  if (header.rfind(prefix, 0) != 0) return std::nullopt;
  const std::string token = header.substr(prefix.size());
  const size_t first = token.find('.');
  const size_t second = first == std::string::npos ? first : token.find('.', first + 1);
  if (second == std::string::npos) return std::nullopt;
  auto payload = base64UrlDecode(token.substr(first + 1, second - first - 1));
  if (!payload) return std::nullopt;
  const nlohmann::json claims = nlohmann::json::parse(*payload, nullptr, false);
  if (!claims.is_object() || !claims.contains("sub") || !claims["sub"].is_string()) {
    return std::nullopt;
  }
  std::string sub = claims["sub"].get<std::string>();
  if (sub.empty() || sub.size() > 128) return std::nullopt;
  return sub;
}

UserLists::Account& UserLists::accountFor(const std::string& account, int64_t now) {
  auto [it, fresh] = accounts_.try_emplace(account);
  if (fresh) {
    it->second.lists.push_back(
        {"wl" + std::to_string(nextId_++), "My Watchlist", true, 0, now, {}});
  }
  return it->second;
}

std::vector<UserLists::List> UserLists::lists(const std::string& account, int64_t now) {
  std::lock_guard<std::mutex> lock(mutex_);
  return accountFor(account, now).lists;
}

std::optional<UserLists::List> UserLists::list(const std::string& account, const std::string& id) {
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = accounts_.find(account);
  if (it == accounts_.end()) return std::nullopt;
  for (const List& l : it->second.lists) {
    if (l.id == id) return l;
  }
  return std::nullopt;
}

std::optional<UserLists::Item> UserLists::putItem(const std::string& account,
                                                  const std::string& listId, Item item,
                                                  int64_t now) {
  std::lock_guard<std::mutex> lock(mutex_);
  Account& user = accountFor(account, now);
  auto list = std::find_if(user.lists.begin(), user.lists.end(),
                           [&](const List& l) { return l.id == listId; });
  if (list == user.lists.end()) return std::nullopt;
  for (Item& existing : list->items) {
    if (existing.symbol == item.symbol) {
      if (!item.stockName.empty()) existing.stockName = item.stockName;
      existing.isFavorite = item.isFavorite;
      return existing;
    }
  }
  item.position = static_cast<int64_t>(list->items.size());
  item.createdAt = now;
  list->items.push_back(item);
  return item;
}

bool UserLists::removeItem(const std::string& account, const std::string& listId,
                           const std::string& symbol) {
  std::lock_guard<std::mutex> lock(mutex_);
  auto user = accounts_.find(account);
  if (user == accounts_.end()) return false;
  for (List& l : user->second.lists) {
    if (l.id != listId) continue;
    auto it = std::find_if(l.items.begin(), l.items.end(),
                           [&](const Item& i) { return i.symbol == symbol; });
    if (it == l.items.end()) return false;
    l.items.erase(it);
    for (size_t i = 0; i < l.items.size(); ++i) l.items[i].position = static_cast<int64_t>(i);
    return true;
  }
  return false;
}

std::vector<nlohmann::json> UserLists::targetAlerts(const std::string& account) {
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = accounts_.find(account);
  return it == accounts_.end() ? std::vector<nlohmann::json>{} : it->second.targetAlerts;
}

nlohmann::json UserLists::saveTargetAlert(const std::string& account, nlohmann::json alert,
                                          int64_t now) {
  std::lock_guard<std::mutex> lock(mutex_);
  Account& user = accountFor(account, now);
  const std::string id = alert.value("id", std::string());
  for (nlohmann::json& existing : user.targetAlerts) {
    if (!id.empty() && existing["id"] == id) {
      alert["createdAt"] = existing["createdAt"];
      existing = alert;
      return existing;
    }
  }
  alert["id"] = "ta" + std::to_string(nextId_++);
  user.targetAlerts.push_back(alert);
  return alert;
}

}  // namespace veltaro::backend
