#include "app/features/portfolio/services/spreadsheet_reader.h"

#include <freexl.h>
#include <libxml/parser.h>
#include <libxml/tree.h>
#include <unistd.h>
#include <zip.h>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <stdexcept>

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

using XmlDoc = std::unique_ptr<xmlDoc, decltype(&xmlFreeDoc)>;

XmlDoc parseXml(const std::string& text) {
  xmlDocPtr doc =
      xmlReadMemory(text.data(), static_cast<int>(text.size()), "part.xml", nullptr,
                    XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING | XML_PARSE_HUGE);
  if (doc == nullptr) throw std::runtime_error("The workbook could not be read.");
  return XmlDoc(doc, &xmlFreeDoc);
}

bool named(xmlNodePtr n, const char* name) {
  return n->type == XML_ELEMENT_NODE && xmlStrcmp(n->name, BAD_CAST name) == 0;
}

std::string attr(xmlNodePtr n, const char* name) {
  xmlChar* v = xmlGetProp(n, BAD_CAST name);
  if (v == nullptr) {
    // Attributes in a namespace (r:id) are found by their local name.
    for (xmlAttrPtr a = n->properties; a != nullptr; a = a->next) {
      if (xmlStrcmp(a->name, BAD_CAST name) == 0 && a->children != nullptr) {
        return reinterpret_cast<const char*>(a->children->content);
      }
    }
    return {};
  }
  std::string out(reinterpret_cast<const char*>(v));
  xmlFree(v);
  return out;
}

std::string content(xmlNodePtr n) {
  xmlChar* v = xmlNodeGetContent(n);
  if (v == nullptr) return {};
  std::string out(reinterpret_cast<const char*>(v));
  xmlFree(v);
  return out;
}

// The text of every <t> under `n` (rich text runs joined), phonetic runs left out.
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
    zip_error_init(&error);
    zip_source_t* src = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
    if (src == nullptr) throw std::runtime_error("The workbook could not be read.");
    archive_ = zip_open_from_source(src, ZIP_RDONLY, &error);
    if (archive_ == nullptr) {
      zip_source_free(src);
      zip_error_fini(&error);
      throw std::runtime_error("The workbook could not be read.");
    }
    zip_error_fini(&error);
  }
  ~Zip() {
    if (archive_ != nullptr) zip_discard(archive_);
  }
  Zip(const Zip&) = delete;
  Zip& operator=(const Zip&) = delete;

  std::optional<std::string> read(const std::string& name) {
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat(archive_, name.c_str(), 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE)) {
      return std::nullopt;
    }
    // A part larger than the whole limit of an import file is not read.
    if (st.size > 64u * 1024 * 1024) throw std::runtime_error("The workbook is too large.");
    zip_file_t* f = zip_fopen(archive_, name.c_str(), 0);
    if (f == nullptr) return std::nullopt;
    std::string out(st.size, '\0');
    const zip_int64_t got = zip_fread(f, out.data(), st.size);
    zip_fclose(f);
    if (got < 0 || static_cast<zip_uint64_t>(got) != st.size) {
      throw std::runtime_error("The workbook could not be read.");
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

// The serial day number (1900 system) as a local date-time text.
std::string serialDateText(double serial) {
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
  return buf;
}

void putCell(std::vector<ImportRow>& rows, int rowNumber, int col, std::string text) {
  if (rowNumber < 1 || col < 0) return;
  while (static_cast<int>(rows.size()) < rowNumber) {
    rows.push_back(ImportRow{static_cast<int>(rows.size()) + 1, {}});
  }
  auto& cells = rows[static_cast<std::size_t>(rowNumber - 1)].cells;
  if (static_cast<int>(cells.size()) <= col) cells.resize(static_cast<std::size_t>(col) + 1);
  cells[static_cast<std::size_t>(col)] = trimImportCell(text);
}

std::string resolvePart(const std::string& target) {
  if (!target.empty() && target[0] == '/') return target.substr(1);
  return "xl/" + target;
}

std::vector<ImportRow> readXlsx(const std::string& bytes) {
  Zip zip(bytes);
  auto workbookXml = zip.read("xl/workbook.xml");
  if (!workbookXml) throw std::runtime_error("The workbook could not be read.");
  // The first sheet in the workbook's own order, through its relationship.
  XmlDoc workbook = parseXml(*workbookXml);
  std::string firstRel;
  bool anySheet = false;
  std::function<void(xmlNodePtr)> findSheet = [&](xmlNodePtr n) {
    for (xmlNodePtr c = n; c != nullptr && !anySheet; c = c->next) {
      if (named(c, "sheet")) {
        anySheet = true;
        firstRel = attr(c, "id");
        return;
      }
      if (c->children) findSheet(c->children);
    }
  };
  findSheet(xmlDocGetRootElement(workbook.get()));
  if (!anySheet) return {};
  std::string sheetPath = "xl/worksheets/sheet1.xml";
  if (auto rels = zip.read("xl/_rels/workbook.xml.rels")) {
    XmlDoc relDoc = parseXml(*rels);
    for (xmlNodePtr c = xmlDocGetRootElement(relDoc.get())->children; c; c = c->next) {
      if (named(c, "Relationship") && attr(c, "Id") == firstRel) {
        sheetPath = resolvePart(attr(c, "Target"));
      }
    }
  }
  std::vector<std::string> shared;
  if (auto sst = zip.read("xl/sharedStrings.xml")) {
    XmlDoc doc = parseXml(*sst);
    for (xmlNodePtr c = xmlDocGetRootElement(doc.get())->children; c; c = c->next) {
      if (named(c, "si")) shared.push_back(runText(c));
    }
  }
  // Which cell styles show dates.
  std::vector<bool> dateStyle;
  if (auto styles = zip.read("xl/styles.xml")) {
    XmlDoc doc = parseXml(*styles);
    std::set<int> customDates;
    for (xmlNodePtr c = xmlDocGetRootElement(doc.get())->children; c; c = c->next) {
      if (named(c, "numFmts")) {
        for (xmlNodePtr f = c->children; f; f = f->next) {
          if (named(f, "numFmt") && dateFormatCode(attr(f, "formatCode"))) {
            customDates.insert(std::atoi(attr(f, "numFmtId").c_str()));
          }
        }
      }
      if (named(c, "cellXfs")) {
        for (xmlNodePtr x = c->children; x; x = x->next) {
          if (!named(x, "xf")) continue;
          const int id = std::atoi(attr(x, "numFmtId").c_str());
          dateStyle.push_back(builtInDateFormat(id) || customDates.count(id) > 0);
        }
      }
    }
  }
  auto sheetXml = zip.read(sheetPath);
  if (!sheetXml) throw std::runtime_error("The workbook could not be read.");
  XmlDoc sheet = parseXml(*sheetXml);
  std::vector<ImportRow> rows;
  xmlNodePtr data = nullptr;
  for (xmlNodePtr c = xmlDocGetRootElement(sheet.get())->children; c; c = c->next) {
    if (named(c, "sheetData")) data = c;
  }
  if (data == nullptr) return rows;
  int nextRow = 1;
  for (xmlNodePtr r = data->children; r; r = r->next) {
    if (!named(r, "row")) continue;
    const std::string rAttr = attr(r, "r");
    const int rowNumber = rAttr.empty() ? nextRow : std::atoi(rAttr.c_str());
    if (rowNumber < 1 || rowNumber > 1048576) continue;
    nextRow = rowNumber + 1;
    while (static_cast<int>(rows.size()) < rowNumber) {
      rows.push_back(ImportRow{static_cast<int>(rows.size()) + 1, {}});
    }
    int nextCol = 0;
    for (xmlNodePtr c = r->children; c; c = c->next) {
      if (!named(c, "c")) continue;
      const std::string ref = attr(c, "r");
      const int col = ref.empty() ? nextCol : columnOf(ref);
      if (col < 0) continue;
      nextCol = col + 1;
      const std::string type = attr(c, "t");
      const std::string styleAttr = attr(c, "s");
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
        const int style = styleAttr.empty() ? 0 : std::atoi(styleAttr.c_str());
        const bool isDate = style >= 0 && static_cast<std::size_t>(style) < dateStyle.size() &&
                            dateStyle[static_cast<std::size_t>(style)];
        char* end = nullptr;
        const double d = std::strtod(value->c_str(), &end);
        if (end == value->c_str()) {
          text = *value;
        } else if (isDate) {
          text = serialDateText(d);
        } else if (value->find_first_of(".eE") == std::string::npos) {
          text = *value;  // an integer keeps its digits
        } else {
          text = spreadsheetDoubleText(d);
        }
      }
      putCell(rows, rowNumber, col, std::move(text));
    }
  }
  return rows;
}

