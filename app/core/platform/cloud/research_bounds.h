#pragma once

// The bounds of a research record, a document of `premium_content/<kind>/items/<id>`: how long
// its texts may be, how many entries its lists may hold and which range each of its numbers may
// take. The document store refuses a write that breaks one (the embedded store does so itself,
// naming the field), the editors show the same refusals under their fields, and readers lay out
// a stored record cut to the bounds, so one oversized record cannot stall a reader's window.
//
// The bounds go by field name, alike in every kind:
//   - short texts (titles, symbols, names, labels, the enumerations and the dates kept as
//     text): 200 characters;
//   - a source link: 2,048 characters;
//   - every other text (bodies, analyses, reasons, remarks): 20,000 characters;
//   - prices and levels (a stock's or the index's): 0 to 1,000,000 rupees or points; a change
//     in points: -1,000,000 to 1,000,000; a change in percent: -100 to 1,000; a dividend yield:
//     0 to 100 percent; EPS and P/E: -1,000,000 to 1,000,000; the weekly turnover: 0 to
//     10,000,000,000,000 rupees; a SIP amount: 0 to 10,000,000,000 rupees; day and touch
//     counts: 0 to 100,000; any other number: -10,000,000,000,000 to 10,000,000,000,000;
//   - lists: 10 targets, 20 key levels, 20 reasons, 20 top gainers or losers, 50 sectors,
//     stocks or affected names, 100 entries of any other list.
// Characters are counted as Unicode code points. A number that is not finite is refused.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/core/platform/cloud/cloud_value.h"

namespace veltaro {

inline constexpr std::size_t kResearchShortTextChars = 200;
inline constexpr std::size_t kResearchLinkChars = 2048;
inline constexpr std::size_t kResearchLongTextChars = 20000;
inline constexpr double kResearchMaxPrice = 1e6;

// One field the store refuses.
struct ResearchRefusal {
  // The stored field: a top-level key, then the list entry and key within it when the fault
  // lies inside ("stocks[2].reason").
  std::string field;
  // What the field may hold, as an editor shows it under the field: "At most 200 characters",
  // "Enter a value from 0 to 1,000,000", "At most 10 entries".
  std::string message;

  // The top-level key of `field`.
  std::string key() const;
  // The store's reason: "Research field \"title\": at most 200 characters".
  std::string reason() const;
  bool operator==(const ResearchRefusal&) const = default;
};

// Every field of `record` (a research document as it would be written) outside its bounds, in
// the record's key order. Cloud time stamps and write-time values are not judged. With `before`
// (the document as stored), a top-level field that keeps its stored value is not judged, so a
// change of the publication alone goes through on a record stored before these bounds.
std::vector<ResearchRefusal> researchRefusals(const CloudJson& record,
                                              const CloudJson* before = nullptr);

// The refusal of one value stored under `key` (a text, a number or a list), as
// `ResearchRefusal::message`; none when it keeps within the key's bounds. For forms that check a
// field before they build the record.
std::optional<std::string> researchFieldRefusal(std::string_view key, const CloudJson& value);

// The store's rule for a write to `segments`: the first refusal's reason for a document under
// `premium_content/<kind>/items`, none for any other path or a record within bounds.
std::optional<std::string> researchWriteRefusal(const std::vector<std::string>& segments,
                                                const CloudJson& record,
                                                const CloudJson* before = nullptr);

// `record` as a reader lays it out: a text over its bound is cut to one character less and
// ends in "…", a list over its bound keeps its first entries; numbers are left as stored.
CloudJson researchShown(CloudJson record);

}  // namespace veltaro
