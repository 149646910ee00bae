#include "app/core/widgets/sheet_body.h"
#include "app/core/ui/discard.h"

#include "app/core/state/async.h"

namespace veltaro {

Gtk::Widget* SheetBody::create(std::function<Gtk::Widget*()> build) {
  build_ = std::move(build);
  holder_ = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL);
  rebuildNow();
  return holder_;
}

void SheetBody::rebuildNow() {
  pending_ = false;
  if (holder_ == nullptr || !build_) return;
  ui::discardChildren(*holder_);
  holder_->pack_start(*build_(), Gtk::PACK_EXPAND_WIDGET);
  holder_->show_all();
}

void SheetBody::rebuild() {
  if (pending_) return;
  pending_ = true;
  postToMainLoop(alive_.token(), [this] { rebuildNow(); });
}

void SheetBody::closed() {
  alive_.end();
  holder_ = nullptr;
}

}  // namespace veltaro
