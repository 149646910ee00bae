#include "app/features/desk_portfolio/models/desk_pv3_format.h"

#include <cmath>

#include "app/desk_kit/theme/desk_format.h"
#include "app/features/stock/notifiers/stock_notifier.h"

namespace veltaro {

namespace {

// Halves away from zero on the value a person reads (the formatter's own rounding).
double roundWhole(double amount) {
  const std::string text = DeskFormat::whole(std::fabs(amount));
  double digits = 0;
  for (char c : text) {
    if (c >= '0' && c <= '9') digits = digits * 10 + (c - '0');
  }
  return digits;
}

}  // namespace

std::string deskUnits(std::optional<double> units) {
  if (units && std::isfinite(*units) && *units == std::round(*units)) {
    return DeskFormat::whole(units);
  }
  return DeskFormat::price(units);
}

std::string deskRs(std::optional<double> amount) {
  return "Rs " + DeskFormat::whole(amount);
}

std::string deskSignedWhole(double amount) {
  if (!std::isfinite(amount) || roundWhole(amount) == 0) return "0";
  return std::string(amount < 0 ? "-" : "+") + DeskFormat::whole(std::fabs(amount));
}

std::string deskSignedRs(double amount) {
  if (!std::isfinite(amount) || roundWhole(amount) == 0) return "Rs 0";
  return std::string(amount < 0 ? "-" : "+") + "Rs " + DeskFormat::whole(std::fabs(amount));
}

std::vector<Color> deskSectorColors(const DeskPalette& p) {
  return {Color::hex(0x009E72),
          p.info,
          Color::hex(0x7C3AED),
          p.warning,
          p.accent,
          Color::hex(0xD6336C),
          p.purple,
          p.neutral};
}

const Provider<std::unordered_map<std::string, std::string>> deskPv3StockNamesProvider(
    "deskPv3StockNamesProvider", [](Ref& ref) {
      std::unordered_map<std::string, std::string> names;
      const auto& state = ref.watch(stockProvider);
      const StockListPtr* list = state.data();
      if (list == nullptr || !*list) return names;
      for (const StockModel& s : **list) {
        names[s.symbol] = s.companyName.empty() ? s.securityName : s.companyName;
      }
      return names;
    });

}  // namespace veltaro
