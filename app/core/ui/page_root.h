#pragma once

namespace veltaro::ui {

// Marks the widget a page host shows for a page (object data set to non-null): regions find the
// page they are in through it, and wait while that page is out of sight.
inline constexpr const char* kPageRootKey = "vx-page-root";

}  // namespace veltaro::ui
