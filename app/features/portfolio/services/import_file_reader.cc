// The reading half of PortfolioImportService: export bytes to text, text to rows, rows to the
// preview's entries. It needs nothing of the app beyond the workbook reader, so the fuzz
// programs run it on its own.
#include "app/features/portfolio/services/portfolio_import_service.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>

#include "app/core/utils/plain_number.h"
#include "app/features/portfolio/models/holding_bounds.h"

namespace veltaro {

namespace {

void appendUtf8(std::string& out, std::uint32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

// UTF-16 text after its byte-order mark, as UTF-8; an unpaired surrogate or a lone last byte
// becomes U+FFFD.
std::string decodeUtf16(const std::string& bytes, bool bigEndian) {
  std::string out;
  out.reserve(bytes.size());
  auto unit = [&](std::size_t k) {
    const auto a = static_cast<unsigned char>(bytes[k]);
    const auto b = static_cast<unsigned char>(bytes[k + 1]);
    return static_cast<std::uint32_t>(bigEndian ? (a << 8) | b : (b << 8) | a);
  };
  std::size_t i = 2;
  for (; i + 1 < bytes.size(); i += 2) {
    const std::uint32_t u = unit(i);
    if (u >= 0xD800 && u <= 0xDBFF && i + 3 < bytes.size()) {
      const std::uint32_t low = unit(i + 2);
      if (low >= 0xDC00 && low <= 0xDFFF) {
        appendUtf8(out, 0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00));
        i += 2;
        continue;
      }
    }
    appendUtf8(out, u >= 0xD800 && u <= 0xDFFF ? 0xFFFD : u);
  }
  if (i < bytes.size()) appendUtf8(out, 0xFFFD);
  return out;
}

// The bytes as text: UTF-16 when they start with its byte-order mark (some programs save CSV
// so), else UTF-8, where a malformed sequence becomes U+FFFD.
std::string decodeText(const std::string& bytes) {
  if (bytes.size() >= 2 && bytes[0] == '\xFF' && bytes[1] == '\xFE')
    return decodeUtf16(bytes, false);
  if (bytes.size() >= 2 && bytes[0] == '\xFE' && bytes[1] == '\xFF')
    return decodeUtf16(bytes, true);
  std::string out;
  out.reserve(bytes.size());
  const std::size_t n = bytes.size();
  std::size_t i = 0;
  auto at = [&](std::size_t k) { return static_cast<unsigned char>(bytes[k]); };
  while (i < n) {
    const unsigned char c = at(i);
    std::size_t len = 0;
    std::uint32_t min = 0;
    if (c < 0x80) {
      out += static_cast<char>(c);
      ++i;
      continue;
    } else if ((c & 0xE0) == 0xC0) {
      len = 2;
      min = 0x80;
    } else if ((c & 0xF0) == 0xE0) {
      len = 3;
      min = 0x800;
    } else if ((c & 0xF8) == 0xF0) {
      len = 4;
      min = 0x10000;
    }
    bool ok = len > 0 && i + len <= n;
    std::uint32_t cp = len == 2 ? (c & 0x1F) : len == 3 ? (c & 0x0F) : (c & 0x07);
    for (std::size_t k = 1; ok && k < len; ++k) {
      if ((at(i + k) & 0xC0) != 0x80) {
        ok = false;
        break;
      }
      cp = (cp << 6) | (at(i + k) & 0x3F);
    }
    if (ok && (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))) ok = false;
    if (ok) {
      out.append(bytes, i, len);
      i += len;
    } else {
      out += "\xEF\xBF\xBD";
      ++i;
      // Skip the continuation bytes of the broken sequence.
      while (i < n && (at(i) & 0xC0) == 0x80 && len > 1) {
        ++i;
        --len;
      }
    }
  }
  return out;
}

std::string upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

void removeAll(std::string& s, const std::string& what) {
  for (std::size_t at = s.find(what); at != std::string::npos; at = s.find(what, at)) {
    s.erase(at, what.size());
  }
}

// Removes every "rs." and then every "rs" (these lower-case forms only): the rupee prefix
// exports write in front of amounts. "Rs. 520.50" is then no number, so its stock is priced by
// the user rather than guessed.
void removeRupeePrefixes(std::string& s) {
  for (const std::string what : {"rs.", "rs"}) {
    for (std::size_t at = s.find(what); at != std::string::npos; at = s.find(what, at)) {
      s.erase(at, what.size());
    }
  }
}

// Whether the bytes look like UTF-16 saved without its byte-order mark: NUL bytes, which no
// UTF-8 text of a CSV export holds, in a quarter or more of the file's first bytes.
bool looksLikeUtf16(const std::string& bytes) {
  const std::size_t n = std::min<std::size_t>(bytes.size(), 4096);
  if (n < 2) return false;
  const std::size_t nuls =
      static_cast<std::size_t>(std::count(bytes.begin(), bytes.begin() + n, '\0'));
  return nuls * 4 >= n;
}

struct HeaderMatch {
  std::size_t rowIndex = 0;
  std::map<std::string, std::size_t> columns;
};

std::optional<HeaderMatch> findHeaders(const std::vector<ImportRow>& rows) {
  for (std::size_t r = 0; r < rows.size(); ++r) {
    std::map<std::string, std::size_t> columns;
    for (std::size_t c = 0; c < rows[r].cells.size(); ++c) {
      const std::string key = PortfolioImportService::normalizeHeader(rows[r].cells[c]);
      if (!key.empty()) columns[key] = c;
    }
    if (columns.count("scrip") || columns.count("symbol")) return HeaderMatch{r, columns};
  }
  return std::nullopt;
}

// The cell of the first candidate column the header has and the row reaches; "" otherwise.
std::string readByHeaders(const std::vector<std::string>& row,
                          const std::map<std::string, std::size_t>& columns,
                          std::initializer_list<const char*> candidates) {
  for (const char* name : candidates) {
    auto it = columns.find(name);
    if (it != columns.end() && it->second < row.size()) return row[it->second];
  }
  return {};
}

// The longest cell text a message quotes.
constexpr std::size_t kMaxQuotedBytes = 24;

bool unreadableText(const std::string& text) {
  for (const char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    if (c < 0x20 || c == 0x7F) return true;
  }
  return text.find("\xEF\xBF\xBD") != std::string::npos;  // U+FFFD: bytes that did not decode
}

// A cell as a message shows it: quoted and followed by a space when it is short and readable,
// else nothing (a message never carries a garbled or huge cell).
std::string quoted(const std::string& text) {
  if (text.size() > kMaxQuotedBytes || unreadableText(text)) return "";
  return "\"" + text + "\" ";
}

// What a number cell holds: `empty` for a blank cell (or one holding only separators and a
// rupee prefix), else the number, none when the text is no number.
struct NumberCell {
  bool empty = true;
  std::optional<double> value;
};

NumberCell numberCell(const std::string& text) {
  std::string cleaned = text;
  removeAll(cleaned, ",");
  removeRupeePrefixes(cleaned);
  if (trimImportCell(cleaned).empty()) return {};
  return {false, PortfolioImportService::parseDouble(text)};
}

// The message of a row left out: "Row 8: quantity "abc" is not a number, so the row was left
// out."
std::string rowLeftOut(const ImportRow& row, const std::string& why) {
  return "Row " + std::to_string(row.number) + ": " + why + ", so the row was left out.";
}

std::string notANumber(const char* what, const std::string& text) {
  return std::string(what) + " " + quoted(text) + "is not a number";
}

// "quantity "-10" is negative".
std::string amountRefused(const char* what, const std::string& text, HoldingAmountFault fault) {
  return std::string(what) + " " + quoted(text) + holdingAmountFaultText(fault);
}

// Why a symbol cannot be a stock's, none when it can. A symbol of any other form ("../X", a
// formula such as "=CMD|/C CALC!A1") is not quoted: the row number finds it.
std::optional<std::string> symbolFault(const std::string& symbol) {
  if (symbol.size() > kMaxListedSymbolBytes) return "the symbol is too long";
  if (unreadableText(symbol)) return "the symbol holds characters that cannot be read";
  if (!isListedSymbolForm(symbol)) return "the symbol is not a stock symbol";
  return std::nullopt;
}

bool skippedSymbol(const std::string& symbol) {
  return symbol.empty() || symbol.find("TOTAL") != std::string::npos;
}

void addWarning(std::vector<std::string>& warnings, const std::string& text) {
  if (std::find(warnings.begin(), warnings.end(), text) == warnings.end()) {
    warnings.push_back(text);
  }
}

}  // namespace

