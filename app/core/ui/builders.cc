#include "app/core/ui/builders.h"

#include "app/core/ui/view_region.h"

#include <gdkmm/cursor.h>
#include <gdkmm/display.h>
#include <gdkmm/frameclock.h>
#include <gdkmm/monitor.h>
#include <gdkmm/pixbuf.h>
#include <gtkmm/bin.h>
#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/drawingarea.h>
#include <gtkmm/image.h>
#include <gtkmm/label.h>
#include <gtkmm/overlay.h>
#include <gtkmm/scrolledwindow.h>
#include <gtkmm/sizegroup.h>
#include <gtkmm/spinner.h>
#include <gtkmm/viewport.h>
#include <pango/pango-attributes.h>

#include <algorithm>
#include <cmath>

#include "app/core/gen/assets.h"
#include "app/core/theme/app_colors.h"
#include "app/core/ui/assets.h"
#include "app/core/ui/patch.h"
#include "app/core/ui/pulse_ticker.h"
#include "app/core/ui/style_registry.h"
#include "app/core/ui/tap_windows.h"
#include "app/core/ui/toggle_role.h"
#include "app/core/ui/ui_probe.h"
#include "app/core/ui/wrap_box.h"
#include "app/core/utils/probe_counters.h"

namespace veltaro::ui {

namespace {

const char* const kExpandedKey = "vx-expanded";
const char* const kSpacerKey = "vx-spacer";
const char* const kGapKey = "vx-gap";
const char* const kTextClassKey = "vx-text-class";
const char* const kTextStyleKey = "vx-text-style";

bool isExpanded(Gtk::Widget* w) {
  return g_object_get_data(G_OBJECT(w->gobj()), kExpandedKey) != nullptr;
}

bool isSpacer(Gtk::Widget* w) {
  return g_object_get_data(G_OBJECT(w->gobj()), kSpacerKey) != nullptr;
}

int gapSize(Gtk::Widget* w) {
  return GPOINTER_TO_INT(g_object_get_data(G_OBJECT(w->gobj()), kGapKey)) - 1;
}

Gtk::Widget* flex(Gtk::Orientation orientation, Children children, const FlexOptions& o) {
  const bool vertical = orientation == Gtk::ORIENTATION_VERTICAL;
  const CrossAxis cross = o.cross.value_or(vertical ? CrossAxis::stretch : CrossAxis::center);
  const bool explicitGaps = o.main != MainAxis::start;
  auto* box = Gtk::make_managed<Gtk::Box>(orientation, explicitGaps ? 0 : o.spacing);

  std::vector<Gtk::Widget*> kids;
  for (Gtk::Widget* c : children) {
    if (c != nullptr) kids.push_back(c);
  }
  const bool anyExpanded = std::any_of(kids.begin(), kids.end(), isExpanded);

  auto packSpacer = [&](bool expand, int size) {
    auto* s = Gtk::make_managed<Gtk::Box>();
    if (size > 0) s->set_size_request(vertical ? -1 : size, vertical ? size : -1);
    s->show();
    box->pack_start(*s, expand, true);
  };

  if (!anyExpanded && (o.main == MainAxis::center || o.main == MainAxis::end)) {
    packSpacer(true, 0);
  }
  for (std::size_t i = 0; i < kids.size(); ++i) {
    Gtk::Widget* c = kids[i];
    if (i > 0 && explicitGaps) {
      if (o.main == MainAxis::spaceBetween && !anyExpanded) {
        packSpacer(true, o.spacing);
      } else if (o.spacing > 0) {
        packSpacer(false, o.spacing);
      }
    }
    if (int g = gapSize(c); g >= 0) c->set_size_request(vertical ? -1 : g, vertical ? g : -1);
    if (cross != CrossAxis::stretch) {
      // On a shared baseline only texts have one; the rest is centred (a pill left to fill the
      // row's height would grow with it).
      const bool text = GTK_IS_LABEL(c->gobj());
      const Gtk::Align a =
          cross == CrossAxis::baseline
              ? (vertical ? Gtk::ALIGN_START : (text ? Gtk::ALIGN_BASELINE : Gtk::ALIGN_CENTER))
          : cross == CrossAxis::start  ? Gtk::ALIGN_START
          : cross == CrossAxis::center ? Gtk::ALIGN_CENTER
                                       : Gtk::ALIGN_END;
      if (vertical && c->get_halign() == Gtk::ALIGN_FILL) c->set_halign(a);
      if (!vertical && c->get_valign() == Gtk::ALIGN_FILL) c->set_valign(a);
    }
    const bool expand = isExpanded(c);
    box->pack_start(*c, expand, true);
  }
  if (!anyExpanded && o.main == MainAxis::center) packSpacer(true, 0);
  // The expanded children of a row share its free width equally, whatever each would ask for:
  // a row of equal cells stays equal when one holds a longer text. The box alone would hand out
  // each child's own width first and only the rest equally. (Spacers keep to the rest.)
  if (!vertical) {
    std::size_t flexed = 0;
    for (Gtk::Widget* c : kids) flexed += isExpanded(c) && !isSpacer(c) ? 1 : 0;
    if (flexed >= 2) {
      // Each member holds the group.
      auto shares = Gtk::SizeGroup::create(Gtk::SIZE_GROUP_HORIZONTAL);
      for (Gtk::Widget* c : kids) {
        if (isExpanded(c) && !isSpacer(c)) shares->add_widget(*c);
      }
    }
  }
  box->show();
  return box;
}

int displayScale() {
  auto display = Gdk::Display::get_default();
  if (!display) return 1;
  auto monitor = display->get_primary_monitor();
  if (!monitor && display->get_n_monitors() > 0) monitor = display->get_monitor(0);
  return monitor ? std::max(1, monitor->get_scale_factor()) : 1;
}

void setPointerCursor(Gtk::Widget* w) {
  w->signal_enter_notify_event().connect(
      [w](GdkEventCrossing*) {
        if (auto win = w->get_window()) {
          if (w->is_sensitive()) {
            win->set_cursor(Gdk::Cursor::create(win->get_display(), "pointer"));
          }
        }
        return false;
      },
      false);
  w->signal_leave_notify_event().connect(
      [w](GdkEventCrossing*) {
        if (auto win = w->get_window()) win->set_cursor();
        return false;
      },
      false);
}

}  // namespace

// ----- Layout -----

Gtk::Widget* column(Children children, FlexOptions options) {
  return flex(Gtk::ORIENTATION_VERTICAL, std::move(children), options);
}

Gtk::Widget* row(Children children, FlexOptions options) {
  return flex(Gtk::ORIENTATION_HORIZONTAL, std::move(children), options);
}

Gtk::Widget* expanded(Gtk::Widget* child) {
  g_object_set_data(G_OBJECT(child->gobj()), kExpandedKey, GINT_TO_POINTER(1));
  return child;
}

Gtk::Widget* spacer() {
  auto* s = Gtk::make_managed<Gtk::Box>();
  s->show();
  g_object_set_data(G_OBJECT(s->gobj()), kSpacerKey, GINT_TO_POINTER(1));
  return expanded(s);
}

Gtk::Widget* gap(int size) {
  auto* g = Gtk::make_managed<Gtk::Box>();
  size = std::max(0, size);
  g->set_size_request(size, size);
  g_object_set_data(G_OBJECT(g->gobj()), kGapKey, GINT_TO_POINTER(size + 1));
  g->show();
  return g;
}

Gtk::Widget* padding(Gtk::Widget* child, Insets insets) {
  child->set_margin_top(child->get_margin_top() + static_cast<int>(std::lround(insets.top)));
  child->set_margin_end(child->get_margin_end() + static_cast<int>(std::lround(insets.right)));
  child->set_margin_bottom(child->get_margin_bottom() +
                           static_cast<int>(std::lround(insets.bottom)));
  child->set_margin_start(child->get_margin_start() + static_cast<int>(std::lround(insets.left)));
  return child;
}

Gtk::Widget* align(Gtk::Widget* child, Alignment a) {
  Gtk::Align h = Gtk::ALIGN_FILL, v = Gtk::ALIGN_FILL;
  switch (a) {
    case Alignment::topLeft:
      h = Gtk::ALIGN_START, v = Gtk::ALIGN_START;
      break;
    case Alignment::topCenter:
      h = Gtk::ALIGN_CENTER, v = Gtk::ALIGN_START;
      break;
    case Alignment::topRight:
      h = Gtk::ALIGN_END, v = Gtk::ALIGN_START;
      break;
    case Alignment::centerLeft:
      h = Gtk::ALIGN_START, v = Gtk::ALIGN_CENTER;
      break;
    case Alignment::center:
      h = Gtk::ALIGN_CENTER, v = Gtk::ALIGN_CENTER;
      break;
    case Alignment::centerRight:
      h = Gtk::ALIGN_END, v = Gtk::ALIGN_CENTER;
      break;
    case Alignment::bottomLeft:
      h = Gtk::ALIGN_START, v = Gtk::ALIGN_END;
      break;
    case Alignment::bottomCenter:
      h = Gtk::ALIGN_CENTER, v = Gtk::ALIGN_END;
      break;
    case Alignment::bottomRight:
      h = Gtk::ALIGN_END, v = Gtk::ALIGN_END;
      break;
    case Alignment::fill:
      break;
  }
  child->set_halign(h);
  child->set_valign(v);
  return child;
}

Gtk::Widget* center(Gtk::Widget* child) {
  return align(child, Alignment::center);
}

Gtk::Widget* sized(Gtk::Widget* child, int width, int height) {
  // A gap given a size is a fixed box: the row or column it joins keeps that size instead of
  // making it the gap's own along its axis.
  g_object_set_data(G_OBJECT(child->gobj()), kGapKey, nullptr);
  child->set_size_request(width, height);
  return child;
}

Gtk::Widget* stack(Children children) {
  auto* overlay = Gtk::make_managed<Gtk::Overlay>();
  bool first = true;
  for (Gtk::Widget* c : children) {
    if (c == nullptr) continue;
    if (first) {
      overlay->add(*c);
      first = false;
    } else {
      overlay->add_overlay(*c);
      overlay->set_overlay_pass_through(*c, false);
    }
  }
  overlay->show();
  return overlay;
}

void GrowingScroll::get_preferred_height_for_width_vfunc(int width, int& minimum,
                                                         int& natural) const {
  Gtk::ScrolledWindow::get_preferred_height_for_width_vfunc(width, minimum, natural);
  if (!get_propagate_natural_height()) return;
  const Gtk::Widget* content = get_child();
  if (auto* viewport = dynamic_cast<const Gtk::Viewport*>(content)) content = viewport->get_child();
  if (content == nullptr || !content->get_visible()) return;
  int contentMinimum = 0, contentNatural = 0;
  content->get_preferred_height_for_width(std::max(1, width), contentMinimum, contentNatural);
  const int bound = get_max_content_height();
  if (bound >= 0) contentNatural = std::min(contentNatural, bound);
  natural = std::max({minimum, contentNatural, get_min_content_height()});
}

Gtk::Widget* scroll(Gtk::Widget* child, ScrollOptions o) {
  auto* sw = o.maxHeight > 0 && o.vertical && !o.horizontal
                 ? Gtk::make_managed<GrowingScroll>()
                 : Gtk::make_managed<Gtk::ScrolledWindow>();
  sw->set_policy(o.horizontal ? Gtk::POLICY_AUTOMATIC : Gtk::POLICY_NEVER,
                 o.vertical ? Gtk::POLICY_AUTOMATIC : Gtk::POLICY_NEVER);
  sw->set_shadow_type(Gtk::SHADOW_NONE);
  if (o.maxHeight > 0) {
    sw->set_propagate_natural_height(true);
    sw->set_max_content_height(o.maxHeight);
  }
  if (!o.vertical) sw->set_propagate_natural_height(true);
  if (!o.horizontal) sw->set_propagate_natural_width(true);
  sw->add(*child);
  if (auto* vp = dynamic_cast<Gtk::Viewport*>(sw->get_child())) {
    vp->set_shadow_type(Gtk::SHADOW_NONE);
    // Sideways, the content takes its natural width and scrolls: at its least width a row of
    // chips would squeeze each name to an ellipsis to fit the view.
    if (o.horizontal) vp->property_hscroll_policy() = Gtk::SCROLL_NATURAL;
    vp->show();
  }
  sw->show();
  return sw;
}

Gtk::Widget* wrap(Children children, WrapOptions o) {
  auto* w = Gtk::make_managed<WrapBox>(o.spacing, o.runSpacing);
  for (Gtk::Widget* c : children) {
    if (c != nullptr) w->append(*c);
  }
  w->show();
  return w;
}

// ----- Content -----

void setTextStyle(Gtk::Label* label, const AppTextStyle& style) {
  auto ctx = label->get_style_context();
  const std::string cls = StyleRegistry::instance().classFor(style.style());
  // The class and the line height (which is no CSS) stand for the whole style.
  const std::string key =
      cls + "|" + (style.style().height ? std::to_string(*style.style().height) : std::string());
  auto* object = G_OBJECT(label->gobj());
  if (auto* old = static_cast<const char*>(g_object_get_data(object, kTextClassKey))) {
    if (auto* oldKey = static_cast<const char*>(g_object_get_data(object, kTextStyleKey));
        oldKey != nullptr && key == oldKey) {
      return;
    }
    StyleRegistry::instance().removeLook(*label, old);
  }
  StyleRegistry::instance().addLook(*label, cls);
  g_object_set_data_full(object, kTextClassKey, g_strdup(cls.c_str()), g_free);
  g_object_set_data_full(object, kTextStyleKey, g_strdup(key.c_str()), g_free);
  PangoAttrList* attrs = pango_attr_list_new();
  if (style.style().height) {
    pango_attr_list_insert(attrs, pango_attr_line_height_new(*style.style().height));
  }
  gtk_label_set_attributes(label->gobj(), attrs);
  pango_attr_list_unref(attrs);
}

// A label whose natural width holds its whole line. With letter spacing, the toolkit asks for
// a width a fraction of a pixel short of the one its text breaks or ends with the ellipsis at:
// given just its natural width (a heading beside a pill, with room to spare in the row), the
// text wrapped onto a second line or was cut. This one asks for the few pixels more its line
// needs.
class WholeLineLabel : public Gtk::Label {
 public:
  explicit WholeLineLabel(const Glib::ustring& text) : Gtk::Label(text) {}

