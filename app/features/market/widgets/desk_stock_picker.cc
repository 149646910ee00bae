/*
 * Shows a modal dialog that searches the listed stocks and hands the picked one, or nothing, to a
 * callback, and builds the form field that displays a chosen stock. A keystroke sets the query in
 * a shared PickerState; the view region then searches, turns the matches into plain row values and
 * writes those into reused row widgets. The highlight is kept outside those values, so an arrow
 * key restyles two rows directly, while a region update lights the rows it fills. A pick closes
 * the modal, and the close handler calls the callback.
 */
#include "app/features/market/widgets/desk_stock_picker.h"

#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/container.h>
#include <gtkmm/label.h>
#include <gtkmm/scrolledwindow.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/core/ui/builders.h"
#include "app/core/ui/observable.h"
#include "app/core/ui/overlay_layer.h"
#include "app/core/ui/page_host.h"
#include "app/core/ui/slot.h"
#include "app/core/ui/style_registry.h"
#include "app/core/ui/view_region.h"
#include "app/core/utils/text.h"
#include "app/desk_kit/theme/desk_format.h"
#include "app/desk_kit/theme/desk_palette.h"
#include "app/desk_kit/theme/desk_text.h"
#include "app/desk_kit/widgets/desk_controls.h"
#include "app/desk_kit/widgets/desk_dialogs.h"
#include "app/desk_kit/widgets/desk_states.h"
#include "app/features/market/utils/desk_stock_picker_rules.h"
#include "app/features/stock/notifiers/stock_notifier.h"

namespace veltaro {

namespace desk_detail {
// Depth-first search that returns the first entry met, which may be `root` itself, or null when
// there is none.
Gtk::Entry* findEntry(Gtk::Widget* root) {
  if (root == nullptr) return nullptr;
  if (auto* e = dynamic_cast<Gtk::Entry*>(root)) return e;
  if (auto* c = dynamic_cast<Gtk::Container*>(root)) {
    for (Gtk::Widget* child : c->get_children()) {
      if (auto* e = findEntry(child)) return e;
    }
  }
  return nullptr;
}
}  // namespace desk_detail

namespace {

// The rows' requested height, and also the unit for turning scroll offsets into row numbers in
// reveal() and the scroll handler. Rows of another height would throw both off.
constexpr double kRowHeight = 48;

// One dialog's state, shared by its callbacks through a shared_ptr so that it outlasts a rebuild
// of the widgets.
struct PickerState {
  ui::Observable<std::string> query;
  // The search field's text: the picker built again on a theme switch shows it again.
  std::shared_ptr<TextController> queryText = std::make_shared<TextController>();
  // A position in `found`, not a symbol. The region reads it without watching it, so a change
  // needs relight() to show on rows already built.
  ui::Observable<int> highlight{0};
  // The rows built of what is found: a long list grows in steps as the highlight or the scroll
  // comes near its end, so a keystroke builds only what can be seen.
  ui::Observable<int> built{kDeskPickerRowStep};
  // The search over the list shown, made again only when another list comes; the places found in
  // it for the query.
  StockListPtr stocks;
  // The list `index` was made from. It can be older than `stocks`, which moves on with each price
  // push.
  std::shared_ptr<const std::vector<StockModel>> indexed;
  DeskStockSearchIndex index;
  // Positions in `stocks`, in the order the rows are shown.
  std::vector<std::size_t> found;
  Gtk::ScrolledWindow* scroller = nullptr;

