#pragma once

// The desktop kit's small display pieces: empty, error and loading states, the
// live marker, change readouts, stat blocks, counts, symbol badges and the
// freshness pill.

#include <glibmm/extraclassinit.h>
#include <gtkmm/widget.h>
#include <pangomm/layout.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>

#include "app/core/state/refresh_health.h"
#include "app/core/theme/app_text_style.h"
#include "app/core/theme/color.h"
#include "app/core/ui/patch.h"

namespace veltaro {

struct DeskEmpty {
  std::string icon;  // Lucide name
  std::string title;
  std::optional<std::string> message;
  std::optional<std::string> actionLabel;
  std::function<void()> onAction;
  bool compact = false;
  Gtk::Widget* build() const;
};

// The 2 px bar along the top of an area that refreshes what it shows: a brand-green `RunningBar`
// on a clear track, ticking only while in sight (a full bar when animations are off).
// `rightInset` leaves room free at the right (a chart's price axis).
struct DeskRefreshBar {
  double rightInset = 0;
  Gtk::Widget* build() const;
};

// Takes `widget` from `from` to `to` opacity over `durationMs` (ease-out cubic) once it is shown;
// a later call takes over from the opacity shown.
void deskFadeOpacity(Gtk::Widget& widget, double from, double to, int durationMs = 220);

// "Couldn't load" with a "Retry" button when `onRetry` is given.
struct DeskError {
  std::function<void()> onRetry;
  bool compact = false;
  Gtk::Widget* build() const;
};

// A strip over data whose refresh failed (named "desk-stale"): `staleNoticeText` of `asOf` and a
// "Retry" button when `onRetry` is given ("Retrying…", not pressable, while `retrying`); the data
// stays shown below it.
struct DeskStale {
  std::optional<std::chrono::system_clock::time_point> asOf;
  std::function<void()> onRetry;
  bool retrying = false;
  Gtk::Widget* build() const;
};

namespace ui {
class BuildContext;
}

// The place of the stale strip over a page's data: nothing while the `health` it watches is
// current, the strip with Retry (`onRetry`) and `gapBelow` under it while it is stale. Only the
// slot changes, so the data below keeps its widgets, scroll, selection and focus.
Gtk::Widget* deskStaleSlot(const ui::BuildContext& ctx,
                           std::function<RefreshHealth(ui::BuildContext&)> health,
                           std::function<void()> onRetry, double gapBelow = 12);

// A loading placeholder that pulses between the palette's alternate surface and
// border.
struct DeskSkeleton {
  std::optional<double> width;  // none: as wide as offered
  double height = 12;
  double radius = 6;
  Gtk::Widget* build() const;
  // A ready column of `count` list placeholders.
  static Gtk::Widget* rows(int count, double rowHeight = 40);
};

// A dot with a pulsing halo.
struct DeskLiveDot {
  Color color;
  double size = 6;
  Gtk::Widget* build() const;
};

// A table cell kind too (see desk_cells.h): a new value sets the shown figure's text, and the
// colours when its sign changed.
struct DeskChangePill {
  std::optional<double> value;
  bool showArrow = true;
  bool compact = true;
  Gtk::Widget* build() const;
  std::string shows() const;
  bool update(Gtk::Widget& shown) const;
};

struct DeskChangeText {
  std::optional<double> value;
  bool percent = false;
  std::optional<AppTextStyle> style;  // none: DeskText.number
  Gtk::Widget* build() const;
};

struct DeskStat {
  enum class Align { start, end };
  std::string label;
  std::string value;
  std::optional<std::string> sub;
  std::optional<Color> subColor;
  std::optional<Color> color;
  bool large = false;
  Align align = Align::start;
  std::string tooltip;
  Gtk::Widget* build() const;
};

struct DeskCount {
  long long count = 0;
  bool emphasized = false;
  Gtk::Widget* build() const;
};

// A symbol badge's square, drawn: a tinted rounded fill with the symbol's letters centred on it.
// Its size is its side whatever it shows, so another symbol or colour only redraws it: no style
// class changes, nothing is measured or laid out again.
class DeskBadgeSquare : public Glib::ExtraClassInit, public Gtk::Widget, public ui::Patchable {
 public:
  struct Look {
    std::string letters;
    Color ink;   // the letters
    Color fill;  // the square
    double radius = 0;
    bool operator==(const Look&) const = default;
  };

  // `font` gives the letters' family, size, weight, line height and spacing (its colour is the
  // look's ink).
  DeskBadgeSquare(int side, const TextStyle& font, Look look);
  ~DeskBadgeSquare() override;

  int side() const { return side_; }
  const Look& look() const { return look_; }
  // Shows `look`: a redraw when it differs from the one shown.
  void showLook(const Look& look);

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
  void on_map() override;

 private:
  void setFont(const TextStyle& font);
  Glib::RefPtr<Pango::Layout> layout();

  int side_;
  TextStyle font_;
  Look look_;
  PangoAttrList* attrs_ = nullptr;
  Glib::RefPtr<Pango::Layout> layout_;
};

// The symbol's first letters on a tint of its colour, in a square of side `size`.
struct DeskSymbolBadge {
  std::string symbol;
  double size = 32;
  std::optional<Color> color;
  Gtk::Widget* build() const;
  // Shows this badge in a shown one of the same size: a redraw, nothing is restyled or laid out
  // again. False for another widget.
  bool update(Gtk::Widget& shown) const;
};

// "Live · 2:15 PM" on a gain tint, or the as-of label on the neutral fill;
// nothing when empty. A live pill follows the app's connection state by itself: while the data
// is not live it says so in place ("Reconnecting… · Last update 6:31 PM" on the warning tint,
// "Last update 6:31 PM" on the neutral fill), and "Live" again once data flows. Every text that
// says how fresh the market's data is goes through this pill, so none says "Live" over data that
// stopped.
struct DeskFreshness {
  bool live = false;
  std::string label;
  Gtk::Widget* build() const;
  // Shows this freshness in a pill it built (a new time, the market opening or closing), in
  // place; the connection's cue stays while the data is not live. False for another widget.
  bool update(Gtk::Widget& shown) const;
};

}  // namespace veltaro