 protected:
  void get_preferred_width_vfunc(int& minimum, int& natural) const override {
    Gtk::Label::get_preferred_width_vfunc(minimum, natural);
    natural = std::max(natural, wholeLineWidth(natural));
  }
  void get_preferred_width_for_height_vfunc(int height, int& minimum, int& natural) const override {
    Gtk::Label::get_preferred_width_for_height_vfunc(height, minimum, natural);
    natural = std::max(natural, wholeLineWidth(natural));
  }

 private:
  static constexpr int kMostExtra = 3;  // pixels: more is a width the toolkit chose, not a slip

  static bool fitsOn(PangoLayout* base, int lines, int width) {
    PangoLayout* at = pango_layout_copy(base);
    pango_layout_set_height(at, -1);
    pango_layout_set_width(at, width * PANGO_SCALE);
    const bool fits = pango_layout_get_line_count(at) == lines && !pango_layout_is_ellipsized(at);
    g_object_unref(at);
    return fits;
  }

  // The least width from `natural` on (at most a few pixels more) at which the text shows as
  // it does unbounded; `natural` when that takes more.
  int wholeLineWidth(int natural) const {
    auto* self = const_cast<GtkLabel*>(gobj());
    if (!gtk_label_get_line_wrap(self) && gtk_label_get_ellipsize(self) == PANGO_ELLIPSIZE_NONE)
      return natural;
    PangoLayout* base = gtk_label_get_layout(self);
    if (base == nullptr || *gtk_label_get_text(self) == '\0') return natural;
    auto context = get_style_context();
    const auto state = context->get_state();
    const Gtk::Border padding = context->get_padding(state), border = context->get_border(state);
    const int around =
        padding.get_left() + padding.get_right() + border.get_left() + border.get_right();
    PangoLayout* unbounded = pango_layout_copy(base);
    pango_layout_set_height(unbounded, -1);
    pango_layout_set_width(unbounded, -1);
    const int lines = pango_layout_get_line_count(unbounded);
    g_object_unref(unbounded);
    for (int extra = 0; extra <= kMostExtra; ++extra) {
      if (fitsOn(base, lines, natural - around + extra)) return natural + extra;
    }
    return natural;
  }
};

void strikeThrough(Gtk::Label* label) {
  PangoAttrList* own = gtk_label_get_attributes(label->gobj());
  PangoAttrList* attrs = own != nullptr ? pango_attr_list_copy(own) : pango_attr_list_new();
  pango_attr_list_insert(attrs, pango_attr_strikethrough_new(TRUE));
  gtk_label_set_attributes(label->gobj(), attrs);
  pango_attr_list_unref(attrs);
}

// A wrapping label held to `lines` lines in all. The toolkit's own limit counts lines per
// paragraph, so a text with hard line breaks showed every one of its paragraphs; this label cuts
// its text after the `lines`-th line wherever the breaks fall, ends it with the ellipsis, and asks
// for the height of those lines only.
class LineLimitedLabel : public WholeLineLabel {
 public:
  LineLimitedLabel(const Glib::ustring& text, int lines) : WholeLineLabel(text), lines_(lines) {}

