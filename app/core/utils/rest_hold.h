#pragma once

// A live list, table or chip row never moves what is under a resting pointer: while the pointer
// rests on it, and for a moment after it leaves, a push that would reorder the rows keeps the
// order shown (the rows' values still change in place), and a row the push no longer has stays
// in its place as last shown (`gone`); once the moment has passed, the list catches up with the
// latest push. An order the person asks for (a header click, a
// sort chosen) applies at once. Decided here without a display, on times the caller gives.

#include <chrono>
#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace veltaro {

// The order a held list shows: the rows in the order they had (`held`, by key), the rows that
// came (in their order in `now`) in the places of those that left, so that no row moves for
// another leaving, and those over after them. Returns the positions in `now` in that order. A key
// that occurs twice is matched to its occurrences in turn.
std::vector<std::size_t> heldOrder(const std::vector<std::string>& held,
                                   const std::vector<std::string>& now);

class RestHold {
 public:
  using TimePoint = std::chrono::steady_clock::time_point;
  // How long the order stays once the pointer has left.
  static constexpr std::chrono::milliseconds kAfterLeave{600};

  // The pointer came onto the list, or left it.
  void enter(TimePoint now);
  void leave(TimePoint now);
  // Whether a push keeps the order shown.
  bool holding(TimePoint now) const;
  // When the moment after the pointer left ends; none while it rests or has not been on the list.
  std::optional<TimePoint> endsAt() const;

  // The positions in `keys` (the rows of the latest push, in its order) in the order to show.
  // One area may hold several lists (say a page's groups of cards), each by its `list`.
  std::vector<std::size_t> arrange(const std::vector<std::string>& keys, TimePoint now,
                                   int list = 0);
  // The keys shown that the latest push (`keys`, its rows alone) no longer has, while the hold
  // lasts: the owner shows those rows, as last shown, after the push's, and `arrange` puts them
  // back in their places, so that no row leaves from under a resting pointer (a stock that is no
  // longer a gainer, one that fell out of a top list). The list is behind until the hold ends;
  // then the push's rows alone show.
  std::vector<std::string> gone(const std::vector<std::string>& keys, TimePoint now, int list = 0);
  // Whether an order shown lags the latest push's and the hold has ended: the owner arranges
  // the rows again.
  bool catchUpDue(TimePoint now) const { return behind() && !holding(now); }
  // Whether an order shown differs from the latest push's.
  bool behind() const;
  // The person asked for another order: the next `arrange` of each list shows the rows as given.
  void letGo();

 private:
  struct Shown {
    std::vector<std::string> keys;
    bool behind = false;
    bool letGo = false;
    bool keeping = false;  // rows the latest push no longer has are shown
  };
  bool inside_ = false;
  std::optional<TimePoint> leftAt_;
  std::map<int, Shown> lists_;
};

}  // namespace veltaro
