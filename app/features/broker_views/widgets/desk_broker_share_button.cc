#include "app/features/broker_views/widgets/desk_broker_share_button.h"

#include <glibmm/main.h>
#include <gtkmm/box.h>

#include <memory>

#include "app/core/ui/builders.h"
#include "app/core/ui/discard.h"
#include "app/core/widgets/branded_share_scope.h"
#include "app/desk_kit/widgets/desk_button.h"
#include "app/features/broker_views/widgets/broker_share_scope.h"

namespace veltaro {

namespace {

// The button's one flag and what it shares. Owned by the button's holder.
struct ShareState : std::enable_shared_from_this<ShareState> {
  Gtk::Box* holder = nullptr;
  BrokerShareContent content;
  bool busy = false;
  int generation = 0;

  void rebuild();
  void press();
  void shareFrom(Gtk::Widget* button);
  void done();
};

void ShareState::rebuild() {
  ++generation;
  ui::discardChildren(*holder);
  std::weak_ptr<ShareState> weak = weak_from_this();
  std::function<void()> onPressed;
  if (!busy && !content.rows.empty()) {
    onPressed = [weak] {
      if (auto s = weak.lock()) s->press();
    };
  }
  Gtk::Widget* button = ui::named(
      DeskButton{
          .label = busy ? "Preparing image" : "Share", .onPressed = onPressed, .icon = "share-2"}
          .build(),
      "desk-broker-share");
  if (!busy) {
    holder->add(*button);
    return;
  }
  // While busy the button stands inside the scope that makes the card; one turn of the loop
  // after the scope is in place, the button asks it to share.
  Gtk::Widget* scope = brokerShareScope(button, content, DeskBrokerShareButton::kCardWidth);
  scope->set_vexpand(false);
  holder->add(*scope);
  scope->show();
  const int mounted = generation;
  Glib::signal_idle().connect_once([weak, button, mounted] {
    auto s = weak.lock();
    if (!s || s->generation != mounted) return;
    s->shareFrom(button);
  });
}

void ShareState::press() {
  if (busy || content.rows.empty()) return;
  busy = true;
  rebuild();
}

void ShareState::shareFrom(Gtk::Widget* button) {
  BrandedShareScope* scope = BrandedShareScope::maybeOf(button);
  if (scope == nullptr) {
    done();
    return;
  }
  std::weak_ptr<ShareState> weak = weak_from_this();
  // Done once the scope is no longer busy: the offer closed, or the image failed (the scope
  // tells the user then).
  scope->busy().addListener([weak, scope] {
    if (scope->busy().value()) return;
    if (auto s = weak.lock()) s->done();
  });
  scope->share();
}

void ShareState::done() {
  if (!busy) return;
  busy = false;
  // The scope that reports the end is still running: it goes on the next turn of the loop.
  const int mounted = generation;
  std::weak_ptr<ShareState> weak = weak_from_this();
  Glib::signal_idle().connect_once([weak, mounted] {
    auto s = weak.lock();
    if (s && s->generation == mounted) s->rebuild();
  });
}

}  // namespace

Gtk::Widget* DeskBrokerShareButton::build() const {
  auto* holder = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 0);
  holder->show();
  auto state = std::make_shared<ShareState>();
  state->holder = holder;
  state->content = {flow, subject, label, rows, asOf, period.value_or("")};
  g_object_set_data_full(G_OBJECT(holder->gobj()), "vx-desk-broker-share",
                         new std::shared_ptr<ShareState>(state),
                         [](gpointer d) { delete static_cast<std::shared_ptr<ShareState>*>(d); });
  state->rebuild();
  return holder;
}

}  // namespace veltaro
