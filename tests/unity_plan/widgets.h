// A header that declares a function which sources below also name for helpers of their own.
#pragma once

namespace ui {

struct Widget {};
Widget* spinner(int size);

}  // namespace ui
