#pragma once

// The compact view of one weekly summary: the week, the NEPSE index with its weekly move, the
// turnover and the first two top gainers and losers; the whole card runs `onTap`.

#include <functional>

#include "app/features/research/models/weekly_summary_model.h"

namespace Gtk {
class Widget;
}

namespace veltaro {

Gtk::Widget* weeklySummaryCard(const WeeklySummaryModel& summary, std::function<void()> onTap);

// The index's weekly move as the summary pages show it, its sign by its own value: "+1.25%",
// "-0.80%"; "+28.40 pts". A figure never reads "+-": the points and the gainers' moves carry
// their own sign, so a fall is never shown with a plus before its minus. The trend is up for a
// change of 0 % or more.
std::string summaryPercentText(const WeeklySummaryModel& summary);
std::string summaryPointsText(const WeeklySummaryModel& summary);
bool summaryTrendUp(const WeeklySummaryModel& summary);

}  // namespace veltaro
