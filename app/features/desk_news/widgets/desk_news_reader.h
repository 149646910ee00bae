// The desktop news reader pane and the pieces the news list shares with it: the outlet tag, the
// symbol chip and the two ways of opening an item.
#pragma once

#include <optional>
#include <string>

#include "app/core/ui/page.h"
#include "app/features/news/models/news_model.h"

namespace Gtk {
class Widget;
}

namespace veltaro {

// The outlet's dot and label; as a pill on a tint of the outlet's colour.
struct DeskNewsSourceTag {
  NewsModel item;
  bool pill = false;
  Gtk::Widget* build() const;
};

// The stock symbol in brand green on its tint.
struct DeskSymbolChip {
  std::string symbol;
  Gtk::Widget* build() const;
};

// Opens an item with a link in the article reader (this platform's is the system browser); an
// item without one opens nothing.
void deskOpenNewsArticle(Gtk::Widget* context, const NewsModel& item);
// Hands an item's link to the system browser; "Could not open the link." when it cannot.
void deskOpenNewsInBrowser(Gtk::Widget* context, const NewsModel& item);

// One item in full: toolbar with the outlet, rank and link actions; title, meta line, the
// stock's live quote, picture, body and "Read on <outlet>", in a 680 px column that scrolls.
Gtk::Widget* deskNewsReader(ui::BuildContext& ctx, const NewsModel& item, std::optional<int> rank);

}  // namespace veltaro
