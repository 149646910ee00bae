/*
 * Supplies the watchlist's status filter choices as a fixed list of labels, built anew when the
 * provider is created.
 */
#include "app/features/watchlist/notifiers/watchlist_statuses.h"

namespace veltaro {

const Provider<std::vector<std::string>> availableStatusesProvider(
    "availableStatusesProvider",
    [](Ref&) -> std::vector<std::string> {
      return {"All Status", "Positive",  "Negative",   "No Change",
              "No Data",    "Favorites", "With Alerts"};
    },
    {.autoDispose = true});

}  // namespace veltaro
