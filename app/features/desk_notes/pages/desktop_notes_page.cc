/*
 * Runs the desktop trade notes page: a searchable list beside one note, read or edited. build()
 * makes the header, the panes and, when wide enough, a side pane; the latter two are consumers
 * that take their data from view(), which filters the loaded notes. Handlers set fields and call
 * changed(), whose revision count makes both build again, while an arrow move patches the shown
 * widgets through selectionMoved(). The editor's inputs are remade with the panes, so the draft
 * and the field waiting for focus live in the page. Late results check a lifetime token before
 * they touch the page.
 */
#include "app/features/desk_notes/pages/desktop_notes_page.h"

#include <gdk/gdkkeysyms.h>
#include <gtkmm/adjustment.h>
#include <gtkmm/entry.h>
#include <gtkmm/eventbox.h>
#include <gtkmm/label.h>
#include <gtkmm/scrolledwindow.h>
#include <gtkmm/textview.h>
#include <gtkmm/window.h>
#include <pangomm/attrlist.h>

#include <gtkmm/box.h>
#include <gtkmm/container.h>

#include <algorithm>

#include "app/core/errors/message_exception.h"
#include "app/core/router/app_routes.h"
#include "app/core/ui/builders.h"
#include "app/core/ui/discard.h"
#include "app/core/ui/focus_guard.h"
#include "app/core/utils/text.h"
#include "app/core/widgets/app_snack_bar.h"
#include "app/core/widgets_logic/text_controller.h"
#include "app/desk_kit/theme/desk_palette.h"
#include "app/desk_kit/theme/desk_text.h"
#include "app/desk_kit/widgets/desk_button.h"
#include "app/desk_kit/widgets/desk_controls.h"
#include "app/desk_kit/widgets/desk_dialogs.h"
#include "app/desk_kit/widgets/desk_form_kit.h"
#include "app/desk_kit/widgets/desk_frames.h"
#include "app/desk_kit/widgets/desk_held_width.h"
#include "app/desk_kit/widgets/desk_hover.h"
#include "app/desk_kit/widgets/desk_list_panes.h"
#include "app/desk_kit/widgets/desk_page_kit.h"
#include "app/desk_kit/widgets/desk_refresh_target.h"
#include "app/desk_kit/widgets/desk_states.h"
#include "app/features/market/utils/desk_stock_picker_rules.h"
#include "app/features/market/widgets/desk_stock_picker.h"
#include "app/features/market_views/widgets/desk_market_cells.h"
#include "app/features/market_views/widgets/desk_pv3_kit.h"
#include "app/features/notes/notifiers/notes_notifier.h"
#include "app/features/stock/notifiers/stock_notifier.h"

