#pragma once

// Builders: small functions that return managed widgets, so a screen reads like its design.
//
//   return ui::column({
//       ui::text(title, AppTextStyle::text16SemiBold()),
//       ui::gap(8),
//       ui::row({ui::expanded(priceLabel), changePill}, {.spacing = 6}),
//       ui::card(body, {.radius = 14, .color = AppColors::card(), .padding = Insets::all(16)}),
//   });
//
// Every builder returns a shown, managed widget owned by whatever container takes it. A null
// child in a list is skipped, so optional parts read `cond ? ui::text(...) : nullptr`.

#include <cairomm/context.h>
#include <gtkmm/button.h>
#include <gtkmm/container.h>
#include <gtkmm/drawingarea.h>
#include <gtkmm/image.h>
#include <gtkmm/label.h>
#include <gtkmm/scrolledwindow.h>
#include <gtkmm/widget.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/core/theme/app_text_style.h"
#include "app/core/theme/box_style.h"

namespace veltaro::ui {

using Children = std::vector<Gtk::Widget*>;

// ----- Layout -----

enum class MainAxis { start, center, end, spaceBetween };
// `baseline`: a row's texts made with `.baseline` share one baseline (its other pieces are
// centred); a column takes it as `start`.
enum class CrossAxis { stretch, start, center, end, baseline };

struct FlexOptions {
  int spacing = 0;
  MainAxis main = MainAxis::start;
  // Unset: a column stretches its children across, a row centres them vertically.
  std::optional<CrossAxis> cross;
};

Gtk::Widget* column(Children children, FlexOptions options = {});
Gtk::Widget* row(Children children, FlexOptions options = {});
// Marks a child of a row or column to take the free space along the main axis.
Gtk::Widget* expanded(Gtk::Widget* child);
// Free space that pushes its neighbours apart (an expanded empty child).
Gtk::Widget* spacer();
// Fixed space along the main axis of the enclosing row or column.
Gtk::Widget* gap(int size);
// Space around a child (adds to any space already there).
Gtk::Widget* padding(Gtk::Widget* child, Insets insets);

enum class Alignment {
  topLeft,
  topCenter,
  topRight,
  centerLeft,
  center,
  centerRight,
  bottomLeft,
  bottomCenter,
  bottomRight,
  fill,
};
// Places a child inside the space it is given instead of filling it.
Gtk::Widget* align(Gtk::Widget* child, Alignment alignment);
Gtk::Widget* center(Gtk::Widget* child);
// A fixed size (-1 leaves that side to the child).
Gtk::Widget* sized(Gtk::Widget* child, int width, int height);
// Layers: the first child sizes the stack, the rest lie on top of it (use `align`).
Gtk::Widget* stack(Children children);

struct ScrollOptions {
  bool vertical = true;
  bool horizontal = false;
  // Grow with the content up to this height before scrolling (-1: take what the parent gives).
  int maxHeight = -1;
};
Gtk::Widget* scroll(Gtk::Widget* child, ScrollOptions options = {});

// A vertical scroller that grows with its content up to its maximum content height. The
// toolkit's own measures its content's natural height without a width, which for wrapping text
// is the height at a guessed width, far wider than the box: a paragraph showed a line or two and
// scrolled the rest in a box with room to spare. This one asks the content how tall it is at the
// width it is given. `scroll` with a `maxHeight` makes one; sheets hold their content in one.
class GrowingScroll : public Gtk::ScrolledWindow {
 protected:
  Gtk::SizeRequestMode get_request_mode_vfunc() const override {
    return Gtk::SIZE_REQUEST_HEIGHT_FOR_WIDTH;
  }
  void get_preferred_height_for_width_vfunc(int width, int& minimum, int& natural) const override;
};

// Where a new size asked for deep inside a container cannot move anything outside it (a body
// that asks for no size of its own, a cell of fixed size), the toolkit still measures and lays
// out every ancestor up to the window again, each time a label inside gets a new text. A
// container made a boundary stops that walk at itself:
//
//   ui::boundResizes(*bin);
//
// A resize asked for inside it measures the container again and, when what it asks of its parent
// is what it asked before, lays its own content out again in the allocation it has; nothing above
// it is measured or allocated. When its own request changed, its parent is laid out as usual.
void boundResizes(Gtk::Container& container);

// How often a boundary's content was laid out again in place, and how often a resize inside it
// went on to its parent because the boundary's own request changed.
struct BoundaryCounts {
  long inPlace = 0;
  long passedOn = 0;
};
BoundaryCounts boundaryCounts(Gtk::Container& container);

// A pane as wide as its parent makes it (a split view's side pane, a window-wide bar): it asks
// for no width, its height is its content's, and it bounds the resizes inside it, so a text
// that gains a character lays out the pane alone, in the place it has. Only for places that
// give it their whole width.
Gtk::Widget* widthFromParent(Gtk::Widget* content);

struct WrapOptions {
  int spacing = 0;     // between children on a line
  int runSpacing = 0;  // between lines
};
// Children flowing left to right onto further lines.
Gtk::Widget* wrap(Children children, WrapOptions options = {});

// ----- Content -----

enum class TextAlign { start, center, end };
struct TextOptions {
  int maxLines = 0;  // 0: as many as needed; else every line counts, those after a hard break too
  bool ellipsis = true;
  TextAlign align = TextAlign::start;
  bool wrap = true;
  bool selectable = false;
  // The text tells its row where its baseline lies, for a row on `CrossAxis::baseline` (the
  // toolkit's own label does; gtkmm's label class asks for its height without one).
  bool baseline = false;
};
Gtk::Label* text(const std::string& value, const AppTextStyle& style = AppTextStyle(),
                 TextOptions options = {});
// Restyles a label made by `text` (the old style class is replaced).
void setTextStyle(Gtk::Label* label, const AppTextStyle& style);
// Draws a line through a label's text, keeping its other attributes (a later `setTextStyle`
// takes it off).
void strikeThrough(Gtk::Label* label);

// A line icon by name (the Lucide names: "check", "circle-alert", "chevron-left", ...),
// square, `size` logical pixels, in `color` (default `AppColors.iconColor`). A missing icon
// draws a plain placeholder.
Gtk::Image* icon(const std::string& name, int size = 20, std::optional<Color> color = {});
void setIcon(Gtk::Image* image, const std::string& name, int size = 20,
             std::optional<Color> color = {});

enum class ImageFit { contain, cover, fill };
// A bitmap or SVG file scaled into width x height; a missing file shows an empty box. An asset
// path ("assets/...") is found as the asset catalogue finds it (`resolveAssetPath`), whatever the
// working folder; the app's own pictures are best shown through the catalogue
// (app/core/gen/assets.h).
Gtk::Widget* image(const std::string& path, int width, int height,
                   ImageFit fit = ImageFit::contain);

struct DividerOptions {
  double thickness = 1;
  std::optional<Color> color;  // default `AppColors.divider`
  int indent = 0;
  int endIndent = 0;
  bool vertical = false;
};
Gtk::Widget* divider(DividerOptions options = {});

// ----- Surfaces -----

// A surface with any look.
Gtk::Widget* box(Gtk::Widget* child, const BoxStyle& style);

struct CardOptions {
  Corners radius = 12;
  std::optional<Color> color;  // default `AppColors.card`
  Insets padding = Insets::all(16);
  std::optional<Border> border;
  std::vector<Shadow> shadows;
  Insets margin;
  std::optional<Gradient> gradient;
  std::function<void()> onTap;  // makes the whole card a tap target
};
Gtk::Widget* card(Gtk::Widget* child, CardOptions options = {});

struct PillOptions {
  std::optional<Color> color;  // default `AppColors.container`
  Insets padding = Insets::symmetric(10, 4);
  std::optional<Border> border;
  std::function<void()> onTap;
};
Gtk::Widget* pill(Gtk::Widget* child, PillOptions options = {});
Gtk::Widget* pill(const std::string& label, const AppTextStyle& style, PillOptions options = {});

struct BadgeOptions {
  Color color = Color::hex(0x009E72);
  Color textColor = Color::hex(0xFFFFFF);
};
Gtk::Widget* badge(const std::string& label, BadgeOptions options = {});

struct TapOptions {
  // The surface of the target; its hover and press overlays. Unset: a faint default overlay.
  std::optional<InteractiveStyle> style;
  bool enabled = true;
  std::string tooltip;
  std::string name;  // widget name, for tests and accessibility
  bool focusable = true;
  // A patch carries a fresh build's target into this one (its action, sensitivity and look)
  // instead of building it anew: only for an action that reaches values, never a widget of the
  // build it belongs to (the fresh build is freed once patched in).
  bool patchable = false;
  // Set: assistive technologies read the target as a toggle button named by its tooltip and
  // checked while this is true; a patch carries the state.
  std::optional<bool> toggled;
};
// A tap target (a button without the toolkit's look) with hover and pressed states; Enter and
// Space activate it when it has the keyboard focus.
Gtk::Button* tap(Gtk::Widget* child, std::function<void()> onTap, TapOptions options = {});

// ----- Paint -----

// What a painter is given: the context and the size of the area, in logical pixels.
using PaintFn =
    std::function<void(const Cairo::RefPtr<Cairo::Context>& cr, double width, double height)>;
struct PaintOptions {
  int width = -1;  // requested size; -1 leaves it to the layout
  int height = -1;
  // How far the drawing may reach past the area's edges, into the room around it (a marker's
  // halo at the end of a track); 0 cuts it at the edges.
  int overflow = 0;
};
// A drawing area whose drawing is a plain function. Call `queue_draw()` on it to repaint.
Gtk::DrawingArea* paint(PaintFn draw, PaintOptions options = {});

// ----- Small helpers -----

// A turning spinner of `size` by `size` pixels (the toolkit's own size when `size` is 0), drawn
// in `color` or, without one, in the theme's text colour. With `stroke`, a ring of that line
// width with a gap, turning once a second, in place of the toolkit's picture.
Gtk::Widget* spinner(int size = 0, std::optional<Color> color = std::nullopt,
                     std::optional<double> stroke = std::nullopt);

// Sets the widget's name (found by `UiTester::find`) and returns it.
Gtk::Widget* named(Gtk::Widget* widget, const std::string& name);
Gtk::Widget* tooltip(Gtk::Widget* widget, const std::string& text);
// Adds the class of a look to any widget and returns it.
Gtk::Widget* styled(Gtk::Widget* widget, const BoxStyle& style);
Gtk::Widget* styled(Gtk::Widget* widget, const TextStyle& style);
// Gives a widget a new look (focus, error), replacing the look an earlier call gave it.
Gtk::Widget* restyled(Gtk::Widget* widget, const BoxStyle& style);

}  // namespace veltaro::ui
