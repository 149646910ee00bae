/*
 * Turns a scan's state into widgets: `build` picks one card, the prompt or nothing for the
 * unfinished cases, and assembles the reply's parts otherwise; `widget` wraps that result as a
 * single widget.
 */
#include "app/features/scanner_views/widgets/scanner_result_section.h"

#include "app/core/widgets/state_views.h"
#include "app/features/scanner_views/widgets/scanner_kit.h"

namespace veltaro {

ui::Children ScannerResultSection::build() const {
  switch (shows) {
    case ScanResultsCase::idle:
      if (idle) return {idle()};
      return {};
    case ScanResultsCase::loading:
      return {ScannerLoadingCard{.message = "Scanning stocks..."}.build()};
    case ScanResultsCase::failed:
      return {ScannerErrorCard{.title = "Scan did not finish",
                               .message = error,
                               .onRetry = onRetry,
                               .retryIcon = retryIcon}
                  .build()};
    case ScanResultsCase::shown:
      break;
  }
  // With a header and a stale reply the order is header, gap, notice, gap, body; `noticeFirst`
  // gives notice, gap, header, gap, body.
  ui::Children out;
  auto notice = [&] {
    if (!stale) return;
    out.push_back(staleNoticeWidget(staleSince, onRetry));
    out.push_back(ui::gap(10));
  };
  if (noticeFirst) notice();
  if (header) {
    header(out);
    out.push_back(ui::gap(10));
  }
  if (!noticeFirst) notice();
  if (body) body(out);
  return out;
}

Gtk::Widget* ScannerResultSection::widget() const {
  ui::Children parts = build();
  // Outside `shown`, `build` returns at most one part, so the first is the whole section.
  if (shows != ScanResultsCase::shown) return parts.empty() ? nullptr : parts.front();
  return ui::column(parts);
}

}  // namespace veltaro
