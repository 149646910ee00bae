#include <glib-object.h>

#include <optional>

#include "app/core/ui/consumer.h"
#include "app/core/ui/page_host.h"
#include "app/desk_kit/desktop_layout/desktop_layout.h"

namespace veltaro {

namespace {

constexpr const char* kDeskScopeKey = "veltaro-desk-scope";

// A page host's scope (none until one is placed), and what its readers watch: a count that
// moves on every change that builds them again.
struct DeskScopeSlot {
  std::optional<DeskScope> scope;
  ui::Observable<int> changes{0};
};

DeskScopeSlot* deskScopeSlotOf(ui::PageHost* host) {
  if (host == nullptr) return nullptr;
  return static_cast<DeskScopeSlot*>(g_object_get_data(G_OBJECT(host->gobj()), kDeskScopeKey));
}

// The host's slot, made empty when it has none, so that a page that reads no scope yet is told
// when one is placed.
DeskScopeSlot& deskScopeSlotFor(ui::PageHost& host) {
  if (DeskScopeSlot* slot = deskScopeSlotOf(&host)) return *slot;
  auto* slot = new DeskScopeSlot;
  g_object_set_data_full(G_OBJECT(host.gobj()), kDeskScopeKey, slot,
                         [](gpointer d) { delete static_cast<DeskScopeSlot*>(d); });
  return *slot;
}

}  // namespace

bool DesktopLayout::isActive(const ui::BuildContext& context) {
  if (!kDesktopBuild) return false;
  // The host builds its pages again when its own decision flips; a scope's flag follows it.
  if (const DeskScopeSlot* slot = deskScopeSlotOf(context.host()); slot != nullptr && slot->scope) {
    return slot->scope->active;
  }
  return context.isDesktop();
}

std::optional<DeskScope> DeskScope::maybeOf(ui::BuildContext& context) {
  if (context.host() == nullptr) return std::nullopt;
  DeskScopeSlot& slot = deskScopeSlotFor(*context.host());
  context.watch(slot.changes);
  return slot.scope;
}

void DeskScope::place(ui::PageHost& host, DeskScope scope) {
  DeskScopeSlot& slot = deskScopeSlotFor(host);
  const std::optional<DeskScope> before = slot.scope;
  slot.scope = scope;
  if (!before || scope.changesFrom(*before)) slot.changes.set(slot.changes.value() + 1);
}

}  // namespace veltaro
