#pragma once

namespace veltaro {

// Fills the core's quit question with the desktop kit's dialog: what is not saved, then
// Cancel, Discard and (when every form can be stored from outside) Save.
void installDeskQuitQuestion();

}  // namespace veltaro
