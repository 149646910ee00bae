#pragma once

#include <cstddef>
#include <functional>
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
// through libfreexl in a child process (readRowsIsolated), a legacy one (.xls). Each row becomes
// its cells' texts, trimmed, up to its last filled cell; missing rows and cells read as empty.
// Throws std::runtime_error when the bytes are no workbook this reader can decode, or when the
// sheet is larger than a holdings export can be (too many cells, or too much text).
std::vector<ImportRow> readFirstSheet(const std::string& bytes);

// The bounds of the child process that reads a legacy workbook.
struct IsolationLimits {
  int cpuSeconds = 5;
  std::size_t memoryBytes = 512u * 1024 * 1024;
  int wallSeconds = 10;
};

// Runs `read` in a short-lived child process within `limits` and returns the rows it read, so
// that a fault of the code in `read` cannot take the program down nor read its memory. A child
// that crashes, passes a limit, runs out of time or sends anything but rows is a refusal
// (std::runtime_error with the reader's text); so is a refusal that `read` throws.
std::vector<ImportRow> readRowsIsolated(const std::function<std::vector<ImportRow>()>& read,
                                        const IsolationLimits& limits = {});

// The text of a number as a spreadsheet value: the shortest decimal text that reads back as
// the same double, with ".0" for whole numbers.
std::string spreadsheetDoubleText(double value);

}  // namespace veltaro
