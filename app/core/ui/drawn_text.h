// Texts a widget draws itself (a chart's axis figures and marks, a tile's name and change), noted
// for the window probe: for each paint of a widget, each text it drew, where its glyphs stand in
// the widget and the room it was meant to fit in (a tile, an axis band, the plot), if it was
// given one. The probe lists them under their widget and says which run past the widget's edge
// or past their room, and which are drawn into another text of the same widget.
//
// Noting is off until the probe turns it on: off, a note is one test of a flag, and a paint
// allocates nothing for it. Painters note through paint::showLayout and its kin
// (app/core/widgets/paint_text.h), which draw and note in one.
#pragma once

#include <string>
#include <string_view>
#include <vector>

typedef struct _cairo cairo_t;
typedef struct _GtkWidget GtkWidget;

namespace veltaro::ui {

struct DrawnRect {
  double x = 0, y = 0, width = 0, height = 0;
};

// Whether drawn texts are noted (the probe is installed).
bool drawnTextsNoted();
// Turns noting on for the rest of the run: from then on each widget's paint starts its list
// anew, with the texts it notes while it paints.
void noteDrawnTexts();

// Notes `text` drawn into `cr` by the widget painting now, its glyphs at `ink` and the room it
// was meant to fit in at `room` (null: none but the widget), both in `cr`'s user space now.
// Does nothing while noting is off, or outside a widget's paint.
void noteDrawnText(cairo_t* cr, std::string_view text, const DrawnRect& ink,
                   const DrawnRect* room = nullptr);

struct DrawnText {
  std::string text;
  DrawnRect ink;  // in the widget's coordinates
  bool hasRoom = false;
  DrawnRect room;
};

// What `widget` drew in its last paint, in its own coordinates; null when it noted nothing, or
// when it was resized since (what it drew then is not what it shows).
const std::vector<DrawnText>* drawnTexts(GtkWidget* widget);

// What is wrong with the drawn text `i` of `texts` in a widget `width` by `height` pixels: words
// with spaces between, "past-edge" (its glyphs run past the widget's edge), "past-room" (past
// the room it was meant to fit in) and "into:J" (drawn into text J of the same widget); empty
// for a text drawn whole where it belongs. A pixel of slack each way (the glyphs' antialiasing).
std::string drawnTextFaults(const std::vector<DrawnText>& texts, std::size_t i, int width,
                            int height);

// The probe's lines for `widget`'s drawn texts, appended to `out`, one a text:
// "drawn\tX,Y,W,H\tRX,RY,RW,RH\tFAULTS\tTEXT" (its glyphs and its room in the widget, "-" for
// no room, the faults as drawnTextFaults gives them), or nothing.
void appendDrawnTexts(std::string& out, GtkWidget* widget);

}  // namespace veltaro::ui
