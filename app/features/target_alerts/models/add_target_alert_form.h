#pragma once

#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "app/core/widgets_logic/text_controller.h"
#include "app/features/stock/models/stock_model.h"
#include "app/features/target_alerts/models/target_alert.h"

namespace veltaro {

// What the add-target-alert sheet holds: the stock of a new alert, the type, and one text per
// price level field. It always starts with at least one field.
class AddTargetAlertForm {
 public:
  static constexpr std::size_t kMaxLevels = 10;

  AddTargetAlertForm(const std::optional<TargetAlert>& existingAlert,
                     const std::optional<StockModel>& initialStock,
                     const std::vector<double>& initialPrices);

  // What a valid save hands over.
  struct Save {
    std::string symbol;
    std::string stockName;
    TargetAlertType alertType = TargetAlertType::target;
    std::vector<double> prices;
    bool operator==(const Save&) const = default;
  };
  // The save, or the sentence that tells the user what is missing.
  std::variant<Save, std::string> validate() const;

  bool editing() const { return existing_.has_value(); }
  const std::optional<TargetAlert>& existing() const { return existing_; }
  const std::optional<StockModel>& selectedStock() const { return stock_; }
  void selectStock(std::optional<StockModel> stock) { stock_ = std::move(stock); }
  TargetAlertType alertType() const { return type_; }
  void setAlertType(TargetAlertType type) { type_ = type; }
  const std::vector<std::shared_ptr<TextController>>& fields() const { return fields_; }
  bool canAddLevel() const { return fields_.size() < kMaxLevels; }
  void addLevel() { fields_.push_back(std::make_shared<TextController>()); }
  void removeLevel(std::size_t index);

 private:
  std::optional<TargetAlert> existing_;
  std::optional<StockModel> stock_;
  TargetAlertType type_ = TargetAlertType::target;
  std::vector<std::shared_ptr<TextController>> fields_;
};

// A price with exactly two decimals, the nearest (an exact half away from zero: 105 -> "105.00",
// 110.125 -> "110.13"); "NaN" for a value that is not a number,
// and the number's own text form from 1e21 on ("1.2345678e+22", "Infinity").
std::string alertPriceText(double price);

}  // namespace veltaro
