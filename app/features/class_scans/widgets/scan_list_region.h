#pragma once

// The result list of a class scanner's phone page (consolidation, parallel channel, strong
// trend, trend continuation): the error card, the skeleton, the empty prompt or the cards, built
// again only when what it shows changed. A rescan that brings the same rows keeps the cards it
// shows (and the user's place on them); a scan running over the rows dims them in place.

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include <gtkmm/box.h>
#include <gtkmm/widget.h>

#include "app/core/ui/animated_switch.h"
#include "app/core/ui/animation.h"
#include "app/core/ui/builders.h"
#include "app/core/ui/view_region.h"
#include "app/core/widgets/state_views.h"

namespace veltaro::range_scan {

// `none`: the page shows a placeholder of its own above the list (its first load or its error).
enum class ListMode { none, error, skeleton, empty, rows };

template <typename Row>
struct ListView {
  ListMode mode = ListMode::skeleton;
  // What names the list: its band or class and the filters that chose it.
  std::string key;
  std::string error;
  std::vector<Row> rows;
  // A scan runs over the rows shown: they stay, faded, and take no touches.
  bool dimmed = false;
  // The rows are the last scan's of this query and its rescan failed: they stay, under a notice
  // with the time they arrived.
  bool stale = false;
  std::optional<std::chrono::system_clock::time_point> staleSince;
  bool operator==(const ListView&) const = default;
};

// The opacity of rows a scan runs over.
inline constexpr double kDimmedOpacity = 0.45;

// The list of `rows` (named `key`) as a class scanner's state shows it: nothing while the page
// shows its own placeholder (its first load, or a failed list with no result), the scan's
// error, the skeleton while a scan runs over no rows, the empty prompt, else the rows (dimmed
// while a scan runs over them, with `dimWhileScanning`).
template <typename State, typename Row>
ListView<Row> listViewOf(const State& s, const std::vector<Row>& rows, std::string key,
                         bool dimWhileScanning = false) {
  ListView<Row> v{.key = std::move(key)};
  if ((s.isLoadingDiscovery || s.discoveryError) && !s.result) {
    v.mode = ListMode::none;
  } else if (s.scanError && rows.empty()) {
    v.mode = ListMode::error;
    v.error = *s.scanError;
  } else if (s.isScanning && rows.empty()) {
    v.mode = ListMode::skeleton;
  } else if (rows.empty()) {
    v.mode = ListMode::empty;
  } else {
    v.mode = ListMode::rows;
    v.rows = rows;
    v.dimmed = dimWhileScanning && s.isScanning;
    if (s.scanError) {
      v.stale = true;
      v.staleSince = s.lastUpdated;
    }
  }
  return v;
}

// The list of the state's active band or class, named by it.
template <typename State>
auto activeListViewOf(const State& s) {
  using Rows = std::decay_t<decltype(s.result->listFor(s.active))>;
  static const Rows kNone;
  return listViewOf(s, s.result ? s.result->listFor(s.active) : kNone, s.active);
}

// What the list shows in each mode.
template <typename Row>
struct ListParts {
  std::function<Gtk::Widget*(const std::string& error)> error;
  std::function<Gtk::Widget*()> skeleton;
  std::function<Gtk::Widget*(const std::string& key)> empty;
  std::function<Gtk::Widget*(const ListView<Row>& view)> rows;
  // The Retry of the notice over stale rows.
  std::function<void()> onRetry;

  Gtk::Widget* build(const ListView<Row>& v) const {
    switch (v.mode) {
      case ListMode::none:
        break;
      case ListMode::error:
        return error(v.error);
      case ListMode::skeleton:
        return skeleton();
      case ListMode::empty:
        return empty(v.key);
      case ListMode::rows:
        if (v.stale) {
          return ui::column({staleNoticeWidget(v.staleSince, onRetry), ui::gap(10), rows(v)});
        }
        return rows(v);
    }
    auto* nothing = Gtk::make_managed<Gtk::Box>();
    nothing->show();
    return nothing;
  }
};

// The list area of `select`'s view, built by `parts`. Rows a scan runs over fade to
// kDimmedOpacity over 200 ms and back when the reply keeps them; with `fadeBetweenModes`, a
// change between the error card, the skeleton, the empty prompt and the rows, or to rows of
// another list, cross-fades the old part out (ease-in) and the new in (ease-out) over 300 ms,
// both aligned to the top.
template <typename Row, typename Select>
ui::Region* listRegion(const ui::BuildContext& ctx, Select select, ListParts<Row> parts,
                       bool fadeBetweenModes = false) {
  struct Shown {
    std::optional<ListView<Row>> view;
    ui::Tween dimming;
    std::shared_ptr<ui::SwitchMemory> fade = std::make_shared<ui::SwitchMemory>();
  };
  auto shown = std::make_shared<Shown>();
  auto dim = [shown](Gtk::Widget& w, const ListView<Row>& v, bool animate) {
    const bool on = v.mode == ListMode::rows && v.dimmed;
    const double to = on ? kDimmedOpacity : 1;
    w.set_sensitive(!on);
    if (!animate || w.get_opacity() == to) {
      shown->dimming.stop();
      w.set_opacity(to);
      return;
    }
    const double from = w.get_opacity();
    Gtk::Widget* target = &w;
    shown->dimming.start(w, 200, Curve::easeOut, [target, from, to](double t) {
      target->set_opacity(from + (to - from) * t);
    });
  };
  return ui::viewRegion(
      ctx, std::move(select),
      [parts = std::move(parts), shown, dim,
       fadeBetweenModes](const ListView<Row>& v) -> Gtk::Widget* {
        Gtk::Widget* w = parts.build(v);
        if (fadeBetweenModes) {
          const std::string key = std::to_string(static_cast<int>(v.mode)) +
                                  (v.mode == ListMode::rows ? "|" + v.key : std::string());
          w = ui::animatedSwitch(key, w,
                                 {.durationMs = 300,
                                  .inCurve = Curve::easeOut,
                                  .outCurve = Curve::easeIn,
                                  .slideFraction = 0,
                                  .memory = shown->fade});
          w->set_name("scan-list-fade");
        }
        dim(*w, v, false);
        shown->view = v;
        return w;
      },
      [shown, dim](Gtk::Widget& w, const ListView<Row>& v) {
        if (!shown->view) return false;
        ListView<Row> same = *shown->view;
        same.dimmed = v.dimmed;
        if (!(same == v)) return false;
        dim(w, v, true);
        shown->view = v;
        return true;
      });
}

}  // namespace veltaro::range_scan
