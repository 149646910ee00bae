// The market news in the desktop layout: a side pane of feeds (Top stories, All news, six
// outlets, one stock), the list of headlines paging in more near its end, and the reader of the
// selected item. Up, Down and Enter move through the list; nothing is stored.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/core/state/lifetime.h"
#include "app/core/ui/consumer.h"
#include "app/core/ui/observable.h"
#include "app/core/ui/page.h"
#include "app/features/desk_news/models/desk_news_rules.h"
#include "app/features/market/widgets/market_page_parts.h"

typedef struct _GdkEventKey GdkEventKey;

namespace veltaro {

class TextController;

class DesktopNewsPage {
 public:
  DesktopNewsPage();
  ~DesktopNewsPage();
  DesktopNewsPage(const DesktopNewsPage&) = delete;
  DesktopNewsPage& operator=(const DesktopNewsPage&) = delete;

  Gtk::Widget* build(ui::BuildContext& ctx);
  // The shell's refresh key: the feed shown loads again.
  void refresh();

  const DeskNewsFeed& feed() const { return feed_; }

 private:
  struct View;  // what one build works out from the providers
  View view(ui::BuildContext& c);
  Gtk::Widget* header(ui::BuildContext& c, bool wide);
  Gtk::Widget* side(ui::BuildContext& ctx);
  Gtk::Widget* listPane(ui::BuildContext& ctx);
  Gtk::Widget* reader(ui::BuildContext& ctx);
  Gtk::Widget* symbolFilter(ui::BuildContext& ctx);
  std::vector<StockModel> listedStocks() const;
  void pickFromFilter(std::string symbol);

  void changed(bool jumpTop);
  void showFeed(std::optional<NewsSource> source, std::optional<std::string> symbol);
  void showTopStories();
  void pickSymbol();
  void loadMore();
  void onScroll();
  bool onKey(GdkEventKey* event);

  DeskNewsFeed feed_;
  ui::Observable<int> revision_{0};
  ui::Observable<bool> wide_{true};
  ui::Observable<std::string> filterText_;
  std::size_t filterHighlight_ = 0;
  std::shared_ptr<TextController> filterController_;
  ProviderContainer* container_ = nullptr;
  std::optional<ui::BuildContext> pageCtx_;
  WeakWidgetRef scroller_;
  WeakWidgetRef focusTarget_;
  WeakWidgetRef filterInput_;
  std::vector<NewsModel> shownItems_;
  Lifetime lifetime_;
};

}  // namespace veltaro
