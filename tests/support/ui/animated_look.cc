#include "tests/support/ui/animated_look.h"

namespace veltaro::test {

ui::AnimatedSwitch* lookOf(UiTester& t, const std::string& name) {
  Gtk::Widget* control = t.find(name);
  if (control == nullptr) return nullptr;
  auto all = t.findAll([control](Gtk::Widget* w) {
    return dynamic_cast<ui::AnimatedSwitch*>(w) != nullptr && w->is_ancestor(*control);
  });
  return all.empty() ? nullptr : dynamic_cast<ui::AnimatedSwitch*>(all.front());
}

}  // namespace veltaro::test