namespace veltaro {
namespace {

constexpr const char* kNotesIcon = "notebook-pen";
constexpr const char* kOpenIcon = "circle";
constexpr const char* kDoneIcon = "circle-check";

bool insideTextField(Gtk::Widget* focus) {
  // The focus may sit on a widget inside the field, so its parents are looked at too. No focus at
  // all gives false, and the arrow keys then move through the list.
  for (Gtk::Widget* w = focus; w != nullptr; w = w->get_parent()) {
    if (dynamic_cast<Gtk::Entry*>(w) != nullptr || dynamic_cast<Gtk::TextView*>(w) != nullptr) {
      return true;
    }
  }
  return false;
}

// The form kit hands back a finished widget, not its input, so the text view is searched for depth
// first. The first one found wins; null when there is none.
Gtk::TextView* textViewIn(Gtk::Widget* w) {
  if (auto* v = dynamic_cast<Gtk::TextView*>(w)) return v;
  if (auto* c = dynamic_cast<Gtk::Container*>(w)) {
    for (Gtk::Widget* child : c->get_children()) {
      if (Gtk::TextView* v = textViewIn(child)) return v;
    }
  }
  return nullptr;
}

bool withCommand(const GdkEventKey* e) {
  return (e->state & (GDK_CONTROL_MASK | GDK_META_MASK | GDK_SUPER_MASK)) != 0;
}

bool isEnter(guint key) {
  return key == GDK_KEY_Return || key == GDK_KEY_KP_Enter;
}

// Lower-casing the pressed key makes a shortcut hold with Shift or Caps Lock on.
bool isKey(const GdkEventKey* e, guint lower) {
  return gdk_keyval_to_lower(e->keyval) == lower;
}

// A toolbar row 52 high with a hairline under it.
Gtk::Widget* paneToolbar(ui::Children children) {
  const DeskPalette& p = DeskPalette::of();
  return ui::column({ui::box(ui::row(std::move(children), {.spacing = 8}),
                             BoxStyle{.padding = Insets::symmetric(16, 0), .minHeight = 52.0}),
                     ui::divider({.color = p.hairline()})});
}

Gtk::Widget* statusPill(bool done) {
  const DeskPalette& p = DeskPalette::of();
  const Color c = done ? p.gain : p.info;
  return ui::box(
      ui::row({ui::icon(done ? kDoneIcon : kOpenIcon, 12, c),
               ui::text(done ? "Done" : "Open", DeskText::caption(p).weight(600).color(c))},
              {.spacing = 4}),
      BoxStyle{.color = c.withOpacityFactor(p.isDark ? 0.16 : 0.10),
               .radius = 999,
               .padding = Insets::symmetric(8, 3)});
}

Gtk::Widget* symbolTag(const std::string& symbol) {
  const DeskPalette& p = DeskPalette::of();
  const Color fill = p.isDark ? Color::hex(0xFFFFFF).withOpacityFactor(0.08)
                              : Color::hex(0x0F172A).withOpacityFactor(0.05);
  return ui::box(
      ui::text(symbol, DeskText::caption(p).weight(600).size(10.5).letterSpacing(0.2).color(
                           p.textSecondary)),
      BoxStyle{.color = fill, .radius = 4, .padding = Insets::symmetric(6, 2)});
}

void strikeThrough(Gtk::Label* label) {
  auto attrs = Pango::AttrList();
  auto strike = Pango::Attribute::create_attr_strikethrough(true);
  attrs.insert(strike);
  label->set_attributes(attrs);
}

// The widest part of a pane that a body of text takes, from the left.
Gtk::Widget* heldLeft(Gtk::Widget* child, int maxWidth) {
  // The panes' container serves here with an empty detail: of 900 px and a limit of 760 the child
  // gets 760 and the blank part 140. Without room the child gets 0.
  return Gtk::make_managed<DeskListPanes>(child, ui::gap(0), [maxWidth](int total) {
    return total <= 0 ? 0 : std::min(total, maxWidth);
  });
}

}  // namespace

// One build's picture of the page. `notes` points at the page's lastNotes_ and `current` into this
// view's own `visible`. Moving a view keeps `current` good, because the vector hands over its
// elements; a copy's `current` still points into the source, so it has to be set again from the
// copy's `visible` before use, as selectionMoved() does.
struct DesktopNotesPage::View {
  const std::vector<NoteModel>* notes = nullptr;  // none until the first load
  std::exception_ptr error;                       // of a first load that failed
  bool reloading = false;
  std::vector<NoteModel> sorted;
  std::vector<NoteModel> visible;
  const NoteModel* current = nullptr;
};

DesktopNotesPage::DesktopNotesPage()
    : title_(std::make_shared<TextController>()), body_(std::make_shared<TextController>()) {
  auto token = lifetime_.token();
  // Registers the editor as unsaved work. Both callbacks test the token first, as they could be
  // called when the page is gone: the page then counts as having nothing to save, and a save
  // answers false.
  unsaved_ = unsavedWork().add({.what = "This note is not saved.",
                                .dirty =
                                    [this, token] {
                                      return token.alive() && editing_ &&
                                             deskNoteDirty(draft(), editingNote());
                                    },
                                .save =
                                    [this, token](std::function<void(bool)> done) {
                                      if (!token.alive()) return done(false);
                                      save(std::move(done));
                                    }});
}
DesktopNotesPage::~DesktopNotesPage() = default;

// Reads the notes and works out what both consumers show. Watching the provider here is what ties
// the calling consumer to reloads; the filters are plain fields, so a change of theirs needs
// changed().
DesktopNotesPage::View DesktopNotesPage::view(ui::BuildContext& c) {
  View v;
  const auto& state = c.watch(notesProvider);
  // The last loaded list is kept, so a reload without a value or a later failure still shows
  // notes. The error is passed on just when nothing was ever loaded.
  if (const auto* list = state.value()) lastNotes_ = *list;
  if (lastNotes_) v.notes = &*lastNotes_;
  if (!v.notes && state.hasError()) v.error = state.error();
  v.reloading = v.notes != nullptr && state.isLoading();
  if (v.notes) v.sorted = deskNotesSorted(*v.notes);
  v.visible = deskNotesVisible(v.sorted, {.filter = filter_, .text = query_, .symbol = symbol_});
  v.current = deskNoteCurrent(v.visible, selectedId_);
  // Keys and taps come between builds; they work on this copy of what is on show.
  shownNotes_ = v.visible;
  return v;
}

Gtk::Widget* DesktopNotesPage::anchor() const {
  return pageFocus_.get();
}

// The number itself means nothing; a new value makes the consumers watching it build again.
void DesktopNotesPage::changed() {
  revision_.set(revision_.value() + 1);
}

// Shows a new selectedId_ without rebuilding the list: the rows on screen are marked anew and the
// note pane alone is replaced. It uses the notes of the last build, so it fits a move within them,
// not a change of filter or data.
void DesktopNotesPage::selectionMoved() {
  const NoteModel* current = deskNoteCurrent(shownNotes_, selectedId_);
  const std::string prefix = "note-row:";
  std::function<void(Gtk::Widget&)> walk = [&](Gtk::Widget& w) {
    if (auto* row = dynamic_cast<DeskHover*>(&w)) {
      const std::string name = row->get_name();
      // Rows are known by the name noteRow() gives them, with the note's id after the prefix. The
      // two must be changed together.
      if (name.rfind(prefix, 0) == 0) {
        const bool on = current != nullptr && name.substr(prefix.size()) == current->id;
        // Rows already marked rightly are left alone; a move from one note to the next touches
        // two.
        if (row->options().selected != on) {
          DeskHoverOptions o = row->options();
          o.selected = on;
          row->update(std::move(o));
        }
        // The walk stops at a row, so the hover of the tick inside it is not visited.
        return;
      }
    }
    if (auto* box = dynamic_cast<Gtk::Container*>(&w)) {
      for (Gtk::Widget* child : box->get_children()) walk(*child);
    }
  };
  if (Gtk::Widget* list = listScroller_.get()) walk(*list);
  auto* box = notePane_.as<Gtk::Box>();
  // Without a pane or a view from an earlier build there is nothing to patch, and the whole is
  // built.
  if (box == nullptr || !shownView_) return changed();
  // Must come before notePane(): the kept view is a copy, and its old `current` does not point
  // into it.
  shownView_->current = deskNoteCurrent(shownView_->visible, selectedId_);
  ui::discardChildren(*box);
  box->pack_start(*notePane(*shownView_), true, true);
}

void DesktopNotesPage::refresh() {
  if (container_ != nullptr) container_->notifier(notesProvider).refresh();
}

void DesktopNotesPage::focusPage() {
  if (auto* w = pageFocus_.get()) w->grab_focus();
}

// Focuses an input that stands on screen at once. Otherwise the request is left in pendingFocus_
// for editor() to take up when it next builds; this function does not ask for that build.
void DesktopNotesPage::focusField(Field field) {
  pendingFocus_ = Field::none;
  if (field == Field::title) {
    if (auto* e = titleInput_.as<Gtk::Entry>()) {
      // A plain grab_focus() would select the text, and the next key would replace it.
      e->grab_focus_without_selecting();
      return;
    }
  } else if (field == Field::body) {
    if (auto* v = bodyInput_.as<Gtk::TextView>()) {
      v->grab_focus();
      return;
    }
  }
  pendingFocus_ = field;  // the editor is not built yet
  pendingCaret_ = -1;
}

// ----- Header, side pane and list -----

Gtk::Widget* DesktopNotesPage::header(ui::BuildContext&, bool wide) {
  auto token = lifetime_.token();
  // Each build gives its inputs controllers of their own: a controller outliving its input
  // would write into a destroyed one.
  Gtk::Widget* search = DeskToolbarSearch{.controller = std::make_shared<TextController>(query_),
                                          .onChanged =
                                              [this, token](const std::string& t) {
                                                if (!token.alive()) return;
                                                // The search box is built in header(), outside the
                                                // consumers, so changed() leaves it and its caret in
                                                // place while the list follows the typing.
                                                query_ = t;
                                                changed();
                                              },
                                          .windowWidth = wide ? 1280 : 960,
                                          .name = "notes-search"}
                            .build();
  search->set_hexpand(false);  // its own width, not the header's spare room
  searchInput_.reset(desk_detail::findEntry(search));
  Gtk::Widget* add = ui::named(DeskButton{.label = "New note",
                                          .onPressed =
                                              [this, token] {
                                                if (token.alive()) startNew();
                                              },
                                          .icon = "plus",
                                          .primary = true}
                                   .build(),
                               "notes-new");
  return DeskToolHeader{.title = "Trade Notes",
                        .icon = DeskToolIcon{.icon = kNotesIcon}.build(),
                        .actions = {search, add}}
      .build();
}

void DesktopNotesPage::setFilter(DeskNoteFilter filter) {
  filter_ = filter;
  changed();
}

void DesktopNotesPage::tapSymbol(const std::string& symbol) {
  // Tapping the stock that already filters clears the filter, which is also how the Clear link
  // works.
  symbol_ = deskNoteToggleSymbol(symbol_, symbol);
  changed();
}

void DesktopNotesPage::clearFilters() {
  filter_ = DeskNoteFilter::all;
  symbol_.reset();
  query_.clear();
  // The box keeps its own text, and changed() does not rebuild it, so clearing query_ alone would
  // leave the old words standing.
  if (auto* e = searchInput_.as<Gtk::Entry>()) e->set_text("");
  changed();
}

Gtk::Widget* DesktopNotesPage::side(ui::BuildContext& ctx) {
  auto token = lifetime_.token();
  return ui::consumer(ctx, [this, token](ui::BuildContext& c) -> Gtk::Widget* {
    c.watch(revision_);
    const DeskPalette& p = DeskPalette::of();
    const View v = view(c);
    // Counted over the sorted notes, before filtering: with 10 notes, 4 of them done, the figures
    // stay 10, 6 and 4 whichever filter is chosen.
    const DeskNoteCounts counts = deskNoteCounts(v.sorted);
    std::vector<DeskOption<DeskNoteFilter>> options;
    for (DeskNoteFilter f : deskNoteFilters()) {
      const long long n = f == DeskNoteFilter::all    ? counts.all
                          : f == DeskNoteFilter::open ? counts.open
                                                      : counts.done;
      options.push_back({.value = f,
                         .label = deskNoteFilterLabel(f),
                         .count = n,
                         .icon = f == DeskNoteFilter::all    ? kNotesIcon
                                 : f == DeskNoteFilter::open ? kOpenIcon
                                                             : kDoneIcon});
    }
    ui::Children sections = {DeskPaneSection{
        .title = "Show",
        .child = ui::named(DeskOptionList<DeskNoteFilter>{.options = options,
                                                          .selected = filter_,
                                                          .onSelect =
                                                              [this, token](DeskNoteFilter f) {
                                                                if (token.alive()) setFilter(f);
                                                              }}
                               .build(),
                           "notes-filters")}
                                 .build()};
    if (!v.sorted.empty()) {
      ui::Children rows;
      // These rows also come from the unfiltered notes, so the other stocks can still be chosen
      // while one filters.
      for (const DeskNoteStockRow& r : deskNoteStockRows(v.sorted)) {
        const bool chosen = symbol_ && *symbol_ == r.symbol;
        rows.push_back(
            deskHover(ui::row({DeskSymbolBadge{.symbol = r.symbol, .size = 22}.build(),
                               ui::expanded(ui::text(r.symbol,
                                                     DeskText::body(p)
                                                         .weight(chosen ? 600 : 500)
                                                         .color(chosen ? p.text : p.textSecondary),
                                                     {.maxLines = 1, .wrap = false})),
                               DeskCount{.count = r.count, .emphasized = chosen}.build()},
                              {.spacing = 10}),
                      {.onTap =
                           [this, token, symbol = r.symbol] {
                             if (token.alive()) tapSymbol(symbol);
                           },
                       .borderRadius = 7,
                       .padding = Insets::symmetric(8, 6),
                       .selected = chosen,
                       .name = "notes-stock:" + r.symbol}));
      }
      Gtk::Widget* clear = nullptr;
      // The link is there just while a stock filters. Its callback tests symbol_ again because it
      // reads the value through the optional.
      if (symbol_) {
        clear = ui::named(DeskLinkButton{.label = "Clear",
                                         .onPressed =
                                             [this, token] {
                                               if (token.alive() && symbol_) tapSymbol(*symbol_);
                                             }}
                              .build(),
                          "notes-stock-clear");
      }
      sections.push_back(
          DeskPaneSection{.title = "Stocks", .child = ui::column(rows), .trailing = clear}.build());
    }
    sections.push_back(ui::gap(16));
    return ui::scroll(ui::column(sections));
  });
}

// The signed-out case is recognised by its message text, so that wording has to stay in step with
// whoever throws it. It offers no retry; other errors do.
Gtk::Widget* DesktopNotesPage::errorView(std::exception_ptr error) {
  if (errorTextForm(error).find("User not authenticated") != std::string::npos) {
    return DeskEmpty{.icon = "lock", .title = "Sign in to see your notes", .compact = true}.build();
  }
  auto token = lifetime_.token();
  return DeskError{.onRetry =
                       [this, token] {
                         if (token.alive()) refresh();
                       },
                   .compact = true}
      .build();
}

// The row's closures hold a copy of the note: the row can outlast the list it was made from, and
// the tap acts on the note as drawn.
Gtk::Widget* DesktopNotesPage::noteRow(const NoteModel& note, bool highlighted) {
  const DeskPalette& p = DeskPalette::of();
  auto token = lifetime_.token();
  const DateTime now = DateTime::now();
  Gtk::Label* title =
      ui::text(note.title, DeskText::title(p).color(note.isCompleted ? p.textMuted : p.text),
               {.maxLines = 1, .wrap = false});
  if (note.isCompleted) strikeThrough(title);
  Gtk::Widget* tick = deskHover(ui::icon(note.isCompleted ? kDoneIcon : kOpenIcon, 17,
                                         note.isCompleted ? p.gain : p.textMuted),
                                {.onTap =
                                     [this, token, note] {
                                       if (token.alive()) toggleDone(note);
                                     },
                                 .borderRadius = 999,
                                 .padding = Insets::all(5),
                                 .tooltip = note.isCompleted ? "Mark as open" : "Mark as done",
                                 .name = "note-tick:" + note.id});
  tick->set_valign(Gtk::ALIGN_START);
  Gtk::Widget* text = ui::column(
      {ui::row({ui::expanded(title),
                ui::text(deskNoteWhen(note.updatedAt, now), DeskText::caption(p), {.wrap = false})},
               {.spacing = 8}),
       ui::text(
           deskNoteFirstLine(note.description),
           DeskText::label(p).weight(400).color(note.isCompleted ? p.textMuted : p.textSecondary),
           {.maxLines = 1, .wrap = false}),
       ui::align(symbolTag(note.stockSymbol), ui::Alignment::centerLeft)},
      {.spacing = 4});
  DeskHover* row = deskHover(ui::row({tick, ui::expanded(text)}, {.spacing = 8}),
                             {.onTap =
                                  [this, token, note] {
                                    if (token.alive()) onRowTap(note);
                                  },
                              .borderRadius = 8,
                              .padding = Insets::symmetric(8, 8),
                              .selected = highlighted,
                              .name = "note-row:" + note.id});
  // A click leaves the keyboard focus alone; select() gives it to the page, where the arrow keys
  // are heard.
  row->set_focus_on_click(false);
  // deskNoteRevealOffset() counts on this height when the arrows scroll: it takes row 3 to begin
  // at 252.
  row->set_size_request(-1, static_cast<int>(kDeskNoteRowHeight));
  return row;
}

Gtk::Widget* DesktopNotesPage::listPane(const View& v, bool wide) {
  const DeskPalette& p = DeskPalette::of();
  auto token = lifetime_.token();
  ui::Children head;
  // Without the side pane the two filters move into the bar as menus; with it, the bar names the
  // filter in force, the stock before the status.
  if (!wide) {
    std::vector<DeskOption<DeskNoteFilter>> statuses;
    for (DeskNoteFilter f : deskNoteFilters()) {
      statuses.push_back({.value = f, .label = deskNoteFilterLabel(f)});
    }
    head.push_back(ui::named(DeskDropdown<DeskNoteFilter>{.options = statuses,
                                                          .selected = filter_,
                                                          .onChanged =
                                                              [this, token](DeskNoteFilter f) {
                                                                if (token.alive()) setFilter(f);
                                                              }}
                                 .build(),
                             "notes-status-menu"));
    // The empty value stands for no stock filter; onChanged turns it back into an unset symbol_.
    std::vector<DeskOption<std::string>> stocks = {{.value = "", .label = "All stocks"}};
    for (const std::string& s : deskNoteSymbols(v.sorted))
      stocks.push_back({.value = s, .label = s});
    head.push_back(ui::named(DeskDropdown<std::string>{.options = stocks,
                                                       .selected = symbol_.value_or(""),
                                                       .onChanged =
                                                           [this, token](const std::string& s) {
                                                             if (!token.alive()) return;
                                                             if (s.empty()) {
                                                               symbol_.reset();
                                                             } else {
                                                               symbol_ = s;
                                                             }
                                                             changed();
                                                           }}
                                 .build(),
                             "notes-stock-menu"));
  } else {
    head.push_back(
        ui::named(ui::text(symbol_ ? *symbol_ : deskNoteFilterLabel(filter_), DeskText::title(p),
                           {.maxLines = 1, .ellipsis = true, .wrap = false}),
                  "notes-list-title"));
  }
  if (v.notes) {
    head.push_back(ui::named(DeskCount{.count = static_cast<long long>(v.visible.size())}.build(),
                             "notes-count"));
  }
  head.push_back(ui::spacer());
  if (v.reloading)
    head.push_back(ui::named(ui::spinner(12, p.textSecondary, 1.6), "notes-reloading"));
  Gtk::Widget* bar = ui::box(ui::row(head, {.spacing = 8}),
                             BoxStyle{.padding = Insets::symmetric(12, 0), .minHeight = 52.0});

  Gtk::Widget* content = nullptr;
  // Four cases, in this order: a failed first load, a first load under way, rows to show, and
  // nothing visible. Once notes have loaded the first two cannot come up.
  if (!v.notes && v.error) {
    content = errorView(v.error);
  } else if (!v.notes) {
    content = ui::named(DeskSkeleton::rows(7, 64), "notes-skeleton");
  } else if (!v.visible.empty()) {
    // While editing, the mark goes to the note in the editor, whatever is selected; a new note
    // marks no row.
    const std::optional<std::string> highlighted =
        editing_ ? (editingNote_ ? std::optional(editingNote_->id) : std::nullopt)
                 : (v.current ? std::optional(v.current->id) : std::nullopt);
    ui::Children rows = {ui::gap(static_cast<int>(kDeskNoteTopGap))};
    for (const NoteModel& n : v.visible) rows.push_back(noteRow(n, highlighted == n.id));
    auto* scroller = dynamic_cast<Gtk::ScrolledWindow*>(
        ui::scroll(ui::padding(ui::column(rows), Insets::symmetric(6, 0))));
    // The old scroller is still in listScroller_ here and gives the offset, so this must come
    // before the reset below, or the list would lose its place.
    deskKeepScrollOffset(scroller, listScroller_.as<Gtk::ScrolledWindow>());
    listScroller_.reset(scroller);
    content = ui::named(scroller, "notes-list");
  } else {
    DeskEmpty empty{.icon = kNotesIcon, .title = "No notes match", .compact = true};
    // Show all makes sense when filters hide notes. With none in store this branch is still
    // reached while the first new note is being written, and then has no button.
    if (!v.sorted.empty()) {
      empty.actionLabel = "Show all";
      empty.onAction = [this, token] {
        if (token.alive()) clearFilters();
      };
    }
    content = empty.build();
  }
  return ui::column({bar, ui::divider({.color = p.hairline()}), ui::expanded(content)});
}

Gtk::Widget* DesktopNotesPage::panes(ui::BuildContext& ctx, bool wide) {
  auto token = lifetime_.token();
  return ui::consumer(ctx, [this, token, wide](ui::BuildContext& c) -> Gtk::Widget* {
    c.watch(revision_);
    // A field of the editor being rebuilt keeps the focus and its caret.
    if (pendingFocus_ == Field::none) {
      if (auto* e = titleInput_.as<Gtk::Entry>(); e != nullptr && e->has_focus()) {
        pendingFocus_ = Field::title;
        pendingCaret_ = e->get_position();
      } else if (auto* t = bodyInput_.as<Gtk::TextView>(); t != nullptr && t->has_focus()) {
        pendingFocus_ = Field::body;
        pendingCaret_ = t->get_buffer()->property_cursor_position();
      }
    }
    const View v = view(c);
    // The empty page takes the whole width. The editor is excepted, as the first note could
    // otherwise not be written.
    if (v.notes && v.sorted.empty() && !editing_) {
      // Dropped here, or a later build would act on an old request.
      pendingFocus_ = Field::none;
      return ui::named(DeskEmpty{.icon = kNotesIcon,
                                 .title = "No notes",
                                 .actionLabel = "New note",
                                 .onAction =
                                     [this, token] {
                                       if (token.alive()) startNew();
                                     }}
                           .build(),
                       "notes-none");
    }
    Gtk::Widget* list = listPane(v, wide);
    // The note pane stands in a box of its own, so a move with the arrows builds it alone.
    auto* note = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
    note->pack_start(*notePane(v), true, true);
    note->show();
    notePane_.reset(note);
    // Kept for selectionMoved(), which makes the note pane from it without a new build.
    shownView_ = std::make_shared<View>(v);
    if (pendingFocus_ != Field::none) pendingFocus_ = Field::none;  // no editor to take it
    return Gtk::make_managed<DeskListPanes>(
        list, note, [](int total) { return static_cast<int>(deskNotesListWidth(total)); });
  });
}

// ----- Note pane -----

Gtk::Widget* DesktopNotesPage::notePane(const View& v) {
  if (editing_) return editor();
  // Left blank while there are no notes, as the list side already shows the skeleton or the error.
  if (!v.notes) return ui::gap(0);
  if (v.current == nullptr) {
    return ui::named(
        DeskEmpty{.icon = kNotesIcon, .title = "No note selected", .compact = true}.build(),
        "note-none-selected");
  }
  return noteView(*v.current);
}

Gtk::Widget* DesktopNotesPage::noteView(const NoteModel& note) {
  auto token = lifetime_.token();
  // The toolbar is made by a function of the width, called through deskPv3ByWidth(), so it holds
  // its own copy of the note.
  auto toolbar = [this, token, note](int width) -> Gtk::Widget* {
    const DeskPalette& p = DeskPalette::of();
    Gtk::Widget* names = ui::column(
        {ui::row({ui::text(note.stockSymbol, DeskText::title(p), {.wrap = false}),
                  ui::icon("external-link", 12, p.textMuted)},
                 {.spacing = 4}),
         ui::text(note.stockName, DeskText::caption(p), {.maxLines = 1, .wrap = false})});
    names->set_size_request(-1, -1);
    // The names get what the buttons leave, between 60 and 260 px: a width of 600 gives 300, cut
    // to 260; 500 gives 200; 340 gives 40, raised to 60.
    Gtk::Widget* link = deskHover(
        ui::row({DeskSymbolBadge{.symbol = note.stockSymbol, .size = 30}.build(),
                 ui::sized(names, std::min(260, std::max(60, width - 300)), -1)},
                {.spacing = 10}),
        {.onTap = [symbol = note.stockSymbol] { StockDetailRoute{.symbol = symbol}.push(); },
         .borderRadius = 8,
         .padding = Insets::symmetric(6, 4),
         .tooltip = "Open " + note.stockSymbol,
         .name = "note-open-stock"});
    const std::string toggleText = note.isCompleted ? "Mark as open" : "Mark as done";
    const std::string toggleIcon = note.isCompleted ? kOpenIcon : kDoneIcon;
    auto onToggle = [this, token, note] {
      if (token.alive()) toggleDone(note);
    };
    auto onEdit = [this, token, note] {
      if (token.alive()) startEdit(note);
    };
    ui::Children items = {link, ui::spacer()};
    // This limit has to match the 560 in the step function given to deskPv3ByWidth() below, which
    // tells the two forms apart.
    if (width >= 560) {
      items.push_back(ui::named(
          DeskButton{.label = toggleText, .onPressed = onToggle, .icon = toggleIcon}.build(),
          "note-toggle"));
      items.push_back(ui::named(
          DeskButton{.label = "Edit", .onPressed = onEdit, .icon = "pencil"}.build(), "note-edit"));
    } else {
      items.push_back(ui::named(
          DeskIconButton{.icon = toggleIcon, .onPressed = onToggle, .tooltip = toggleText}.build(),
          "note-toggle"));
      items.push_back(ui::named(
          DeskIconButton{.icon = "pencil", .onPressed = onEdit, .tooltip = "Edit"}.build(),
          "note-edit"));
    }
    items.push_back(ui::named(DeskIconButton{.icon = "trash-2",
                                             .onPressed =
                                                 [this, token, note] {
                                                   if (token.alive()) remove(note);
                                                 },
                                             .tooltip = "Delete note"}
                                  .build(),
                              "note-delete"));
    return paneToolbar(items);
  };
  const DeskPalette& p = DeskPalette::of();
  Gtk::Widget* body = ui::column(
      {ui::row({statusPill(note.isCompleted),
                ui::expanded(ui::text(deskNoteStamp(note, DateTime::now()), DeskText::caption(p),
                                      {.maxLines = 1, .wrap = false}))},
               {.spacing = 10}),
       ui::gap(14),
       ui::named(ui::text(note.title, DeskText::display(p).size(24), {.selectable = true}),
                 "note-view-title"),
       ui::gap(14),
       ui::named(ui::text(note.description, DeskText::body(p).size(14).height(1.65),
                          {.selectable = true}),
                 "note-view-body")});
  // In a pane of 1000 px the scrolling text takes the left 760 and the rest stays blank.
  Gtk::Widget* scroller =
      heldLeft(ui::scroll(ui::padding(body, Insets::only(20, 24, 24, 24))), 760);
  return ui::named(ui::column({deskPv3ByWidth([](int w) { return w >= 560 ? 1 : 0; }, toolbar, 800),
                               ui::expanded(scroller)}),
                   "note-view:" + note.id);
}

// Builds the form from the page's draft fields, so a rebuild in the middle of typing loses
// nothing. It also records the errors shown and the two inputs, and takes up a waiting focus
// request; editorChanged(), focusField() and panes() rely on these.
Gtk::Widget* DesktopNotesPage::editor() {
  const DeskPalette& p = DeskPalette::of();
  auto token = lifetime_.token();
  const bool isNew = !editingNote_;
  const DeskNoteErrors errors = deskNoteErrors(draft(), submitted_);
  // What editorChanged() compares against to see whether the messages on screen are still right.
  shownErrors_ = errors;
  // Escape cancels; Ctrl+Enter and Ctrl+S save (also with Meta), wherever the focus is.
  auto keys = [this, token](GdkEventKey* e) {
    if (!token.alive() || e->type != GDK_KEY_PRESS) return false;
    if (e->keyval == GDK_KEY_Escape) {
      cancelEdit();
      return true;
    }
    if (withCommand(e) && (isEnter(e->keyval) || isKey(e, GDK_KEY_s))) {
      save();
      return true;
    }
    return false;
  };
  Gtk::Widget* cancel =
      ui::named(DeskButton{.label = "Cancel",
                           .onPressed = saving_ ? std::function<void()>()
                                                : std::function<void()>([this, token] {
                                                    if (token.alive()) cancelEdit();
                                                  })}
                    .build(),
                "note-cancel");
  Gtk::Widget* submit =
      ui::named(ui::tooltip(DeskButton{.label = saving_ ? "Saving"
                                                : isNew ? "Create"
                                                        : "Save",
                                       .onPressed = saving_ ? std::function<void()>()
                                                            : std::function<void()>([this, token] {
                                                                if (token.alive()) save();
                                                              }),
                                       .primary = true}
                                .build(),
                            "Ctrl \u21B5"),
                "note-save");
  Gtk::Widget* toolbar =
      paneToolbar({ui::text(isNew ? "New note" : "Edit note", DeskText::title(p)), ui::spacer(),
                   cancel, submit});

  Gtk::Widget* stockField = desk_alerts::DeskStockField{.symbol = draftSymbol_,
                                                        .name = draftName_,
                                                        .onTap =
                                                            [this, token] {
                                                              if (token.alive()) pickStock();
                                                            },
                                                        .error = errors.stockMissing,
                                                        .widgetName = "note-stock"}
                                .build();
  ui::Children stock = {stockField};
  if (errors.stockMissing) {
    stock.push_back(ui::gap(4));
    stock.push_back(ui::text("Please select a stock", DeskText::caption(p).color(p.loss)));
  }
  // Each build gives its inputs controllers of their own (a controller outliving its input
  // would write into a destroyed one); the page's copies follow the typing.
  auto onChanged = [this, token](std::shared_ptr<TextController> kept) {
    // `kept` is the page's own controller, which outlives the input. It is written first, since
    // editorChanged() reads the draft from it.
    return [this, token, kept](const std::string& text) {
      if (!token.alive()) return;
      kept->setText(text);
      editorChanged();
    };
  };
  // The new controller starts from the page's text, which is how typed words survive a rebuild.
  Gtk::Widget* titleField =
      DeskFormField{.controller = std::make_shared<TextController>(title_->text()),
                    .hint = "Title",
                    .style = DeskText::title(p).size(14),
                    .error = errors.title,
                    .onChanged = onChanged(title_),
                    .onSubmitted =
                        [this, token](const std::string&) {
                          if (!token.alive()) return;
                          // Enter in the title saves once there is a note text; before that it
                          // goes on to the note field.
                          if (!trimmed(body_->text()).empty()) return save();
                          // After the field's own move to the next one.
                          postToMainLoop(token, [this] { focusField(Field::body); });
                        },
                    .name = "note-title"}
          .build();
  Gtk::Widget* bodyField =
      DeskFormField{.controller = std::make_shared<TextController>(body_->text()),
                    .hint = "Note",
                    .style = DeskText::body(p).size(14).height(1.55),
                    .minLines = 12,
                    .error = errors.body,
                    .onChanged = onChanged(body_),
                    .name = "note-body"}
          .build();
  // The form kit hides its inputs, so they are looked up in the built fields. Either could come
  // back null, which is why the uses below test for it.
  Gtk::Entry* titleEntry = desk_detail::findEntry(titleField);
  Gtk::TextView* bodyView = textViewIn(bodyField);
  titleInput_.reset(titleEntry);
  bodyInput_.reset(bodyView);
  for (Gtk::Widget* input :
       {static_cast<Gtk::Widget*>(titleEntry), static_cast<Gtk::Widget*>(bodyView)}) {
    // `false` connects ahead of the input's default handler, which would otherwise see the key
    // first and could use it up.
    if (input != nullptr) input->signal_key_press_event().connect(keys, false);
  }
  Gtk::Widget* done = ui::named(DeskSwitch{.value = draftDone_,
                                           .onChanged =
                                               [this, token](bool on) {
                                                 if (!token.alive()) return;
                                                 draftDone_ = on;
                                                 changed();
                                               }}
                                    .build(),
                                "note-done");
  Gtk::Widget* form = DeskFormGroup{
      .rows = {
          DeskFormRow{.label = "Stock", .child = ui::column(stock), .labelWidth = 84}.build(),
          DeskFormRow{.label = "Title", .child = titleField, .labelWidth = 84}.build(),
          DeskFormRow{.label = "Note", .child = bodyField, .labelWidth = 84, .alignTop = true}
              .build(),
          DeskFormRow{.label = "Done",
                      .child = ui::align(done, ui::Alignment::centerLeft),
                      .labelWidth = 84}
              .build()}}.build();
  // Catches the keys when the focus is elsewhere in the editor, on a button or the switch. GTK
  // passes an unhandled key up through the parents, so this box hears it without a window of its
  // own.
  auto* events = Gtk::make_managed<Gtk::EventBox>();
  events->set_visible_window(false);
  events->add(*ui::column({toolbar, ui::expanded(ui::scroll(ui::padding(deskHeldToWidth(form, 720),
                                                                        Insets::all(20))))}));
  events->show_all();
  events->signal_key_press_event().connect(keys, false);
  // The field that had the focus before this build, or the one asked for, takes it.
  if (pendingFocus_ != Field::none) {
    // Read and cleared before use, so the request is spent once and panes() finds none left over.
    const Field field = pendingFocus_;
    const int caret = pendingCaret_;
    pendingFocus_ = Field::none;
    pendingCaret_ = -1;
    Gtk::Widget* target = field == Field::title ? static_cast<Gtk::Widget*>(titleEntry)
                                                : static_cast<Gtk::Widget*>(bodyView);
    if (target != nullptr) {
      auto placeCaret = [titleEntry, bodyView, field, caret] {
        // -1 means no caret was noted, as when the editor has just opened; the input keeps its own
        // position.
        if (caret < 0) return;
        if (field == Field::title && titleEntry != nullptr) {
          titleEntry->set_position(caret);
        } else if (bodyView != nullptr) {
          auto buffer = bodyView->get_buffer();
          buffer->place_cursor(buffer->get_iter_at_offset(caret));
        }
      };
      ui::focusWhenShown(*target, {.everyTime = true, .then = placeCaret});
    }
  }
  return ui::named(events, "note-editor");
}

// ----- Selection and keys -----

void DesktopNotesPage::onRowTap(const NoteModel& note) {
  const auto now = TimerSource::app()->now();
  // Taps are told apart by note id and time, not by widget, because the first tap can rebuild the
  // rows. Two taps on one note 200 ms apart open the editor; 350 ms apart is already too late.
  const bool twice =
      lastTapId_ && *lastTapId_ == note.id && lastTapAt_ && now - *lastTapAt_ < kDeskNoteDoubleTap;
  lastTapAt_ = now;
  if (twice) {
    // Forgetting the tap makes a third quick click a first one again.
    lastTapId_.reset();
    startEdit(note);
    return;
  }
  lastTapId_ = note.id;
  select(note);
}

void DesktopNotesPage::select(const NoteModel& note) {
  // Nothing to do for the note already shown. With the editor open the tap still counts, as it
  // leads back to reading.
  if (selectedId_ && *selectedId_ == note.id && !editing_) return;
  // Takes the id by value: the question in canLeaveEditor() may be answered after the tapped row
  // is gone.
  auto apply = [this, id = note.id] {
    selectedId_ = id;
    editing_ = false;
    editingNote_.reset();
    focusPage();
    changed();
  };
  if (!editing_) return apply();
  canLeaveEditor(apply);
}

// Gets keys from two places: the list page's key target, and the outer box in build(), which
// passes on just those with Ctrl or its like. True means the key was used.
bool DesktopNotesPage::onKey(GdkEventKey* event) {
  if (event->type != GDK_KEY_PRESS) return false;
  if (withCommand(event)) {
    // The editor's save holds wherever the focus is in the page, not only in its fields.
    if (editing_ && (isEnter(event->keyval) || isKey(event, GDK_KEY_s))) {
      save();
      return true;
    }
    if (isKey(event, GDK_KEY_n)) {
      startNew();
      return true;
    }
    if (isKey(event, GDK_KEY_f)) {
      if (auto* e = searchInput_.as<Gtk::Entry>()) e->grab_focus_without_selecting();
      return true;
    }
    if (isKey(event, GDK_KEY_e) && !editing_) {
      if (const NoteModel* current = deskNoteCurrent(shownNotes_, selectedId_)) {
        // The pointer goes into shownNotes_, which the next build replaces, so the note is copied
        // before the editor is opened.
        const NoteModel note = *current;
        startEdit(note);
        return true;
      }
    }
    return false;
  }
  if (event->keyval != GDK_KEY_Down && event->keyval != GDK_KEY_Up) return false;
  if (auto* page = pageFocus_.get()) {
    if (auto* window = dynamic_cast<Gtk::Window*>(page->get_toplevel())) {
      if (insideTextField(window->get_focus())) return false;
    }
  }
  if (editing_ || shownNotes_.empty()) return false;
  // Stays 0 when nothing is selected or the selected note is hidden, the row deskNoteCurrent()
  // shows in that case. Down then goes to row 1.
  std::size_t index = 0;
  for (std::size_t i = 0; i < shownNotes_.size(); ++i) {
    if (selectedId_ && shownNotes_[i].id == *selectedId_) index = i;
  }
  const std::size_t next =
      deskNoteMove(index, event->keyval == GDK_KEY_Down ? 1 : -1, shownNotes_.size());
  selectedId_ = shownNotes_[next].id;
  selectionMoved();
  if (auto* s = listScroller_.as<Gtk::ScrolledWindow>()) {
    auto adj = s->get_vadjustment();
    if (auto to = deskNoteRevealOffset(next, adj->get_value(), adj->get_page_size())) {
      adj->set_value(*to);
    }
  }
  return true;
}

// ----- Editing -----

DeskNoteDraft DesktopNotesPage::draft() const {
  // The texts go out as typed; the rules trim them when they compare or save.
  return {.title = title_->text(),
          .body = body_->text(),
          .symbol = draftSymbol_,
          .name = draftName_,
          .done = draftDone_};
}

// Runs `onYes` at once when nothing would be lost, else after the person agrees to drop the
// changes, and not at all if they refuse. It may thus run long after this call returns, so callers
// give it copies and not references.
void DesktopNotesPage::canLeaveEditor(std::function<void()> onYes) {
  if (!editing_ || !deskNoteDirty(draft(), editingNote())) return onYes();
  auto token = lifetime_.token();
  showDeskConfirm(
      anchor(), "Drop changes", "This note is not saved", "Drop your changes?",
      [token, onYes](bool yes) {
        // The token guards the callers' closures, which hold the bare page pointer.
        if (yes && token.alive()) onYes();
      },
      true);
}

void DesktopNotesPage::startNew() {
  // A new note already under way keeps its draft and just gets the focus back.
  if (editing_ && !editingNote_) return focusField(Field::title);
  canLeaveEditor([this] {
    editing_ = true;
    editingNote_.reset();
    title_->setText("");
    body_->setText("");
    draftSymbol_ = symbol_;
    draftName_.reset();
    if (symbol_) {
      std::vector<StockModel> stocks;
      if (container_ != nullptr) {
        // Read once, without watching: a later change of the stock list has no bearing on this
        // draft. The list may not be loaded, and the name then comes from a note or is the symbol
        // itself.
        const auto& state = container_->read(stockProvider);
        if (const StockListPtr* data = state.data(); data != nullptr && *data) stocks = **data;
      }
      draftName_ = deskNoteNameFor(*symbol_, lastNotes_.value_or(std::vector<NoteModel>{}), stocks);
    }
    draftDone_ = false;
    submitted_ = false;
    pendingFocus_ = Field::title;
    pendingCaret_ = -1;
    changed();
  });
}

void DesktopNotesPage::startEdit(const NoteModel& note) {
  // Opening the note that is already in the editor must not reset what has been typed.
  if (editing_ && editingNote_ && editingNote_->id == note.id) return;
  canLeaveEditor([this, note] {
    selectedId_ = note.id;
    editing_ = true;
    // A copy from the moment of opening. deskNoteDirty() measures the draft against it, and the
    // saved note starts from it.
    editingNote_ = note;
    title_->setText(note.title);
    body_->setText(note.description);
    draftSymbol_ = note.stockSymbol;
    draftName_ = note.stockName;
    draftDone_ = note.isCompleted;
    submitted_ = false;
    pendingFocus_ = Field::title;
    pendingCaret_ = -1;
    changed();
  });
}

// Also the way out through Escape; with changes in the draft it asks first.
void DesktopNotesPage::cancelEdit() {
  canLeaveEditor([this] {
    editing_ = false;
    editingNote_.reset();
    focusPage();
    changed();
  });
}

// Typing itself does not rebuild the editor. After a refused save, giving a blank title its first
// letter changes the messages and so causes one build; the letters after it cause none.
void DesktopNotesPage::editorChanged() {
  // The messages follow the typing once a save was refused.
  if (submitted_ && deskNoteErrors(draft(), true) != shownErrors_) changed();
}

// Writes the draft, or leads to the first thing missing. `stored` hears false at once when nothing
// is written, and otherwise the outcome when the store answers.
void DesktopNotesPage::save(std::function<void(bool)> stored) {
  // Buttons and keys pass no callback; an empty one spares the tests below.
  if (!stored) stored = [](bool) {};
  // saving_ turns away a second save by key while the first is running, as the shortcuts stay
  // connected.
  if (saving_ || !editing_ || container_ == nullptr) return stored(false);
  const DeskNoteDraft d = draft();
  switch (deskNoteSaveStep(d)) {
    case DeskNoteSaveStep::pickStock:
      submitted_ = true;
      changed();
      // Answered before the picker opens, so the caller does not wait on the choice.
      stored(false);
      return pickStock();
    case DeskNoteSaveStep::focusBody:
    case DeskNoteSaveStep::focusTitle:
      submitted_ = true;
      // The field is asked for before changed(), since the build it causes picks the request up.
      pendingFocus_ =
          deskNoteSaveStep(d) == DeskNoteSaveStep::focusBody ? Field::body : Field::title;
      pendingCaret_ = -1;
      changed();
      return stored(false);
    case DeskNoteSaveStep::save:
      break;
  }
  // Set before the store is called, as its answer clears it again.
  saving_ = true;
  changed();
  const bool isNew = !editingNote_;
  const NoteModel note = deskNoteToSave(d, editingNote(), DateTime::now());
  auto token = lifetime_.token();
  // `id` is the note as stored: a new note gets an id of the store's own.
  auto finish = [this, token, isNew, stored](Outcome<void> result, const std::string& id) {
    // With the page gone nothing of it is touched, but the caller still hears the outcome.
    if (!token.alive()) return stored(result.ok());
    saving_ = false;
    if (result.ok()) {
      SnackBarExtension::showSuccessSnackBar(
          MessageAnchor(anchor()),
          isNew ? "Note created successfully" : "Note updated successfully");
      // Selecting the stored id makes the new note the one shown, provided the filters let it
      // through.
      if (isNew) selectedId_ = id;
      editing_ = false;
      editingNote_.reset();
      focusPage();
    } else {
      // The editor and its draft stay as they were, so the save can be tried again.
      SnackBarExtension::showErrorSnackBar(MessageAnchor(anchor()),
                                           "Error saving note: " + errorTextForm(result.error()));
    }
    changed();
    stored(result.ok());
  };
  NotesNotifier& notes = container_->notifier(notesProvider);
  if (isNew) {
    notes.addNote(note, [finish](Outcome<NoteModel> result) {
      // Fits the store's answer to `finish`: a failure carries no note, hence the empty id, which
      // is not read in that case.
      if (!result.ok()) return finish(Outcome<void>::failure(result.error()), {});
      finish(Outcome<void>::success(), result.value().id);
    });
  } else {
    notes.updateNote(note, [finish, id = note.id](Outcome<void> result) { finish(result, id); });
  }
}

void DesktopNotesPage::pickStock() {
  if (!pageCtx_) return;
  auto token = lifetime_.token();
  showDeskStockPicker(*pageCtx_, "Pick a stock", [this, token](std::optional<StockModel> stock) {
    if (!token.alive() || !stock) return;
    draftSymbol_ = stock->symbol;
    draftName_ = deskStockDisplayName(*stock);
    // The keys go on where the person types next: the title while it is blank, else the note.
    pendingFocus_ = trimmed(title_->text()).empty() ? Field::title : Field::body;
    pendingCaret_ = -1;
    changed();
  });
}

// Asks first and deletes by id, so nothing here depends on the row or pane it was called from.
void DesktopNotesPage::remove(const NoteModel& note) {
  auto token = lifetime_.token();
  showDeskConfirm(
      anchor(), "Delete", deskNoteDeleteMessage(note.title), "Delete note",
      [this, token, id = note.id](bool yes) {
        if (!yes || !token.alive() || container_ == nullptr) return;
        // Said once the deletion is stored; a failure says why and the note stays.
        container_->notifier(notesProvider).deleteNote(id, [this, token, id](Outcome<void> r) {
          if (!token.alive()) return;
          if (!r.ok()) {
            return SnackBarExtension::showErrorSnackBar(
                MessageAnchor(anchor()), "Error deleting note: " + errorTextForm(r.error()));
          }
          SnackBarExtension::showSnackBar(MessageAnchor(anchor()), "Your note has been deleted");
          if (selectedId_ && *selectedId_ == id) selectedId_.reset();
          // An editor open on the deleted note closes without asking, as there is no note left to
          // save to.
          if (editing_ && editingNote_ && editingNote_->id == id) {
            editing_ = false;
            editingNote_.reset();
          }
          changed();
        });
      },
      true);
}

// Says nothing on success: the consumers watch the notes, so a changed list shows by itself. It
// works on the stored note and leaves an open draft alone.
void DesktopNotesPage::toggleDone(const NoteModel& note) {
  if (container_ == nullptr) return;
  auto token = lifetime_.token();
  container_->notifier(notesProvider).toggleNoteCompletion(note.id, [this, token](Outcome<void> r) {
    if (!token.alive() || r.ok()) return;
    SnackBarExtension::showErrorSnackBar(MessageAnchor(anchor()),
                                         "Error updating note: " + errorTextForm(r.error()));
  });
}

// ----- Page -----

Gtk::Widget* DesktopNotesPage::build(ui::BuildContext& ctx) {
  container_ = &ctx.container();
  pageCtx_ = ctx;
  auto token = lifetime_.token();
  auto frame = [this, token](ui::BuildContext& c, bool wide) -> Gtk::Widget* {
    Gtk::Widget* head = header(c, wide);
    // The page takes the focus when it appears, except with the editor open, where it would draw
    // the focus from the input.
    const DeskListPage::Built built = DeskListPage{
        .header = head,
        .body = panes(c, wide),
        .side = wide ? side(c) : nullptr,
        .onKey = [this, token](GdkEventKey* e) { return token.alive() && onKey(e); },
        .focusOnMap = [this] { return !editing_; },
        .onRefresh =
            [this, token] {
              if (token.alive()) refresh();
            }}.build();
    pageFocus_.reset(built.keyTarget);
    // The shortcuts hold anywhere in the page, the header's search box too.
    auto* page = Gtk::make_managed<Gtk::EventBox>();
    page->set_visible_window(false);
    page->add(*built.page);
    page->show_all();
    page->signal_key_press_event().connect(
        [this, token](GdkEventKey* e) {
          // Plain keys are left out here, so the arrows reach onKey() through the list page alone.
          return token.alive() && withCommand(e) && e->type == GDK_KEY_PRESS && onKey(e);
        },
        false);
    page->set_vexpand(true);
    page->set_hexpand(true);
    return page;
  };
  return deskWidthPage(ctx, wide_, kDeskNotesSideFrom, token, frame, "desk-notes");
}

}  // namespace veltaro
