#include "app/features/portfolio/services/spreadsheet_reader.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <freexl.h>
#include <libxml/parser.h>
#include <libxml/tree.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zip.h>

#include <cerrno>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <stdexcept>

#include "app/core/models/json_fields.h"
#include "app/core/platform/library_calls.h"
#include "app/core/utils/plain_number.h"

namespace veltaro {

namespace {

// The length of the white space or byte-order mark that starts `s` at `i`, or 0.
std::size_t spaceAt(const std::string& s, std::size_t i) {
  const auto c = static_cast<unsigned char>(s[i]);
  if (c == ' ' || (c >= 0x09 && c <= 0x0D)) return 1;
  auto byte = [&](std::size_t k) {
    return i + k < s.size() ? static_cast<unsigned char>(s[i + k]) : 0;
  };
  if (c == 0xC2 && (byte(1) == 0x85 || byte(1) == 0xA0)) return 2;
  if (c == 0xE1 && byte(1) == 0x9A && byte(2) == 0x80) return 3;  // U+1680
  if (c == 0xE2 && byte(1) == 0x80) {
    const unsigned char d = byte(2);
    if ((d >= 0x80 && d <= 0x8A) || d == 0xA8 || d == 0xA9 || d == 0xAF) return 3;
  }
  if (c == 0xE2 && byte(1) == 0x81 && byte(2) == 0x9F) return 3;  // U+205F
  if (c == 0xE3 && byte(1) == 0x80 && byte(2) == 0x80) return 3;  // U+3000
  if (c == 0xEF && byte(1) == 0xBB && byte(2) == 0xBF) return 3;  // U+FEFF
  return 0;
}

// Whether `s` ends in white space; gives its length.
std::size_t spaceBefore(const std::string& s, std::size_t end) {
  for (std::size_t len = 1; len <= 3 && len <= end; ++len) {
    if (spaceAt(s, end - len) == len) return len;
  }
  return 0;
}

constexpr const char* kUnreadable = "The workbook could not be read.";
constexpr const char* kTooLarge = "The workbook is too large.";
constexpr const char* kTooManyCells = "The sheet has too many cells.";

// What one sheet may hold. A holdings export has a few hundred rows; these bounds keep a
// crafted file from taking the program's memory: the uncompressed size of one part of a
// workbook, the cell texts of a sheet together, and its cells (every cell up to the last
// filled one of each row, and every row, counted once).
constexpr std::size_t kMaxPartBytes = 8u * 1024 * 1024;
constexpr std::size_t kMaxSheetTextBytes = 16u * 1024 * 1024;
constexpr std::size_t kMaxSheetCells = 1'000'000;

// The workbook libraries are opened when a workbook is first read, not linked: few sessions
// import one, and loading them (libxml2 brings ICU) kept 1 MB resident from every start. The
// names the loader knows them by come from the build (their SONAME).
struct WorkbookCalls {
  decltype(&::xmlNewParserCtxt) xmlNewParserCtxt = nullptr;
  decltype(&::xmlFreeParserCtxt) xmlFreeParserCtxt = nullptr;
  decltype(&::xmlCtxtReadMemory) xmlCtxtReadMemory = nullptr;
  decltype(&::xmlFreeDoc) xmlFreeDoc = nullptr;
  decltype(&::xmlDocGetRootElement) xmlDocGetRootElement = nullptr;
  decltype(&::xmlStopParser) xmlStopParser = nullptr;
  decltype(&::xmlStrcmp) xmlStrcmp = nullptr;
  decltype(&::xmlGetProp) xmlGetProp = nullptr;
  decltype(&::xmlNodeGetContent) xmlNodeGetContent = nullptr;
  xmlFreeFunc* freeFunction = nullptr;  // libxml2's deallocator: the variable its xmlFree names
  decltype(&::zip_error_init) zip_error_init = nullptr;
  decltype(&::zip_error_fini) zip_error_fini = nullptr;
  decltype(&::zip_source_buffer_create) zip_source_buffer_create = nullptr;
  decltype(&::zip_open_from_source) zip_open_from_source = nullptr;
  decltype(&::zip_source_free) zip_source_free = nullptr;
  decltype(&::zip_discard) zip_discard = nullptr;
  decltype(&::zip_stat_init) zip_stat_init = nullptr;
  decltype(&::zip_stat) zip_stat = nullptr;
  decltype(&::zip_fopen) zip_fopen = nullptr;
  decltype(&::zip_fread) zip_fread = nullptr;
  decltype(&::zip_fclose) zip_fclose = nullptr;
  decltype(&::freexl_open) freexl_open = nullptr;
  decltype(&::freexl_close) freexl_close = nullptr;
  decltype(&::freexl_get_info) freexl_get_info = nullptr;
  decltype(&::freexl_select_active_worksheet) freexl_select_active_worksheet = nullptr;
  decltype(&::freexl_worksheet_dimensions) freexl_worksheet_dimensions = nullptr;
  decltype(&::freexl_get_cell_value) freexl_get_cell_value = nullptr;

