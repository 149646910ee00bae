#pragma once

// The list parts of a phone range scan that shows its rows as cards: the error card and the
// stale rows' notice retry with a scan, the list skeleton, the page's empty prompt for the band,
// and one card per row, 10 px apart.

#include <functional>
#include <string>

#include "app/core/ui/builders.h"
#include "app/features/class_scans/widgets/range_scan_parts.h"
#include "app/features/class_scans/widgets/scan_list_region.h"

namespace veltaro::range_scan {

template <typename Row, typename Notifier>
ListParts<Row> cardListParts(Notifier* n, std::function<Gtk::Widget*(const std::string&)> empty,
                             std::function<Gtk::Widget*(const Row&)> card) {
  return {.error = [n](const std::string& e) { return errorCard(e, [n] { n->scan(); }); },
          .skeleton = [] { return listSkeleton(); },
          .empty = std::move(empty),
          .rows =
              [card = std::move(card)](const ListView<Row>& v) {
                ui::Children cards;
                for (const Row& row : v.rows) cards.push_back(card(row));
                return ui::column(cards, {.spacing = 10});
              },
          .onRetry = [n] { n->scan(); }};
}

}  // namespace veltaro::range_scan
