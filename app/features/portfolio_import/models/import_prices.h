#pragma once

#include <map>
#include <optional>
#include <string>

namespace veltaro {

// The prices typed in the file import sheet for the stocks whose file gives none: a
// depository transaction history gives no prices at all, a holdings export may leave a cell
// as "-" or "N/A". Prices the file gives are kept; a typed text counts only as a number above 0.
class ImportPriceDraft {
 public:
  void setText(const std::string& symbol, std::string text) { texts_[symbol] = std::move(text); }
  std::string text(const std::string& symbol) const;
  // The price typed for `symbol` ("520.50", "Rs. 1,200"), none when no number above 0 is typed.
  std::optional<double> typedPrice(const std::string& symbol) const;
  // Every typed price that counts, by symbol.
  std::map<std::string, double> prices() const;

 private:
  std::map<std::string, std::string> texts_;
};

}  // namespace veltaro
