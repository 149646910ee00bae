/*
 * Searches the tester's widgets for the first one of a wanted type below a root, which is either
 * given or looked up by name. A missing control and a control without such a widget both give
 * null.
 */
#include "tests/support/ui/animated_look.h"

namespace veltaro::test {

namespace {

template <typename T>
T* firstInside(UiTester& t, Gtk::Widget& root) {
  // `is_ancestor(root)` holds for widgets below `root`, so `root` itself is not a match even when
  // it is a T.
  auto all = t.findAll(
      [&root](Gtk::Widget* w) { return dynamic_cast<T*>(w) != nullptr && w->is_ancestor(root); });
  return all.empty() ? nullptr : dynamic_cast<T*>(all.front());
}

}  // namespace

ui::AnimatedSwitch* lookOf(UiTester& t, const std::string& name) {
  Gtk::Widget* control = t.find(name);
  return control ? lookInside(t, *control) : nullptr;
}

ui::AnimatedSwitch* lookInside(UiTester& t, Gtk::Widget& root) {
  return firstInside<ui::AnimatedSwitch>(t, root);
}

ui::LookFade* lookFadeOf(UiTester& t, const std::string& name) {
  Gtk::Widget* control = t.find(name);
  return control ? firstInside<ui::LookFade>(t, *control) : nullptr;
}

double chosenShareOf(UiTester& t, const std::string& name) {
  ui::LookFade* look = lookFadeOf(t, name);
  return look ? look->share() : -1;
}

}  // namespace veltaro::test
