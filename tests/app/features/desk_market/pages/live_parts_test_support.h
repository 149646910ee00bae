#pragma once

// What the tests of live parts share: a count of the widgets built while a push is applied, and
// notifiers of the stock list, the indices and the market summary that the test sets by hand.

#include <glib-object.h>
#include <gtk/gtk.h>

#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "app/features/market/notifiers/market_summary_providers.h"
#include "app/features/stock/notifiers/market_index_providers.h"
#include "app/features/stock/notifiers/stock_notifier.h"

namespace veltaro::test {

// Counts the widgets put into a container, or taken out of one, while it lives: every build
// packs its widgets into boxes (off screen too), so a push that builds nothing counts none.
class PackCounter {
 public:
  PackCounter()
      : signal_(g_signal_lookup("parent-set", GTK_TYPE_WIDGET)),
        hook_(g_signal_add_emission_hook(signal_, 0, &PackCounter::counted, this, nullptr)) {}
  ~PackCounter() { g_signal_remove_emission_hook(signal_, hook_); }
  int count() const { return count_; }

 private:
  static gboolean counted(GSignalInvocationHint*, guint, const GValue*, gpointer self) {
    ++static_cast<PackCounter*>(self)->count_;
    return TRUE;
  }
  guint signal_;
  gulong hook_;
  int count_ = 0;
};

// A list notifier whose list the test sets.
template <typename Base, typename Ptr>
class HandList : public Base {
 public:
  using Item = typename Ptr::element_type::value_type;
  explicit HandList(std::vector<Item> first) : first_(std::move(first)) {}
  AppState<Ptr> build() override { return listOf(first_); }
  void show(std::vector<Item> list) { this->setState(listOf(std::move(list))); }

 private:
  static AppState<Ptr> listOf(std::vector<Item> list) {
    return AppState<Ptr>::success(std::make_shared<const std::vector<Item>>(std::move(list)));
  }
  std::vector<Item> first_;
};
using HandStocks = HandList<StockNotifier, StockListPtr>;
using HandIndices = HandList<MarketIndicesNotifier, IndexListPtr>;

class HandSummary : public MarketSummaryStreamNotifier {
 public:
  explicit HandSummary(MarketSummary first) : first_(std::move(first)) {}
  std::optional<MarketSummary> build() override { return first_; }
  void show(MarketSummary summary) { setState(std::move(summary)); }

 private:
  MarketSummary first_;
};

// Makes a notifier of type N from `first` and keeps where it is in `slot`.
template <typename N, typename... First>
std::function<std::unique_ptr<N>()> hand(N*& slot, First... first) {
  return [&slot, first...] {
    auto n = std::make_unique<N>(first...);
    slot = n.get();
    return n;
  };
}

}  // namespace veltaro::test