 protected:
  void get_preferred_height_vfunc(int& minimum, int& natural) const override {
    Gtk::Label::get_preferred_height_vfunc(minimum, natural);
    // Asked without a width: what is cut at the natural width (the fewest lines) is cut from
    // both, so neither falls below the lines kept at any width.
    int minWidth = 0, natWidth = 0;
    get_preferred_width(minWidth, natWidth);
    const int excess = excessHeight(natWidth);
    minimum = std::max(0, minimum - excess);
    natural = std::max(minimum, natural - excess);
  }
  void get_preferred_height_for_width_vfunc(int width, int& minimum, int& natural) const override {
    Gtk::Label::get_preferred_height_for_width_vfunc(width, minimum, natural);
    const int excess = excessHeight(width);
    minimum = std::max(0, minimum - excess);
    natural = std::max(minimum, natural - excess);
  }
  bool on_draw(const Cairo::RefPtr<Cairo::Context>& cr) override {
    PangoLayout* layout = gtk_label_get_layout(gobj());
    if (layout != nullptr) {
      const int cut = cutAt(layout);
      if (cut > 0 && pango_layout_get_height(layout) != cut) pango_layout_set_height(layout, cut);
    }
    return Gtk::Label::on_draw(cr);
  }

 private:
  // The bottom of the last line kept (Pango units), or 0 when the text has no more lines.
  int cutAt(PangoLayout* shown) const {
    PangoLayout* all = pango_layout_copy(shown);
    pango_layout_set_ellipsize(all, PANGO_ELLIPSIZE_NONE);
    pango_layout_set_height(all, -1);
    int cut = 0;
    if (pango_layout_get_line_count(all) > lines_) {
      PangoLayoutIter* it = pango_layout_get_iter(all);
      for (int i = 1; i < lines_; ++i) pango_layout_iter_next_line(it);
      int top = 0;
      pango_layout_iter_get_line_yrange(it, &top, &cut);
      pango_layout_iter_free(it);
    }
    g_object_unref(all);
    return cut;
  }
  // How much taller the toolkit's request is at `width` than the kept lines.
  int excessHeight(int width) const {
    auto* self = const_cast<GtkLabel*>(gobj());
    PangoLayout* base = gtk_label_get_layout(self);
    if (base == nullptr) return 0;
    auto context = get_style_context();
    const auto state = context->get_state();
    const Gtk::Border padding = context->get_padding(state), border = context->get_border(state);
    const int inner =
        width - padding.get_left() - padding.get_right() - border.get_left() - border.get_right();
    if (inner <= 0) return 0;
    // The toolkit measures a copy of its layout at the width asked, as this does.
    PangoLayout* asked = pango_layout_copy(base);
    pango_layout_set_width(asked, inner * PANGO_SCALE);
    int excess = 0;
    if (const int cut = cutAt(asked); cut > 0) {
      int full = 0;
      pango_layout_get_pixel_size(asked, nullptr, &full);
      pango_layout_set_height(asked, cut);
      int kept = 0;
      pango_layout_get_pixel_size(asked, nullptr, &kept);
      excess = std::max(0, full - kept);
    }
    g_object_unref(asked);
    return excess;
  }

