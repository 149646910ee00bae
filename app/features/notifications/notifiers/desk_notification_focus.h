#pragma once

#include <optional>
#include <string>

#include "app/core/state/provider.h"

namespace veltaro {

// The notification the desktop inbox should bring into view: the desktop shell sets its id when
// a banner's notification has no target of its own, and the inbox page takes it over and
// clears it.
class DeskNotificationFocusNotifier : public Notifier<std::optional<std::string>> {
 public:
  std::optional<std::string> build() override { return std::nullopt; }
  void set(std::optional<std::string> id) { setState(std::move(id)); }
  // Back to none, unless it already is.
  void clear();
};
extern const NotifierProvider<DeskNotificationFocusNotifier> deskNotificationFocusProvider;

}  // namespace veltaro