  void free(void* p) const { (*freeFunction)(p); }
  // Binds every call; false when a library lacks one.
  bool bind(void* xml, void* zip, void* xls) {
    freeFunction = static_cast<xmlFreeFunc*>(dlsym(xml, "xmlFree"));
    return freeFunction != nullptr && bindLibraryCall(xml, "xmlNewParserCtxt", xmlNewParserCtxt) &&
           bindLibraryCall(xml, "xmlFreeParserCtxt", xmlFreeParserCtxt) &&
           bindLibraryCall(xml, "xmlCtxtReadMemory", xmlCtxtReadMemory) &&
           bindLibraryCall(xml, "xmlFreeDoc", xmlFreeDoc) &&
           bindLibraryCall(xml, "xmlDocGetRootElement", xmlDocGetRootElement) &&
           bindLibraryCall(xml, "xmlStopParser", xmlStopParser) &&
           bindLibraryCall(xml, "xmlStrcmp", xmlStrcmp) &&
           bindLibraryCall(xml, "xmlGetProp", xmlGetProp) &&
           bindLibraryCall(xml, "xmlNodeGetContent", xmlNodeGetContent) &&
           bindLibraryCall(zip, "zip_error_init", zip_error_init) &&
           bindLibraryCall(zip, "zip_error_fini", zip_error_fini) &&
           bindLibraryCall(zip, "zip_source_buffer_create", zip_source_buffer_create) &&
           bindLibraryCall(zip, "zip_open_from_source", zip_open_from_source) &&
           bindLibraryCall(zip, "zip_source_free", zip_source_free) &&
           bindLibraryCall(zip, "zip_discard", zip_discard) &&
           bindLibraryCall(zip, "zip_stat_init", zip_stat_init) &&
           bindLibraryCall(zip, "zip_stat", zip_stat) &&
           bindLibraryCall(zip, "zip_fopen", zip_fopen) &&
           bindLibraryCall(zip, "zip_fread", zip_fread) &&
           bindLibraryCall(zip, "zip_fclose", zip_fclose) &&
           bindLibraryCall(xls, "freexl_open", freexl_open) &&
           bindLibraryCall(xls, "freexl_close", freexl_close) &&
           bindLibraryCall(xls, "freexl_get_info", freexl_get_info) &&
           bindLibraryCall(xls, "freexl_select_active_worksheet", freexl_select_active_worksheet) &&
           bindLibraryCall(xls, "freexl_worksheet_dimensions", freexl_worksheet_dimensions) &&
           bindLibraryCall(xls, "freexl_get_cell_value", freexl_get_cell_value);
  }
};

constexpr const char* kNoLibraries = "Workbooks cannot be read: a library they need is missing.";

// The calls, the libraries opened on the first use (a workbook read in a child process opens
// them before it forks). Throws std::runtime_error when a library or a call is missing.
const WorkbookCalls& workbookCalls() {
  static const WorkbookCalls* const calls = []() -> const WorkbookCalls* {
    void* xml = dlopen(VELTARO_LIBXML2_SONAME, RTLD_NOW | RTLD_LOCAL);
    void* zip = dlopen(VELTARO_LIBZIP_SONAME, RTLD_NOW | RTLD_LOCAL);
    void* xls = dlopen(VELTARO_LIBFREEXL_SONAME, RTLD_NOW | RTLD_LOCAL);
    if (xml == nullptr || zip == nullptr || xls == nullptr) return nullptr;
    static WorkbookCalls bound;
    return bound.bind(xml, zip, xls) ? &bound : nullptr;
  }();
  if (calls == nullptr) throw std::runtime_error(kNoLibraries);
  return *calls;
}

using XmlDoc = std::unique_ptr<xmlDoc, decltype(&xmlFreeDoc)>;

// No part of a workbook declares a document type, and one is where entities (which can
// expand without end) and external files come from: a part that starts one is refused there.
void refuseDocumentType(void* context, const xmlChar*, const xmlChar*, const xmlChar*) {
  auto* ctxt = static_cast<xmlParserCtxtPtr>(context);
  *static_cast<bool*>(ctxt->_private) = true;
  workbookCalls().xmlStopParser(ctxt);
}

// libxml2's own limits stay on (no XML_PARSE_HUGE): elements nest at most 256 deep and a text
// node holds at most 10 MB.
XmlDoc parseXml(const std::string& text) {
  if (text.size() > kMaxPartBytes) throw std::runtime_error(kTooLarge);
  std::unique_ptr<xmlParserCtxt, decltype(&xmlFreeParserCtxt)> ctxt(
      workbookCalls().xmlNewParserCtxt(), workbookCalls().xmlFreeParserCtxt);
  if (ctxt == nullptr || ctxt->sax == nullptr) throw std::runtime_error(kUnreadable);
  bool documentType = false;
  ctxt->_private = &documentType;
  ctxt->sax->internalSubset = refuseDocumentType;
  XmlDoc doc(workbookCalls().xmlCtxtReadMemory(
                 ctxt.get(), text.data(), static_cast<int>(text.size()), "part.xml", nullptr,
                 XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING),
             workbookCalls().xmlFreeDoc);
  if (doc == nullptr || documentType || !ctxt->wellFormed ||
      workbookCalls().xmlDocGetRootElement(doc.get()) == nullptr) {
    throw std::runtime_error(kUnreadable);
  }
  return doc;
}

bool named(xmlNodePtr n, const char* name) {
  return n->type == XML_ELEMENT_NODE && workbookCalls().xmlStrcmp(n->name, BAD_CAST name) == 0;
}

std::string attr(xmlNodePtr n, const char* name) {
  xmlChar* v = workbookCalls().xmlGetProp(n, BAD_CAST name);
  if (v == nullptr) {
    // Attributes in a namespace (r:id) are found by their local name.
    for (xmlAttrPtr a = n->properties; a != nullptr; a = a->next) {
      if (workbookCalls().xmlStrcmp(a->name, BAD_CAST name) == 0 && a->children != nullptr) {
        return reinterpret_cast<const char*>(a->children->content);
      }
    }
    return {};
  }
  std::string out(reinterpret_cast<const char*>(v));
  workbookCalls().free(v);
  return out;
}

std::string content(xmlNodePtr n) {
  xmlChar* v = workbookCalls().xmlNodeGetContent(n);
  if (v == nullptr) return {};
  std::string out(reinterpret_cast<const char*>(v));
  workbookCalls().free(v);
  return out;
}

// The text of every <t> under `n` (rich text runs joined), phonetic runs left out. The parser
// bounds the depth of the recursion.
std::string runText(xmlNodePtr n) {
  std::string out;
  for (xmlNodePtr c = n->children; c != nullptr; c = c->next) {
    if (named(c, "t")) {
      out += content(c);
    } else if (named(c, "r")) {
      out += runText(c);
    }
  }
  return out;
}

class Zip {
 public:
  explicit Zip(const std::string& bytes) {
    zip_error_t error;
    workbookCalls().zip_error_init(&error);
    zip_source_t* src =
        workbookCalls().zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
    if (src == nullptr) throw std::runtime_error(kUnreadable);
    archive_ = workbookCalls().zip_open_from_source(src, ZIP_RDONLY, &error);
    if (archive_ == nullptr) {
      workbookCalls().zip_source_free(src);
      workbookCalls().zip_error_fini(&error);
      throw std::runtime_error(kUnreadable);
    }
    workbookCalls().zip_error_fini(&error);
  }
  ~Zip() {
    if (archive_ != nullptr) workbookCalls().zip_discard(archive_);
  }
  Zip(const Zip&) = delete;
  Zip& operator=(const Zip&) = delete;

