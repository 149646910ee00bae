#pragma once

#include <string>
#include <vector>

namespace veltaro {

// One row of an import file as cell texts, with its 1-based number in the file (a CSV line
// or a sheet row), so a message can name the row the user sees.
struct ImportRow {
  int number = 0;
  std::vector<std::string> cells;
};

// The text without leading and trailing Unicode white space and byte-order marks (U+FEFF).
std::string trimImportCell(const std::string& text);

// Reads the first sheet of a workbook held in memory: an Office Open XML workbook (.xlsx) or,
// through libfreexl, a legacy one (.xls). Each row becomes its cells' texts, trimmed; missing
// rows and cells read as empty. Throws std::runtime_error when the bytes are no workbook this
// reader can decode.
std::vector<ImportRow> readFirstSheet(const std::string& bytes);

// The text of a number as a spreadsheet value: the shortest decimal text that reads back as
// the same double, with ".0" for whole numbers.
std::string spreadsheetDoubleText(double value);

}  // namespace veltaro