  int lines_;
};

void setText(Gtk::Label* label, const std::string& value) {
  if (label->get_text().raw() != value) label->set_text(value);
}

Gtk::Label* labelWithText(Gtk::Widget* root, const std::string& text) {
  if (auto* label = dynamic_cast<Gtk::Label*>(root))
    return label->get_text().raw() == text ? label : nullptr;
  if (auto* container = dynamic_cast<Gtk::Container*>(root)) {
    for (Gtk::Widget* child : container->get_children())
      if (Gtk::Label* found = labelWithText(child, text)) return found;
  }
  return nullptr;
}

Gtk::Label* text(const std::string& value, const AppTextStyle& style, TextOptions o) {
  const bool limited = o.maxLines > 1 && o.wrap && o.ellipsis;
  // A spaced text asks for the width its whole line needs (see `WholeLineLabel`).
  const bool spaced = style.style().letterSpacing.value_or(0) > 0 && (o.wrap || o.ellipsis);
  Gtk::Label* label = limited  ? Gtk::make_managed<LineLimitedLabel>(value, o.maxLines)
                      : spaced ? Gtk::make_managed<WholeLineLabel>(value)
                      : o.baseline
                          ? Gtk::manage(Glib::wrap(GTK_LABEL(gtk_label_new(value.c_str()))))
                          : Gtk::make_managed<Gtk::Label>(value);
  label->set_use_markup(false);
  const float x = o.align == TextAlign::start ? 0.0f : o.align == TextAlign::center ? 0.5f : 1.0f;
  label->set_xalign(x);
  label->set_justify(o.align == TextAlign::start    ? Gtk::JUSTIFY_LEFT
                     : o.align == TextAlign::center ? Gtk::JUSTIFY_CENTER
                                                    : Gtk::JUSTIFY_RIGHT);
  if (o.maxLines == 1 || !o.wrap) {
    label->set_single_line_mode(o.maxLines == 1);
    if (o.ellipsis) label->set_ellipsize(Pango::ELLIPSIZE_END);
  } else {
    label->set_line_wrap(true);
    label->set_line_wrap_mode(Pango::WRAP_WORD_CHAR);
    if (o.maxLines > 1) {
      label->set_lines(o.maxLines);
      if (o.ellipsis) label->set_ellipsize(Pango::ELLIPSIZE_END);
    }
  }
  label->set_selectable(o.selectable);
  if (o.selectable) {
    // A label that takes the focus (a sheet or dialog focuses its first focusable child) would
    // select its whole text and show it highlighted; a person selects what they want by hand.
    label->signal_grab_focus().connect([label] { label->select_region(0, 0); }, true);
  }
  setTextStyle(label, style);
  label->show();
  return label;
}

void setIcon(Gtk::Image* image, const std::string& name, int size, std::optional<Color> color) {
  const Color c = color.value_or(AppColors::iconColor());
  auto surface = iconSurface(name, size, c, displayScale());
  gtk_image_set_from_surface(image->gobj(), surface->cobj());
  image->set_size_request(size, size);
}

Gtk::Image* icon(const std::string& name, int size, std::optional<Color> color) {
  auto* image = Gtk::make_managed<Gtk::Image>();
  setIcon(image, name, size, color);
  image->show();
  return image;
}

Gtk::Widget* image(const std::string& given, int width, int height, ImageFit fit) {
  Glib::RefPtr<Gdk::Pixbuf> pix;
  // The app's own pictures are found where the program is installed, whatever the working
  // folder; other files are opened as given.
  std::string path = given;
  if (given.starts_with("assets/")) path = resolveAssetPath(given).value_or(std::string());
  try {
    if (path.empty()) {
      // Not installed: the empty box below.
    } else if (fit == ImageFit::contain) {
      pix = Gdk::Pixbuf::create_from_file(path, width, height, true);
    } else if (fit == ImageFit::fill) {
      pix = Gdk::Pixbuf::create_from_file(path, width, height, false);
    } else {
      auto full = Gdk::Pixbuf::create_from_file(path);
      const double s = std::max(static_cast<double>(width) / full->get_width(),
                                static_cast<double>(height) / full->get_height());
      const int sw = std::max(width, static_cast<int>(std::ceil(full->get_width() * s)));
      const int sh = std::max(height, static_cast<int>(std::ceil(full->get_height() * s)));
      auto scaled = full->scale_simple(sw, sh, Gdk::INTERP_BILINEAR);
      pix =
          Gdk::Pixbuf::create_subpixbuf(scaled, (sw - width) / 2, (sh - height) / 2, width, height);
    }
  } catch (const Glib::Error&) {
    pix.reset();
  }
  Gtk::Widget* w;
  if (pix) {
    w = Gtk::make_managed<Gtk::Image>(pix);
  } else {
    w = Gtk::make_managed<Gtk::Box>();
  }
  w->set_size_request(width, height);
  w->show();
  return w;
}

Gtk::Widget* divider(DividerOptions o) {
  auto* line = Gtk::make_managed<Gtk::Box>();
  BoxStyle s;
  s.color = o.color.value_or(AppColors::divider());
  if (o.vertical) {
    s.minWidth = o.thickness;
    line->set_margin_top(o.indent);
    line->set_margin_bottom(o.endIndent);
    line->set_hexpand(false);
  } else {
    s.minHeight = o.thickness;
    line->set_margin_start(o.indent);
    line->set_margin_end(o.endIndent);
    line->set_vexpand(false);
  }
  StyleRegistry::instance().apply(line, s);
  line->show();
  return line;
}

// ----- Surfaces -----

Gtk::Widget* box(Gtk::Widget* child, const BoxStyle& style) {
  auto* b = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL);
  if (child != nullptr) b->pack_start(*child, true, true);
  StyleRegistry::instance().apply(b, style);
  b->show();
  return b;
}

