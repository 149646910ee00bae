#include "app/core/root/ui/root_content.h"

namespace veltaro {

namespace {
RootContentWrapper& wrapper() {
  static RootContentWrapper w;
  return w;
}
}  // namespace

void setRootContentWrapper(RootContentWrapper w) {
  wrapper() = std::move(w);
}

Gtk::Widget* wrapRootContent(Gtk::Widget* content) {
  if (!wrapper() || content == nullptr) return content;
  Gtk::Widget* wrapped = wrapper()(content);
  return wrapped != nullptr ? wrapped : content;
}

}  // namespace veltaro
