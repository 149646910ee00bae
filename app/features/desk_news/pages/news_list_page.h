#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/core/state/provider.h"
#include "app/core/ui/observable.h"
#include "app/core/ui/page.h"
#include "app/features/news/notifiers/news_notifier.h"

namespace Gtk {
class Box;
class ScrolledWindow;
}  // namespace Gtk

namespace veltaro {

namespace ui {
struct SwitchMemory;
}

struct BIPillRowMemory;
class DesktopNewsPage;

// The market news: one endless list for all outlets or one, further pages as the end nears,
// pull (or F5) to refresh.
class NewsListPage : public ui::Page {
 public:
  NewsListPage();
  ~NewsListPage() override;
  Gtk::Widget* buildPhone(ui::BuildContext& ctx) override;
  // The desktop layout is its own page (list, reader and feeds).
  Gtk::Widget* buildDesktop(ui::BuildContext& ctx) override;
  void dispose() override;

 private:
  enum class Kind { loading, error, data };

  void listenTo(ProviderContainer& container);
  void onState(const NewsListState& state);
  void selectSource(std::optional<NewsSource> source);
  Gtk::Widget* buildContent(ui::BuildContext& ctx);
  Gtk::Widget* content(Kind kind);
  Gtk::Widget* topStoriesButton(ui::BuildContext& ctx);
  void syncCards(const std::vector<NewsModel>& items);
  void syncFooter();
  void nearEnd();
  void refreshList(std::function<void()> done);

  std::optional<NewsSource> selected_;
  NewsQuery query_;
  ProviderContainer* container_ = nullptr;
  ProviderSubscription sub_;
  bool listening_ = false;
  ui::Observable<Kind> kind_{Kind::loading};
  std::shared_ptr<BIPillRowMemory> pills_;
  // The content's last look (outlet and kind of state), which a change cross-fades from.
  std::shared_ptr<ui::SwitchMemory> contentLook_;
  bool topStoriesShown_ = false;     // the button came in already
  std::size_t topStoriesCount_ = 0;  // the count it showed last, kept for its way out
  // The list shown while the data view is on screen (null otherwise).
  Gtk::Box* cards_ = nullptr;
  Gtk::Box* footer_ = nullptr;
  Gtk::ScrolledWindow* scroller_ = nullptr;
  std::vector<std::string> shownIds_;
  bool firstFeatured_ = false;
  std::unique_ptr<DesktopNewsPage> desk_;
};

}  // namespace veltaro
