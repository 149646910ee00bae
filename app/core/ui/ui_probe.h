// A look inside the running program for system tests: when the environment names a file in
// VELTARO_UI_PROBE, the program writes a description of its window there each time it gets
// SIGUSR1 (what is shown: each mapped widget's type, name, text, place in the window and whether it
// has the keyboard focus). The
// content of text fields is never written, only their placeholder. Without the variable nothing
// is installed.
#pragma once

#include <string>

typedef struct _GtkWidget GtkWidget;

namespace veltaro::ui {

// Installs the probe for the window that will hold `anyWidgetOfTheWindow`.
void installUiProbe(GtkWidget* anyWidgetOfTheWindow);

// The description the probe writes, for `widget`'s window.
std::string describeWindow(GtkWidget* widget);

// CPU time of the calling thread, in microseconds (for the probe's time counters).
long long threadCpuMicros();

// What a region's build is called in the probe's counters: the built widget's name, or the
// nearest named widget around the region and the built widget's type.
std::string regionProbeName(GtkWidget* region, GtkWidget* built);

}  // namespace veltaro::ui
