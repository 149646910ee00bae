#pragma once

// The plain-language explanation of a scanner tool: what it is, how to read it, a note for
// beginners and one for traders, and a short glossary, in a sheet the user drags between half
// and nearly all of the window.

#include <functional>
#include <string>
#include <vector>

namespace veltaro {

namespace ui {
class BuildContext;
class ModalRef;
}  // namespace ui

struct ScannerTerm {
  std::string term;
  std::string meaning;
};

struct ScannerEducation {
  std::string title;
  std::string subtitle;
  std::string icon;
  std::string whatItIs;
  std::string howToRead;
  std::string beginnerNote;
  std::string traderNote;
  std::vector<ScannerTerm> glossary;
};

// Gives a selection click, then opens the sheet for `education` over the page of `ctx`; it
// closes by "Got it", a tap outside, a drag down past its smallest size or Escape, and
// `onClosed` runs then.
ui::ModalRef showScannerLearnSheet(ui::BuildContext& ctx, const ScannerEducation& education,
                                   std::function<void()> onClosed = {});

}  // namespace veltaro
