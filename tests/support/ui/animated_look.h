#pragma once

// Finds the look switch (AnimatedSwitch) inside the control named `name`, so a test can ask
// whether a change of look is under way.
#include <string>

#include "app/core/ui/animated_switch.h"
#include "tests/support/ui/ui_tester.h"

namespace veltaro::test {

// The first AnimatedSwitch inside the widget named `name`, or null.
ui::AnimatedSwitch* lookOf(UiTester& t, const std::string& name);

}  // namespace veltaro::test
