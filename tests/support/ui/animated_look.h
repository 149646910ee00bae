#pragma once

// Finds the look switch (AnimatedSwitch) or the blend of two looks (LookFade) inside the control
// named `name`, so a test can ask whether a change of look is under way, or how far.
#include <string>

#include "app/core/ui/animated_switch.h"
#include "app/core/ui/look_fade.h"
#include "tests/support/ui/ui_tester.h"

namespace veltaro::test {

// The first AnimatedSwitch inside the widget named `name`, or null.
ui::AnimatedSwitch* lookOf(UiTester& t, const std::string& name);
// The first AnimatedSwitch inside `root`, or null.
ui::AnimatedSwitch* lookInside(UiTester& t, Gtk::Widget& root);

// The share of the chosen look (0 to 1) the first LookFade inside the widget named `name` draws
// now; -1 without one.
double chosenShareOf(UiTester& t, const std::string& name);
ui::LookFade* lookFadeOf(UiTester& t, const std::string& name);

}  // namespace veltaro::test