namespace {
InteractiveStyle tapLook(const BoxStyle& box) {
  const Color overlay = AppColors::textPrimary();
  return InteractiveStyle{.box = box,
                          .hoverOverlay = overlay.withOpacityFactor(0.05),
                          .pressedOverlay = overlay.withOpacityFactor(0.10),
                          .disabledOpacity = 0.5};
}

void setMargins(Gtk::Widget* w, const Insets& m) {
  w->set_margin_top(static_cast<int>(std::lround(m.top)));
  w->set_margin_end(static_cast<int>(std::lround(m.right)));
  w->set_margin_bottom(static_cast<int>(std::lround(m.bottom)));
  w->set_margin_start(static_cast<int>(std::lround(m.left)));
}
}  // namespace

Gtk::Widget* card(Gtk::Widget* child, CardOptions o) {
  BoxStyle s{.color = o.color.value_or(AppColors::card()),
             .gradient = o.gradient,
             .radius = o.radius,
             .padding = o.padding,
             .border = o.border,
             .shadows = o.shadows};
  Gtk::Widget* w;
  if (o.onTap) {
    w = tap(child, std::move(o.onTap), {.style = tapLook(s)});
  } else {
    w = box(child, s);
  }
  setMargins(w, o.margin);
  return w;
}

Gtk::Widget* pill(Gtk::Widget* child, PillOptions o) {
  BoxStyle s{.color = o.color.value_or(AppColors::container()),
             .radius = 999,
             .padding = o.padding,
             .border = o.border};
  Gtk::Widget* w;
  if (o.onTap) {
    w = tap(child, std::move(o.onTap), {.style = tapLook(s)});
  } else {
    w = box(child, s);
  }
  w->set_halign(Gtk::ALIGN_START);
  w->set_valign(Gtk::ALIGN_CENTER);
  return w;
}

