/*
 * Builds a sheet's two title lines as separate children for the caller to place; an empty `sector`
 * makes the second line fall back to `companyName`.
 */
#include "app/features/scanner_views/widgets/scanner_sheet_title.h"

#include "app/core/theme/app_text_style.h"

namespace veltaro {

ui::Children scannerSheetTitle(const std::string& symbol, const std::string& sector,
                               const std::string& companyName) {
  return {ui::text(symbol, AppTextStyle::text22Bold().textPrimary()),
          ui::text(sector.empty() ? companyName : sector,
                   AppTextStyle::text12Regular().textSecondary(), {.maxLines = 1})};
}

}  // namespace veltaro
