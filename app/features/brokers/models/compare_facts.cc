#include "app/features/brokers/models/compare_facts.h"

namespace veltaro {

using D = CompareDetailFigures;

std::optional<std::string> CompareFacts::pickText(
    const std::string& row, std::optional<std::string> CompareDetailFigures::*detail) const {
  if (stock_ && !row.empty()) return row;
  if (detail_) return (*detail_).*detail;
  return std::nullopt;
}

std::optional<std::string> CompareFacts::listingDate() const {
  return detail_ ? detail_->listingDate : std::nullopt;
}
std::optional<std::string> CompareFacts::sector() const {
  return pickText(stock_ ? stock_->sectorName : "", &D::sector);
}
std::optional<std::string> CompareFacts::companyName() const {
  return pickText(stock_ ? stock_->companyName : "", &D::companyName);
}
std::optional<double> CompareFacts::paidUpCapital() const {
  return pick(&StockModel::totalPaidupValueMerolagani, &D::paidUpCapital);
}
std::optional<double> CompareFacts::faceValue() const {
  return pick(&StockModel::paidupValueMerolagani, &D::faceValue);
}
std::optional<double> CompareFacts::listedShares() const {
  return pick(&StockModel::listedSharesMerolagani, &D::totalListedShares);
}
std::optional<double> CompareFacts::sharesOutstanding() const {
  return pick(&StockModel::sharesOutstanding, &D::totalListedShares);
}
std::optional<double> CompareFacts::oneYearYield() const {
  return pick(&StockModel::oneYearYield, &D::oneYearYield);
}
std::optional<double> CompareFacts::dividendPercent() const {
  return pick(&StockModel::dividendPercent, &D::latestDividendPct);
}
std::optional<double> CompareFacts::eps() const {
  return pick(&StockModel::eps, &D::eps);
}
std::optional<double> CompareFacts::marketCap() const {
  return pick(&StockModel::marketCapMerolagani, &D::marketCapitalization);
}
std::optional<double> CompareFacts::bookValue() const {
  return pick(&StockModel::bookValue, &D::bookValue);
}
std::optional<double> CompareFacts::pbv() const {
  return pick(&StockModel::pbv, &D::pbv);
}
std::optional<double> CompareFacts::peRatio() const {
  return pick(&StockModel::peRatio, &D::peRatio);
}
std::optional<double> CompareFacts::avg180Day() const {
  return pick(&StockModel::avg180Day, &D::average180Days);
}
std::optional<double> CompareFacts::avg120Day() const {
  return pick(&StockModel::avg120Day, &D::average120Days);
}
std::optional<double> CompareFacts::fiftyTwoWeekLow() const {
  return pick(&StockModel::fiftyTwoWeekLow, &D::fiftyTwoWeekLow);
}
std::optional<double> CompareFacts::fiftyTwoWeekHigh() const {
  return pick(&StockModel::fiftyTwoWeekHigh, &D::fiftyTwoWeekHigh);
}

}  // namespace veltaro
