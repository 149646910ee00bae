#pragma once

// The frame of the research list pages: the app bar with its about button, and a body that
// follows the reader notifier: a spinner while loading (a pull to refresh included), the error
// view with Retry when the read failed, the empty view, else the page's filters over its
// scrolling, refreshable list of cards. The scroll place is the page's, so a new filter or a
// rebuild keeps it.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/core/gen/assets.h"
#include "app/core/state/provider.h"
#include "app/core/ui/consumer.h"
#include "app/core/ui/page.h"
#include "app/core/ui/scroll_place.h"

namespace veltaro {

struct PremiumListLook {
  std::string title;
  std::string about;  // the explainer sheet's text
  std::string emptyIcon;
  std::string emptyText;
  std::string noMatchText = "No items match the selected filters";
  std::string emptyDetail;  // a line under the empty view's text
  // The empty view's picture, drawn in place of `emptyIcon` when set.
  const SvgGenImage* emptyPicture = nullptr;
  // Whether the error view names the failure ("Error: …"); without it the view reads "Something
  // went wrong".
  bool errorDetail = true;
};

template <typename Notifier, typename T>
class PremiumListPage : public ui::Page {
 public:
  PremiumListPage(const NotifierProvider<Notifier>& provider, PremiumListLook look)
      : provider_(provider), look_(std::move(look)) {}
  Gtk::Widget* buildPhone(ui::BuildContext& ctx) override;
  bool refresh() override;

 protected:
  // The filters over a list that holds items (none: no filters).
  virtual Gtk::Widget* filters(ui::BuildContext&) { return nullptr; }
  // Whether `item` passes the filters chosen.
  virtual bool passes(const T&) const { return true; }
  // One card; `ctx` is the list's region, for cards that follow live prices.
  virtual Gtk::Widget* card(ui::BuildContext& ctx, const T& item) = 0;
  // Before every reload: cards start afresh.
  virtual void reloading() {}

 private:
  void reload(std::function<void()> done);

  const NotifierProvider<Notifier>& provider_;
  PremiumListLook look_;
  ProviderContainer* container_ = nullptr;
  std::shared_ptr<ui::ScrollPlace> scroll_ = std::make_shared<ui::ScrollPlace>();
};

}  // namespace veltaro