  int count() const { return static_cast<int>(found.size()); }
  // Unchecked: `i` must be below count(), and `found` must come from an index whose order matches
  // `stocks`.
  const StockModel& at(std::size_t i) const { return (*stocks)[found[i]]; }
  // Builds more rows when the highlight or the scroll needs them.
  void growFor(int lastRowInView) {
    const int next =
        deskPickerRowsToBuild(built.value(), highlight.value(), lastRowInView, count());
    // The number built only grows here; a keystroke puts it back to one step.
    if (next > built.value()) built.set(next);
  }
};

// Scrolls so that the highlighted row is in view, working from row height and position, so the
// row's widget need not exist yet.
void reveal(PickerState& st) {
  if (st.scroller == nullptr) return;
  auto adj = st.scroller->get_vadjustment();
  const double max = adj->get_upper() - adj->get_page_size();
  const double next = deskRevealOffset(st.highlight.value(), kRowHeight, adj->get_value(),
                                       adj->get_page_size(), max);
  if (next != adj->get_value()) adj->set_value(next);
}

// One listed stock as a row shows it.
struct PickerRowView {
  std::string symbol;
  std::string name;
  double ltp = 0;
  double changePercent = 0;
  bool operator==(const PickerRowView&) const = default;
};

// Holds either rows or a message. The highlight is left out, so two equal views may still need
// different rows lit.
struct PickerView {
  std::vector<PickerRowView> rows;
  std::string empty;  // the message when no row is listed
  bool operator==(const PickerView&) const = default;
};

// Also serves as the key for taking a look off again: the same palette and flag must give the same
// style class that was added.
InteractiveStyle rowLook(const DeskPalette& p, bool highlighted) {
  return {.box = {.color = highlighted ? p.selected() : Color::transparent(),
                  .radius = Corners(8),
                  .padding = Insets::symmetric(10, 0)},
          .hoverOverlay = p.hover};
}

Gtk::Widget* named(Gtk::Widget* root, const std::string& name) {
  if (root == nullptr) return nullptr;
  if (root->get_name() == name) return root;
  if (auto* c = dynamic_cast<Gtk::Container*>(root)) {
    for (Gtk::Widget* child : c->get_children()) {
      if (Gtk::Widget* w = named(child, name)) return w;
    }
  }
  return nullptr;
}

// Moves the highlight's look from row `from` to row `to` of the rows shown.
void relight(PickerState& st, int from, int to) {
  // Must run while `found` still matches the rows on screen, since rows are looked up by the
  // symbol at their position.
  if (from == to || st.scroller == nullptr) return;
  const DeskPalette& p = DeskPalette::of();
  auto& styles = ui::StyleRegistry::instance();
  auto swap = [&](int i, bool lit) {
    if (i < 0 || i >= st.count()) return;
    // A row not built yet is not found and is skipped; showRow() lights it when it is built.
    if (Gtk::Widget* row = named(st.scroller, "picker-" + st.at(i).symbol)) {
      styles.removeLook(*row, styles.classFor(rowLook(p, !lit)));
      styles.addLook(*row, styles.classFor(rowLook(p, lit)));
    }
  };
  swap(from, false);
  swap(to, true);
}

// One row's widgets, kept to show another stock in place: a keystroke changes the stocks the
// rows show, not the rows (new widgets are styled and laid out anew, 2 ms a row).
struct PickerRowWidgets {
  Gtk::Button* row = nullptr;
  Gtk::Widget* badge = nullptr;
  Gtk::Label* symbol = nullptr;
  Gtk::Label* name = nullptr;
  std::vector<Gtk::Widget*> priced;  // the price, the change and their gaps: shown with a price
  Gtk::Label* price = nullptr;
  Gtk::Widget* pill = nullptr;
  // Shared with the tap handler, which is made once, so changing the string redirects the tap when
  // the row shows another stock.
  std::shared_ptr<std::string> picks;  // the symbol a tap picks
  // Empty for a new or spare row, which makes the next showRow() write all of it.
  std::optional<PickerRowView> shown;
};

// The rows found for the query, or the message when there are none.
class PickerList : public Gtk::Box {
 public:
  // `empty` is fixed for the widget's life: a list made for the message can't turn into one with
  // rows.
  explicit PickerList(bool empty) : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 0), empty_(empty) {}
  bool empty() const { return empty_; }
  std::vector<PickerRowWidgets> rows;

