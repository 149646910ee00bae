/*
 * Answers what a catalogue entry is asked: whether it matches typed text, where it leads and how
 * to open it. location() and onTap() branch on the same target kind, one to name the place and the
 * other to go there. The section functions are two separate mappings, one for headings and one for
 * stable names, so their strings are not interchangeable.
 */
#include "app/features/tool_catalogue/models/service_item.h"

#include <cctype>

#include "app/core/router/app_routes.h"
#include "app/core/router/navigator_state.h"

namespace veltaro {

namespace {

// Works byte by byte, so letters of several UTF-8 bytes are not folded as characters. The cast to
// unsigned char is needed because std::tolower is undefined for negative char values.
std::string lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

}  // namespace

bool ServiceItem::matchesSearch(std::string_view query) const {
  if (query.empty()) return true;
  const std::string q = lower(query);
  if (lower(title).find(q) != std::string::npos) return true;
  for (const auto& keyword : keywords) {
    // Keywords are compared as stored, unlike the title. One stored as "RSI" would never match,
    // since the query "RSI" has become "rsi" by now.
    if (keyword.find(q) != std::string::npos) return true;
  }
  return false;
}

std::string ServiceItem::location() const {
  switch (target.kind) {
    case ServiceTarget::Kind::route:
      return target.location;
    case ServiceTarget::Kind::portfolio:
      return currentPortfolioPath();
    case ServiceTarget::Kind::page:
      break;
  }
  return {};
}

std::function<void()> ServiceItem::onTap(Router& navigator) const {
  // The target is copied, so the action may outlive this item. The router is held by reference and
  // must outlive the action.
  return [target = target, &navigator] {
    switch (target.kind) {
      case ServiceTarget::Kind::route:
        navigator.push(target.location);
        return;
      case ServiceTarget::Kind::portfolio:
        // The path is asked for when the action runs, so it follows the portfolio style in force
        // at the tap, not when the action was built.
        navigator.push(currentPortfolioPath());
        return;
      case ServiceTarget::Kind::page:
        navigator.pushPage(target.page);
        return;
    }
  };
}

std::function<void()> ServiceItem::onTap() const {
  return onTap(router());
}

ServiceItem ServiceItem::copyWith(std::optional<ServiceSection> newSection) const {
  ServiceItem copy = *this;
  // Without a new section the copy keeps the old one.
  if (newSection) copy.section = *newSection;
  return copy;
}

std::string serviceSectionTitle(ServiceSection section) {
  switch (section) {
    case ServiceSection::featured:
      return "featured";
    case ServiceSection::tradingDesk:
      return "tradingDesk";
    case ServiceSection::unlockedPremium:
      return "Unlocked Premium";
    case ServiceSection::premium:
      return "Smart Money Tracker";
    case ServiceSection::stockScanner:
      return "Stock Scanner";
    case ServiceSection::premiumPlus:
      return "Trade Lab";
    case ServiceSection::tradeTools:
      return "Trade Tools";
    case ServiceSection::liveMarketData:
      return "Live Market Data";
    case ServiceSection::information:
      return "Information";
    case ServiceSection::learnAndGrow:
      return "Learn & Grow";
  }
  // Reached only for a value outside the enumerators. Having no default case lets the compiler
  // warn when a new section is not handled.
  return {};
}

std::string serviceSectionName(ServiceSection section) {
  switch (section) {
    case ServiceSection::featured:
      return "featured";
    case ServiceSection::tradingDesk:
      return "tradingDesk";
    case ServiceSection::unlockedPremium:
      return "unlockedPremium";
    case ServiceSection::premium:
      return "premium";
    case ServiceSection::stockScanner:
      return "stockScanner";
    case ServiceSection::premiumPlus:
      return "premiumPlus";
    case ServiceSection::tradeTools:
      return "tradeTools";
    case ServiceSection::liveMarketData:
      return "liveMarketData";
    case ServiceSection::information:
      return "information";
    case ServiceSection::learnAndGrow:
      return "learnAndGrow";
  }
  return {};
}

}  // namespace veltaro
