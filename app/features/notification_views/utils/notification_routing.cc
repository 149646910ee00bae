/*
 * Decides what a notification opens and carries that out on the desktop. notificationTapAction
 * gives the kind and location, and deskNotificationActionLabel gives the button text for the same
 * types; both read the fixedTargets table. deskOpenNotificationTarget uses the label as its test
 * for a direct target, then acts on the tap action: stories go to the registered opener, the rest
 * to the router.
 */
#include "app/features/notification_views/utils/notification_routing.h"

#include <map>

#include "app/core/router/app_routes.h"
#include "app/core/router/navigator_state.h"
#include "app/core/router/router.h"
#include "app/core/ui/toolkit.h"
#include "app/core/utils/text.h"

namespace veltaro {

namespace {

// The data value under `key` when it is text.
std::optional<std::string> dataText(const AppNotification& n, const char* key) {
  if (!n.data.is_object()) return std::nullopt;
  auto it = n.data.find(key);
  if (it == n.data.end() || !it->is_string()) return std::nullopt;
  return it->get<std::string>();
}

// Types whose tap pushes one fixed location, with their desktop action label.
struct FixedTarget {
  const char* location;
  const char* label;
};
// Location and label sit in one entry, so a type added here gets both its tap and its desktop
// button. Several types may share a location, as "watchlist" and "weekly_watchlist" do.
const std::map<std::string, FixedTarget>& fixedTargets() {
  static const std::map<std::string, FixedTarget> kTargets = {
      {"target_alert", {"/target-alerts", "Open price alerts"}},
      {"watchlist", {"/watchlist", "Open watchlist"}},
      {"weekly_watchlist", {"/watchlist", "Open watchlist"}},
      {"bulk_transaction", {"/bulk-transactions", "Open bulk transactions"}},
      {"ipo_pipeline", {"/ipo-pipeline", "Open IPO pipeline"}},
      {"ipo_alert", {"/ipo-alerts", "Open IPO alerts"}},
      {"premium", {"/premium-insights", "Open premium insights"}},
      {"weekly_summary", {"/premium-insights", "Open premium insights"}},
      {"breakout_alerts", {"/breakable-resistance", "Open breakable resistance"}},
      {"breakable_resistance", {"/breakable-resistance", "Open breakable resistance"}},
      {"stocks_near_support", {"/stocks-near-support", "Open stocks near support"}},
      {"strong_consolidation", {"/strong-consolidation", "Open strong consolidation"}},
      {"breakout_stock", {"/breakout-stock", "Open breakout stocks"}},
      {"weekly_trade_setup", {"/weekly-trade-setup", "Open weekly trade setup"}},
      {"sip_stocks", {"/sip-stocks", "Open SIP stocks"}},
      {"investment_stocks", {"/investment-stocks", "Open investment stocks"}},
      {"tradeable_stock", {"/tradeable-stocks", "Open tradeable stocks"}},
      {"tradable_stock", {"/tradeable-stocks", "Open tradeable stocks"}},
      {"tradable_stocks", {"/tradeable-stocks", "Open tradeable stocks"}},
      {"education_article", {"/education", "Open learning"}},
      {"education_articles", {"/education", "Open learning"}},
  };
  return kTargets;
}

using Kind = NotificationTapAction::Kind;

// The document pages take the id as one path segment.
std::string documentLocation(const std::string& type, const std::string& id) {
  // Callers pass one of two types, so whatever is not "nepse_news" is a "breakout_alert".
  if (type == "nepse_news") return NepseNewsDetailRoute{.id = id}.location();
  return BreakoutAlertDetailRoute{.id = id}.location();
}

// Empty until an opener is set. As a function-local static it exists from the first call, whatever
// the order in which other globals are initialised.
NotificationStoryOpener& storyOpener() {
  static NotificationStoryOpener opener;
  return opener;
}

}  // namespace

// Replaces the opener set before; an empty function leaves the story types without a desktop
// target again.
void setNotificationStoryOpener(NotificationStoryOpener opener) {
  storyOpener() = std::move(opener);
}

NotificationTapAction notificationTapAction(const AppNotification& n) {
  const std::string& type = n.type;
  if (type == "news") return {Kind::news, ""};
  if (type == "news_digest") return {Kind::newsRecap, ""};
  if (type == "stock_detail") {
    auto symbol = dataText(n, "symbol");
    if (!symbol) return {Kind::nothing, ""};
    return {Kind::push, StockDetailRoute{.symbol = *symbol}.location()};
  }
  if (type == "watchlist_alert") {
    auto symbol = dataText(n, "symbol");
    // A missing or empty symbol falls back to the detail sheet here, where "stock_detail" without
    // a symbol opens nothing.
    if (!symbol || symbol->empty()) return {Kind::detailSheet, ""};
    return {Kind::push, StockDetailRoute{.symbol = *symbol}.location()};
  }
  if (type == "portfolio") return {Kind::portfolio, ""};
  if (type == "nepse_news" || type == "breakout_alert") {
    auto id = dataText(n, "docId");
    if (!id || id->empty()) return {Kind::detailSheet, ""};
    return {Kind::push, documentLocation(type, *id)};
  }
  if (auto it = fixedTargets().find(type); it != fixedTargets().end()) {
    return {Kind::push, it->second.location};
  }
  // Unknown types end here, and they have no label either, so on the desktop they are left to the
  // caller.
  return {Kind::detailSheet, ""};
}

std::optional<std::string> deskNotificationActionLabel(const AppNotification& n) {
  const std::string& type = n.type;
  if (type == "news") return "Read the news";
  if (type == "news_digest") return "Play top stories";
  if (type == "portfolio") return "Open portfolio";
  if (type == "stock_detail" || type == "watchlist_alert") {
    auto symbol = dataText(n, "symbol");
    if (!symbol) return std::nullopt;
    // Trimmed for display only; the location is built from the symbol as sent. " ABC " shows "View
    // ABC", and a symbol of spaces gets no label.
    const std::string shown = trimmed(*symbol);
    if (shown.empty()) return std::nullopt;
    return "View " + shown;
  }
  if (type == "nepse_news" || type == "breakout_alert") {
    auto id = dataText(n, "docId");
    if (!id || trimmed(*id).empty()) return std::nullopt;
    return type == "nepse_news" ? "Read the full update" : "Open breakout alert";
  }
  if (auto it = fixedTargets().find(type); it != fixedTargets().end()) return it->second.label;
  return std::nullopt;
}

bool deskOpenNotificationTarget(const AppNotification& notification) {
  // A label exists only where the tap action is a push, the portfolio or a story, so `nothing` and
  // `detailSheet` do not get past this line.
  if (!deskNotificationActionLabel(notification)) return false;
  const NotificationTapAction action = notificationTapAction(notification);
  const bool story = action.kind == Kind::news || action.kind == Kind::newsRecap;
  // Tested before the haptic, so a notification handed back to the caller has had no effect yet.
  if (story && !storyOpener()) return false;
  ui::Haptics::lightImpact();
  // Without a root navigator (e.g. during start-up) a tap does nothing.
  if (!rootNavigatorMounted()) return true;
  // At most one of these three steps runs, since the kinds exclude each other.
  if (story) storyOpener()(notification);
  if (action.kind == Kind::push) router().push(action.location);
  if (action.kind == Kind::portfolio) router().push(currentPortfolioPath());
  return true;
}

}  // namespace veltaro
