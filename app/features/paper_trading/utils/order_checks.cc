/*
 * Turns the typed order form into either a refusal text or the quantity and price to place. The
 * two field readers parse the text against the kit's rules, and the full check, the per-field
 * refusals and the estimate all go through them, so they agree on what counts as a number. Nothing
 * is kept between calls.
 */
#include "app/features/paper_trading/utils/order_checks.h"

#include "app/desk_kit/kit/desk_number_rule.h"
#include "app/features/paper_trading/utils/paper_trading_format.h"
#include "app/features/paper_trading/utils/working_day_utils.h"

namespace veltaro {

namespace {

DeskNumberRead quantityRead(const PaperOrderForm& form) {
  return deskNumberRead(form.quantityText, deskFigureRule(DeskFigure::units));
}

DeskNumberRead priceRead(const PaperOrderForm& form) {
  return deskNumberRead(form.priceText, deskFigureRule(DeskFigure::price));
}

double orderPrice(const PaperOrderForm& form) {
  // A limit price that can't be read becomes 0, which checkPaperOrder then refuses as not above 0.
  if (form.isLimitOrder) return priceRead(form).value.value_or(0);
  return form.stock ? form.stock->ltp : 0;
}

}  // namespace

std::variant<std::string, CheckedOrder> checkPaperOrder(const PaperOrderForm& form,
                                                        bool marketOpen) {
  // Comes first because the later steps read the stock's prices through the optional.
  if (!form.stock) return std::string("Please select a stock first");
  if (!marketOpen) return std::string(kMarketClosedMessage);
  // Whole units only; a text that is no whole number is no quantity (the field keeps it as typed).
  const double quantity = quantityRead(form).value.value_or(0);
  const double price = orderPrice(form);
  if (quantity <= 0) return std::string("Please enter a valid quantity");
  if (form.isLimitOrder) {
    if (price <= 0) return std::string("Please enter a valid price");
    const double low = form.stock->lowPrice;
    const double high = form.stock->highPrice;
    // Both ends are allowed: with a range of 500 to 520, 520 passes and 521 is refused. A bound of
    // 0 turns the range check off.
    if (low > 0 && high > 0 && (price < low || price > high)) {
      return "Price must be between Rs. " + fixedDecimals(low, 1) + " - Rs. " +
             fixedDecimals(high, 1);
    }
  }
  return CheckedOrder{quantity, price};
}

std::optional<std::string> orderQuantityRefusal(const PaperOrderForm& form) {
  const DeskNumberRead read = quantityRead(form);
  if (read.valid) return std::nullopt;
  return read.message;
}

std::optional<std::string> orderPriceRefusal(const PaperOrderForm& form) {
  // Text left in the price field must not block a market order.
  if (!form.isLimitOrder) return std::nullopt;
  const DeskNumberRead read = priceRead(form);
  if (read.valid) return std::nullopt;
  return read.message;
}

std::optional<double> estimatedOrderValue(const PaperOrderForm& form) {
  if (orderQuantityRefusal(form) || orderPriceRefusal(form)) return std::nullopt;
  return quantityRead(form).value.value_or(0) * orderPrice(form);
}

std::string orderPlacedMessage(bool isBuy, double units, const std::string& symbol) {
  return std::string(isBuy ? "Buy" : "Sell") + " order placed for " + fixedDecimals(units, 0) +
         " units of " + symbol + ". Settlement in T+2.";
}

}  // namespace veltaro
