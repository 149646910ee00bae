#include "app/core/ui/figure_label.h"

#include <gtk/gtk-a11y.h>
#include <gtk/gtk.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <memory>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "app/core/ui/style_registry.h"

namespace veltaro::ui {

namespace {

void (*parentAdjustAllocation)(GtkWidget*, GtkOrientation, int*, int*, int*, int*) = nullptr;

// The width given is the figure's (a column's): alignment places the text inside it, so only
// the margins come off. Heights are placed as any widget's.
bool sizedByText(GtkWidget* widget);

void adjustAllocation(GtkWidget* widget, GtkOrientation orientation, int* minimum, int* natural,
                      int* position, int* size) {
  if (orientation == GTK_ORIENTATION_VERTICAL || sizedByText(widget)) {
    if (parentAdjustAllocation != nullptr)
      parentAdjustAllocation(widget, orientation, minimum, natural, position, size);
    return;
  }
  const bool rtl = gtk_widget_get_direction(widget) == GTK_TEXT_DIR_RTL;
  const int start = gtk_widget_get_margin_start(widget);
  const int end = gtk_widget_get_margin_end(widget);
  *position += rtl ? end : start;
  *size = std::max(0, *size - start - end);
}

// A figure's accessible object is made only when asked for (by an assistive technology or a
// test), not for every figure shown: it names the figure by the text it shows at the time it is
// read. The figure marks itself when one is made, so a new text tells it that its name changed.
GQuark accessibleQuark() {
  static const GQuark quark = g_quark_from_static_string("veltaro-figure-accessible");
  return quark;
}

AtkObjectClass* accessibleParent = nullptr;

const gchar* accessibleName(AtkObject* accessible) {
  GtkWidget* widget = gtk_accessible_get_widget(GTK_ACCESSIBLE(accessible));
  if (widget != nullptr) {
    if (const char* shown = shownText(widget)) return shown;
  }
  return accessibleParent->get_name(accessible);
}

void accessibleInitialize(AtkObject* accessible, gpointer data) {
  accessibleParent->initialize(accessible, data);
  if (GTK_IS_WIDGET(data)) g_object_set_qdata(G_OBJECT(data), accessibleQuark(), accessible);
}

void accessibleClassInit(gpointer gClass, gpointer) {
  accessibleParent = ATK_OBJECT_CLASS(g_type_class_peek_parent(gClass));
  auto* klass = ATK_OBJECT_CLASS(gClass);
  klass->get_name = accessibleName;
  klass->initialize = accessibleInitialize;
}

GType accessibleType() {
  static const GType type = [] {
    GTypeQuery parent;
    g_type_query(GTK_TYPE_WIDGET_ACCESSIBLE, &parent);
    return g_type_register_static_simple(GTK_TYPE_WIDGET_ACCESSIBLE, "VeltaroFigureLabelAccessible",
                                         parent.class_size, accessibleClassInit,
                                         parent.instance_size, nullptr, GTypeFlags(0));
  }();
  return type;
}

void classInit(void* gClass, void*) {
  auto* klass = GTK_WIDGET_CLASS(gClass);
  gtk_widget_class_set_css_name(klass, "label");
  gtk_widget_class_set_accessible_type(klass, accessibleType());
  gtk_widget_class_set_accessible_role(klass, ATK_ROLE_LABEL);
  parentAdjustAllocation =
      GTK_WIDGET_CLASS(g_type_class_peek(GTK_TYPE_WIDGET))->adjust_size_allocation;
  klass->adjust_size_allocation = adjustAllocation;
}

bool plainAscii(const std::string& s) {
  return std::all_of(s.begin(), s.end(),
                     [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

std::string attrsKey(PangoAttrList* attrs) {
  if (attrs == nullptr) return {};
  gchar* s = pango_attr_list_to_string(attrs);
  std::string out = s != nullptr ? s : "";
  g_free(s);
  return out;
}

// The attributes a label with `widget`'s style classes and `own` attributes gives its text: the
// style's (letter spacing, font features, which the toolkit has no public getter for) and its
// own (line height). Worked out by such a label once per style.
PangoAttrList* textAttrs(Gtk::Widget& widget, PangoAttrList* own) {
  static std::unordered_map<std::string, PangoAttrList*> byStyle;
  auto ctx = widget.get_style_context();
  std::vector<Glib::ustring> classes = ctx->list_classes();
  std::sort(classes.begin(), classes.end());
  std::string key = attrsKey(own);
  for (const auto& c : classes) key += " ." + c.raw();
  if (auto it = byStyle.find(key); it != byStyle.end()) return it->second;
  // A class made just now has its rule in force on the label read, not yet on the screen: this
  // runs in a measure, and placing the waiting rules there would restyle the window mid-layout.
  Gtk::Label label;
  for (const auto& c : classes) StyleRegistry::instance().addLookAtOnce(label, c.raw());
  gtk_label_set_attributes(label.gobj(), own);
  PangoAttrList* attrs = pango_layout_get_attributes(gtk_label_get_layout(label.gobj()));
  attrs = attrs != nullptr ? pango_attr_list_copy(attrs) : pango_attr_list_new();
  byStyle.emplace(std::move(key), attrs);
  return attrs;
}

int contentHeight(PangoLayout* layout) {
  PangoRectangle logical;
  pango_layout_get_pixel_extents(layout, nullptr, &logical);
  return std::max(0, logical.height);
}

// One line's height by font, attributes and resolution: every figure of a style measures once.
std::unordered_map<std::string, int>& lineHeights() {
  static std::unordered_map<std::string, int> heights;
  return heights;
}

// The width of a text on one line, by its font key and the text: a live figure's texts come back
// (a price moves back and forth, counts and percents repeat across rows), and a text measured
// once is not shaped again only to learn that its width stayed. Emptied when it grows large.
std::unordered_map<std::string, int>& textWidths() {
  static std::unordered_map<std::string, int> widths;
  return widths;
}
constexpr std::size_t kMaxTextWidths = 8192;

// The width a text ellipsized to nothing takes, by font key: the ellipsis alone, whatever the
// text it stands for (a text of one script, with the same attributes all along).
std::unordered_map<std::string, int>& ellipsisWidths() {
  static std::unordered_map<std::string, int> widths;
  return widths;
}

// The characters of a figure (a price, a count, a percent, a signed change) whose width is summed
// rather than shaped. In the app's fonts (Inter, DejaVu Sans) none of them is substituted or
// positioned by what stands two or more characters away, so a text of them is as wide as its
// first character and, for each character after it, its pair's width less the width of the
// character before: a pair holds their kerning and the letter spacing between them. A letter is
// not one of them: an "x" between digits becomes a multiplication sign, a hyphen or colon
// between capitals is raised, and letters make ligatures.
constexpr std::string_view kFigureChars = "0123456789,.%+- ";

int figureIndex(char c) {
  const auto at = kFigureChars.find(c);
  return at == std::string_view::npos ? -1 : static_cast<int>(at);
}

}  // namespace

// The widths (Pango units) of the figure characters alone and in pairs in one font, measured
// once each when first needed; -1 until then.
struct FigureLabel::Advances {
  std::array<int, kFigureChars.size()> one;
  std::array<int, kFigureChars.size() * kFigureChars.size()> two;
  Advances() {
    one.fill(-1);
    two.fill(-1);
  }

  // Measures the whole table at once: every character and every pair on a line of its own in
  // one layout of the font, a few hundred short lines shaped in one go. Measured one by one, as
  // the texts shown first needed them, each cost a layout of its own, for a minute of pushes.
  // What cannot be read here (lines that do not come out one per text) stays to be measured
  // alone.
  void fill(PangoLayout* font) {
    constexpr std::size_t n = kFigureChars.size();
    std::string lines;
    lines.reserve(n * 2 + n * n * 3);
    for (char c : kFigureChars) {
      lines += c;
      lines += '\n';
    }
    for (char a : kFigureChars) {
      for (char b : kFigureChars) {
        lines += a;
        lines += b;
        lines += '\n';
      }
    }
    PangoLayout* probe = pango_layout_copy(font);
    pango_layout_set_width(probe, -1);
    pango_layout_set_ellipsize(probe, PANGO_ELLIPSIZE_NONE);
    pango_layout_set_single_paragraph_mode(probe, FALSE);
    pango_layout_set_text(probe, lines.data(), static_cast<int>(lines.size()));
    if (pango_layout_get_line_count(probe) >= static_cast<int>(n + n * n)) {
      int at = 0;
      auto width = [&](int length) {
        PangoLayoutLine* line = pango_layout_get_line_readonly(probe, at++);
        if (line == nullptr || line->length != length) return -1;
        PangoRectangle logical;
        pango_layout_line_get_extents(line, nullptr, &logical);
        return logical.width;
      };
      for (std::size_t i = 0; i < n; ++i) one[i] = width(1);
      for (std::size_t i = 0; i < n * n; ++i) two[i] = width(2);
    }
    g_object_unref(probe);
  }
};

FigureLabel::FigureLabel(Gtk::Label& from, FigureSizing sizing)
    : Glib::ObjectBase("VeltaroFigureLabel"),
      Glib::ExtraClassInit(classInit),
      Gtk::Widget(),
      sizing_(sizing) {
  set_has_window(false);
  set_redraw_on_allocate(false);
  take(from);
  auto fromCtx = from.get_style_context();
  auto ctx = get_style_context();
  for (const Glib::ustring& c : fromCtx->list_classes())
    StyleRegistry::instance().addLook(*this, c);
  // A name of its own only (a label unnamed is named by its type).
  if (const char* name = gtk_widget_get_name(GTK_WIDGET(from.gobj()));
      name != nullptr && std::strcmp(name, G_OBJECT_TYPE_NAME(from.gobj())) != 0) {
    set_name(name);
  }
  if (from.get_has_tooltip()) set_tooltip_text(from.get_tooltip_text());
  set_halign(from.get_halign());
  set_valign(from.get_valign());
  set_margin_start(from.get_margin_start());
  set_margin_end(from.get_margin_end());
  set_margin_top(from.get_margin_top());
  set_margin_bottom(from.get_margin_bottom());
  int w = 0, h = 0;
  from.get_size_request(w, h);
  set_size_request(w, h);
  set_opacity(from.get_opacity());
  set_visible(from.get_visible());
}

FigureLabel::FigureLabel(const std::string& text, const AppTextStyle& style, TextOptions options,
                         FigureSizing sizing)
    : Glib::ObjectBase("VeltaroFigureLabel"),
      Glib::ExtraClassInit(classInit),
      Gtk::Widget(),
      sizing_(sizing) {
  set_has_window(false);
  set_redraw_on_allocate(false);
  xalign_ = options.align == TextAlign::start    ? 0.0f
            : options.align == TextAlign::center ? 0.5f
                                                 : 1.0f;
  const bool oneLine = options.maxLines == 1 || !options.wrap;
  ellipsize_ = oneLine && options.ellipsis ? Pango::ELLIPSIZE_END : Pango::ELLIPSIZE_NONE;
  // The style's class and its line height, as `ui::text` gives them to its label.
  StyleRegistry::instance().addLook(*this, StyleRegistry::instance().classFor(style.style()));
  ownAttrs_ = pango_attr_list_new();
  if (style.style().height) {
    pango_attr_list_insert(ownAttrs_, pango_attr_line_height_new(*style.style().height));
  }
  setText(text);
  show();
}

FigureLabel::~FigureLabel() {
  if (ownAttrs_ != nullptr) pango_attr_list_unref(ownAttrs_);
}

bool FigureLabel::suits(Gtk::Label& label) {
  GType t = G_OBJECT_TYPE(label.gobj());
  if (g_str_has_prefix(g_type_name(t), "gtkmm__Gtk")) t = g_type_parent(t);
  return t == GTK_TYPE_LABEL && !label.get_use_markup() && !label.get_line_wrap() &&
         !label.get_selectable() && !label.get_use_underline() && label.get_lines() <= 1 &&
         label.get_angle() == 0.0 && label.get_text().find('\n') == Glib::ustring::npos;
}

void FigureLabel::take(Gtk::Label& from) {
  setText(from.get_text());
  if (xalign_ != from.get_xalign()) {
    xalign_ = from.get_xalign();
    queue_draw();
  }
  if (ellipsize_ != from.get_ellipsize()) {
    ellipsize_ = from.get_ellipsize();
    if (widthMoved(false)) {
      queue_resize();
    } else {
      queue_draw();
    }
  }
  takeAttrs(gtk_label_get_attributes(from.gobj()));
}

void FigureLabel::takeAttrs(PangoAttrList* attrs) {
  const bool same =
      (attrs == nullptr && ownAttrs_ == nullptr) ||
      (attrs != nullptr && ownAttrs_ != nullptr && pango_attr_list_equal(attrs, ownAttrs_));
  if (!same) {
    if (ownAttrs_ != nullptr) pango_attr_list_unref(ownAttrs_);
    ownAttrs_ = attrs != nullptr ? pango_attr_list_copy(attrs) : nullptr;
    styleChanged();
  }
}

void FigureLabel::setText(const std::string& text) {
  if (text == text_) return;
  text_ = text;
  layoutText_ = false;  // set when shaped: a figure set twice before it is drawn shapes once
  if (auto* accessible =
          static_cast<AtkObject*>(g_object_get_qdata(G_OBJECT(gobj()), accessibleQuark())))
    g_object_notify(G_OBJECT(accessible), "accessible-name");
  if (!plainAscii(text_) && lineHeight_ >= 0) {
    // Another script can bring a taller font: measure this text's own line.
    const int before = lineHeight_;
    lineHeight_ = -1;
    if (lineHeight() != before) {
      naturalWidth_ = minimumWidth_ = -1;
      queue_resize();
      return;
    }
  }
  if (widthMoved(true)) {
    queue_resize();
    return;
  }
  queue_draw();
}

bool FigureLabel::widthMoved(bool textOnly) {
  const int natural = naturalWidth_;
  const int minimum = minimumWidth_;
  naturalWidth_ = minimumWidth_ = -1;
  // Placed by its cell: its text's width is measured only when asked for.
  if (sizing_ != FigureSizing::byText) return false;
  // Not measured yet: nothing laid out depends on it.
  if (natural < 0) return true;
  if (naturalWidth() != natural) return true;
  // A new text in the same style: the smallest width (the ellipsis, or the whole text) stays
  // with the natural one.
  if (textOnly) {
    minimumWidth_ = minimum;
    return false;
  }
  return minimumWidth() != minimum;
}

int FigureLabel::naturalWidth() const {
  if (naturalWidth_ >= 0) return naturalWidth_;
  if (const int summed = summedWidth(); summed >= 0) {
    naturalWidth_ = summed;
    return naturalWidth_;
  }
  auto& widths = textWidths();
  std::string key = fontKey() + '\n' + text_;
  // With tabular figures every digit is as wide as the others: a price that moved keeps its
  // width, and is not shaped again only to learn it.
  if (key.find("tnum") < fontKey().size()) {
    std::replace_if(
        key.begin() + static_cast<std::ptrdiff_t>(fontKey().size()), key.end(),
        [](char c) { return c >= '1' && c <= '9'; }, '0');
  }
  if (auto it = widths.find(key); it != widths.end()) {
    naturalWidth_ = it->second;
    return naturalWidth_;
  }
  auto l = shaped();
  l->set_ellipsize(Pango::ELLIPSIZE_NONE);
  l->set_width(-1);
  PangoRectangle logical;
  pango_layout_get_extents(l->gobj(), nullptr, &logical);
  naturalWidth_ = std::max(0, PANGO_PIXELS_CEIL(logical.width));
  if (widths.size() >= kMaxTextWidths) widths.clear();
  widths.emplace(std::move(key), naturalWidth_);
  return naturalWidth_;
}

int FigureLabel::summedWidth() const {
  if (text_.empty() || text_.size() > 64) return -1;
  std::array<int, 64> at;
  for (std::size_t i = 0; i < text_.size(); ++i) {
    at[i] = figureIndex(text_[i]);
    if (at[i] < 0) return -1;
  }
  if (advances_ == nullptr) {
    static std::unordered_map<std::string, std::unique_ptr<Advances>> byFont;
    auto& slot = byFont[fontKey()];
    if (!slot) {
      slot = std::make_unique<Advances>();
      slot->fill(layout()->gobj());
    }
    advances_ = slot.get();
  }
  PangoLayout* probe = nullptr;
  auto measure = [&](int& cached, const char* text, int length) {
    if (cached < 0) {
      if (probe == nullptr) {
        probe = pango_layout_copy(layout()->gobj());
        pango_layout_set_width(probe, -1);
        pango_layout_set_ellipsize(probe, PANGO_ELLIPSIZE_NONE);
      }
      pango_layout_set_text(probe, text, length);
      PangoRectangle logical;
      pango_layout_get_extents(probe, nullptr, &logical);
      cached = logical.width;
    }
    return cached;
  };
  constexpr int n = static_cast<int>(kFigureChars.size());
  long width = measure(advances_->one[at[0]], text_.data(), 1);
  for (std::size_t i = 1; i < text_.size(); ++i) {
    width += measure(advances_->two[at[i - 1] * n + at[i]], text_.data() + i - 1, 2) -
             measure(advances_->one[at[i - 1]], text_.data() + i - 1, 1);
  }
  if (probe != nullptr) g_object_unref(probe);
  return std::max(0, PANGO_PIXELS_CEIL(static_cast<int>(width)));
}

int FigureLabel::minimumWidth() const {
  if (minimumWidth_ >= 0) return minimumWidth_;
  if (ellipsize_ == Pango::ELLIPSIZE_NONE) {
    minimumWidth_ = naturalWidth();
    return minimumWidth_;
  }
  // As small as the text goes: its ellipsis, measured once per font for plain texts.
  const bool plain = plainAscii(text_) && !text_.empty();
  auto& ellipses = ellipsisWidths();
  const std::string key = plain ? fontKey() + '\n' + std::to_string(ellipsize_) : std::string();
  auto known = plain ? ellipses.find(key) : ellipses.end();
  int ellipsis = 0;
  if (known != ellipses.end()) {
    ellipsis = known->second;
  } else {
    auto l = shaped();
    l->set_ellipsize(ellipsize_);
    l->set_width(0);
    PangoRectangle logical;
    pango_layout_get_extents(l->gobj(), nullptr, &logical);
    ellipsis = std::max(0, PANGO_PIXELS_CEIL(logical.width));
    if (plain) ellipses.emplace(key, ellipsis);
  }
  minimumWidth_ = std::min(ellipsis, naturalWidth());
  return minimumWidth_;
}

bool FigureLabel::accepts(Gtk::Widget& fresh) const {
  auto* label = dynamic_cast<Gtk::Label*>(&fresh);
  return label != nullptr && suits(*label);
}

void FigureLabel::takeFrom(Gtk::Widget& fresh) {
  if (auto* label = dynamic_cast<Gtk::Label*>(&fresh)) {
    take(*label);
    return;
  }
  auto* figure = dynamic_cast<FigureLabel*>(&fresh);
  if (figure == nullptr) return;
  setText(figure->text_);
  if (xalign_ != figure->xalign_ || ellipsize_ != figure->ellipsize_) {
    const bool ellipsis = ellipsize_ != figure->ellipsize_;
    xalign_ = figure->xalign_;
    ellipsize_ = figure->ellipsize_;
    if (ellipsis && widthMoved(false)) {
      queue_resize();
    } else {
      queue_draw();
    }
  }
  takeAttrs(figure->ownAttrs_);
}

Glib::RefPtr<Pango::Layout> FigureLabel::layout() const {
  if (!layout_) {
    auto* self = const_cast<FigureLabel*>(this);
    layout_ = self->create_pango_layout(text_);
    pango_layout_set_attributes(layout_->gobj(), textAttrs(*self, ownAttrs_));
    layout_->set_single_paragraph_mode(true);
    layoutText_ = true;
  }
  return layout_;
}

Glib::RefPtr<Pango::Layout> FigureLabel::shaped() const {
  auto l = layout();
  if (!layoutText_) {
    l->set_text(text_);
    layoutText_ = true;
  }
  return l;
}

int FigureLabel::lineHeight() const {
  if (lineHeight_ >= 0) return lineHeight_;
  if (!plainAscii(text_)) {
    auto l = shaped();
    l->set_width(-1);
    lineHeight_ = contentHeight(l->gobj());
    return lineHeight_;
  }
  const std::string& key = fontKey();
  auto& cache = lineHeights();
  if (auto it = cache.find(key); it != cache.end()) {
    lineHeight_ = it->second;
    return lineHeight_;
  }
  PangoLayout* probe = pango_layout_copy(layout()->gobj());
  pango_layout_set_text(probe, "0", -1);
  pango_layout_set_width(probe, -1);
  lineHeight_ = contentHeight(probe);
  g_object_unref(probe);
  cache.emplace(key, lineHeight_);
  return lineHeight_;
}

const std::string& FigureLabel::fontKey() const {
  if (!fontKey_.empty()) return fontKey_;
  auto l = layout();
  PangoContext* pc = pango_layout_get_context(l->gobj());
  gchar* font = pango_font_description_to_string(pango_context_get_font_description(pc));
  const cairo_font_options_t* options = pango_cairo_context_get_font_options(pc);
  fontKey_ = std::string(font) + "|" + attrsKey(pango_layout_get_attributes(l->gobj())) + "|" +
             std::to_string(pango_cairo_context_get_resolution(pc)) + "|" +
             std::to_string(options != nullptr ? cairo_font_options_hash(options) : 0);
  g_free(font);
  return fontKey_;
}

void FigureLabel::styleChanged() {
  layout_.reset();
  fontKey_.clear();
  advances_ = nullptr;
  lineHeight_ = naturalWidth_ = minimumWidth_ = -1;
  queue_resize();
}

Gtk::SizeRequestMode FigureLabel::get_request_mode_vfunc() const {
  return Gtk::SIZE_REQUEST_CONSTANT_SIZE;
}

namespace {

struct Box {
  int left = 0, right = 0, top = 0, bottom = 0;
};

Box paddingAndBorder(GtkStyleContext* ctx) {
  const GtkStateFlags state = gtk_style_context_get_state(ctx);
  GtkBorder p, b;
  gtk_style_context_get_padding(ctx, state, &p);
  gtk_style_context_get_border(ctx, state, &b);
  return {p.left + b.left, p.right + b.right, p.top + b.top, p.bottom + b.bottom};
}

}  // namespace

void FigureLabel::get_preferred_width_vfunc(int& minimum, int& natural) const {
  const Box box = paddingAndBorder(const_cast<FigureLabel*>(this)->get_style_context()->gobj());
  minimum = natural = box.left + box.right;
  if (sizing_ == FigureSizing::byText) {
    minimum += minimumWidth();
    natural += naturalWidth();
  }
}

void FigureLabel::get_preferred_height_vfunc(int& minimum, int& natural) const {
  const Box box = paddingAndBorder(const_cast<FigureLabel*>(this)->get_style_context()->gobj());
  minimum = natural = lineHeight() + box.top + box.bottom;
}

void FigureLabel::get_preferred_width_for_height_vfunc(int, int& minimum, int& natural) const {
  get_preferred_width_vfunc(minimum, natural);
}

void FigureLabel::get_preferred_height_for_width_vfunc(int, int& minimum, int& natural) const {
  get_preferred_height_vfunc(minimum, natural);
}

bool FigureLabel::on_draw(const Cairo::RefPtr<Cairo::Context>& cr) {
  GtkStyleContext* ctx = get_style_context()->gobj();
  const int width = get_allocated_width();
  const int height = get_allocated_height();
  gtk_render_background(ctx, cr->cobj(), 0, 0, width, height);
  gtk_render_frame(ctx, cr->cobj(), 0, 0, width, height);
  if (text_.empty()) return true;
  const Box box = paddingAndBorder(ctx);
  const int innerW = std::max(0, width - box.left - box.right);
  const int innerH = std::max(0, height - box.top - box.bottom);
  auto l = shaped();
  // A text known to fit is drawn from the line its width was measured on (one line, no width):
  // the same glyphs in the same places, not shaped again only to find it needs no ellipsis.
  const bool fits =
      ellipsize_ == Pango::ELLIPSIZE_NONE || (naturalWidth_ >= 0 && naturalWidth_ <= innerW);
  l->set_ellipsize(fits ? Pango::ELLIPSIZE_NONE : ellipsize_);
  l->set_width(fits ? -1 : innerW * PANGO_SCALE);
  PangoRectangle logical;
  if (sizing_ == FigureSizing::byText) {
    // Placed as the label places its text in its allocation.
    pango_layout_get_extents(l->gobj(), nullptr, &logical);
    pango_extents_to_pixels(&logical, nullptr);
    const float align = get_direction() == Gtk::TEXT_DIR_RTL ? 1 - xalign_ : xalign_;
    const double x =
        std::floor(box.left + align * static_cast<double>(innerW - logical.width)) - logical.x;
    const double y =
        std::floor(box.top + std::max(0.0, 0.5 * static_cast<double>(innerH - logical.height)));
    gtk_render_layout(ctx, cr->cobj(), x, y, l->gobj());
    noteDrawn(static_cast<int>(x) + logical.x, logical.width, !fits, width - innerW);
    return true;
  }
  pango_layout_get_pixel_extents(l->gobj(), nullptr, &logical);
  // Where the toolkit's label puts its text: the widget's alignment places a natural-width box
  // in the width given, the label's own alignment places the text in that box.
  float align = xalign_;
  switch (get_halign()) {
    case Gtk::ALIGN_START:
      align = 0;
      break;
    case Gtk::ALIGN_END:
      align = 1;
      break;
    case Gtk::ALIGN_CENTER:
      align = 0.5f;
      break;
    default:
      break;
  }
  if (get_direction() == Gtk::TEXT_DIR_RTL) align = 1 - align;
  const double x =
      std::floor(box.left + std::max(0.0, align * static_cast<double>(innerW - logical.width))) -
      logical.x;
  const double y =
      std::floor(box.top + std::max(0.0, 0.5 * static_cast<double>(innerH - logical.height)));
  gtk_render_layout(ctx, cr->cobj(), x, y, l->gobj());
  noteDrawn(static_cast<int>(x) + logical.x, logical.width, !fits, width - innerW);
  return true;
}

void FigureLabel::noteDrawn(int x, int width, bool cut, int room) {
  drawn_ = {.x = x,
            .width = width,
            .ellipsized = cut && pango_layout_is_ellipsized(shaped()->gobj()),
            .natural = naturalWidth() + room};
}

FigureLabel::Frame FigureLabel::frameOf(GtkStyleContext* ctx) {
  const GtkStateFlags state = gtk_style_context_get_state(ctx);
  Frame f;
  GtkBorder p, b, m;
  gtk_style_context_get_padding(ctx, state, &p);
  gtk_style_context_get_border(ctx, state, &b);
  gtk_style_context_get_margin(ctx, state, &m);
  gtk_style_context_get(ctx, state, "opacity", &f.opacity, nullptr);
  f.room = {p.left, p.right,  p.top,  p.bottom, b.left, b.right,
            b.top,  b.bottom, m.left, m.right,  m.top,  m.bottom};
  return f;
}

void FigureLabel::on_style_updated() {
  // The toolkit's own handler lays a widget with text out again for any change that touches
  // its text, a new colour included (a figure turning from a gain to a loss). A figure paints
  // its colour itself: while the font, the text's attributes, the opacity and the room around
  // the text stay, it redraws.
  if (layout_ && sameTextLook()) {
    queue_draw();
    return;
  }
  Gtk::Widget::on_style_updated();
  frame_ = frameOf(gtk_widget_get_style_context(GTK_WIDGET(gobj())));
  // State changes (a hovered row) restyle every cell: only a new line height (or, sized by its
  // text, a new width) is a new size.
  const int before = lineHeight_;
  layout_.reset();
  fontKey_.clear();
  advances_ = nullptr;
  lineHeight_ = -1;
  // Both asked: a new line height must not leave the width of the old font behind.
  const bool taller = before < 0 || lineHeight() != before;
  const bool wider = widthMoved(false);
  if (taller || wider) {
    queue_resize();
  } else {
    queue_draw();
  }
}

bool FigureLabel::sameTextLook() const {
  auto* widget = const_cast<GtkWidget*>(GTK_WIDGET(gobj()));
  GtkStyleContext* ctx = gtk_widget_get_style_context(widget);
  if (!(frameOf(ctx) == frame_)) return false;
  PangoFontDescription* font = nullptr;
  gtk_style_context_get(ctx, gtk_style_context_get_state(ctx), "font", &font, nullptr);
  const PangoFontDescription* shown =
      pango_context_get_font_description(gtk_widget_get_pango_context(widget));
  const bool same = font != nullptr && shown != nullptr &&
                    pango_font_description_equal(font, shown) &&
                    pango_attr_list_equal(textAttrs(*const_cast<FigureLabel*>(this), ownAttrs_),
                                          pango_layout_get_attributes(layout_->gobj()));
  if (font != nullptr) pango_font_description_free(font);
  return same;
}

void FigureLabel::on_screen_changed(const Glib::RefPtr<Gdk::Screen>& previous) {
  Gtk::Widget::on_screen_changed(previous);
  styleChanged();
}

namespace {

bool sizedByText(GtkWidget* widget) {
  auto* figure =
      dynamic_cast<FigureLabel*>(Glib::ObjectBase::_get_current_wrapper(G_OBJECT(widget)));
  return figure != nullptr && figure->sizing() == FigureSizing::byText;
}

}  // namespace

Gtk::Widget* figureText(const std::string& value, const AppTextStyle& style, TextOptions options) {
  const bool wraps = options.maxLines != 1 && options.wrap;
  if (options.selectable || value.find('\n') != std::string::npos ||
      (wraps && value.find(' ') != std::string::npos)) {
    return text(value, style, options);
  }
  return Gtk::make_managed<FigureLabel>(value, style, options);
}

Gtk::Widget* placedText(const std::string& value, const AppTextStyle& style, TextOptions options) {
  options.maxLines = 1;
  return Gtk::make_managed<FigureLabel>(value, style, options, FigureSizing::byPlace);
}

const char* shownText(GtkWidget* widget) {
  if (GTK_IS_LABEL(widget)) return gtk_label_get_text(GTK_LABEL(widget));
  if (auto* shows =
          dynamic_cast<ShowsText*>(Glib::ObjectBase::_get_current_wrapper(G_OBJECT(widget))))
    return shows->text().c_str();
  return nullptr;
}

}  // namespace veltaro::ui
