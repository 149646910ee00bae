#pragma once

// The decisions of the research editors that need no screen: the publication fields a save and
// a publish toggle write, the reading and checking of number fields, list fields typed into one
// text and the record date's text and changes.

#include <optional>
#include <string>
#include <vector>

#include "app/core/utils/timestamp_converters.h"
#include "app/core/widgets_logic/calendar_day.h"
#include "app/features/research/models/premium_publication.h"

namespace veltaro {

// The publication a save writes: the edited record's creation and author are kept (a new record
// gets `now` and an empty author); `updatedAt` is `now`; with the switch on,
// `publishedAt` (kinds that carry it) keeps the edited record's time or becomes `now`, with it
// off it is none.
template <typename R>
void applySavePublication(R& record, const R* edited, bool publish, DateTime now) {
  record.isPublished = publish;
  if constexpr (requires { record.publishedAt; }) {
    if (publish) {
      record.publishedAt = (edited != nullptr && edited->publishedAt) ? edited->publishedAt : now;
    } else {
      record.publishedAt.reset();
    }
  }
  record.createdAt = edited != nullptr ? edited->createdAt : now;
  record.updatedAt = now;
  record.createdBy = edited != nullptr ? edited->createdBy : "";
}

// What the card's Publish/Unpublish writes: the opposite flag, and (kinds that carry it)
// `publishedAt` set to `now` when a draft is published, kept when a published record is
// withdrawn.
struct PublishChange {
  bool isPublished = false;
  std::optional<DateTime> publishedAt;
  bool operator==(const PublishChange&) const = default;
};
template <typename R>
PublishChange publishToggle(const R& record, DateTime now) {
  PublishChange change;
  change.isPublished = !record.isPublished;
  if constexpr (requires { record.publishedAt; }) {
    change.publishedAt = record.isPublished ? record.publishedAt : std::optional<DateTime>(now);
  }
  return change;
}

// A decimal number as typed, read by the app's one number rule (`deskNumberRead`): blanks around
// it ignored, an optional "-", the whole part plain or grouped as the app writes figures
// ("1,234.50", "1,23,456"); none for an empty text or one that is not wholly a number ("12,5",
// "1e3", "+3", "nan" included).
std::optional<double> readNumberField(const std::string& text);
// A whole number as typed, the same way; none for "2.5".
std::optional<long long> readWhole(const std::string& text);

// The field checks: "Required" for an empty entry where a number must be given, "Invalid" for
// an entry that is not a number (never stored as 0); none when the entry passes.
std::optional<std::string> decimalCheck(const std::string& text, bool required);
std::optional<std::string> wholeCheck(const std::string& text, bool required);

// The same check with a field's own messages: `requiredMessage` for an empty entry (none
// passes it), `invalidMessage` for one that is not a decimal number.
std::optional<std::string> numberCheck(const std::string& text,
                                       std::optional<std::string> requiredMessage,
                                       const std::string& invalidMessage);

// Price targets typed into one text: cut at every comma (never a decimal mark, so "12,5" is 12
// and 5), each piece read as a number, empty or unreadable pieces dropped, in the typed order.
std::vector<double> readTargets(const std::string& text);
// The targets for editing, so that a save without a change stores them again: ", " between
// them, a whole number without decimals, any other in its shortest exact form ("380, 400.5").
std::string targetsEditText(const std::vector<double>& targets);

// A week field's date: "Jan 05, 2025".
std::string weekFieldText(const DateTime& date);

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