std::string PortfolioImportService::resolveExtension(const std::string& fileName) {
  const std::size_t dot = fileName.rfind('.');
  if (dot == std::string::npos) return fileName;
  return fileName.substr(dot + 1);
}

std::string PortfolioImportService::normalizeHeader(const std::string& text) {
  std::string out;
  for (char ch : text) {
    const char c = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) out += c;
  }
  return out;
}

std::optional<double> PortfolioImportService::parseDouble(const std::string& text) {
  std::string s = text;
  removeAll(s, ",");
  removeRupeePrefixes(s);
  s = trimImportCell(s);
  if (s.empty()) return std::nullopt;
  // An optional sign, digits with or without a point, an optional exponent; nothing else.
  std::size_t i = 0;
  if (s[i] == '+' || s[i] == '-') ++i;
  std::size_t digits = 0;
  while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) ++i, ++digits;
  if (i < s.size() && s[i] == '.') {
    ++i;
    while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) ++i, ++digits;
  }
  if (digits == 0) return std::nullopt;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    ++i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    std::size_t exp = 0;
    while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) ++i, ++exp;
    if (exp == 0) return std::nullopt;
  }
  if (i != s.size()) return std::nullopt;
  // Read with a point whatever the process's locale (strtod would stop at the point of "512.5"
  // under a decimal-comma one); past the range of a double ("1e400") it is no number.
  std::size_t used = 0;
  const std::optional<double> value = plainParse(s, &used);
  if (!value || used != s.size() || !std::isfinite(*value)) return std::nullopt;
  return value;
}

