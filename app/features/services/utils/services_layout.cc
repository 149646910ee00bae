/*
 * Holds the sizing, grouping and key rules of the tools pages as functions of their arguments. The
 * category functions build on one another: deskCategoryFor() falls back to the shared "More Tools"
 * object, deskSearchGroups() tells categories apart by address, and deskTotalTools() counts over
 * deskCategoryItems().
 */
#include "app/features/services/utils/services_layout.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace veltaro {

int serviceGridColumns(double screenWidth) {
  const double columns = std::round(screenWidth / 96.0);
  // Clamped while still a double, so a huge width cannot overflow the int. A width of 360 gives
  // 3.75 and so 4 columns; 1000 gives 10 and is cut to 8.
  return static_cast<int>(std::clamp(columns, 4.0, 8.0));
}

DeskGridMetrics DeskGridMetrics::forWidth(double width) {
  const double available = std::max(0.0, width - 56);
  // A row has one gap fewer than tiles, so one gap is added before dividing by 120, the step of a
  // tile with its gap. For a width of 1000, 944 is available, 956 / 120 gives 7 columns, the tile
  // of 124.6 is cut to 120, and the grid is 7 * 120 + 72 = 912 wide.
  const int columns = std::clamp(static_cast<int>(std::floor((available + kGap) / 120.0)), 2, 10);
  const double gaps = (columns - 1) * kGap;
  const double tile = std::clamp((available - gaps) / columns, 86.4, 120.0);
  return {columns, tile, columns * tile + gaps};
}

const DeskToolCategory& deskMoreToolsCategory() {
  // One object for the whole run, so its address can stand for the category in deskSearchGroups().
  static const DeskToolCategory more{ServiceSection::featured, "More Tools"};
  return more;
}

const DeskToolCategory& deskCategoryFor(ServiceSection section) {
  for (const auto& category : DeskToolCategory::all()) {
    if (category.section == section) return category;
  }
  return deskMoreToolsCategory();
}

ServiceList deskCategoryItems(ServiceSection section, const ServiceList& deskItems) {
  using S = ServiceSection;
  switch (section) {
    case S::tradingDesk:
      return deskItems;
    case S::featured:
      return ServicesData::featured();
    case S::unlockedPremium:
      return ServicesData::unlockedPremium();
    case S::premium:
      return ServicesData::premium();
    case S::stockScanner:
      return ServicesData::stockScanner();
    case S::premiumPlus:
      return ServicesData::premiumPlus();
    case S::tradeTools:
      return ServicesData::tradeTools();
    case S::liveMarketData:
      return ServicesData::liveMarketData();
    case S::information:
      return ServicesData::information();
    case S::learnAndGrow:
      return ServicesData::learnAndGrow();
  }
  return {};
}

std::size_t deskTotalTools(const ServiceList& deskItems) {
  // The views refer to the titles of the items, not to the temporary lists, so they stay valid
  // after each inner loop.
  std::set<std::string_view> titles;
  for (const auto& category : DeskToolCategory::all()) {
    for (const ServiceItem* item : deskCategoryItems(category.section, deskItems)) {
      titles.insert(item->title);
    }
  }
  return titles.size();
}

std::vector<std::pair<const DeskToolCategory*, ServiceList>> deskSearchGroups(
    const ServiceList& results) {
  std::vector<const DeskToolCategory*> order;
  for (const auto& category : DeskToolCategory::all()) order.push_back(&category);
  order.push_back(&deskMoreToolsCategory());
  std::vector<std::pair<const DeskToolCategory*, ServiceList>> groups;
  for (const DeskToolCategory* category : order) {
    ServiceList tools;
    for (const ServiceItem* item : results) {
      // Compares addresses, so DeskToolCategory::all() must give the same objects on each call. A
      // tool joins one group only, that of the first category showing its section.
      if (&deskCategoryFor(item->section) == category) tools.push_back(item);
    }
    if (!tools.empty()) groups.emplace_back(category, std::move(tools));
  }
  return groups;
}

std::string deskToolCountText(std::size_t count) {
  return std::to_string(count) + (count == 1 ? " tool" : " tools");
}

std::string serviceResultCountText(std::size_t count) {
  return std::to_string(count) + (count == 1 ? " result" : " results");
}

DeskPinOffer deskPinOffer(bool fixed, bool pinned, bool deskFull) {
  if (fixed) return DeskPinOffer::alwaysOnDesk;
  // Tested before the full desk, so a pinned tool can still be removed when no place is left.
  if (pinned) return DeskPinOffer::remove;
  if (deskFull) return DeskPinOffer::full;
  return DeskPinOffer::pin;
}

namespace {

bool blankCharacter(std::uint32_t c) {
  return c == ' ' || (c >= 0x09 && c <= 0x0D) || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F ||
         c == 0x3000 || c == 0xFEFF;
}

}  // namespace

DeskServicesKeyAction deskServicesKeyAction(const DeskServicesKey& key,
                                            const DeskServicesKeyState& state) {
  if (key.escape) {
    // A focused field with an empty query still yields clearSearch; only an unfocused, empty
    // search lets Escape pass.
    if (state.queryEmpty && !state.searchFocused) return DeskServicesKeyAction::ignore;
    return DeskServicesKeyAction::clearSearch;
  }
  // Comes before the focus test, so the shortcut also works while the field has focus.
  if (key.ctrlOrMeta && !key.alt && key.letterF) return DeskServicesKeyAction::focusSearch;
  if (state.searchFocused || key.ctrlOrMeta || key.alt) return DeskServicesKeyAction::ignore;
  // One UTF-16 code unit, printable and not blank.
  const std::uint32_t c = key.unicode;
  // A key without a character has 0 here and is dropped by the first test; 'a' (97) passes them
  // all and starts a search.
  if (c <= 31 || c == 127 || c > 0xFFFF || (c >= 0xD800 && c <= 0xDFFF) || blankCharacter(c)) {
    return DeskServicesKeyAction::ignore;
  }
  return DeskServicesKeyAction::type;
}

}  // namespace veltaro