  std::optional<std::string> read(const std::string& name) {
    zip_stat_t st;
    workbookCalls().zip_stat_init(&st);
    if (workbookCalls().zip_stat(archive_, name.c_str(), 0, &st) != 0 ||
        !(st.valid & ZIP_STAT_SIZE)) {
      return std::nullopt;
    }
    // A part larger than the whole limit of an import file is not read.
    if (st.size > kMaxPartBytes) throw std::runtime_error(kTooLarge);
    zip_file_t* f = workbookCalls().zip_fopen(archive_, name.c_str(), 0);
    if (f == nullptr) return std::nullopt;
    std::string out(st.size, '\0');
    const zip_int64_t got = workbookCalls().zip_fread(f, out.data(), st.size);
    workbookCalls().zip_fclose(f);
    if (got < 0 || static_cast<zip_uint64_t>(got) != st.size) {
      throw std::runtime_error(kUnreadable);
    }
    return out;
  }

 private:
  zip_t* archive_ = nullptr;
};

// "B12" -> column 1 (0-based); -1 when unreadable.
int columnOf(const std::string& ref) {
  int col = 0;
  std::size_t i = 0;
  for (; i < ref.size() && ref[i] >= 'A' && ref[i] <= 'Z'; ++i) {
    col = col * 26 + (ref[i] - 'A' + 1);
    if (col > 16384) return -1;
  }
  return i == 0 ? -1 : col - 1;
}

bool builtInDateFormat(int id) {
  return (id >= 14 && id <= 17) || id == 22 || (id >= 27 && id <= 36) || (id >= 50 && id <= 58);
}

// Whether a format code shows a date (days, months or years outside quotes and brackets).
bool dateFormatCode(const std::string& code) {
  bool quoted = false, bracket = false;
  for (char ch : code) {
    if (ch == '"') quoted = !quoted;
    if (quoted) continue;
    if (ch == '[') bracket = true;
    if (ch == ']') bracket = false;
    if (bracket) continue;
    const char c = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    if (c == 'd' || c == 'y' || c == 'm') return true;
  }
  return false;
}

// The last serial day a spreadsheet can show as a date: 9999-12-31 (1900 system).
constexpr double kLastSerialDay = 2958465.0;

// The serial day number (1900 system) as a local date-time text; none for a number that is no
// day from 1900 to 9999 (3.456e300 would pass the range of the integers it is counted in).
std::optional<std::string> serialDateText(double serial) {
  if (!std::isfinite(serial) || serial < 0 || serial >= kLastSerialDay + 1) return std::nullopt;
  const double ms = std::round((serial - 25569.0) * 86400000.0);
  const auto totalMs = static_cast<long long>(ms);
  long long secs = totalMs / 1000;
  long long rem = totalMs % 1000;
  if (rem < 0) {
    rem += 1000;
    secs -= 1;
  }
  const std::time_t t = static_cast<std::time_t>(secs);
  std::tm tm{};
  gmtime_r(&t, &tm);
  char buf[40];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d.%03lld", tm.tm_year + 1900,
                tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, rem);
  return std::string(buf);
}

// A whole number attribute (a row number, a style or format id): its decimal digits as an int,
// -1 for anything else, a number past an int's range included (where atoi has no defined
// result).
int wholeAttribute(const std::string& text) {
  int value = -1;
  const char* end = text.data() + text.size();
  const auto [at, ec] = std::from_chars(text.data(), end, value);
  if (ec != std::errc() || at != end || value < 0) return -1;
  return value;
}

// The rows of one sheet as they are read, within the sheet's bounds. A row reaches its last
// filled cell: an empty cell, styled or not, reads as no cell.
class SheetRows {
 public:
  // Makes the rows up to `rowNumber` (1-based) exist.
  void reach(int rowNumber) {
    while (static_cast<int>(rows_.size()) < rowNumber) {
      count(1);
      rows_.push_back(ImportRow{static_cast<int>(rows_.size()) + 1, {}});
    }
  }

