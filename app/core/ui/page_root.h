#pragma once

namespace veltaro::ui {

// Marks the widget a page host shows for a page (object data set to non-null): regions find the
// page they are in through it, and wait while that page is out of sight.
inline constexpr const char* kPageRootKey = "vx-page-root";

// How many page hosts' stacks are fading from one page to another now (UI thread only). A page
// covered by another stays mapped only while such a fade runs, so the sight rule looks for one
// only then. A page host adds one as its stack's fade starts and takes it off as it ends.
int pageFadesRunning();
void notePageFade(bool running);

}  // namespace veltaro::ui
