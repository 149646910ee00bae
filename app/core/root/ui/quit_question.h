#pragma once

// The question put before the program quits with forms holding unsaved typing. The core asks it;
// the shell, which owns the dialogs' look, fills the hook when it is installed. Without a
// question set the window closes as it always did.

#include <functional>
#include <vector>

#include "app/core/root/unsaved_work.h"

namespace veltaro {

namespace ui {
class OverlayLayer;
}

enum class QuitChoice { save, discard, stay };

using QuitQuestion =
    std::function<void(ui::OverlayLayer& overlay, const std::vector<UnsavedForm>& forms,
                       std::function<void(QuitChoice)> answer)>;
void setQuitQuestion(QuitQuestion question);
bool hasQuitQuestion();
// Puts the question over `overlay`; `answer` gets exactly one choice (a dismissal is `stay`).
void askQuitQuestion(ui::OverlayLayer& overlay, const std::vector<UnsavedForm>& forms,
                     std::function<void(QuitChoice)> answer);

}  // namespace veltaro
