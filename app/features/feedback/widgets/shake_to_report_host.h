#pragma once

namespace Gtk {
class Widget;
}

namespace veltaro {

// Wraps the app's content; the wrapper is what a feedback screenshot captures. This desktop
// build has no motion sensor, so no shake detector is ever started and shaking does nothing.
Gtk::Widget* shakeToReportHost(Gtk::Widget* child);
// The content wrapper of the shown host, or null.
Gtk::Widget* shakeToReportBoundary();

}  // namespace veltaro
