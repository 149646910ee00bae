#pragma once

#include <functional>

namespace Gtk {
class Widget;
}

namespace veltaro {

// What the app wraps around the root view's content (set once by the app entry, before the
// root view is built). Core code calls only wrapRootContent.
using RootContentWrapper = std::function<Gtk::Widget*(Gtk::Widget* content)>;

void setRootContentWrapper(RootContentWrapper wrapper);
// The content inside the registered wrapper; the content itself when none is registered.
Gtk::Widget* wrapRootContent(Gtk::Widget* content);

}  // namespace veltaro