Gtk::Widget* pill(const std::string& label, const AppTextStyle& style, PillOptions options) {
  return pill(text(label, style, {.maxLines = 1}), std::move(options));
}

Gtk::Widget* badge(const std::string& label, BadgeOptions o) {
  return pill(text(label, AppTextStyle::text10Bold().color(o.textColor), {.maxLines = 1}),
              {.color = o.color, .padding = Insets::symmetric(6, 2)});
}

Gtk::Button* tap(Gtk::Widget* child, std::function<void()> onTap, TapOptions o) {
  keepTapsReachable();
  Gtk::Button* b = o.toggled ? Gtk::manage(Glib::wrap(GTK_BUTTON(newToggleTarget())))
                             : Gtk::make_managed<Gtk::Button>();
  if (o.toggled) setToggleChecked(GTK_WIDGET(b->gobj()), *o.toggled);
  b->set_relief(Gtk::RELIEF_NONE);
  b->set_focus_on_click(false);
  b->set_can_focus(o.focusable);
  auto ctx = b->get_style_context();
  ctx->add_class("vx-tap");
  if (o.style) {
    StyleRegistry::instance().addLook(*b, StyleRegistry::instance().classFor(*o.style));
  } else {
    ctx->add_class("vx-tap-default");
  }
  if (child != nullptr) b->add(*child);
  if (!o.patchable) {
    if (onTap) b->signal_clicked().connect(std::move(onTap));
  } else {
    // Kept on the target so that a patch can hand it the fresh build's action.
    auto* action = new std::function<void()>(std::move(onTap));
    g_object_set_data_full(G_OBJECT(b->gobj()), kTapActionKey, action,
                           [](gpointer f) { delete static_cast<std::function<void()>*>(f); });
    const gulong handler = g_signal_connect(
        b->gobj(), "clicked", G_CALLBACK(+[](GtkButton*, gpointer data) {
          // A copy: the action may rebuild or patch what holds this target.
          if (const std::function<void()> run = *static_cast<std::function<void()>*>(data)) run();
        }),
        action);
    g_object_set_data(G_OBJECT(b->gobj()), kTapHandlerKey, GSIZE_TO_POINTER(handler));
  }
  b->set_sensitive(o.enabled);
  if (!o.tooltip.empty()) b->set_tooltip_text(o.tooltip);
  if (!o.name.empty()) b->set_name(o.name);
  setPointerCursor(b);
  b->show();
  return b;
}

