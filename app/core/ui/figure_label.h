#pragma once

// One line of text whose box is fixed by where it sits, not by what it says: a table cell's
// figure. A new text only redraws the line; nothing above it is measured or laid out again, and
// the text is shaped once, when it is drawn.
//
// It looks like the one-line label it is made from (same style classes, so the same font, colour
// and letter spacing; same alignment and ellipsis) and takes such a label's content in a patch.
// Its height is one line of its font, measured once per font. Its width is either the one it is
// given (a table cell: its alignment places the text inside it) or, sized by its text, the width
// the label would ask for: a new text as wide as the one before (digits of one width) redraws
// without a layout, a wider or narrower one asks for its new size. For assistive technologies it
// is a label named by its text; that object is made only when one asks for it.

#include <glibmm/extraclassinit.h>
#include <gtkmm/label.h>
#include <gtkmm/widget.h>
#include <pangomm/layout.h>

#include <array>
#include <string>

#include "app/core/ui/builders.h"
#include "app/core/ui/patch.h"
#include "app/core/ui/shows_text.h"

namespace veltaro::ui {

enum class FigureSizing {
  byPlace,  // the width it is given
  byText,   // the width of its text, as the label's
};

class FigureLabel : public Glib::ExtraClassInit,
                    public Gtk::Widget,
                    public Patchable,
                    public ShowsText {
 public:
  // Takes `from`'s text, style classes, attributes, alignment, ellipsis, margins, name and tooltip.
  explicit FigureLabel(Gtk::Label& from, FigureSizing sizing = FigureSizing::byPlace);
  // As a label `ui::text(text, style, options)` of one line would show it, sized by its text or
  // placed by its cell.
  FigureLabel(const std::string& text, const AppTextStyle& style, TextOptions options,
              FigureSizing sizing = FigureSizing::byText);
  ~FigureLabel() override;

  // Whether `label` can be shown as a figure: a plain one-line label (no markup, no wrapping, not
  // selectable, no mnemonic).
  static bool suits(Gtk::Label& label);

  FigureSizing sizing() const { return sizing_; }
  float xalign() const { return xalign_; }
  // The width of its text on one line, as a label would ask for it (content only).
  int textWidth() const { return naturalWidth(); }

  const std::string& text() const override { return text_; }
  void setText(const std::string& text);

  // Where its text was drawn last (for the window probe): from its left edge and how wide,
  // whether cut with an ellipsis, and the width its whole text needs (with the room around it).
  struct Drawn {
    int x = 0;
    int width = 0;
    bool ellipsized = false;
    int natural = 0;
  };
  const Drawn& drawn() const { return drawn_; }

  bool accepts(Gtk::Widget& fresh) const override;
  void takeFrom(Gtk::Widget& fresh) override;

 protected:
  Gtk::SizeRequestMode get_request_mode_vfunc() const override;
  void get_preferred_width_vfunc(int& minimum, int& natural) const override;
  void get_preferred_height_vfunc(int& minimum, int& natural) const override;
  void get_preferred_width_for_height_vfunc(int height, int& minimum, int& natural) const override;
  void get_preferred_height_for_width_vfunc(int width, int& minimum, int& natural) const override;
  bool on_draw(const Cairo::RefPtr<Cairo::Context>& cr) override;
  void on_style_updated() override;
  void on_screen_changed(const Glib::RefPtr<Gdk::Screen>& previous) override;

 private:
  void take(Gtk::Label& from);
  void takeAttrs(PangoAttrList* attrs);
  void styleChanged();
  // The layout of its style; `shaped()`: with the text it shows.
  Glib::RefPtr<Pango::Layout> layout() const;
  Glib::RefPtr<Pango::Layout> shaped() const;
  // What the width of a text depends on besides the text: font, attributes, resolution, font
  // options (worked out once per style).
  const std::string& fontKey() const;
  int lineHeight() const;
  // Sized by its text: the widths the label would ask for (content only).
  int naturalWidth() const;
  int minimumWidth() const;
  // The natural width of a figure's text summed from its font's character and pair widths; -1
  // for another text.
  int summedWidth() const;
  // Whether a resize is due after the text (`textOnly`) or style changed (sized by text: its
  // width moved).
  bool widthMoved(bool textOnly);
  // Whether the style now in force shapes and shows the text as the shown layout does (it may
  // differ in colour).
  bool sameTextLook() const;

  FigureSizing sizing_;
  std::string text_;
  float xalign_ = 0.5f;
  Pango::EllipsizeMode ellipsize_ = Pango::ELLIPSIZE_NONE;
  PangoAttrList* ownAttrs_ = nullptr;  // the label's own (line height)
  mutable Glib::RefPtr<Pango::Layout> layout_;
  mutable bool layoutText_ = false;  // the layout holds `text_`
  mutable std::string fontKey_;
  struct Advances;
  mutable Advances* advances_ = nullptr;  // of its font key
  mutable int lineHeight_ = -1;           // content height; -1 until measured
  mutable int naturalWidth_ = -1;
  mutable int minimumWidth_ = -1;
  Drawn drawn_;
  void noteDrawn(int x, int width, bool cut, int room);
  // What of the style besides the font sizes or shows the figure: the room around its text
  // (padding, border, margin) and its opacity; `frame_` as when the toolkit last restyled it.
  struct Frame {
    std::array<int, 12> room{};
    double opacity = 1;
    bool operator==(const Frame&) const = default;
  };
  static Frame frameOf(GtkStyleContext* ctx);
  Frame frame_;
};

// A live figure outside a table: `ui::text(value, style, options)` made as a figure sized by its
// text, which a patch keeps; a label when the text is not one line (several words that may wrap,
// a line break, a selectable text).
Gtk::Widget* figureText(const std::string& value, const AppTextStyle& style,
                        TextOptions options = {});

// A one-line text in the width its place gives it (a table cell, the room an expanded part of a
// row is left): `ui::text(value, style, options)` of one line made as a figure placed by its
// cell, ellipsized when longer. A new text, whatever its width, only redraws it.
Gtk::Widget* placedText(const std::string& value, const AppTextStyle& style,
                        TextOptions options = {});

// The text a widget shows when it is a label or draws one text of its own (`ShowsText`); null
// otherwise.
const char* shownText(GtkWidget* widget);

}  // namespace veltaro::ui