 private:
  bool empty_;
};

// Makes a blank row and fills `w` with its parts; showRow() supplies the content. `w.picks` has to
// be set before the call, because the caller's tap handler copies it.
Gtk::Widget* pickerRow(const DeskPalette& p, PickerRowWidgets& w, std::function<void()> onTap) {
  w.badge = DeskSymbolBadge{.symbol = "", .size = 28}.build();
  w.symbol = ui::text("", DeskText::title(p), {.maxLines = 1});
  w.name = ui::text("", DeskText::caption(p), {.maxLines = 1});
  w.price = ui::text("", DeskText::number(p));
  w.pill = DeskChangePill{.value = 0.0, .showArrow = false}.build();
  Gtk::Widget* before = ui::gap(10);
  Gtk::Widget* between = ui::gap(8);
  Gtk::Widget* change = ui::slot(w.pill, 72, ui::Alignment::centerRight);
  // The gaps are included so that an unpriced row leaves no blank space at its end.
  w.priced = {before, w.price, between, change};
  ui::Children parts{w.badge, ui::gap(10), ui::expanded(ui::column({w.symbol, w.name})),
                     before,  w.price,     between,
                     change};
  // Not focusable, so a click leaves the keyboard focus in the search entry, where the arrow keys
  // are handled.
  w.row = ui::tap(ui::row(parts), std::move(onTap),
                  {.style = rowLook(p, false), .name = "spare-stock-row", .focusable = false});
  w.row->set_size_request(-1, static_cast<int>(kRowHeight));
  return w.row;
}

// Shows `s` in the row, changing only what differs from what it shows.
void showRow(const DeskPalette& p, PickerRowWidgets& w, const PickerRowView& s, bool highlighted) {
  auto& styles = ui::StyleRegistry::instance();
  const std::string lit = styles.classFor(rowLook(p, highlighted));
  // Checked before the early return below, because the highlight can move while the stock's values
  // stay equal.
  if (!w.row->get_style_context()->has_class(lit)) {
    styles.removeLook(*w.row, styles.classFor(rowLook(p, !highlighted)));
    styles.addLook(*w.row, lit);
  }
  if (w.shown == s) return;
  // The badge, the widget name and the tap target change together, so the row that is seen, the
  // row relight() finds and the stock picked agree.
  if (!w.shown || w.shown->symbol != s.symbol) {
    DeskSymbolBadge{.symbol = s.symbol, .size = 28}.update(*w.badge);
    ui::setText(w.symbol, s.symbol);
    w.row->set_name("picker-" + s.symbol);
    *w.picks = s.symbol;
  }
  ui::setText(w.name, s.name);
  // A last price of zero or less counts as no price: the price, the pill and both gaps are hidden,
  // and their old text stays unseen.
  const bool priced = s.ltp > 0;
  for (Gtk::Widget* part : w.priced) part->set_visible(priced);
  if (priced) {
    ui::setText(w.price, DeskFormat::price(s.ltp));
    DeskChangePill{.value = s.changePercent, .showArrow = false}.update(*w.pill);
  }
  w.shown = s;
}

// Shows the view's rows in the list's own, building rows only past those it has; rows past the
// view's are hidden for a later keystroke.
void showRows(PickerState& st, const DeskPalette& p, PickerList& list, const PickerView& v,
              const std::function<void(const std::string&)>& pickSymbol) {
  for (std::size_t i = 0; i < v.rows.size(); ++i) {
    // `i` rises by one, so a missing row is exactly the next to append. With 20 rows held and 25
    // wanted, this runs for 20 to 24.
    if (i == list.rows.size()) {
      PickerRowWidgets& w = list.rows.emplace_back();
      w.picks = std::make_shared<std::string>();
      // The handler holds the shared string and not `w`, since `list.rows` may move its elements
      // as it grows.
      list.pack_start(*pickerRow(p, w, [pickSymbol, picks = w.picks] { pickSymbol(*picks); }),
                      false, true);
    }
    PickerRowWidgets& w = list.rows[i];
    showRow(p, w, v.rows[i], static_cast<int>(i) == st.highlight.value());
    w.row->show();
  }
  // With 20 rows held and 3 matches, rows 3 to 19 are hidden and kept.
  for (std::size_t i = v.rows.size(); i < list.rows.size(); ++i) {
    PickerRowWidgets& w = list.rows[i];
    w.row->hide();
    // Drops the symbol from the name, or relight() could find this hidden row in place of the
    // visible one for the same stock.
    w.row->set_name("spare-stock-row");
    // Without the reset, a row that came back with the same values would return early from
    // showRow() and keep its spare name.
    w.shown.reset();
  }
}

}  // namespace

