/*
 * Shows a search field over a scrolling list of rows and keeps one position highlighted. Typing
 * goes through setQuery, which resets the highlight and has fill build the rows again from
 * options_.search; arrow keys go through onKey, which redraws two rows with mark while the rows
 * still match, and calls fill when they do not. Positions in selected_ and rows_ count items and
 * skip headers, so they mean the same in fill, mark and onKey. The search and itemBuilder
 * callbacks are called unchecked and must be set, while onPick and rowName may be empty.
 */
#include "app/features/desk_workspace/widgets/ws_search_list.h"

#include <gdk/gdkkeysyms.h>
#include <gtkmm/entry.h>
#include <gtkmm/scrolledwindow.h>

#include <algorithm>

#include "app/core/ui/builders.h"
#include "app/core/ui/discard.h"
#include "app/core/widgets_logic/text_controller.h"
#include "app/desk_kit/theme/desk_palette.h"
#include "app/desk_kit/theme/desk_text.h"
#include "app/desk_kit/widgets/desk_controls.h"
#include "app/desk_kit/widgets/desk_hover.h"

namespace veltaro {
namespace {

constexpr double kHeaderHeight = 28;

// Searches depth first, since the built field may wrap its entry in other containers; with nullptr
// the constructor connects no key handler.
Gtk::Entry* entryIn(Gtk::Widget* w) {
  if (auto* e = dynamic_cast<Gtk::Entry*>(w)) return e;
  if (auto* c = dynamic_cast<Gtk::Container*>(w)) {
    for (Gtk::Widget* child : c->get_children()) {
      if (Gtk::Entry* e = entryIn(child)) return e;
    }
  }
  return nullptr;
}

int itemCount(const std::vector<WsPickEntry>& entries) {
  return static_cast<int>(
      std::count_if(entries.begin(), entries.end(), [](const WsPickEntry& e) { return e.item; }));
}

}  // namespace

WsSearchList::WsSearchList(WsSearchListOptions options)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL), options_(std::move(options)) {
  controller_ = std::make_shared<TextController>();
  auto* field = DeskSearchField{.controller = controller_,
                                .hint = options_.hint,
                                .onChanged = [this](const std::string& q) { setQuery(q); },
                                .autofocus = true,
                                .height = 32,
                                .name = options_.fieldName}
                    .build();
  // The keys the field does not take itself: the arrows move the highlight, Enter picks.
  if (Gtk::Entry* entry = entryIn(field)) {
    // The false connects ahead of the entry's own handler, so a key onKey takes never reaches the
    // entry, and one it refuses is typed as usual.
    entry->signal_key_press_event().connect([this](GdkEventKey* e) { return onKey(e); }, false);
  }
  pack_start(*ui::padding(field, Insets::only(8, 8, 4, 8)), false, false);

  list_ = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL);
  list_->show();
  scroller_ = Gtk::make_managed<Gtk::ScrolledWindow>();
  scroller_->set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
  scroller_->set_max_content_height(options_.maxHeight);
  // Lets the list ask for the height of its rows up to maxHeight, so a short result gives a short
  // panel.
  scroller_->set_propagate_natural_height(true);
  scroller_->add(*list_);
  scroller_->show();
  pack_start(*ui::padding(scroller_, Insets::only(0, 5, 6, 5)), true, true);
  empty_ =
      ui::padding(ui::center(ui::text(options_.emptyText, DeskText::bodyMuted(DeskPalette::of()))),
                  Insets::symmetric(0, 22));
  pack_start(*empty_, false, false);
  show();
  // Must come last: fill uses list_, scroller_ and empty_, and already runs the search with the
  // empty query.
  fill();
}

void WsSearchList::refresh() {
  fill();
}

void WsSearchList::setQuery(const std::string& query) {
  query_ = query;
  selected_ = 0;
  scroller_->get_vadjustment()->set_value(0);
  fill();
}

