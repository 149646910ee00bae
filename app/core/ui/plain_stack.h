#pragma once

// A stack marked with `kPlainStackKey` (any value) shows its first child at all times, the others
// only lending it their size (a field's note line, holding the room of the longest line it can
// show): `ui::patch` takes it like a box.

namespace veltaro::ui {

inline constexpr const char* kPlainStackKey = "vx-plain-stack";

}  // namespace veltaro::ui
