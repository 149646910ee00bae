// The spreadsheet reader's workbook path: whatever bytes an import file holds, reading its first
// sheet never crashes and either refuses the file or gives rows numbered from 1, within the
// sheet's bounds. Legacy workbooks are left out: their reader runs in a child process of its own.
#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <string>

#include "app/features/portfolio/services/spreadsheet_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  if (bytes.rfind("\xD0\xCF\x11\xE0", 0) == 0) return 0;
  try {
    const auto rows = veltaro::readFirstSheet(bytes);
    std::size_t cells = 0;
    for (std::size_t i = 0; i < rows.size(); ++i) {
      if (rows[i].number != static_cast<int>(i) + 1) std::abort();
      cells += 1 + rows[i].cells.size();
    }
    if (cells > 1'000'000) std::abort();
  } catch (const std::runtime_error&) {
  }
  return 0;
}
