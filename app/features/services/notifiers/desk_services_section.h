#pragma once

#include <optional>

#include "app/core/state/provider.h"
#include "app/features/tool_catalogue/service_section.h"

namespace veltaro {

// Which section the desktop tools page shows (none: all tools). Kept for the life of the app.
class DeskServicesSectionNotifier : public Notifier<std::optional<ServiceSection>> {
 public:
  std::optional<ServiceSection> build() override { return std::nullopt; }
  void set(std::optional<ServiceSection> section) { setState(section); }
};
extern const NotifierProvider<DeskServicesSectionNotifier> deskServicesSectionProvider;

}  // namespace veltaro
