#pragma once

// The result section every phone scanner page shows under its filters: "Scanning stocks..." while
// a scan runs with no reply shown, "Scan did not finish" with the failure and "Try again" when it
// failed, else the reply: the page's header (its count, live mark and dates), a stale notice with
// the time the rows date from over a failed rescan (with Retry), and the page's rows or empty
// card. Before any reply the page's own prompt, or nothing. The texts are the section's; what is
// the scanner's own comes from the page.

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "app/core/ui/builders.h"
#include "app/features/scanner_views/utils/scan_results_case.h"
#include "app/features/scanner_views/widgets/live_scanner_bar.h"

namespace veltaro {

struct ScannerResultSection {
  ScanResultsCase shows = ScanResultsCase::idle;
  // `failed`: the scan's sentence.
  std::string error;
  // `shown`: a rescan failed over the reply; the rows date from `staleSince`.
  bool stale = false;
  std::optional<std::chrono::system_clock::time_point> staleSince;
  // The error card's and the stale notice's retry.
  std::function<void()> onRetry;
  // The error card's retry glyph.
  std::string retryIcon = "rotate-ccw";
  // `shown`: adds the header (a gap of 10 follows it); none: no header.
  std::function<void(ui::Children&)> header;
  // `shown`: the stale notice above the header rather than under it.
  bool noticeFirst = false;
  // `shown`: adds the rows or the empty card.
  std::function<void(ui::Children&)> body;
  // `idle`: the page's prompt; none: nothing.
  std::function<Gtk::Widget*()> idle;

  // The section's parts, in order, for the page's column.
  ui::Children build() const;
  // The section as one widget: the card of `loading` or `failed`, a column of the reply's parts,
  // the prompt; nullptr for nothing.
  Gtk::Widget* widget() const;

  // The section of a scanner state (`isScanning`, `scanError`, `response`, `lastUpdated`); the
  // reply shows once `applied`.
  template <typename State>
  static ScannerResultSection of(const State& s, bool applied, std::function<void()> onRetry) {
    return {.shows = scanResultsCase(applied, s.isScanning, s.scanError.has_value(),
                                     s.response.has_value()),
            .error = s.scanError.value_or(""),
            .stale = s.scanError.has_value(),
            .staleSince = s.lastUpdated,
            .onRetry = std::move(onRetry)};
  }
};

// The count line of a live scanner's reply (`total` or else its rows' count, `live`, `fetchedAt`
// and the settled `date`) in stocks.
template <typename Reply>
LiveResultHeader liveResultHeaderOf(const Reply& r, bool marketOpen, bool scanning) {
  std::optional<std::time_t> asOf;
  if (r.fetchedAt) asOf = std::chrono::system_clock::to_time_t(*r.fetchedAt);
  std::optional<CalendarDay> date;
  if (r.date) date = CalendarDay::ofMoment(std::chrono::system_clock::to_time_t(*r.date));
  const auto count = r.total.value_or(static_cast<std::int64_t>(r.results.size()));
  return {.count = static_cast<int>(count),
          .noun = "stock",
          .live = r.live,
          .marketOpen = marketOpen,
          .scanning = scanning,
          .asOf = asOf,
          .settledDate = date};
}

}  // namespace veltaro
