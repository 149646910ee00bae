#pragma once

// Texts of the journal and notes screens: en_US digit grouping, the list row's plain amounts,
// the stage labels and the local date patterns.

#include <string>

#include "app/core/utils/timestamp_converters.h"
#include "app/features/trading_journal/models/trading_journal_model.h"

namespace veltaro {

// Groups of three digits with `decimals` decimals: "#,##0" (0) and "#,##0.00" (2), rounded as
// those en_US patterns round, halves away from zero (50212.5 gives "50,213").
std::string journalGrouped(double value, int decimals);
// "Draft", "Active", "Completed", "Stopped Out".
std::string journalStatusLabel(JournalStatus status);
// The first two characters of a symbol (the whole symbol when shorter).
std::string journalInitials(const std::string& symbol, std::size_t count = 2);

enum class JournalDatePattern {
  dayMonthYear,        // "MMM dd, yyyy"
  dayMonthYearTime24,  // "MMM dd, yyyy · HH:mm"
  dayMonth,            // "MMM dd"
  dayMonthYearTime12,  // "MMM dd, yyyy • hh:mm a"
};
// The local date in that pattern.
std::string journalDate(const DateTime& when, JournalDatePattern pattern);

}  // namespace veltaro
