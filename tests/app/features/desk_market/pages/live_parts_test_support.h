#pragma once

// What the tests of live parts share: counts of the widgets built, laid out and restyled while a
// push is applied, and notifiers of the stock list, the indices and the market summary that the
// test sets by hand.

#include <glib-object.h>
#include <gtk/gtk.h>
#include <gtkmm/widget.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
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

// The widgets under `root` laid out and restyled while it lives, by type.
class LayoutCounter {
 public:
  explicit LayoutCounter(Gtk::Widget* root)
      : root_(root->gobj()),
        allocate_(g_signal_lookup("size-allocate", GTK_TYPE_WIDGET)),
        restyle_(g_signal_lookup("style-updated", GTK_TYPE_WIDGET)),
        allocateHook_(g_signal_add_emission_hook(allocate_, 0, &counted, &allocated_, nullptr)),
        restyleHook_(g_signal_add_emission_hook(restyle_, 0, &counted, &restyled_, nullptr)) {
    allocated_.root = restyled_.root = root_;
  }
  ~LayoutCounter() {
    g_signal_remove_emission_hook(allocate_, allocateHook_);
    g_signal_remove_emission_hook(restyle_, restyleHook_);
  }
  const std::map<std::string, int>& allocated() const { return allocated_.byType; }
  const std::map<std::string, int>& restyled() const { return restyled_.byType; }

 private:
  struct Counts {
    GtkWidget* root = nullptr;
    std::map<std::string, int> byType;
  };
  static gboolean counted(GSignalInvocationHint*, guint, const GValue* values, gpointer data) {
    auto* counts = static_cast<Counts*>(data);
    auto* w = GTK_WIDGET(g_value_get_object(&values[0]));
    if (w == counts->root || gtk_widget_is_ancestor(w, counts->root))
      ++counts->byType[G_OBJECT_TYPE_NAME(w)];
    return TRUE;
  }
  GtkWidget* root_;
  guint allocate_, restyle_;
  Counts allocated_, restyled_;
  gulong allocateHook_, restyleHook_;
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
