#pragma once

#include <functional>
#include <optional>

#include "app/core/ui/consumer.h"
#include "app/features/portfolio_import/models/import_choice.h"

namespace veltaro {

// "Bring in your shares": a sync of a linked MeroShare login, a MeroShare file or a TMS file.
// `done` gets the choice, or none when the sheet is dismissed.
struct Pv3ImportChooserSheet {
  static void show(ui::BuildContext& ctx, std::function<void(std::optional<ImportChoice>)> done);
};

}  // namespace veltaro