std::vector<ImportRow> readXls(const std::string& bytes) {
  // The reader opens files by name: the bytes go to a private temporary file first.
  char path[] = "/tmp/veltaro-import-XXXXXX";
  const int fd = mkstemp(path);
  if (fd < 0) throw std::runtime_error("The workbook could not be read.");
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
  if (written != bytes.size()) throw std::runtime_error("The workbook could not be read.");
  const void* handle = nullptr;
  if (freexl_open(path, &handle) != FREEXL_OK) {
    if (handle) freexl_close(handle);
    throw std::runtime_error("The workbook could not be read.");
  }
  struct Close {
    const void* h;
    ~Close() { freexl_close(h); }
  } closeLater{handle};
  unsigned int sheets = 0;
  if (freexl_get_info(handle, FREEXL_BIFF_SHEET_COUNT, &sheets) != FREEXL_OK || sheets == 0) {
    return {};
  }
  if (freexl_select_active_worksheet(handle, 0) != FREEXL_OK) {
    throw std::runtime_error("The workbook could not be read.");
  }
  unsigned int rowCount = 0;
  unsigned short colCount = 0;
  if (freexl_worksheet_dimensions(handle, &rowCount, &colCount) != FREEXL_OK) {
    throw std::runtime_error("The workbook could not be read.");
  }
  std::vector<ImportRow> rows;
  for (unsigned int r = 0; r < rowCount; ++r) {
    ImportRow row{static_cast<int>(r) + 1, std::vector<std::string>(colCount)};
    for (unsigned short c = 0; c < colCount; ++c) {
      FreeXL_CellValue cell;
      if (freexl_get_cell_value(handle, r, c, &cell) != FREEXL_OK) continue;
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
      row.cells[c] = trimImportCell(text);
    }
    rows.push_back(std::move(row));
  }
  return rows;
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
  if (!std::isfinite(value))
    return std::isnan(value) ? "NaN" : value > 0 ? "Infinity" : "-Infinity";
  char buf[64];
  auto [ptr, ec] = std::to_chars(buf, buf + sizeof buf, value);
  std::string out(buf, ptr);
  if (out.find_first_of(".e") == std::string::npos) out += ".0";
  return out;
}

std::vector<ImportRow> readFirstSheet(const std::string& bytes) {
  if (bytes.size() >= 4 && bytes.compare(0, 2, "PK") == 0) return readXlsx(bytes);
  static const char kOle[] = "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1";
  if (bytes.size() >= 8 && bytes.compare(0, 8, std::string(kOle, 8)) == 0) return readXls(bytes);
  throw std::runtime_error("The file is not a workbook that can be read.");
}

}  // namespace veltaro
