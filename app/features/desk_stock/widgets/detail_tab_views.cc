/*
 * Builds the small views a stock tab shows when it has no data to draw, along with the text of a
 * failure and the scroll frame round a tab. Both error views go through errorView, which takes the
 * message as a pointer: null leaves out the icon and the message together. Nothing here keeps
 * state. The caller says whether a retry is running, so a change shows once the view is built
 * again.
 */
#include "app/features/desk_stock/widgets/detail_tab_views.h"

#include "app/core/errors/app_exception.h"
#include "app/core/network/callable_reply.h"
#include "app/core/state/async.h"
#include "app/core/theme/app_colors.h"
#include "app/core/theme/app_text_style.h"
#include "app/core/ui/builders.h"
#include "app/core/ui/refreshable.h"

namespace veltaro {

Gtk::Widget* detailTabSpinner(int padding) {
  return ui::named(ui::padding(ui::center(ui::spinner(28, kBrandGreen)), Insets::all(padding)),
                   "loading");
}

Gtk::Widget* detailTextButton(const std::string& label, std::function<void()> onTap) {
  return ui::tap(
      ui::text(label, AppTextStyle::text14SemiBold().color(kBrandGreen)), std::move(onTap),
      {.style = InteractiveStyle{.box = BoxStyle{.radius = 8, .padding = Insets::symmetric(12, 6)},
                                 .hoverOverlay = kBrandGreen.withOpacityFactor(0.1)},
       .name = label});
}

namespace {

// The error view's column: the icon and the message only when given.
Gtk::Widget* errorView(const std::string& title, const std::string* message,
                       std::function<void()> onRetry, bool retrying) {
  // A running retry swaps the button for a plain row with no tap handler. onRetry is then dropped,
  // so a second tap cannot start another request.
  Gtk::Widget* retry =
      retrying
          ? ui::named(ui::row({ui::spinner(14, kBrandGreen), ui::gap(8),
                               ui::text("Retry", AppTextStyle::text14SemiBold().textTertiary())},
                              {.cross = ui::CrossAxis::center}),
                      "retrying")
          : detailTextButton("Retry", std::move(onRetry));
  ui::Children parts;
  if (message != nullptr) {
    parts.push_back(ui::icon("circle-alert", 40, AppColors::loss()));
    parts.push_back(ui::gap(10));
  }
  parts.push_back(ui::text(title, AppTextStyle::text14SemiBold().textPrimary(),
                           {.align = ui::TextAlign::center}));
  if (message != nullptr) {
    parts.push_back(ui::gap(6));
    parts.push_back(ui::text(*message, AppTextStyle::text12Regular().textTertiary(),
                             {.maxLines = 3, .align = ui::TextAlign::center}));
  }
  parts.push_back(ui::gap(8));
  parts.push_back(ui::align(retry, ui::Alignment::center));
  return ui::named(
      ui::padding(ui::center(ui::column(std::move(parts), {.cross = ui::CrossAxis::center})),
                  Insets::all(24)),
      "error");
}

}  // namespace

Gtk::Widget* detailTabError(const std::string& title, const std::string& message,
                            std::function<void()> onRetry, bool retrying) {
  // errorView reads through this pointer before it returns and does not keep it, so the caller's
  // string need not outlive the call.
  return errorView(title, &message, std::move(onRetry), retrying);
}

Gtk::Widget* detailTabFailed(const std::string& title, std::function<void()> onRetry,
                             bool retrying) {
  return errorView(title, nullptr, std::move(onRetry), retrying);
}

Gtk::Widget* detailTabEmpty(const std::string& icon, const std::string& title) {
  return ui::named(ui::padding(ui::center(ui::column(
                                   {ui::icon(icon, 40, AppColors::textTertiary()), ui::gap(10),
                                    ui::text(title, AppTextStyle::text14Medium().textSecondary(),
                                             {.align = ui::TextAlign::center})},
                                   {.cross = ui::CrossAxis::center})),
                               Insets::all(24)),
                   "empty");
}

std::string detailErrorText(const std::exception_ptr& error) {
  try {
    // Rethrowing is how the type behind an exception_ptr is found. A null pointer skips the throw,
    // since rethrowing null is undefined behaviour.
    if (error) std::rethrow_exception(error);
  } catch (const AppException& e) {
    return e.message();
  } catch (const FirebaseFunctionsException& e) {
    return e.toString();  // "[firebase_functions/<code>] <message>"
  } catch (...) {
  }
  // Reached for a null pointer and for types not caught above. The catch-all swallows the rethrown
  // exception, so it does not leave this function.
  return describeError(error);
}

Gtk::Widget* detailRefreshFrame(Gtk::Widget* content,
                                std::function<void(std::function<void()> done)> onRefresh) {
  // The scroll view is made first and the refresh wrapper goes round it; onRefresh gets a done
  // callback to run when its work ends.
  return ui::refreshable(ui::scroll(content), std::move(onRefresh));
}

}  // namespace veltaro
