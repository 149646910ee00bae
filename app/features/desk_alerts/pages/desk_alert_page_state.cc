/*
 * Keeps the search text, the revision and the table's place in step with what the page shows. A
 * new query raises the revision, which rebuilds the views watching it. `begin` has to run before
 * messages are wanted, as without a context they are dropped silently.
 */
#include "app/features/desk_alerts/pages/desk_alert_page_state.h"

#include <gdk/gdkkeysyms.h>

#include "app/core/errors/app_exception.h"
#include "app/core/widgets/app_snack_bar.h"
#include "app/desk_kit/widgets/desk_page_kit.h"
#include "app/features/desk_alerts/pages/desk_alert_page_parts.h"

namespace veltaro {

void DeskAlertPageState::begin(ui::BuildContext& context) {
  container = &context.container();
  ctx = context;
}

void DeskAlertPageState::changed() {
  // The number has no meaning of its own; counting up gives observers a value different from the
  // last.
  revision.set(revision.value() + 1);
}

void DeskAlertPageState::showError(const std::exception_ptr& error) const {
  if (ctx) {
    SnackBarExtension::showErrorSnackBar(MessageAnchor(*ctx),
                                         std::string(AppException::fromError(error).message()));
  }
}

void DeskAlertPageState::showNotice(const std::string& text) const {
  if (ctx) SnackBarExtension::showSuccessSnackBar(MessageAnchor(*ctx), text);
}

// Going from 7 columns to 6 drops the sort and scroll, while staying at 7 keeps them. The initial
// -1 equals no real column count, so the first table also starts afresh.
void DeskAlertPageState::keepPlace(int columns) {
  if (columns == placeColumns) return;
  placeColumns = columns;
  place = DeskTablePlace{};
}

void DeskAlertPageState::clearQuery() {
  // Must come before the field is emptied: in the other order the field's callback would still see
  // a difference and raise the revision itself, ahead of the caller's own `changed()`.
  query.clear();
  search->setText("");
}

Gtk::Widget* DeskAlertPageState::searchField(LifetimeToken token, const std::string& name) {
  auto* field = DeskToolbarSearch{.controller = search,
                                  .onChanged =
                                      [this, token](const std::string& text) {
                                        if (!token.alive() || text == query) return;
                                        query = text;
                                        changed();
                                      },
                                  .name = name}
                    .build();
  searchBox.reset(field);
  return field;
}

Gtk::Widget* DeskAlertPageState::frame(Gtk::Widget* layout, LifetimeToken token,
                                       std::function<void()> onNew) {
  auto* framed = deskAlertPageFrame(
      layout,
      [this, onNew](GdkEventKey* e) {
        if (deskCommandKey(e, GDK_KEY_n)) {
          onNew();
          return true;
        }
        if (deskCommandKey(e, GDK_KEY_f)) {
          // With the search box gone nothing is focused, yet the key still counts as handled.
          deskFocusEntryIn(searchBox.get());
          return true;
        }
        return false;
      },
      token);
  page.reset(framed);
  return framed;
}

}  // namespace veltaro
