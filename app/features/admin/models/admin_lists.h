#pragma once

// What the console's paged lists share: a list read page by page from the store (the records
// so far, the cursor, whether a page is on its way, whether more may follow, the last failure)
// and the date text of their cards.

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/core/platform/cloud/cloud_documents.h"
#include "app/core/utils/timestamp_converters.h"

namespace veltaro {

// A list read page by page. One page is asked for at a time; a reset starts over and drops the
// page still on its way (its reply carries an older generation).
template <typename T>
struct AdminPagedList {
  std::vector<T> items;
  std::optional<DocumentSnapshot> cursor;
  bool loading = false;
  bool hasMore = true;
  std::optional<std::string> error;  // the last page that failed; cleared by the next request
  std::uint64_t generation = 0;

  // Starts a page: false (nothing to do) while one is on its way or when the last was short.
  bool begin() {
    if (loading || !hasMore) return false;
    loading = true;
    error.reset();
    return true;
  }
  // A page's documents arrived: `read` are the records made of them (unreadable ones left out),
  // `docs` every document the store sent, which decide the cursor and whether more may follow.
  void arrived(std::uint64_t forGeneration, std::vector<T> read, const QuerySnapshot& docs,
               std::size_t pageSize) {
    if (forGeneration != generation) return;
    for (auto& r : read) items.push_back(std::move(r));
    cursor = docs.empty() ? std::nullopt : std::optional<DocumentSnapshot>(docs.docs.back());
    hasMore = docs.size() == pageSize;
    loading = false;
  }
  void failed(std::uint64_t forGeneration, std::string message) {
    if (forGeneration != generation) return;
    loading = false;
    error = std::move(message);
  }
  void reset() {
    items.clear();
    cursor.reset();
    loading = false;
    hasMore = true;
    error.reset();
    ++generation;
  }
  // Nothing to show and nothing coming: the empty view.
  bool showsEmpty() const { return items.empty() && !loading && !error && !hasMore; }
};

// "Jan 5, 2025" on Nepal's clock; "N/A" for none.
std::string adminDateText(const std::optional<DateTime>& date);
std::string adminDateText(std::chrono::system_clock::time_point date);

}  // namespace veltaro