// ----- Paint -----

Gtk::DrawingArea* paint(PaintFn draw, PaintOptions o) {
  auto* area = Gtk::make_managed<Gtk::DrawingArea>();
  area->set_size_request(o.width, o.height);
  if (o.overflow > 0) {
    // Drawn on its parent's window, which is not cut at the area's edges, within a clip grown
    // by the overflow on every side.
    gtk_widget_set_has_window(GTK_WIDGET(area->gobj()), FALSE);
    const int out = o.overflow;
    area->signal_size_allocate().connect(
        [area, out](Gtk::Allocation& a) {
          Gtk::Allocation clip(a.get_x() - out, a.get_y() - out, a.get_width() + 2 * out,
                               a.get_height() + 2 * out);
          clip.join(area->get_clip());
          area->set_clip(clip);
        },
        true);
  }
  // Kept on the area so that a patch can hand it a new drawing.
  auto* fn = new PaintFn(std::move(draw));
  g_object_set_data_full(G_OBJECT(area->gobj()), kPainterKey, fn,
                         [](gpointer f) { delete static_cast<PaintFn*>(f); });
  area->signal_draw().connect([area, fn](const Cairo::RefPtr<Cairo::Context>& cr) {
    if (*fn) (*fn)(cr, area->get_allocated_width(), area->get_allocated_height());
    return true;
  });
  area->show();
  return area;
}

// ----- Small helpers -----

Gtk::Widget* spinner(int size, std::optional<Color> color, std::optional<double> stroke) {
  auto* spinner = Gtk::make_managed<Gtk::Spinner>();
  if (size > 0) spinner->set_size_request(size, size);
  if (color) styled(spinner, TextStyle{.color = *color});
  if (stroke && *stroke > 0) {
    // Three quarters of a ring, its line inside the square. The toolkit's turning restyles the
    // spinner on every frame while it is active, so each frame draws the ring at the frame's
    // time; a stopped spinner draws nothing, as the toolkit's does.
    spinner->signal_draw().connect(
        [spinner, width = *stroke](const Cairo::RefPtr<Cairo::Context>& cr) {
          if (!spinner->property_active().get_value()) return true;
          const double w = spinner->get_allocated_width(), h = spinner->get_allocated_height();
          const double radius = (std::min(w, h) - width) / 2;
          if (radius <= 0) return true;
          double turn = 0;
          if (auto clock = spinner->get_frame_clock()) {
            turn = std::fmod(static_cast<double>(clock->get_frame_time()) / 1e6, 1.0);
          }
          const double start = turn * 2 * M_PI - M_PI / 2;
          const Gdk::RGBA c = spinner->get_style_context()->get_color(spinner->get_state_flags());
          cr->set_source_rgba(c.get_red(), c.get_green(), c.get_blue(), c.get_alpha());
          cr->set_line_width(width);
          cr->set_line_cap(Cairo::LINE_CAP_ROUND);
          cr->arc(w / 2, h / 2, radius, start, start + 1.5 * M_PI);
          cr->stroke();
          return true;
        },
        false);
  }
  // An active spinner restyles on every frame of its window: it turns only while it is seen.
  followSight(*spinner, [spinner](bool seen) {
    if (seen) {
      spinner->start();
    } else {
      spinner->stop();
    }
  });
  spinner->show();
  return spinner;
}

Gtk::Widget* named(Gtk::Widget* widget, const std::string& name) {
  widget->set_name(name);
  return widget;
}

Gtk::Widget* tooltip(Gtk::Widget* widget, const std::string& text) {
  widget->set_tooltip_text(text);
  return widget;
}

Gtk::Widget* styled(Gtk::Widget* widget, const BoxStyle& style) {
  return StyleRegistry::instance().apply(widget, style);
}

Gtk::Widget* styled(Gtk::Widget* widget, const TextStyle& style) {
  return StyleRegistry::instance().apply(widget, style);
}

Gtk::Widget* restyled(Gtk::Widget* widget, const BoxStyle& style) {
  auto& registry = StyleRegistry::instance();
  const std::string cls = registry.classFor(style);
  if (auto* old =
          static_cast<const char*>(g_object_get_data(G_OBJECT(widget->gobj()), "vx-look"))) {
    if (cls == old) return widget;
    registry.removeLook(*widget, old);
  }
  registry.addLook(*widget, cls);
  g_object_set_data_full(G_OBJECT(widget->gobj()), "vx-look", g_strdup(cls.c_str()), g_free);
  return widget;
}

// ----- Resize boundaries -----

