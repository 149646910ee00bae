/*
 * Defines the one provider object that the header only declares.
 */
#include "app/features/services/notifiers/desk_services_section.h"

namespace veltaro {

const NotifierProvider<DeskServicesSectionNotifier> deskServicesSectionProvider(
    "deskServicesSectionProvider");

}  // namespace veltaro
