#pragma once

// One line of text that shrinks (scales down, never up) to fit the width it is
// given, anchored at its start or its end. Found by its text as a label is (`ui::shownText`).

#include <gtkmm/bin.h>
#include <gtkmm/drawingarea.h>

#include <string>
#include <utility>

#include "app/core/theme/app_text_style.h"
#include "app/core/ui/patch.h"
#include "app/core/ui/shows_text.h"

namespace veltaro {

class DeskFitText : public Gtk::DrawingArea, public ui::Patchable, public ui::ShowsText {
 public:
  DeskFitText(std::string text, AppTextStyle style, bool alignEnd);
  void takeFrom(Gtk::Widget& fresh) override;
  // A new text in the same style and place.
  void setText(const std::string& text);

  const std::string& text() const override { return text_; }
  // The scale applied at the last drawing (1 when the text fits).
  double lastScale() const { return lastScale_; }

 protected:
  void get_preferred_width_vfunc(int& minimum, int& natural) const override;
  void get_preferred_height_vfunc(int& minimum, int& natural) const override;
  bool on_draw(const Cairo::RefPtr<Cairo::Context>& cr) override;
  void on_map() override;
  void on_style_updated() override;
  void on_screen_changed(const Glib::RefPtr<Gdk::Screen>& previous) override;

 private:
  // The text laid out in its style, made once and kept while the style and the widget's fonts
  // stay; `size()` its size in pixels.
  const Glib::RefPtr<Pango::Layout>& layout() const;
  std::pair<int, int> size() const;
  void forgetLayout();
  void showText(const std::string& text, const AppTextStyle& style, bool alignEnd);

  std::string text_;
  AppTextStyle style_;
  bool alignEnd_;
  double lastScale_ = 1;
  mutable Glib::RefPtr<Pango::Layout> layout_;
  mutable std::pair<int, int> size_{-1, -1};
};

}  // namespace veltaro

namespace veltaro {

// Shows its child at its natural size, or scaled down uniformly (anchored at the start,
// centred vertically) when it is given less width than that. Meant for small read-only pieces:
// the child's input areas are not scaled.
class DeskScaleDown : public Gtk::Bin, public ui::Patchable {
 public:
  explicit DeskScaleDown(Gtk::Widget* child);
  void takeFrom(Gtk::Widget&) override {}

  // The scale of the last allocation (1 when the child fits).
  double scale() const { return scale_; }

 protected:
  void get_preferred_width_vfunc(int& minimum, int& natural) const override;
  void get_preferred_height_vfunc(int& minimum, int& natural) const override;
  void on_size_allocate(Gtk::Allocation& allocation) override;
  bool on_draw(const Cairo::RefPtr<Cairo::Context>& cr) override;

 private:
  double scale_ = 1;
  int childHeight_ = 0;
};

}  // namespace veltaro

namespace veltaro {

// Draws its child cut to a rounded rectangle of `radius` (its own allocation), so that content
// painted up to the edge of a rounded card does not show square corners. Layout and input pass
// through unchanged.
class DeskRoundedClip : public Gtk::Bin, public ui::Patchable {
 public:
  DeskRoundedClip(Gtk::Widget* child, double radius);
  // Takes the fresh clip's radius; its child is carried over as any other.
  void takeFrom(Gtk::Widget& fresh) override;

 protected:
  bool on_draw(const Cairo::RefPtr<Cairo::Context>& cr) override;

 private:
  double radius_;
};

}  // namespace veltaro