PortfolioImportFormat PortfolioImportService::detectFormat(
    const std::map<std::string, std::size_t>& columns) {
  auto has = [&](const char* k) { return columns.count(k) > 0; };
  if (has("scrip") && (has("creditquantity") || has("debitquantity"))) {
    return PortfolioImportFormat::meroShareTxnHistory;
  }
  if (has("scrip") || has("currentbalance")) return PortfolioImportFormat::meroShare;
  if (!has("symbol")) return PortfolioImportFormat::unknown;
  if (has("tmsbalance") || has("cdstotalbalance") || has("cdsfreebalance")) {
    return PortfolioImportFormat::tms;
  }
  return PortfolioImportFormat::unknown;
}

std::vector<ImportRow> PortfolioImportService::parseCsvRows(const std::string& text) {
  std::vector<ImportRow> rows;
  std::vector<std::string> row;
  std::string cell;
  bool inQuotes = false;
  int line = 1, rowStart = 1, quoteLine = 1;
  auto closeRow = [&] {
    row.push_back(trimImportCell(cell));
    cell.clear();
    const bool any =
        std::any_of(row.begin(), row.end(), [](const std::string& c) { return !c.empty(); });
    if (any) rows.push_back(ImportRow{rowStart, std::move(row)});
    row.clear();
  };
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char ch = text[i];
    if (ch == '"') {
      if (inQuotes && i + 1 < text.size() && text[i + 1] == '"') {
        cell += '"';
        ++i;
      } else {
        inQuotes = !inQuotes;
        if (inQuotes) quoteLine = line;
      }
    } else if (ch == ',' && !inQuotes) {
      row.push_back(trimImportCell(cell));
      cell.clear();
    } else if ((ch == '\n' || ch == '\r') && !inQuotes) {
      if (ch == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      closeRow();
      ++line;
      rowStart = line;
    } else {
      if (ch == '\n' || (ch == '\r' && !(i + 1 < text.size() && text[i + 1] == '\n'))) ++line;
      cell += ch;
    }
  }
  if (inQuotes) {
    throw PlainException("Row " + std::to_string(quoteLine) + ": a quote is never closed");
  }
  if (!cell.empty() || !row.empty()) closeRow();
  return rows;
}

