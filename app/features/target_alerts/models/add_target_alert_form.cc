#include "app/features/target_alerts/models/add_target_alert_form.h"

#include <cmath>
#include <cstdio>
#include <set>

#include "app/core/models/json_fields.h"
#include "app/core/utils/plain_number.h"
#include "app/core/utils/text.h"
#include "app/features/stock/utils/number_text.h"

namespace veltaro {

std::string alertPriceText(double price) {
  // Beyond the fixed-point range (1e21 and more, the infinities) the number's own text form.
  if (std::isnan(price) || std::fabs(price) >= 1e21) return valueText(price);
  return toFixed(price, 2);
}

AddTargetAlertForm::AddTargetAlertForm(const std::optional<TargetAlert>& existingAlert,
                                       const std::optional<StockModel>& initialStock,
                                       const std::vector<double>& initialPrices)
    : existing_(existingAlert) {
  if (!existing_) {
    stock_ = initialStock;
    for (double price : initialPrices) {
      fields_.push_back(std::make_shared<TextController>(alertPriceText(price)));
    }
  } else {
    type_ = existing_->alertType;
    for (const PriceLevel& level : existing_->sortedLevels()) {
      fields_.push_back(std::make_shared<TextController>(alertPriceText(level.price)));
    }
  }
  if (fields_.empty()) addLevel();
}

void AddTargetAlertForm::removeLevel(std::size_t index) {
  if (index < fields_.size()) fields_.erase(fields_.begin() + static_cast<std::ptrdiff_t>(index));
}

std::variant<AddTargetAlertForm::Save, std::string> AddTargetAlertForm::validate() const {
  Save save;
  save.alertType = type_;
  for (const auto& field : fields_) {
    // Empty or unreadable text counts as 0 and is left out with the other values not above 0.
    const std::string text = trimmed(field->text());
    std::size_t used = 0;
    double value = plainParse(text, &used).value_or(0);
    if (used != text.size() || !std::isfinite(value)) value = 0;
    if (value > 0) save.prices.push_back(value);
  }
  if (save.prices.empty()) return std::string("Add at least one price level");
  if (std::set<double>(save.prices.begin(), save.prices.end()).size() != save.prices.size()) {
    return std::string("Remove duplicate price levels");
  }
  if (existing_) {
    save.symbol = existing_->symbol;
    save.stockName = existing_->stockName;
  } else {
    if (!stock_) return std::string("Please select a stock");
    save.symbol = stock_->symbol;
    save.stockName = stock_->securityName.empty() ? stock_->companyName : stock_->securityName;
  }
  return save;
}

}  // namespace veltaro
