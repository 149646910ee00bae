#pragma once

// The decisions of the research editors that need no screen: the publication fields a save and
// a publish toggle write, the reading and checking of number fields, list fields typed into one
// text and the record date's text and changes.

#include <optional>
#include <string>
#include <vector>

#include "app/core/utils/timestamp_converters.h"
#include "app/core/widgets_logic/calendar_day.h"
#include "app/features/premium_content/models/premium_publication.h"

namespace veltaro {

// The publication a save writes: the edited record's id, creation and author are kept (a new
// record gets `newId`, `now` and an empty author); `updatedAt` is `now`; with the switch on,
// `publishedAt` keeps the edited record's time or becomes `now`, with it off it is none.
void applySavePublication(PremiumPublication& record, const PremiumPublication* edited,
                          bool publish, DateTime now);

// What the card's Publish/Unpublish writes: the opposite flag, and `publishedAt` set to `now`
// when a draft is published, kept when a published record is withdrawn.
struct PublishChange {
  bool isPublished = false;
  std::optional<DateTime> publishedAt;
  bool operator==(const PublishChange&) const = default;
};
PublishChange publishToggle(const PremiumPublication& record, DateTime now);

// A decimal number as typed: blanks around it ignored, then `readDecimal`; none for an empty
// text or one that is not wholly a number (a thousands separator, "12,5", "1e", "nan" included).
std::optional<double> readNumberField(const std::string& text);
// A whole number as typed, the same way; none for "2.5".
std::optional<long long> readWhole(const std::string& text);

// The field checks: "Required" for an empty entry where a number must be given, "Invalid" for
// an entry that is not a number (never stored as 0); none when the entry passes.
std::optional<std::string> decimalCheck(const std::string& text, bool required);
std::optional<std::string> wholeCheck(const std::string& text, bool required);

// A stored number as the form shows it: the shortest text that reads back the same, with one
// decimal on a whole number (500 -> "500.0", 12.25 -> "12.25"). `blankUnlessPositive` shows
// values of 0 and below as an empty field.
std::string numberEditText(double value, bool blankUnlessPositive = false);
std::string wholeEditText(long long value, bool blankUnlessPositive = false);

// A list typed into one text: cut at `separator`, each piece trimmed, empty pieces dropped;
// and joined again for editing.
std::vector<std::string> splitList(const std::string& text, char separator);
std::string joinList(const std::vector<std::string>& items, char separator);

// Remarks: none for an empty field, else the text as typed.
std::optional<std::string> remarksFrom(const std::string& text);

// The record date field's text: day, month and year without leading zeros ("5/1/2025").
std::string recordDateText(const DateTime& date);
// `date` moved to `day`, its time of day kept.
DateTime withCalendarDay(const DateTime& date, const CalendarDay& day);

}  // namespace veltaro