  void put(int rowNumber, int col, const std::string& text) {
    if (rowNumber < 1 || col < 0) return;
    std::string cell = trimImportCell(text);
    reach(rowNumber);
    auto& cells = rows_[static_cast<std::size_t>(rowNumber - 1)].cells;
    if (static_cast<std::size_t>(col) < cells.size()) {
      text_ -= cells[static_cast<std::size_t>(col)].size();
    } else if (cell.empty()) {
      return;
    } else {
      count(static_cast<std::size_t>(col) + 1 - cells.size());
      cells.resize(static_cast<std::size_t>(col) + 1);
    }
    text_ += cell.size();
    if (text_ > kMaxSheetTextBytes) throw std::runtime_error(kTooLarge);
    cells[static_cast<std::size_t>(col)] = std::move(cell);
  }

  std::vector<ImportRow> take() { return std::move(rows_); }

 private:
  void count(std::size_t cells) {
    cells_ += cells;
    if (cells_ > kMaxSheetCells) throw std::runtime_error(kTooManyCells);
  }

  std::vector<ImportRow> rows_;
  std::size_t cells_ = 0;
  std::size_t text_ = 0;
};

std::string resolvePart(const std::string& target) {
  if (!target.empty() && target[0] == '/') return target.substr(1);
  return "xl/" + target;
}

std::vector<ImportRow> readXlsx(const std::string& bytes) {
  Zip zip(bytes);
  auto workbookXml = zip.read("xl/workbook.xml");
  if (!workbookXml) throw std::runtime_error(kUnreadable);
  // The first sheet in the workbook's own order, through its relationship.
  XmlDoc workbook = parseXml(*workbookXml);
  // The first <sheet> in document order, found by a walk that keeps no stack.
  xmlNodePtr root = workbookCalls().xmlDocGetRootElement(workbook.get());
  xmlNodePtr first = nullptr;
  for (xmlNodePtr n = root; n != nullptr && first == nullptr;) {
    if (named(n, "sheet")) {
      first = n;
    } else if (n->children != nullptr) {
      n = n->children;
      continue;
    }
    while (n != root && n->next == nullptr) n = n->parent;
    n = n == root ? nullptr : n->next;
  }
  if (first == nullptr) return {};
  const std::string firstRel = attr(first, "id");
  std::string sheetPath = "xl/worksheets/sheet1.xml";
  if (auto rels = zip.read("xl/_rels/workbook.xml.rels")) {
    XmlDoc relDoc = parseXml(*rels);
    for (xmlNodePtr c = workbookCalls().xmlDocGetRootElement(relDoc.get())->children; c;
         c = c->next) {
      if (named(c, "Relationship") && attr(c, "Id") == firstRel) {
        sheetPath = resolvePart(attr(c, "Target"));
      }
    }
  }
  std::vector<std::string> shared;
  if (auto sst = zip.read("xl/sharedStrings.xml")) {
    XmlDoc doc = parseXml(*sst);
    for (xmlNodePtr c = workbookCalls().xmlDocGetRootElement(doc.get())->children; c; c = c->next) {
      if (named(c, "si")) shared.push_back(runText(c));
    }
  }
  // Which cell styles show dates.
  std::vector<bool> dateStyle;
  if (auto styles = zip.read("xl/styles.xml")) {
    XmlDoc doc = parseXml(*styles);
    std::set<int> customDates;
    for (xmlNodePtr c = workbookCalls().xmlDocGetRootElement(doc.get())->children; c; c = c->next) {
      if (named(c, "numFmts")) {
        for (xmlNodePtr f = c->children; f; f = f->next) {
          if (named(f, "numFmt") && dateFormatCode(attr(f, "formatCode"))) {
            customDates.insert(wholeAttribute(attr(f, "numFmtId")));
          }
        }
      }
      if (named(c, "cellXfs")) {
        for (xmlNodePtr x = c->children; x; x = x->next) {
          if (!named(x, "xf")) continue;
          const int id = wholeAttribute(attr(x, "numFmtId"));
          dateStyle.push_back(builtInDateFormat(id) || customDates.count(id) > 0);
        }
      }
    }
  }
  auto sheetXml = zip.read(sheetPath);
  if (!sheetXml) throw std::runtime_error(kUnreadable);
  XmlDoc sheet = parseXml(*sheetXml);
  SheetRows rows;
  xmlNodePtr data = nullptr;
  for (xmlNodePtr c = workbookCalls().xmlDocGetRootElement(sheet.get())->children; c; c = c->next) {
    if (named(c, "sheetData")) data = c;
  }
  if (data == nullptr) return {};
  int nextRow = 1;
  for (xmlNodePtr r = data->children; r; r = r->next) {
    if (!named(r, "row")) continue;
    const std::string rAttr = attr(r, "r");
    const int rowNumber = rAttr.empty() ? nextRow : wholeAttribute(rAttr);
    if (rowNumber < 1 || rowNumber > 1048576) continue;
    nextRow = rowNumber + 1;
    rows.reach(rowNumber);
    int nextCol = 0;
    for (xmlNodePtr c = r->children; c; c = c->next) {
      if (!named(c, "c")) continue;
      const std::string ref = attr(c, "r");
      const int col = ref.empty() ? nextCol : columnOf(ref);
      if (col < 0) continue;
      nextCol = col + 1;
      const std::string type = attr(c, "t");
      const std::string styleAttr = attr(c, "s");
      // A formula cell reads as the formula's own text, not the result stored beside it: an
      // amount the reader cannot check is never taken for a number.
      std::optional<std::string> value, formula, inlineText;
      for (xmlNodePtr k = c->children; k; k = k->next) {
        if (named(k, "v")) value = content(k);
        if (named(k, "f")) formula = content(k);
        if (named(k, "is")) inlineText = runText(k);
      }
      std::string text;
      if (formula && !formula->empty()) {
        text = *formula;
      } else if (type == "s") {
        if (value) {
          const long idx = std::strtol(value->c_str(), nullptr, 10);
          if (idx >= 0 && static_cast<std::size_t>(idx) < shared.size()) {
            text = shared[static_cast<std::size_t>(idx)];
          }
        }
      } else if (type == "inlineStr") {
        text = inlineText.value_or("");
      } else if (type == "str" || type == "e") {
        text = value.value_or("");
      } else if (type == "b") {
        text = value && *value == "1" ? "true" : value ? "false" : "";
      } else if (value && !value->empty()) {
        const int style = styleAttr.empty() ? 0 : wholeAttribute(styleAttr);
        const bool isDate = style >= 0 && static_cast<std::size_t>(style) < dateStyle.size() &&
                            dateStyle[static_cast<std::size_t>(style)];
        // The stored number is written with a point, whatever the process's locale.
        std::size_t used = 0;
        const double d = plainParse(*value, &used).value_or(0);
        if (used == 0) {
          text = *value;
        } else if (isDate) {
          // A number no date can be is not read as one: the cell keeps its stored text, which
          // the import then refuses as the amount it is.
          text = serialDateText(d).value_or(*value);
        } else if (value->find_first_of(".eE") == std::string::npos) {
          text = *value;  // an integer keeps its digits
        } else {
          text = spreadsheetDoubleText(d);
        }
      }
      rows.put(rowNumber, col, text);
    }
  }
  return rows.take();
}

// Reads the first sheet of the legacy workbook at `path` with libfreexl. Runs in the reading
// child (readRowsIsolated): the library has read past its buffers on crafted files.
std::vector<ImportRow> readXlsFile(const char* path) {
  const void* handle = nullptr;
  if (workbookCalls().freexl_open(path, &handle) != FREEXL_OK) {
    if (handle) workbookCalls().freexl_close(handle);
    throw std::runtime_error(kUnreadable);
  }
  struct Close {
    const void* h;
    ~Close() { workbookCalls().freexl_close(h); }
  } closeLater{handle};
  unsigned int sheets = 0;
  if (workbookCalls().freexl_get_info(handle, FREEXL_BIFF_SHEET_COUNT, &sheets) != FREEXL_OK ||
      sheets == 0) {
    return {};
  }
  if (workbookCalls().freexl_select_active_worksheet(handle, 0) != FREEXL_OK) {
    throw std::runtime_error(kUnreadable);
  }
  unsigned int rowCount = 0;
  unsigned short colCount = 0;
  if (workbookCalls().freexl_worksheet_dimensions(handle, &rowCount, &colCount) != FREEXL_OK) {
    throw std::runtime_error(kUnreadable);
  }
  SheetRows rows;
  for (unsigned int r = 0; r < rowCount; ++r) {
    const int number = static_cast<int>(r) + 1;
    rows.reach(number);
    for (unsigned short c = 0; c < colCount; ++c) {
      FreeXL_CellValue cell;
      if (workbookCalls().freexl_get_cell_value(handle, r, c, &cell) != FREEXL_OK) continue;
      std::string text;
      switch (cell.type) {
        case FREEXL_CELL_INT:
          text = std::to_string(cell.value.int_value);
          break;
        case FREEXL_CELL_DOUBLE:
          text = spreadsheetDoubleText(cell.value.double_value);
          break;
        case FREEXL_CELL_TEXT:
        case FREEXL_CELL_SST_TEXT:
        case FREEXL_CELL_DATE:
        case FREEXL_CELL_DATETIME:
        case FREEXL_CELL_TIME:
          text = cell.value.text_value != nullptr ? cell.value.text_value : "";
          break;
        default:
          break;
      }
      rows.put(number, c, text);
    }
  }
  return rows.take();
}

std::vector<ImportRow> readXls(const std::string& bytes) {
  // Opened here: the child the file is read in must not open a library (another thread of this
  // process may have held the loader's lock when it forked).
  workbookCalls();
  // The reader opens files by name: the bytes go to a private temporary file first, made and
  // removed here so that a child that dies leaves none behind.
  char path[] = "/tmp/veltaro-import-XXXXXX";
  const int fd = mkstemp(path);
  if (fd < 0) throw std::runtime_error(kUnreadable);
  std::size_t written = 0;
  while (written < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
    if (n <= 0) break;
    written += static_cast<std::size_t>(n);
  }
  ::close(fd);
  struct Unlink {
    const char* p;
    ~Unlink() { ::unlink(p); }
  } unlinkLater{path};
  if (written != bytes.size()) throw std::runtime_error(kUnreadable);
  return readRowsIsolated([&path] { return readXlsFile(path); });
}

// The rows travel from the reading child as records of 32-bit lengths in host order:
//   'R' rows { number cellCount { length bytes }... }... 'E'
// or one refusal byte: 'U' unreadable, 'L' too large, 'C' too many cells.
void putU32(std::string& out, std::size_t v) {
  const auto u = static_cast<std::uint32_t>(v);
  out.append(reinterpret_cast<const char*>(&u), sizeof u);
}

std::string encodeRows(const std::vector<ImportRow>& rows) {
  std::string out = "R";
  putU32(out, rows.size());
  for (const ImportRow& row : rows) {
    putU32(out, static_cast<std::size_t>(row.number));
    putU32(out, row.cells.size());
    for (const std::string& cell : row.cells) {
      putU32(out, cell.size());
      out += cell;
    }
  }
  out += 'E';
  return out;
}

// The rows the child sent, checked against the sheet's bounds; throws on anything else.
std::vector<ImportRow> decodeRows(const std::string& in) {
  if (in == "L") throw std::runtime_error(kTooLarge);
  if (in == "C") throw std::runtime_error(kTooManyCells);
  std::size_t at = 1;
  auto u32 = [&] {
    std::uint32_t v = 0;
    if (in.size() - at < sizeof v) throw std::runtime_error(kUnreadable);
    std::memcpy(&v, in.data() + at, sizeof v);
    at += sizeof v;
    return static_cast<std::size_t>(v);
  };
  if (in.empty() || in[0] != 'R') throw std::runtime_error(kUnreadable);
  const std::size_t count = u32();
  if (count > kMaxSheetCells) throw std::runtime_error(kUnreadable);
  std::vector<ImportRow> rows;
  rows.reserve(count);
  std::size_t cells = count;
  for (std::size_t r = 0; r < count; ++r) {
    ImportRow row;
    row.number = static_cast<int>(u32());
    const std::size_t width = u32();
    cells += width;
    if (row.number != static_cast<int>(r) + 1 || cells > kMaxSheetCells) {
      throw std::runtime_error(kUnreadable);
    }
    row.cells.reserve(width);
    for (std::size_t c = 0; c < width; ++c) {
      const std::size_t length = u32();
      if (in.size() - at < length) throw std::runtime_error(kUnreadable);
      row.cells.emplace_back(in, at, length);
      at += length;
    }
    rows.push_back(std::move(row));
  }
  if (in.size() - at != 1 || in[at] != 'E') throw std::runtime_error(kUnreadable);
  return rows;
}

void writeAll(int fd, const std::string& data) {
  std::size_t done = 0;
  while (done < data.size()) {
    const ssize_t n = ::write(fd, data.data() + done, data.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    done += static_cast<std::size_t>(n);
  }
}

// The address space the process maps now, in bytes (0 when unknown).
std::size_t mappedBytes() {
  const int fd = ::open("/proc/self/statm", O_RDONLY | O_CLOEXEC);
  if (fd < 0) return 0;
  char buf[64] = {};
  const ssize_t n = ::read(fd, buf, sizeof buf - 1);
  ::close(fd);
  if (n <= 0) return 0;
  return std::strtoull(buf, nullptr, 10) * static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
}

// In the child, before it reads: a fault ends the child alone (the program's crash log does not
// take it for the program's own), without a core file, and its memory and CPU time are bounded.
// The memory bound is on top of what the child shares with the program at the fork.
void limitChild(const IsolationLimits& limits) {
  // Nothing of the child's is for the program's log.
  if (const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC); null >= 0) {
    ::dup2(null, STDERR_FILENO);
    ::close(null);
  }
  for (int sig : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGXCPU, SIGPIPE}) {
    ::signal(sig, SIG_DFL);
  }
  const rlimit noCore{0, 0};
  setrlimit(RLIMIT_CORE, &noCore);
  const auto cpu = static_cast<rlim_t>(limits.cpuSeconds);
  const rlimit cpuLimit{cpu, cpu + 1};
  setrlimit(RLIMIT_CPU, &cpuLimit);
  if (const std::size_t now = mappedBytes(); now > 0) {
    const rlimit memory{now + limits.memoryBytes, now + limits.memoryBytes};
    setrlimit(RLIMIT_AS, &memory);
  }
}

}  // namespace

