#pragma once

// The texts and small measures of the desktop scan signal parts, without a display: signed
// one-decimal percents, day and "days ago" labels, month-first dates, label sentence case, the
// notice's progress label, the fill bar's width and the share bar's layout.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace veltaro {

// "+1.2%", "-0.5%", "0.0%"; none or not a number gives "-". The sign follows the value, so
// -0.04 gives "-0.0%".
std::string deskPct1(std::optional<double> value);
// A date or date-time text as "Mar 5" (", 2024" outside the current year); empty gives "-",
// a text that is no date comes back unchanged.
std::string deskIsoDay(const std::optional<std::string>& text);
// "Today" below one day, "Yesterday", else "N days ago"; none gives "-".
std::string deskDaysAgo(std::optional<std::int64_t> days);
// Day-month dates written "5 Jan" become "Jan 5"; anything else stays.
std::string deskMonthFirst(const std::string& text);
// Sentence case for the kit's labels: the first word stays; a later word is lowered when it is
// one character long or already lower-case after its first letter (acronyms and inner capitals
// stay): "Near A Breakout RSI McClellan" gives "Near a breakout RSI McClellan". Named apart from
// the technical reads' `deskSentence`, which lower-cases every word and shares this namespace.
std::string deskLabelSentence(const std::string& text);

// Kit C's formatters. A backend date text as "Mar 5" (", 2024" outside the current year);
// "-" when empty, the text itself when it is no date.
std::string deskIsoDayC(const std::string& text);
// A price with Indian grouping and two decimals; "-" for none or exactly zero.
std::string deskPriceC(std::optional<double> value);
// "-3.1%", "12.0%": one decimal, no added plus sign; "-" for none or not a number.
std::string deskPlainPctC(std::optional<double> value);
// Where a range bar's marker stands: the position clamped to 0..1, 0.5 when not a number.
double deskRangeMarkerPosition(double position);

// The text a number row's field starts with: a whole value below 10^15 in size without
// decimals ("20"), any other as the desktop number field writes it.
std::string deskScanFieldText(std::optional<double> value, bool decimal);

// The notice's progress label: the label when given, else the progress (not clamped) as a whole
// percent ("120%").
std::string deskNoticeProgressLabel(double progress, const std::optional<std::string>& label);
// The filled width of a fill bar `width` wide: the value clamped to 0..1 of it, at least 3 px.
double deskFillBarFill(double value, double width = 44);
// A share bar narrower than this puts its title above the bar and the legend under it.
inline constexpr double kDeskShareBarWideWidth = 640;
bool deskShareBarStacked(double width);
// The widths of a share bar's segments: parts with a count above 0 share `width` less 2 px
// between each two of them, in proportion to their counts; the others get 0. All zero: all 0.
std::vector<double> deskShareSegmentWidths(const std::vector<std::int64_t>& counts, double width);

}  // namespace veltaro
