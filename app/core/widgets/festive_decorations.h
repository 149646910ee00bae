#pragma once

// The festive season's decorations: the Dashain band along the bottom of a region, the festive
// pull-to-refresh sky and the animated wordmark. Each is shown only while the season switch
// (`dashainSeasonProvider`) is on; callers pass its value.

#include <cairomm/context.h>
#include <gtkmm/scrolledwindow.h>
#include <gtkmm/widget.h>

#include <functional>
#include <optional>
#include <vector>

#include <pangomm/context.h>
#include <pangomm/layout.h>

#include "app/core/state/timer_source.h"
#include "app/core/theme/color.h"
#include "app/core/widgets_logic/festive_geometry.h"

namespace veltaro {

// The band over the bottom of `child` while `festive`; otherwise the child alone. The band
// takes no clicks.
Gtk::Widget* dashainBandOverlay(Gtk::Widget* child, bool festive, double bottomInset = 0);

// Draws the band's scene into a strip of width `w` (96 high) at clock value `t`.
void paintDashainScene(const Cairo::RefPtr<Cairo::Context>& cr, double w, double t, Color tint);

// The festive pull-to-refresh around a scrolling list: pulling the list down past its top
// opens a small sky with a kite; pulling 84 px arms a refresh, which runs `onRefresh` with a
// `done` callback to call when it has finished.
using RefreshFn = std::function<void(std::function<void()> done)>;
class FestiveRefreshIndicator {
 public:
  static FestiveRefreshIndicator* create(Gtk::ScrolledWindow* child, RefreshFn onRefresh);
  Gtk::Widget* widget() const { return root_; }
  const FestiveRefreshGesture& gesture() const { return gesture_; }
  // A pull of `pull` pixels by the pointer, and its release.
  void pullBy(double pull);
  void release();

 private:
  FestiveRefreshIndicator() = default;
  void startRefresh();
  void animateHold(bool forward);
  void changed();
  FestiveRefreshGesture gesture_;
  RefreshFn onRefresh_;
  Gtk::Widget* root_ = nullptr;
  Gtk::Widget* sky_ = nullptr;
  Gtk::Widget* label_ = nullptr;
  Gtk::Widget* content_ = nullptr;
  Timer settle_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  class Sky;
};

// The pull-to-refresh wrapper of the app's lists: the festive sky while `festive`, otherwise
// the toolkit's standard indicator. F5 and Ctrl+R refresh through the standard one.
Gtk::Widget* appRefreshIndicator(Gtk::ScrolledWindow* child, RefreshFn onRefresh, bool festive);

// The app's wordmark of the festive season, `height` high (its width follows the word).
Gtk::Widget* festiveLogo(double height, std::optional<Color> backdrop = std::nullopt);

// The wordmark's letters, one layout each in the logo's font, and where each starts in the
// logo's 210-unit frame; `end` is the edge after the last letter.
struct FestiveWord {
  std::vector<Glib::RefPtr<Pango::Layout>> letters;
  std::vector<double> left;
  double end = 0;
};
FestiveWord festiveWord(const Glib::RefPtr<Pango::Context>& pango);

// Draws the festive wordmark's scene for a box `height` high at `t` seconds after it started
// (10 shows it complete and still).
void paintFestiveLogo(const Cairo::RefPtr<Cairo::Context>& cr, double height, double t,
                      const FestiveWord& word, Color textColor, Color backdrop);

}  // namespace veltaro