namespace boundary_detail {

constexpr const char* kBoundaryKey = "veltaro-resize-boundary";

// What the container asks of its parent: its widths, and its heights at the width it was given.
struct Request {
  int minWidth = 0, naturalWidth = 0, minHeight = 0, naturalHeight = 0;
  bool operator==(const Request&) const = default;
};

struct Boundary {
  bool known = false;  // `last` holds what the container asked when it was last allocated
  Request last;
  BoundaryCounts counts;
  std::string probeName;  // the measure's name for it, worked out at its first check
};

Boundary* boundaryOf(GtkWidget* widget) {
  return static_cast<Boundary*>(g_object_get_data(G_OBJECT(widget), kBoundaryKey));
}

Request requestOf(GtkWidget* widget, int width) {
  Request r;
  gtk_widget_get_preferred_width(widget, &r.minWidth, &r.naturalWidth);
  gtk_widget_get_preferred_height_for_width(widget, width, &r.minHeight, &r.naturalHeight);
  return r;
}

void allocated(GtkWidget* widget, GdkRectangle*, gpointer data) {
  auto* b = static_cast<Boundary*>(data);
  GtkAllocation a;
  int baseline = -1;
  gtk_widget_get_allocated_size(widget, &a, &baseline);
  b->last = requestOf(widget, a.width);
  b->known = true;
}

// Runs in the frame's layout phase, instead of the toolkit's own check, when something inside
// asked for a new size.
void checkResize(GtkContainer* container, gpointer data) {
  auto* b = static_cast<Boundary*>(data);
  GtkWidget* widget = GTK_WIDGET(container);
  g_signal_stop_emission_by_name(container, "check-resize");
  const long long started = probeRegionTimes() ? threadCpuMicros() : 0;
  GtkAllocation a;
  int baseline = -1;
  gtk_widget_get_allocated_size(widget, &a, &baseline);
  GtkWidget* parent = gtk_widget_get_parent(widget);
  // Measured and laid out at least at its minimum: one no parent has placed yet holds a 1 px
  // allocation, and the widgets inside would be asked their heights for negative widths.
  int minWidth = 0, naturalWidth = 0;
  gtk_widget_get_preferred_width(widget, &minWidth, &naturalWidth);
  a.width = std::max(a.width, minWidth);
  const Request now = requestOf(widget, a.width);
  a.height = std::max(a.height, now.minHeight);
  if (b->known && now == b->last) {
    ++b->counts.inPlace;
  } else if (parent != nullptr) {
    // Its own size moved (or it was never placed): the parent places it again as usual.
    ++b->counts.passedOn;
    gtk_widget_queue_resize(parent);
  }
  // Laid out where it is meanwhile, which settles the toolkit's own check (it would check again
  // every frame until the container is allocated, even where no parent ever places it).
  gtk_widget_size_allocate_with_baseline(widget, &a, baseline);
  // The measure of the live program names the boundaries whose checks cost the most.
  if (started != 0) {
    const long long spent = threadCpuMicros() - started;
    // Checked only in a window's layout: named in its place, once.
    if (b->probeName.empty()) b->probeName = "ui-us:boundary:" + regionProbeName(widget, widget);
    addProbeCount(b->probeName, spent);
  }
}

}  // namespace boundary_detail

using namespace boundary_detail;

void boundResizes(Gtk::Container& container) {
  GtkWidget* widget = GTK_WIDGET(container.gobj());
  if (boundaryOf(widget) != nullptr) return;
  auto* b = new Boundary;
  g_object_set_data_full(G_OBJECT(widget), kBoundaryKey, b,
                         [](gpointer p) { delete static_cast<Boundary*>(p); });
  // A container with a resize mode of its own is where the toolkit stops a resize from inside
  // and checks it in the layout phase (the mode is kept for this use alone).
  G_GNUC_BEGIN_IGNORE_DEPRECATIONS
  gtk_container_set_resize_mode(GTK_CONTAINER(widget), GTK_RESIZE_QUEUE);
  G_GNUC_END_IGNORE_DEPRECATIONS
  g_signal_connect(widget, "check-resize", G_CALLBACK(checkResize), b);
  g_signal_connect_after(widget, "size-allocate", G_CALLBACK(allocated), b);
}

BoundaryCounts boundaryCounts(Gtk::Container& container) {
  const Boundary* b = boundaryOf(GTK_WIDGET(container.gobj()));
  return b != nullptr ? b->counts : BoundaryCounts{};
}

namespace {

class WidthFromParent : public Gtk::Bin {
 public:
  explicit WidthFromParent(Gtk::Widget* content) {
    set_has_window(false);
    add(*content);
    boundResizes(*this);
    show();
  }

 protected:
  void get_preferred_width_vfunc(int& minimum, int& natural) const override {
    minimum = natural = 0;
  }
  void get_preferred_width_for_height_vfunc(int, int& minimum, int& natural) const override {
    minimum = natural = 0;
  }
  void on_size_allocate(Gtk::Allocation& allocation) override {
    set_allocation(allocation);
    Gtk::Widget* child = get_child();
    if (child == nullptr || !child->get_visible()) return;
    // Asked first, as the toolkit wants; the child is as wide as the pane, and never narrower
    // than its minimum (a pane not yet placed holds a 1 px allocation, and the widgets inside
    // would be given negative widths).
    int minimum = 0;
    int natural = 0;
    child->get_preferred_width(minimum, natural);
    Gtk::Allocation inside = allocation;
    inside.set_width(std::max(allocation.get_width(), minimum));
    child->size_allocate(inside);
  }
};

}  // namespace

Gtk::Widget* widthFromParent(Gtk::Widget* content) {
  return Gtk::make_managed<WidthFromParent>(content);
}

}  // namespace veltaro::ui