// `done` gets the picked stock, or nullopt when the dialog closes without a pick.
void showDeskStockPicker(ui::BuildContext& ctx, const std::string& title,
                         std::function<void(std::optional<StockModel>)> done) {
  // The dialog's builder keeps this pointer and not `ctx`, so the container must outlive the
  // dialog.
  ProviderContainer* c = &ctx.container();
  auto st = std::make_shared<PickerState>();
  int windowHeight = 800;
  if (ctx.host() != nullptr) {
    // GTK reports a height of 1 for a widget not yet laid out, so the default of 800 stands until
    // there is a real size.
    if (auto* top = ctx.host()->get_toplevel(); top != nullptr && top->get_height() > 1) {
      windowHeight = top->get_height();
    }
  }
  // Four fifths of the window within limits: 600 gives 480, the default 800 gives 640 and is cut
  // to 560, and 300 gives 240 and is raised to 320.
  const int height = std::clamp(static_cast<int>(windowHeight * 0.8), 320, 560);
  showDeskDialog(
      ctx.overlay(),
      [c, st, height](ui::ModalRef modal) -> Gtk::Widget* {
        const DeskPalette& p = DeskPalette::of();
        ui::BuildContext root(c, nullptr, nullptr, nullptr);
        // Closes with exactly std::optional<StockModel>, the type the close handler casts to; a
        // bare StockModel would be taken for no pick.
        auto pick = [modal](const StockModel& s) { modal.close(std::optional<StockModel>(s)); };
        // The stock as listed now, with its latest price.
        auto pickSymbol = [st, pick](const std::string& symbol) {
          // If the symbol has left the matches since the row was drawn, nothing is picked and the
          // dialog stays open.
          for (std::size_t i = 0; i < st->found.size(); ++i) {
            if (st->at(i).symbol == symbol) return pick(st->at(i));
          }
        };
        // Rows follow a keystroke and a price push in place: a row under the pointer stays, so a
        // click that straddles a push still picks.
        Gtk::Widget* list = ui::viewRegion(
            root,
            [st](ui::BuildContext& b) {
              const auto& state = b.watch(stockProvider);
              const std::string& q = b.watch(st->query);
              // Stands in while there is no data, so `stocks` is not null below.
              static const auto kNone = std::make_shared<const std::vector<StockModel>>();
              const auto* data = state.data();
              StockListPtr stocks = data != nullptr && *data ? *data : kNone;
              // A push brings a new list with the same stocks most of the time; the index
              // depends only on their symbols and names.
              const bool sameStocks =
                  st->indexed && st->indexed->size() == stocks->size() &&
                  std::equal(stocks->begin(), stocks->end(), st->indexed->begin(),
                             [](const StockModel& a, const StockModel& b) {
                               return a.symbol == b.symbol && a.companyName == b.companyName &&
                                      a.securityName == b.securityName;
                             });
              // The comparison is position by position, so a reordered list also gets a new index;
              // otherwise `found` would point at the wrong stocks.
              if (!sameStocks) {
                st->index = DeskStockSearchIndex(*stocks);
                st->indexed = stocks;
              }
              // Replaced even when the index is kept, so that rows and picks use the latest
              // prices.
              st->stocks = stocks;
              st->found = st->index.find(q);
              const int count = st->count();
              // Keeps the highlight on a row when matches shrink: position 5 of 3 matches becomes
              // 2, and with no matches it becomes 0.
              if (st->highlight.value() >= count) st->highlight.set(std::max(0, count - 1));
              PickerView v;
              if (st->found.empty()) {
                v.empty =
                    stocks->empty() ? "Loading prices" : "No stock matches \"" + trimmed(q) + "\"";
              }
              // Watching `built` is what makes growFor() add rows: a larger value runs this again.
              const int rows = std::min(count, b.watch(st->built));
              v.rows.reserve(rows);
              for (int i = 0; i < rows; ++i) {
                const StockModel& s = st->at(i);
                v.rows.push_back({s.symbol, deskStockDisplayName(s), s.ltp, s.changePercent});
              }
              return v;
            },
            [st, pickSymbol, p](const PickerView& v) -> PickerList* {
              auto* list = Gtk::make_managed<PickerList>(v.rows.empty());
              if (v.rows.empty()) {
                list->pack_start(
                    *ui::padding(
                        DeskEmpty{.icon = "search-x", .title = v.empty, .compact = true}.build(),
                        Insets::all(16)),
                    false, true);
              } else {
                showRows(*st, p, *list, v, pickSymbol);
                ui::padding(list, Insets::symmetric(6, 6));
              }
              list->show();
              return list;
            },
            [st, pickSymbol, p](PickerList& list, const PickerView& v) {
              // The message and the rows are built apart; a message changes by a build.
              if (list.empty() || v.rows.empty()) return false;
              showRows(*st, p, list, v, pickSymbol);
              return true;
            });
        Gtk::Widget* field = DeskSearchField{.controller = st->queryText,
                                             .hint = "Symbol or company",
                                             .onChanged =
                                                 [st](const std::string& t) {
                                                   // Comes first because it needs the old matches and
                                                   // the old highlight to find the lit row.
                                                   relight(*st, st->highlight.value(), 0);
                                                   // The highlight and the row count are reset before
                                                   // the query, so the update the query causes starts
                                                   // from the first row and one step of rows.
                                                   st->highlight.set(0);
                                                   st->built.set(kDeskPickerRowStep);
                                                   st->query.set(t);
                                                   if (st->scroller != nullptr) {
                                                     st->scroller->get_vadjustment()->set_value(0);
                                                   }
                                                 },
                                             .onSubmitted =
                                                 [st, pick](const std::string&) {
                                                   // The bounds check makes Enter do nothing when there
                                                   // are no matches.
                                                   const int hi = st->highlight.value();
                                                   if (hi >= 0 && hi < st->count())
                                                     pick(st->at(hi));
                                                 },
                                             .autofocus = true,
                                             .height = 36,
                                             .name = "picker-search"}
                                 .build();
        if (Gtk::Entry* entry = desk_detail::findEntry(field)) {
          // Connected with `false` to run before the entry's own handler; returning true then
          // keeps the arrow keys from moving the focus out of the field.
          entry->signal_key_press_event().connect(
              [st](GdkEventKey* e) {
                const int delta =
                    e->keyval == GDK_KEY_Down ? 1 : (e->keyval == GDK_KEY_Up ? -1 : 0);
                if (delta == 0) return false;
                const int count = st->count();
                // The key is still consumed, so the focus stays in the field when nothing is
                // listed.
                if (count == 0) return true;
                const int from = st->highlight.value();
                st->highlight.set(deskPickerMove(from, delta, count));
                relight(*st, from, st->highlight.value());
                reveal(*st);
                // Zero for the row in view leaves the growth to the highlight; scrolling reports
                // its own last row.
                st->growFor(0);
                return true;
              },
              false);
        }
        auto* scroller = ui::scroll(list);
        st->scroller = dynamic_cast<Gtk::ScrolledWindow*>(scroller);
        if (st->scroller != nullptr) {
          auto adj = st->scroller->get_vadjustment();
          // Captures a plain pointer, because a reference-counted one held by the adjustment's own
          // signal would keep the adjustment alive.
          adj->signal_value_changed().connect([st, adj = adj.get()] {
            // The row at the lower edge: an offset of 96 with a page of 400 gives 496 / 48, so row
            // 10.
            st->growFor(static_cast<int>((adj->get_value() + adj->get_page_size()) / kRowHeight));
          });
        }
        // The dialog's frame takes 86 px of its height: 18 + 18 of padding, 1 + 1 of border,
        // the 32 px title row and the 16 below it.
        return ui::sized(ui::column({field, ui::gap(8), ui::divider({.color = p.border}),
                                     ui::expanded(scroller)}),
                         -1, height - 86);
      },
      title,
      DeskDialogOptions{.maxWidth = 520,
                        .onClosed =
                            [done](std::any value) {
                              // The pointer form of any_cast yields null for an empty or different
                              // value instead of throwing, so other ways of closing reach the
                              // nullopt branch.
                              if (auto* s = std::any_cast<std::optional<StockModel>>(&value)) {
                                done(*s);
                              } else {
                                done(std::nullopt);
                              }
                            },
                        .followTheme = true});
}