std::string trimImportCell(const std::string& text) {
  std::size_t begin = 0, end = text.size();
  while (begin < end) {
    const std::size_t n = spaceAt(text, begin);
    if (n == 0) break;
    begin += n;
  }
  while (end > begin) {
    const std::size_t n = spaceBefore(text, end);
    if (n == 0) break;
    end -= n;
  }
  return text.substr(begin, end - begin);
}

std::string spreadsheetDoubleText(double value) {
  return valueText(value);
}

std::vector<ImportRow> readRowsIsolated(const std::function<std::vector<ImportRow>()>& read,
                                        const IsolationLimits& limits) {
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) throw std::runtime_error(kUnreadable);
  const pid_t pid = fork();
  if (pid < 0) {
    ::close(fds[0]);
    ::close(fds[1]);
    throw std::runtime_error(kUnreadable);
  }
  if (pid == 0) {
    ::close(fds[0]);
    limitChild(limits);
    std::string out;
    try {
      out = encodeRows(read());
    } catch (const std::exception& e) {
      const std::string what = e.what();
      out = what == kTooLarge ? "L" : what == kTooManyCells ? "C" : "U";
    } catch (...) {
      out = "U";
    }
    writeAll(fds[1], out);
    ::_exit(0);
  }
  ::close(fds[1]);
  // What the child may send: every cell's text and length, and a little more.
  const std::size_t maxBytes = kMaxSheetTextBytes + kMaxSheetCells * 8 + 64;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(limits.wallSeconds);
  std::string in;
  bool complete = false;
  char buf[65536];
  while (in.size() <= maxBytes) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) break;
    pollfd p{fds[0], POLLIN, 0};
    const int ready = ::poll(&p, 1, static_cast<int>(left.count()));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) break;
    const ssize_t n = ::read(fds[0], buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      complete = n == 0;
      break;
    }
    in.append(buf, static_cast<std::size_t>(n));
  }
  ::close(fds[0]);
  if (!complete) ::kill(pid, SIGKILL);
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (in.size() > maxBytes) throw std::runtime_error(kTooLarge);
  if (!complete || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    throw std::runtime_error(kUnreadable);
  }
  return decodeRows(in);
}

std::vector<ImportRow> readFirstSheet(const std::string& bytes) {
  if (bytes.size() >= 4 && bytes.compare(0, 2, "PK") == 0) return readXlsx(bytes);
  static const char kOle[] = "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1";
  if (bytes.size() >= 8 && bytes.compare(0, 8, std::string(kOle, 8)) == 0) return readXls(bytes);
  throw std::runtime_error("The file is not a workbook that can be read.");
}

}  // namespace veltaro
