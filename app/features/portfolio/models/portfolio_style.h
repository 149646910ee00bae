#pragma once

#include <optional>
#include <string>

namespace veltaro {

// Which portfolio screen the user gets: the classic one over the stored holdings, or the new
// one worked out from the transactions. A device-local choice.
enum class PortfolioStyle { classic, fresh };

// Why the style sheet opens: the user asked for it, or the one-time check-in.
enum class PortfolioStyleSheetReason { settings, checkIn };

struct PortfolioStyleInfo {
  // "Classic" or "New".
  static std::string label(PortfolioStyle style);
  // The word the style is stored under.
  static std::string storageWord(PortfolioStyle style);
  // "classic" is the classic style; any other word, or none, the new style.
  static PortfolioStyle fromStorage(const std::optional<std::string>& raw);
};

}  // namespace veltaro