// Builds one of two contents, the chosen stock or the placeholder, in the same tappable frame. An
// error colours the border in both, but the icon and text only in the placeholder.
Gtk::Widget* desk_alerts::DeskStockField::build() const {
  const DeskPalette& p = DeskPalette::of();
  // An empty symbol counts as none chosen.
  const bool chosen = symbol && !symbol->empty();
  ui::Children parts;
  if (chosen) {
    parts.push_back(DeskSymbolBadge{.symbol = *symbol, .size = 28}.build());
    ui::Children lines{ui::text(*symbol, DeskText::title(p).size(13), {.maxLines = 1})};
    if (name && !name->empty()) {
      lines.push_back(ui::text(*name, DeskText::caption(p), {.maxLines = 1}));
    }
    parts.push_back(ui::gap(10));
    parts.push_back(ui::expanded(ui::column(lines)));
    // As in the picker's rows, a price of zero or less hides the change along with the price.
    if (price > 0) {
      parts.push_back(ui::text(DeskFormat::price(price), DeskText::number(p)));
      parts.push_back(ui::gap(6));
      parts.push_back(DeskChangePill{.value = change, .showArrow = false}.build());
    }
  } else {
    parts.push_back(ui::icon("search", 15, error ? p.loss : p.textMuted));
    parts.push_back(ui::gap(10));
    parts.push_back(
        ui::expanded(ui::text(placeholder, DeskText::body(p).color(error ? p.loss : p.textMuted))));
  }
  parts.push_back(ui::gap(8));
  parts.push_back(ui::icon("chevron-down", 14, p.textMuted));
  InteractiveStyle look{.box = {.color = p.neutralFill(),
                                .radius = Corners(7),
                                .padding = Insets::symmetric(10, 0),
                                .border = error ? std::optional(Border{1, p.loss}) : std::nullopt},
                        .hoverOverlay = p.hover};
  auto* field =
      ui::tap(ui::row(parts), onTap,
              {.style = look, .tooltip = chosen ? "Change stock" : "", .name = widgetName});
  field->set_size_request(-1, 44);
  return field;
}

}  // namespace veltaro
