#pragma once

#include <gtkmm/box.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/features/portfolio/models/holding.h"
#include "app/features/portfolio_views/widgets/pv3_kit.h"

namespace veltaro {

struct Pv3HoldingCardOptions {
  Holding holding;
  std::function<void()> onTap;   // the holding's detail
  std::function<void()> onMore;  // the holding's actions: long press or the "more" button
  bool showToday = false;        // today's move instead of the profit
  std::int64_t nowMicros = 0;
  std::shared_ptr<Pv3AmountMemory> amounts;
};

// One open holding: initials, symbol, units and average cost, its value and its profit or
// today's move.
Gtk::Widget* pv3HoldingCard(const Pv3HoldingCardOptions& options);

// One fully sold holding: the symbol, the units sold and the profit booked after tax.
Gtk::Widget* pv3ClosedHoldingRow(const Holding& holding, std::function<void()> onTap);

// What the holdings list shows: the visible holdings in the list's order, and whether the open
// ones give today's move.
struct Pv3HoldingListView {
  std::vector<Holding> holdings;
  bool showToday = false;
  bool operator==(const Pv3HoldingListView&) const = default;
};

struct Pv3HoldingListOptions {
  std::function<void(const std::string& symbol)> onOpen;  // a card or row tapped
  std::function<void(const Holding&)> onMore;             // a card's actions, with its holding now
  std::shared_ptr<Pv3AmountMemory> amounts;
  std::shared_ptr<Pv3FadeMemory> fades;
};

// The holdings list's cards and closed rows, built once for its set of holdings. New figures
// (a price, a sort that brings another order) reach the cards shown: each card keeps its widget,
// so a press held on it, or its "more" button, stays where it is.
class Pv3HoldingList : public Gtk::Box {
 public:
  Pv3HoldingList(const Pv3HoldingListView& view, Pv3HoldingListOptions options);

  // Shows `view` in the cards shown, in its order. False when its holdings are not the ones
  // shown (one added or gone, or one closed or opened again): the list is then built again.
  bool update(const Pv3HoldingListView& view);

 private:
  struct Entry {
    std::string symbol;
    bool closed = false;
    Gtk::Widget* item = nullptr;  // the list's child
    Gtk::Box* holder = nullptr;   // holds the card's content, which takes new figures
    std::shared_ptr<Holding> holding;
  };
  Gtk::Widget* content(const Entry& entry, bool showToday, std::int64_t nowMicros) const;

  Pv3HoldingListOptions options_;
  bool showToday_ = false;
  std::vector<Entry> entries_;  // in the order shown
};

// The holdings list of `view` (a `Pv3HoldingList`).
Pv3HoldingList* pv3HoldingList(const Pv3HoldingListView& view, Pv3HoldingListOptions options);

}  // namespace veltaro
