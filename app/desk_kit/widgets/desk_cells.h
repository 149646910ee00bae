#pragma once

// Table cells that show a row's new value in the widgets already shown (made in desk_table.cc).
//
// A cell kind is a value that says what one cell shows (a figure's text and look, a change
// pill's value) and can
//   - build the cell: `build()`;
//   - say what it shows, as a key: `shows()` (a cell whose key stays is left alone);
//   - show itself in a cell built from another value of its kind: `update(shown)` sets the new
//     texts on the shown figures and labels, and their colours only when they changed; no widget
//     is built. False when the shown cell cannot show it (another shape: a dash where a pill was),
//     and the table builds the cell again.
// A table column whose `cell` returns a kind instead of a widget gets all three, so a page that
// uses the kit's cells updates in place without code of its own:
//   {.label = "LTP", .numeric = true,
//    .cell = [](const Row& r) { return DeskFigureCell{DeskFormat::price(r.ltp), style}; }}

#include <gtkmm/widget.h>

#include <concepts>
#include <cstddef>
#include <functional>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "app/core/theme/app_text_style.h"
#include "app/core/ui/builders.h"

namespace veltaro {

template <typename K>
concept DeskCellKind = requires(const K& kind, Gtk::Widget& shown) {
  { kind.build() } -> std::convertible_to<Gtk::Widget*>;
  { kind.shows() } -> std::convertible_to<std::string>;
  { kind.update(shown) } -> std::same_as<bool>;
};

// A column's cell: a function of the row that builds a widget (built again whenever what it shows
// may have changed), or one that gives a cell kind (keyed and updated in place as well).
template <typename T>
class DeskCellFn {
 public:
  using Shows = std::function<std::string(const T&)>;
  using Update = std::function<bool(Gtk::Widget& shown, const T&)>;

  DeskCellFn() = default;
  DeskCellFn(std::nullptr_t) {}
  template <typename F>
  requires std::invocable<const F&, const T&> &&
      std::convertible_to<std::invoke_result_t<const F&, const T&>, Gtk::Widget*>
      DeskCellFn(F build) : build_(std::move(build)) {}
  template <typename F>
  requires std::invocable<const F&, const T&> &&
      DeskCellKind<std::invoke_result_t<const F&, const T&>>
      DeskCellFn(F kind)
      : build_([kind](const T& row) -> Gtk::Widget* { return kind(row).build(); }),
        shows_([kind](const T& row) { return std::string(kind(row).shows()); }),
        update_([kind](Gtk::Widget& shown, const T& row) { return kind(row).update(shown); }) {}

  Gtk::Widget* operator()(const T& row) const { return build_(row); }
  explicit operator bool() const { return static_cast<bool>(build_); }
  // A kind's key and update; none for a function that builds widgets.
  const Shows& shows() const { return shows_; }
  const Update& update() const { return update_; }

 private:
  std::function<Gtk::Widget*(const T&)> build_;
  Shows shows_;
  Update update_;
};

// One figure on one line, as `ui::text(text, style, options)` shows it. In a table it is shown as
// a `ui::FigureLabel`: a new value sets its text (a redraw) and, when its look changed, its style
// class. A column's figures share their line height.
struct DeskFigureCell {
  std::string text;
  AppTextStyle style;
  ui::TextOptions options{.maxLines = 1, .wrap = false};
  Gtk::Widget* build() const;
  std::string shows() const;
  bool update(Gtk::Widget& shown) const;
};

// One of several kinds, by value: a row may show a pill or a dash. A value of another kind than
// the one shown is built again.
template <DeskCellKind... K>
struct DeskCellOneOf {
  std::variant<K...> kind;
  template <typename A>
  requires(std::same_as<std::decay_t<A>, K> || ...) DeskCellOneOf(A&& a)
      : kind(std::forward<A>(a)) {}
  Gtk::Widget* build() const {
    return std::visit([](const auto& k) -> Gtk::Widget* { return k.build(); }, kind);
  }
  std::string shows() const {
    return std::to_string(kind.index()) + "#" +
           std::visit([](const auto& k) { return std::string(k.shows()); }, kind);
  }
  bool update(Gtk::Widget& shown) const {
    return std::visit([&shown](const auto& k) { return k.update(shown); }, kind);
  }
};

// What a text look is, as a short key (the colour, size, weight and the rest).
std::string deskLookKey(const TextStyle& style);

// Whether `key` is a new look for `widget` (the one given last is kept on it): a look that stays
// costs a comparison, no style work.
bool deskNewLook(Gtk::Widget& widget, const std::string& key);

// Shows `text` in `style` on a shown figure or label; false for any other widget.
bool deskShowFigure(Gtk::Widget& shown, const std::string& text, const AppTextStyle& style);

// Sets the texts of `box`'s label and figure children, in order; false, changing nothing, when
// it holds another number of them.
bool deskSetTexts(Gtk::Widget& box, const std::vector<std::string>& texts);

// Gives a shown `ui::paint` area a new drawing (and redraws it); false for any other widget.
bool deskSetPainter(Gtk::Widget& shown, ui::PaintFn draw);

// The children of a container (none for another widget).
std::vector<Gtk::Widget*> deskChildren(Gtk::Widget& widget);

}  // namespace veltaro