PortfolioImportPreview PortfolioImportService::parseCsv(const std::string& text,
                                                        const std::vector<PortfolioItem>& existing,
                                                        const std::string& portfolioId) {
  return parseRows(existing, portfolioId, parseCsvRows(text));
}

PortfolioImportPreview PortfolioImportService::parseRows(
    const std::vector<PortfolioItem>& existing, const std::string& portfolioId,
    const std::vector<std::vector<std::string>>& rows) {
  std::vector<ImportRow> numbered;
  numbered.reserve(rows.size());
  for (std::size_t i = 0; i < rows.size(); ++i) {
    numbered.push_back(ImportRow{static_cast<int>(i) + 1, rows[i]});
  }
  return parseRows(existing, portfolioId, numbered);
}

PortfolioImportPreview PortfolioImportService::parseRows(const std::vector<PortfolioItem>& existing,
                                                         const std::string& portfolioId,
                                                         const std::vector<ImportRow>& rows) {
  PortfolioImportPreview preview;
  preview.portfolioId = portfolioId;
  const bool anyCell = std::any_of(rows.begin(), rows.end(), [](const ImportRow& r) {
    return std::any_of(r.cells.begin(), r.cells.end(),
                       [](const std::string& c) { return !c.empty(); });
  });
  if (!anyCell) {
    preview.warnings.push_back(kEmptyFile);
    return preview;
  }
  const std::optional<HeaderMatch> header = findHeaders(rows);
  if (!header) throw PlainException(kNoHeader);
  const PortfolioImportFormat format = detectFormat(header->columns);
  if (format == PortfolioImportFormat::unknown) throw PlainException(kUnsupported);
  const auto& cols = header->columns;

  std::map<std::string, PortfolioImportEntry> bySymbol;
  std::vector<std::string> warnings;
  for (std::size_t r = header->rowIndex + 1; r < rows.size(); ++r) {
    const ImportRow& row = rows[r];
    const std::vector<std::string>& cells = row.cells;
    const bool history = format == PortfolioImportFormat::meroShareTxnHistory;
    const bool ms = format == PortfolioImportFormat::meroShare;
    const std::string symbol =
        upper(trimImportCell(history ? readByHeaders(cells, cols, {"scrip"})
                             : ms    ? readByHeaders(cells, cols, {"scrip", "symbol"})
                                     : readByHeaders(cells, cols, {"symbol", "scrip"})));
    if (skippedSymbol(symbol)) continue;
    // A row that cannot be read is left out on its own and named; the others still import.
    if (auto fault = symbolFault(symbol)) {
      addWarning(warnings, rowLeftOut(row, *fault));
      continue;
    }
    if (history) {
      if (bySymbol.count(symbol)) continue;
      const std::string text = readByHeaders(cells, cols, {"balanceaftertransaction", "balance"});
      const NumberCell balance = numberCell(text);
      if (!balance.empty && !balance.value) {
        addWarning(warnings, rowLeftOut(row, notANumber("balance", text)));
        continue;
      }
      // No balance, or 0 (nothing left held): the symbol stays open for a later row.
      if (!balance.value || *balance.value == 0) continue;
      if (auto fault = holdingUnitsFault(*balance.value)) {
        addWarning(warnings, rowLeftOut(row, amountRefused("balance", text, *fault)));
        continue;
      }
      bySymbol[symbol] = PortfolioImportEntry{symbol, *balance.value, 0, 0, format};
      continue;
    }
    const std::string quantityText =
        ms ? readByHeaders(cells, cols, {"currentbalance", "balance"})
           : readByHeaders(cells, cols, {"tmsbalance", "cdstotalbalance", "cdsfreebalance"});
    const NumberCell quantity = numberCell(quantityText);
    if (!quantity.empty && !quantity.value) {
      addWarning(warnings, rowLeftOut(row, notANumber("quantity", quantityText)));
      continue;
    }
    // An empty quantity or 0 holds nothing; any other amount outside what a holding can be
    // refuses the row, named.
    if (!quantity.value || *quantity.value == 0) continue;
    if (auto fault = holdingUnitsFault(*quantity.value)) {
      addWarning(warnings, rowLeftOut(row, amountRefused("quantity", quantityText, *fault)));
      continue;
    }
    const double units = *quantity.value;
    // A price that is no number ("-", "N/A", a formula's text) or not above 0 is no price: the
    // row imports and its price is asked for. A price above 0 that no share can have refuses
    // the row.
    const std::string priceText =
        ms ? readByHeaders(cells, cols, {"lasttransactionpriceltp", "lastclosingprice"})
           : readByHeaders(cells, cols, {"ltp", "closeprice"});
    const std::optional<double> price = numberCell(priceText).value;
    const double p = price && *price > 0 ? *price : 0;
    if (p > 0) {
      if (auto fault = sharePriceFault(p)) {
        addWarning(warnings, rowLeftOut(row, amountRefused("price", priceText, *fault)));
        continue;
      }
    }
    auto it = bySymbol.find(symbol);
    if (it == bySymbol.end()) {
      bySymbol[symbol] = PortfolioImportEntry{symbol, units, p, p, format};
      continue;
    }
    PortfolioImportEntry& e = it->second;
    // The rows of one stock together hold no more than one row may.
    const double total = e.quantity + units;
    if (holdingUnitsFault(total)) {
      addWarning(warnings, rowLeftOut(row, amountRefused("quantity", quantityText,
                                                         HoldingAmountFault::tooLarge)));
      continue;
    }
    // The quantity-weighted mean of the two prices, (q1 p1 + q2 p2) / (q1 + q2) (within the
    // bounds the products stay far inside a double's range); when either row has no price the
    // stock has none and is asked for (a mean with a missing price would record a price nobody
    // paid).
    double mean = 0;
    if (e.price > 0 && p > 0) {
      // Between the two prices, as a mean is, whatever the rounding.
      mean = std::clamp((e.quantity * e.price + units * p) / total, std::min(e.price, p),
                        std::max(e.price, p));
    }
    e.price = mean;
    e.quantity = total;
    addWarning(warnings, "Duplicate rows for " + symbol + " were combined into one import entry.");
  }
  for (auto& [symbol, entry] : bySymbol) preview.entries.push_back(entry);  // by character codes
  if (format == PortfolioImportFormat::meroShareTxnHistory && !preview.entries.empty()) {
    addWarning(warnings, kNoPrices);
  }
  preview.warnings = std::move(warnings);

  std::map<std::string, PortfolioItem> held;
  for (const PortfolioItem& item : existing) {
    if (item.currentUnits > 0) held[upper(item.symbol)] = item;
  }
  for (const PortfolioImportEntry& e : preview.entries) {
    auto it = held.find(e.symbol);
    if (it != held.end()) preview.conflicts.push_back(PortfolioImportConflict{e, it->second});
  }
  return preview;
}

PortfolioImportPreview PortfolioImportService::parseFileBytes(
    const std::string& bytes, const std::vector<PortfolioItem>& existing,
    const std::string& extension, const std::string& portfolioId) {
  if (bytes.size() > kMaxFileBytes) {
    throw PlainException("The file is larger than 5 MB.");
  }
  std::string lower = extension;
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (lower == "csv") {
    const bool marked = bytes.rfind("\xFF\xFE", 0) == 0 || bytes.rfind("\xFE\xFF", 0) == 0;
    if (!marked && looksLikeUtf16(bytes)) throw PlainException(kNotUtf8);
    return parseCsv(decodeText(bytes), existing, portfolioId);
  }
  return parseRows(existing, portfolioId, readFirstSheet(bytes));
}

}  // namespace veltaro