bool WsSearchList::onKey(GdkEventKey* event) {
  // The search runs anew for each key, so a pick or move goes by the current entries even if the
  // rows on screen are older.
  const auto entries = options_.search(query_);
  const int items = itemCount(entries);
  if (items == 0) return false;
  int step = 0;
  switch (event->keyval) {
    case GDK_KEY_Down:
    case GDK_KEY_KP_Down:
      step = 1;
      break;
    case GDK_KEY_Up:
    case GDK_KEY_KP_Up:
      step = -1;
      break;
    case GDK_KEY_Return:
    case GDK_KEY_KP_Enter: {
      // The entries may have shrunk since the highlight was set: position 4 with 3 items left
      // picks position 2, the last.
      const int at = std::clamp(selected_, 0, items - 1);
      int seen = 0;
      for (const auto& e : entries) {
        if (!e.item) continue;
        if (seen++ == at) {
          if (options_.onPick) options_.onPick(*e.item);
          return true;
        }
      }
      return true;
    }
    default:
      return false;
  }
  const int before = selected_;
  selected_ = wsMoveHighlight(selected_, step, items);
  // The rows shown are the entries' items: only the two rows whose look changes are redrawn.
  // Entries that changed since they were shown are shown anew.
  bool same = static_cast<int>(rows_.size()) == items;
  // The size test above keeps rows_[at] in range, as `at` advances once per item and never on a
  // header.
  for (std::size_t i = 0, at = 0; same && i < entries.size(); ++i) {
    if (entries[i].item) same = *entries[i].item == rows_[at++].first;
  }
  if (!same) {
    fill();
  } else if (selected_ != before) {
    mark(before, false);
    mark(selected_, true);
  }
  reveal(entries);
  return true;
}

// A position without a row is ignored. The row widget stays and only its options and child are
// replaced, so the list keeps its scroll position.
void WsSearchList::mark(int position, bool selected) {
  if (position < 0 || position >= static_cast<int>(rows_.size())) return;
  const auto [item, row] = rows_[static_cast<std::size_t>(position)];
  // Starts from the row's present options so that its tap handler, name and colours survive the
  // update.
  DeskHoverOptions o = row->options();
  o.selected = selected;
  row->update(std::move(o));
  Gtk::Widget* child = options_.itemBuilder(item, selected);
  child->show();
  row->setChild(child);
}

void WsSearchList::fill() {
  ui::discardChildren(*list_);
  // rows_ holds plain pointers to the widgets just discarded, so both are emptied together.
  rows_.clear();
  const auto& pal = DeskPalette::of();
  const auto entries = options_.search(query_);
  int position = 0;
  for (const auto& e : entries) {
    if (!e.item) {
      list_->pack_start(
          *ui::sized(ui::padding(ui::text(e.header, DeskText::overline(pal), {.maxLines = 1}),
                                 Insets::only(10, 9, 0, 9)),
                     -1, static_cast<int>(kHeaderHeight)),
          false, false);
      continue;
    }
    const int item = *e.item;
    // Advances on items only: with header, A, header, B, the row B has position 1.
    const bool selected = position++ == selected_;
    auto* row = Gtk::make_managed<DeskHover>(
        options_.itemBuilder(item, selected),
        DeskHoverOptions{.onTap =
                             [this, item] {
                               if (options_.onPick) options_.onPick(item);
                             },
                         .borderRadius = 6,
                         .selected = selected,
                         .selectedColor = Color::argb(0xFF009E72).withOpacityFactor(0.16),
                         .name = options_.rowName ? options_.rowName(item) : std::string()});
    row->show();
    rows_.emplace_back(item, row);
    list_->pack_start(*ui::sized(row, -1, static_cast<int>(options_.itemHeight)), false, false);
  }
  // Headers alone do not count as a result; the empty text then takes the place of the scroller.
  const bool any = position > 0;
  scroller_->set_visible(any);
  empty_->set_visible(!any);
}

void WsSearchList::reveal(const std::vector<WsPickEntry>& entries) {
  // Before the list is mapped its page size says nothing about what the user can see.
  if (!scroller_->get_mapped()) return;
  auto adj = scroller_->get_vadjustment();
  const double offset = wsRevealOffset(entries, selected_, adj->get_value(), adj->get_page_size());
  if (offset != adj->get_value()) adj->set_value(offset);
}

}  // namespace veltaro
