#pragma once

// One side of a comparison of two stocks: the stock's list row, and the figures of its detail
// record for what the row lacks.

#include <optional>
#include <string>

#include "app/features/stock/models/stock_model.h"

namespace veltaro {

// The figures of a stock's detail record that a comparison falls back to (its general,
// performance and ownership blocks, and the latest dividend percentage).
struct CompareDetailFigures {
  std::optional<std::string> listingDate;
  std::optional<std::string> sector;
  std::optional<std::string> companyName;
  std::optional<double> paidUpCapital;
  std::optional<double> faceValue;
  std::optional<double> totalListedShares;
  std::optional<double> oneYearYield;
  std::optional<double> latestDividendPct;
  std::optional<double> eps;
  std::optional<double> marketCapitalization;
  std::optional<double> bookValue;
  std::optional<double> pbv;
  std::optional<double> peRatio;
  std::optional<double> average180Days;
  std::optional<double> average120Days;
  std::optional<double> fiftyTwoWeekLow;
  std::optional<double> fiftyTwoWeekHigh;
};

// Each getter answers the row's value when the row has it (a 0 counts), else the detail's.
class CompareFacts {
 public:
  CompareFacts() = default;
  CompareFacts(std::optional<StockModel> stock, std::optional<CompareDetailFigures> detail)
      : stock_(std::move(stock)), detail_(std::move(detail)) {}

  std::optional<std::string> listingDate() const;
  std::optional<std::string> sector() const;
  std::optional<std::string> companyName() const;
  std::optional<double> paidUpCapital() const;
  std::optional<double> faceValue() const;
  std::optional<double> listedShares() const;
  std::optional<double> sharesOutstanding() const;
  std::optional<double> oneYearYield() const;
  std::optional<double> dividendPercent() const;
  std::optional<double> eps() const;
  std::optional<double> marketCap() const;
  std::optional<double> bookValue() const;
  std::optional<double> pbv() const;
  std::optional<double> peRatio() const;
  std::optional<double> avg180Day() const;
  std::optional<double> avg120Day() const;
  std::optional<double> fiftyTwoWeekLow() const;
  std::optional<double> fiftyTwoWeekHigh() const;

 private:
  template <typename Row, typename Detail>
  std::optional<double> pick(Row row, Detail detail) const {
    if (stock_ && (*stock_).*row) return (*stock_).*row;
    if (detail_) return (*detail_).*detail;
    return std::nullopt;
  }
  std::optional<std::string> pickText(
      const std::string& row, std::optional<std::string> CompareDetailFigures::*detail) const;

  std::optional<StockModel> stock_;
  std::optional<CompareDetailFigures> detail_;
};

}  // namespace veltaro
