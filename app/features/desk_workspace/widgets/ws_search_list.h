#pragma once

#include <gtkmm/box.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/features/desk_workspace/kit/workspace_rules.h"

namespace Gtk {
class Entry;
class ScrolledWindow;
}  // namespace Gtk

namespace veltaro {

class DeskHover;
class TextController;

// The content of the workspace's pickers: a search field over entries grouped under headers. The
// list filters as the user types; arrow keys move a highlight (no wrap) and Enter picks it, a
// click picks a row. What the entries are and what a pick does belong to the user of the list.
struct WsSearchListOptions {
  std::string hint;
  // The entries for a query as typed (the function trims and folds it itself); an entry's item
  // is a position in the caller's own list.
  std::function<std::vector<WsPickEntry>(const std::string&)> search;
  std::function<Gtk::Widget*(int item, bool selected)> itemBuilder;
  std::function<void(int item)> onPick;
  // The widget name of an item's row, for tests (empty: none).
  std::function<std::string(int item)> rowName;
  double itemHeight = 32;
  std::string emptyText = "No matches";
  int maxHeight = 400;    // the list scrolls beyond it
  std::string fieldName;  // widget name of the text input, for tests
};

class WsSearchList : public Gtk::Box {
 public:
  explicit WsSearchList(WsSearchListOptions options);

  // The highlighted item's position among the items of the current query.
  int selected() const { return selected_; }
  // Entries changed under the same query (a live list): the highlight stays where it is.
  void refresh();

 private:
  void setQuery(const std::string& query);
  bool onKey(GdkEventKey* event);
  void fill();
  // Draws the row at `position` among the items as highlighted or not, in place.
  void mark(int position, bool selected);
  void reveal(const std::vector<WsPickEntry>& entries);

  WsSearchListOptions options_;
  std::shared_ptr<TextController> controller_;
  std::string query_;
  int selected_ = 0;
  Gtk::Box* list_ = nullptr;
  Gtk::ScrolledWindow* scroller_ = nullptr;
  Gtk::Widget* empty_ = nullptr;
  // The item rows shown, in order, with the item each stands for.
  std::vector<std::pair<int, DeskHover*>> rows_;
};

}  // namespace veltaro
