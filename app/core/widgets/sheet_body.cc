#include "app/core/widgets/sheet_body.h"

#include "app/core/ui/discard.h"
#include "app/core/ui/patch.h"

#include "app/core/state/async.h"

namespace veltaro {

SheetBody::~SheetBody() {
  hold(nullptr);
}

void SheetBody::hold(Gtk::Box* box) {
  if (holder_ != nullptr) holder_->remove_destroy_notify_callback(this);
  holder_ = box;
  // The box is the widget tree's: it can be freed with the form around it while this body
  // lives on, and a pending rebuild must not reach it then.
  if (holder_ != nullptr) holder_->add_destroy_notify_callback(this, &SheetBody::holderGone);
}

void* SheetBody::holderGone(void* self) {
  static_cast<SheetBody*>(self)->holder_ = nullptr;
  return nullptr;
}

Gtk::Widget* SheetBody::create(std::function<Gtk::Widget*()> build, Update update) {
  build_ = std::move(build);
  update_ = update;
  hold(Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL));
  Gtk::Box* box = holder_;
  rebuildNow();
  return box;
}

void SheetBody::rebuildNow() {
  pending_ = false;
  if (holder_ == nullptr || !build_) return;
  Gtk::Widget* fresh = build_();
  if (update_ == Update::patch) {
    const std::vector<Gtk::Widget*> shown = holder_->get_children();
    fresh->show_all();  // as a body packed anew shows
    if (shown.size() == 1 && ui::patchAndFree(*shown.front(), fresh)) return;
  }
  ui::discardChildren(*holder_);
  holder_->pack_start(*fresh, Gtk::PACK_EXPAND_WIDGET);
  holder_->show_all();
}

void SheetBody::rebuild() {
  if (pending_) return;
  pending_ = true;
  postToMainLoop(alive_.token(), [this] { rebuildNow(); });
}

void SheetBody::closed() {
  alive_.end();
  hold(nullptr);
}

}  // namespace veltaro
