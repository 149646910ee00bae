#pragma once

// A slider with two thumbs that pick a range. A press takes the nearer thumb and drags it; the
// arrow keys move the focused thumb one step (Tab passes from the low thumb to the high one);
// the thumbs never cross. While a thumb is dragged or moved by key, each thumb shows its value
// above it. Every change is reported at once; values set from outside are not.

#include <gtkmm/drawingarea.h>

#include <functional>
#include <optional>

#include "app/core/theme/color.h"
#include "app/core/widgets_logic/range_slider_logic.h"

namespace veltaro {

class RangeSlider : public Gtk::DrawingArea {
 public:
  struct Options {
    double min = 0;
    double max = 100;
    int divisions = 100;
    Color active = Color::hex(0x009E72);  // the track between the thumbs and the thumbs
    std::optional<Color> inactive;        // none: the border colour
    std::function<void(double low, double high)> onChanged;
  };

  RangeSlider(Options options, RangeSliderValues values);

  // Shows `values` (snapped, in order) without reporting them; a drag in progress keeps its
  // thumb.
  void setValues(RangeSliderValues values);
  RangeSliderValues values() const { return values_; }
  // The scale on the widget's current width.
  RangeSliderScale scale() const;
  // The thumb the keys move, and whether the values are shown above the thumbs.
  RangeSliderThumb focusedThumb() const { return focused_; }
  bool labelsShown() const { return dragging_.has_value() || keyed_; }

 protected:
  bool on_draw(const Cairo::RefPtr<Cairo::Context>& cr) override;
  bool on_button_press_event(GdkEventButton* event) override;
  bool on_button_release_event(GdkEventButton* event) override;
  bool on_motion_notify_event(GdkEventMotion* event) override;
  bool on_key_press_event(GdkEventKey* event) override;
  bool on_focus(Gtk::DirectionType direction) override;
  bool on_focus_out_event(GdkEventFocus* event) override;

 private:
  void moveTo(RangeSliderThumb thumb, double value);
  void change(RangeSliderValues next);

  Options options_;
  RangeSliderValues values_;
  RangeSliderThumb focused_ = RangeSliderThumb::low;
  std::optional<RangeSliderThumb> dragging_;
  bool keyed_ = false;
};

}  // namespace veltaro
