/*
 * Builds the pieces of a journal or notes page: a centred notice, its load-error form, the
 * scrolling cards and the page around them. journalLoadError picks the icon, texts and action and
 * leaves the layout to journalNotice. journalListPage floats the add button over a ready-made
 * body, and journalList leaves room for that button, so the sizes in the two belong together.
 */
#include "app/core/widgets/journal_notice.h"

#include "app/core/errors/message_exception.h"
#include "app/core/theme/app_colors.h"
#include "app/core/theme/app_text_style.h"
#include "app/core/ui/builders.h"
#include "app/core/ui/refreshable.h"
#include "app/core/widgets/app_button.h"
#include "app/core/widgets/custom_container.h"

namespace veltaro {

Gtk::Widget* journalNotice(const std::string& iconName, Color iconColour,
                           const std::string& heading, const std::string& line,
                           Gtk::Widget* action) {
  // Without an action the 16 px gap is null along with the button, so no empty space is asked for
  // under the line.
  return ui::center(ui::padding(
      ui::column({ui::center(ui::icon(iconName, 48, iconColour)), ui::gap(14),
                  ui::text(heading, AppTextStyle::text16SemiBold().textPrimary(),
                           {.align = ui::TextAlign::center}),
                  ui::gap(6),
                  ui::text(line, AppTextStyle::text13Regular().textSecondary(),
                           {.align = ui::TextAlign::center}),
                  action ? ui::gap(16) : nullptr, action ? ui::center(action) : nullptr}),
      Insets::all(32)));
}

Gtk::Widget* journalLoadError(const std::exception_ptr& error, const std::string& signInLine,
                              const std::function<Gtk::Widget*()>& signInAction,
                              const std::string& heading, std::function<void()> onRetry) {
  // The sign-in case is recognised by this phrase anywhere in the error's text, case-sensitively.
  // If the wording changed where the error is raised, a signed-out user would get the "Try Again"
  // notice.
  const std::string text = errorTextForm(error);
  if (text.find("User not authenticated") != std::string::npos) {
    return journalNotice("lock", AppColors::danger(), "Authentication Required", signInLine,
                         signInAction ? signInAction() : nullptr);
  }
  return journalNotice("circle-alert", AppColors::danger(), heading, text,
                       appButton("Try Again", std::move(onRetry)));
}

Gtk::Widget* journalList(ui::Children cards,
                         std::function<void(std::function<void()> done)> onRefresh) {
  // The add button of journalListPage takes 56 px plus a 16 px margin, 72 px in all, so the last
  // card can be scrolled clear of it.
  cards.push_back(ui::gap(72));
  return ui::refreshable(
      ui::scroll(ui::padding(ui::column(cards, {.spacing = 12}), Insets::all(16))),
      std::move(onRefresh));
}

Gtk::Widget* journalListPage(const std::string& title, Gtk::Widget* body,
                             std::function<void()> onAdd, const std::string& addTooltip,
                             const std::string& addName) {
  // The 24 px icon with 16 px of padding on each side makes 56 px, and the radius of 28 is half of
  // that, which gives a circle.
  Gtk::Widget* disc = ui::box(ui::icon("plus", 24, Color::hex(0xFFFFFF)),
                              BoxStyle{.color = kBrandGreen,
                                       .radius = 28,
                                       .padding = Insets::all(16),
                                       .shadows = {Shadow{Color::argb(0x33000000), 0, 2, 8, 0}}});
  // 56 across before its look is in force too: built on a change of layout, in the middle of a
  // resize, it is measured then and would be placed smaller than its padding.
  disc->set_size_request(56, 56);
  Gtk::Widget* fab = ui::align(
      ui::padding(ui::tap(disc, std::move(onAdd), {.tooltip = addTooltip, .name = addName}),
                  Insets::all(16)),
      ui::Alignment::bottomRight);
  return ui::box(ui::column({customAppBar({.title = title}), ui::expanded(ui::stack({body, fab}))}),
                 BoxStyle{.color = AppColors::background()});
}

}  // namespace veltaro
