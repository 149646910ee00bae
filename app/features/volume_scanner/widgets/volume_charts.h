#pragma once

// The volume scanner's two small charts, shared by both layouts: one stock's volume as a bar
// against its average (a dashed marker), and a stock's daily volume history as columns coloured
// by each day's direction with its average as a line. The caller sizes them and picks the
// colours; where the marks go is worked out by volumeBarMarks and volumeChartMarks.

#include <vector>

#include "app/core/theme/color.h"
#include "app/features/volume_scanner/models/volume_models.h"

namespace Gtk {
class Widget;
}

namespace veltaro {

struct VolumeBarLook {
  double volume = 0;
  double average = 0;
  Color fill;
  Color track;
  Color marker;
};
Gtk::Widget* volumeBar(const VolumeBarLook& look, int width, int height);

struct VolumeSeriesLook {
  std::vector<VolumeSeriesPoint> points;
  double threshold = 2;
  Color baseline;
  Color average;
  Color up;
  Color down;
  Color flat;
};
Gtk::Widget* volumeSeriesChart(const VolumeSeriesLook& look, int height);

}  // namespace veltaro
