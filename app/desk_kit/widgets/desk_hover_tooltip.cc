#include "app/desk_kit/widgets/desk_hover_tooltip.h"

#include <gtkmm/popover.h>

#include <memory>
#include <utility>

#include "app/core/state/timer_source.h"
#include "app/core/ui/builders.h"
#include "app/core/ui/patch.h"
#include "app/desk_kit/theme/desk_palette.h"
#include "app/desk_kit/theme/desk_text.h"

namespace veltaro {

namespace {

struct HoverTip {
  Gtk::Widget* owner = nullptr;
  std::chrono::milliseconds delay{0};
  Timer timer;
  Gtk::Popover* popover = nullptr;
  std::string shown;

  ~HoverTip() {
    timer.cancel();
    drop();
  }
  // The tip belongs to the toolkit, which takes it with the cell it points at: it is destroyed
  // here only while the cell lives (a new text), and forgotten once the toolkit has taken it.
  void drop() {
    if (popover != nullptr) gtk_widget_destroy(GTK_WIDGET(std::exchange(popover, nullptr)->gobj()));
  }
  // The text the owner holds now: a patch may have given it a fresh one.
  const std::string& text() const {
    return *static_cast<std::string*>(
        g_object_get_data(G_OBJECT(owner->gobj()), ui::kHoverTextKey));
  }
  void show() {
    if (popover != nullptr && shown != text()) drop();
    if (popover == nullptr) {
      const DeskPalette& p = DeskPalette::of();
      shown = text();
      popover = Gtk::make_managed<Gtk::Popover>(*owner);
      g_signal_connect(popover->gobj(), "destroy", G_CALLBACK(+[](GtkWidget*, gpointer self) {
                         static_cast<HoverTip*>(self)->popover = nullptr;
                       }),
                       this);
      popover->set_modal(false);
      popover->set_position(Gtk::POS_TOP);
      popover->set_name("desk-hover-tooltip");
      popover->add(
          *ui::padding(ui::text(shown, DeskText::caption(p).color(p.text), {.wrap = false}),
                       Insets::symmetric(8, 5)));
    }
    popover->show_all();
    popover->popup();
  }
  void hide() {
    timer.cancel();
    if (popover != nullptr) popover->popdown();
  }
};

}  // namespace

void deskHoverTooltip(Gtk::Widget* widget, std::string text, std::chrono::milliseconds delay) {
  auto* tip = new HoverTip{.owner = widget, .delay = delay};
  // Kept on the widget for a patch to carry, as it carries a toolkit tooltip's text.
  g_object_set_data_full(G_OBJECT(widget->gobj()), ui::kHoverTextKey,
                         new std::string(std::move(text)),
                         [](gpointer d) { delete static_cast<std::string*>(d); });
  widget->set_data("vx-hover-tooltip", tip,
                   [](void* data) { delete static_cast<HoverTip*>(data); });
  widget->add_events(Gdk::ENTER_NOTIFY_MASK | Gdk::LEAVE_NOTIFY_MASK | Gdk::BUTTON_PRESS_MASK);
  widget->signal_enter_notify_event().connect(
      [tip](GdkEventCrossing*) {
        tip->timer.start(tip->delay, [tip] { tip->show(); });
        return false;
      },
      false);
  widget->signal_leave_notify_event().connect(
      [tip](GdkEventCrossing*) {
        tip->hide();
        return false;
      },
      false);
  widget->signal_button_press_event().connect(
      [tip](GdkEventButton*) {
        tip->hide();
        return false;
      },
      false);
  widget->signal_unmap().connect([tip] { tip->hide(); });
}

}  // namespace veltaro
