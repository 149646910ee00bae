#pragma once

// The stateless panels of the indicator chart page: the status banner, the timeframe and range
// selector, the why-matched card, the inline rows of the indicator load, the full-page loading,
// failure and empty views, and the glossary sheet.

#include <gtkmm/widget.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/features/charts/models/beginner_copy.h"

namespace veltaro::indicator_chart {

Gtk::Widget* statusBanner(const std::string& tone, const std::string& headline);
// A segmented row; a selected text that is no option highlights the first one. Every option,
// the selected one too, reports its text. `shown` remembers the slot the row showed last across
// rebuilds, so that the highlight slides from it to the new selection (220 ms).
Gtk::Widget* segmentRow(const std::vector<std::string>& options, const std::string& selected,
                        std::function<void(const std::string&)> onSelect,
                        std::shared_ptr<int> shown = nullptr);
Gtk::Widget* timeframeRangeBar(const std::string& timeframe, const std::string& range,
                               std::function<void(const std::string&)> onTimeframe,
                               std::function<void(const std::string&)> onRange,
                               std::shared_ptr<int> shownTimeframe = nullptr,
                               std::shared_ptr<int> shownRange = nullptr);
Gtk::Widget* whyMatchedCard(const std::string& title, const std::string& body,
                            std::function<void()> onLearnMore);
Gtk::Widget* inlineLoading(const std::string& text);
Gtk::Widget* inlineError(const std::string& text);
Gtk::Widget* loadingView(const std::string& text);
Gtk::Widget* errorView(const std::string& message, std::function<void()> onRetry);
Gtk::Widget* emptyView();
Gtk::Widget* glossarySheet(const IndicatorChartConfig& config);

// The index a segment row highlights.
int selectedSegment(const std::vector<std::string>& options, const std::string& selected);

}  // namespace veltaro::indicator_chart
