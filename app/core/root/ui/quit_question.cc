#include "app/core/root/ui/quit_question.h"

#include <utility>

namespace veltaro {

namespace {

QuitQuestion& question() {
  static QuitQuestion q;
  return q;
}

}  // namespace

void setQuitQuestion(QuitQuestion q) {
  question() = std::move(q);
}

bool hasQuitQuestion() {
  return static_cast<bool>(question());
}

void askQuitQuestion(ui::OverlayLayer& overlay, const std::vector<UnsavedForm>& forms,
                     std::function<void(QuitChoice)> answer) {
  if (!question()) return answer(QuitChoice::discard);
  question()(overlay, forms, std::move(answer));
}

}  // namespace veltaro
