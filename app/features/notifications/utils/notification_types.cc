/*
 * Maps notification type strings and inbox filters to labels, icons, colours and yes-or-no answers
 * through chains of exact comparisons. The first match wins, so the order of the tests matters
 * where a type belongs to more than one group, above all the premium group. Phone colours take two
 * steps: a type gives a look, and the look is resolved to a colour. The desktop colour builds on
 * that result, except for premium types, while desktop labels and icons have chains of their own.
 * A new type must be added to each chain where the default doesn't suit it.
 */
#include "app/features/notifications/utils/notification_types.h"

#include <set>

#include "app/core/theme/app_colors.h"
#include "app/desk_kit/theme/desk_palette.h"

namespace veltaro {

namespace {

// Packed as 0xAARRGGBB; the leading FF makes each colour opaque.
constexpr std::uint32_t kRed = 0xFFF44336;
constexpr std::uint32_t kPurple = 0xFF9C27B0;
constexpr std::uint32_t kIndigo = 0xFF3F51B5;
constexpr std::uint32_t kBlue = 0xFF2196F3;
constexpr std::uint32_t kTeal = 0xFF009688;
constexpr std::uint32_t kGreen = 0xFF4CAF50;
constexpr std::uint32_t kOrange = 0xFFFF9800;
constexpr std::uint32_t kBrand = 0xFF009E72;

// The left side is a std::string, so == compares the characters and not the pointers.
bool oneOf(const std::string& type, std::initializer_list<const char*> types) {
  for (const char* t : types) {
    if (type == t) return true;
  }
  return false;
}

}  // namespace

const char* notificationFilterLabel(NotificationFilter filter) {
  switch (filter) {
    case NotificationFilter::all:
      return "All";
    case NotificationFilter::market:
      return "Market";
    case NotificationFilter::levelAlert:
      return "Level Alert";
    case NotificationFilter::ipo:
      return "IPO";
    case NotificationFilter::bulk:
      return "Bulk";
    case NotificationFilter::premium:
      return "Premium";
  }
  // Reached only by a value outside the enumerators. Having no default case lets compilers warn
  // when a new filter is left out of the switch.
  return "";
}

const char* notificationFilterIcon(NotificationFilter filter) {
  switch (filter) {
    case NotificationFilter::all:
      return "inbox";
    case NotificationFilter::market:
      return "chart-line";
    case NotificationFilter::levelAlert:
      return "crosshair";
    case NotificationFilter::ipo:
      return "sparkles";
    case NotificationFilter::bulk:
      return "arrow-left-right";
    case NotificationFilter::premium:
      return "crown";
  }
  return kNotificationDefaultIcon;
}

bool isPremiumNotificationType(const std::string& type) {
  // Built once, on the first call, and then shared by later calls. Membership also decides the
  // desktop label, icon and colour, so adding a type here changes more than the filter.
  static const std::set<std::string> kPremium = {
      "weekly_summary",  "nepse_news",          "weekly_watchlist",     "breakout_alert",
      "breakout_alerts", "stocks_near_support", "breakable_resistance", "strong_consolidation",
      "breakout_stock",  "weekly_trade_setup",  "sip_stocks",           "investment_stocks",
      "tradeable_stock"};
  return kPremium.count(type) != 0;
}

// Some types with a look of their own, such as "news", "broadcast" and "watchlist_alert", pass
// only under `all`. The spelling counts too: "tradeable_stock" passes the premium filter,
// "tradable_stock" doesn't.
bool notificationFilterAccepts(NotificationFilter filter, const std::string& type) {
  switch (filter) {
    case NotificationFilter::all:
      return true;
    case NotificationFilter::market:
      return oneOf(type, {"market_status", "market_update", "market_daily_summary"});
    case NotificationFilter::levelAlert:
      return type == "target_alert";
    case NotificationFilter::ipo:
      return oneOf(type, {"ipo_pipeline", "ipo_alert"});
    case NotificationFilter::bulk:
      return type == "bulk_transaction";
    case NotificationFilter::premium:
      return isPremiumNotificationType(type);
  }
  return false;
}

// Copies the accepted items into a new vector and leaves the input as it was; the result is empty
// when nothing matches.
std::vector<AppNotification> applyNotificationFilter(NotificationFilter filter,
                                                     const std::vector<AppNotification>& items) {
  std::vector<AppNotification> kept;
  for (const AppNotification& n : items) {
    if (notificationFilterAccepts(filter, n.type)) kept.push_back(n);
  }
  return kept;
}

NotificationLook notificationPhoneLook(const std::string& type) {
  using Tint = NotificationLook::Tint;
  if (oneOf(type, {"news", "news_digest"})) return {"newspaper", Tint::fixed, kIndigo};
  if (type == "watchlist_alert") return {"bell-ring", Tint::fixed, kRed};
  if (type == "target_alert") return {"crosshair", Tint::fixed, kOrange};
  if (type == "bulk_transaction") return {"arrow-left-right", Tint::fixed, kOrange};
  if (type == "ipo_pipeline") return {"badge-plus", Tint::fixed, kGreen};
  if (type == "ipo_alert") return {"megaphone", Tint::fixed, kTeal};
  // Must come before the premium test: "tradeable_stock" is in both groups, and here it gets the
  // gain colour and not the purple star.
  if (oneOf(type, {"tradeable_stock", "tradable_stock", "tradable_stocks"})) {
    // The 0 is a filler, since argb is read only for a fixed tint.
    return {"trending-up", Tint::gain, 0};
  }
  if (isPremiumNotificationType(type)) return {"star", Tint::fixed, kPurple};
  if (oneOf(type, {"education_article", "education_articles"})) {
    return {"graduation-cap", Tint::fixed, kTeal};
  }
  if (type == "broadcast") return {"megaphone", Tint::fixed, kBrand};
  if (type == "market_status") return {"store", Tint::fixed, kBlue};
  if (type == "market_update") return {"chart-line", Tint::fixed, kBlue};
  if (type == "market_daily_summary") return {"chart-column", Tint::fixed, kBlue};
  return {kNotificationDefaultIcon, Tint::secondaryText, 0};
}

// The gain and secondary text colours are looked up at each call and not stored in the look, so a
// kept look follows whatever AppColors returns at that time.
Color notificationLookColor(const NotificationLook& look) {
  switch (look.tint) {
    case NotificationLook::Tint::gain:
      return AppColors::gain();
    case NotificationLook::Tint::secondaryText:
      return AppColors::textSecondary();
    case NotificationLook::Tint::fixed:
      break;
  }
  return Color::argb(look.argb);
}

// The premium test precedes the stock test, so "tradeable_stock" reads "Premium", while
// "tradable_stock" reads "Tradeable stocks".
const char* notificationDeskLabel(const std::string& type) {
  if (oneOf(type, {"news", "news_digest"})) return "News";
  if (type == "stock_detail") return "Stock";
  if (type == "watchlist_alert") return "Watchlist alert";
  if (type == "target_alert") return "Price alert";
  if (type == "watchlist") return "Watchlist";
  if (isPremiumNotificationType(type)) return "Premium";
  if (type == "portfolio") return "Portfolio";
  if (type == "bulk_transaction") return "Bulk trade";
  if (oneOf(type, {"ipo_pipeline", "ipo_alert"})) return "IPO";
  if (oneOf(type, {"tradable_stock", "tradable_stocks"})) return "Tradeable stocks";
  if (oneOf(type, {"education_article", "education_articles"})) return "Learning";
  if (type == "broadcast") return "Announcement";
  // "nepse_affecting_news" is labelled as market news here, but notificationDeskIcon gives it the
  // newspaper, and on the phone it falls through to the default look.
  if (oneOf(type,
            {"market_status", "market_update", "market_daily_summary", "nepse_affecting_news"})) {
    return "Market";
  }
  return "Notification";
}

const char* notificationDeskIcon(const std::string& type) {
  // Borrowing the icons of the filters keeps a row and its filter alike when an icon changes.
  if (isPremiumNotificationType(type)) return notificationFilterIcon(NotificationFilter::premium);
  if (oneOf(type, {"news", "news_digest", "nepse_affecting_news"})) return "newspaper";
  if (type == "market_status") return "store";
  if (type == "market_update") return "activity";
  if (type == "market_daily_summary") return "chart-column";
  if (type == "bulk_transaction") return notificationFilterIcon(NotificationFilter::bulk);
  // Only the pipeline type takes the IPO filter's icon; "ipo_alert" shares the megaphone with
  // "broadcast" below.
  if (type == "ipo_pipeline") return notificationFilterIcon(NotificationFilter::ipo);
  if (oneOf(type, {"ipo_alert", "broadcast"})) return "megaphone";
  if (oneOf(type, {"tradable_stock", "tradable_stocks"})) return "trending-up";
  if (type == "watchlist_alert") return "bell-ring";
  if (type == "target_alert") return notificationFilterIcon(NotificationFilter::levelAlert);
  if (oneOf(type, {"education_article", "education_articles"})) return "graduation-cap";
  return kNotificationDefaultIcon;
}

Color notificationDeskColor(const std::string& type, bool dark) {
  const DeskPalette& palette = DeskPalette::of(dark);
  // Tested before the phone look is used, so "tradeable_stock" gets the warning colour.
  // "tradable_stock" isn't premium and goes on to the gain colour, mapped by fromApp.
  if (isPremiumNotificationType(type)) return palette.warning;
  return palette.fromApp(notificationLookColor(notificationPhoneLook(type)));
}

}  // namespace veltaro
