#pragma once

#include <optional>
#include <string>
#include <variant>

#include "app/features/stock/models/stock_model.h"

namespace veltaro {

// The terminal's order form as typed.
struct PaperOrderForm {
  std::optional<StockModel> stock;  // as it was picked
  bool isBuy = true;
  bool isLimitOrder = true;
  std::string quantityText;
  std::string priceText;
};

struct CheckedOrder {
  double quantity = 0;
  double price = 0;
};

// The screen's checks of an order, in order: a stock picked, the market open, a quantity above
// 0, a limit price above 0 and within the day's low-high range (when both are known). Gives the
// refusal's message, or the quantity and price to place.
std::variant<std::string, CheckedOrder> checkPaperOrder(const PaperOrderForm& form,
                                                        bool marketOpen);
// What the quantity field refuses (a count of units: whole, up to the most any company has
// listed), said under it; none while it is empty or right.
std::optional<std::string> orderQuantityRefusal(const PaperOrderForm& form);
// What the limit price field refuses (a price: paisa at the finest, within a share's bounds);
// none while it is empty or right, and for a market order, whose price is not typed.
std::optional<std::string> orderPriceRefusal(const PaperOrderForm& form);
// The order's value without fees: quantity times the limit price, or the picked stock's last
// price for a market order; an empty field counts as 0. None while a field it reads is refused:
// no figure is shown for a text the order would not take.
std::optional<double> estimatedOrderValue(const PaperOrderForm& form);
// "Buy order placed for 10 units of NABIL. Settlement in T+2."
std::string orderPlacedMessage(bool isBuy, double units, const std::string& symbol);

}  // namespace veltaro
