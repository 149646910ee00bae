#pragma once

// The worked example of docs/ui.md: a small market list with a phone and a desktop layout.
// It is not routed in the app; its test shows the layer's patterns end to end.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/core/state/provider.h"
#include "app/core/ui/observable.h"
#include "app/core/ui/page.h"

namespace Gtk {
class Entry;
}

namespace veltaro::ui {

class VirtualList;

struct ExampleQuote {
  std::string symbol;
  std::string name;
  double ltp = 0;
  double changePercent = 0;
  bool operator==(const ExampleQuote&) const = default;
};

// The quotes the example shows. It holds none by itself: whoever mounts the example (the test)
// gives it its quotes through a provider override.
class ExampleQuotesNotifier : public Notifier<std::vector<ExampleQuote>> {
 public:
  std::vector<ExampleQuote> build() override { return {}; }
  // Loads again; `done` runs when the load is over.
  virtual void reload(std::function<void()> done) { done(); }
  void setQuotes(std::vector<ExampleQuote> quotes) { setState(std::move(quotes)); }
};
extern const NotifierProvider<ExampleQuotesNotifier> exampleQuotesProvider;

class ExampleMarketPage : public Page {
 public:
  Gtk::Widget* buildPhone(BuildContext& ctx) override;
  Gtk::Widget* buildDesktop(BuildContext& ctx) override;
  void start(BuildContext& ctx) override;

 private:
  Gtk::Widget* header(BuildContext& ctx);
  Gtk::Widget* searchBox();
  Gtk::Widget* quoteList(BuildContext& ctx, bool desktop);
  Gtk::Widget* detail(const ExampleQuote& quote);
  void applyFilter();
  void select(std::size_t row);

  // Page state: survives layout switches and rebuilds.
  Observable<std::string> query_{""};
  Observable<std::optional<ExampleQuote>> selected_;
  std::vector<ExampleQuote> all_;
  std::vector<ExampleQuote> shown_;
  ProviderSubscription quotesSub_;
  // Widgets of the current layout.
  VirtualList* list_ = nullptr;
  bool desktop_ = false;
};

}  // namespace veltaro::ui
