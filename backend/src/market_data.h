#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace veltaro::backend {

// The sample market as read from data/sample-backend/ (written by scripts/gen-sample-data).
// Immutable once loaded; shared by every request thread.

struct Company {
  std::string symbol;
  int64_t securityId = 0;
  std::string companyName;
  std::string sectorName;
  int sectorId = 0;
  int subIndexId = 0;
  std::string instrumentType;
  int64_t listedShares = 0;
  int64_t publicShares = 0;
  bool sensitive = false;
};

// One session of a stock or an index. Index bars carry no volume or trades.
struct Bar {
  double open = 0;
  double high = 0;
  double low = 0;
  double close = 0;
  int64_t volume = 0;
  int64_t trades = 0;
};

struct IndexDef {
  int id = 0;
  std::string name;
  std::string type;           // "index" or "sector"
  bool publicWeight = false;  // weighted by public shares instead of listed shares
  double divisor = 1;
  std::vector<size_t> members;  // company positions
};

// One floor-sheet trade of the last session; also the session's intraday ticks.
struct Trade {
  int64_t contractId = 0;
  int second = 0;  // seconds after the session opened
  size_t company = 0;
  int buyer = 0;
  int seller = 0;
  int64_t quantity = 0;
  double rate = 0;
};

struct Broker {
  int number = 0;
  std::string name;
};

struct NotificationRow {
  std::string id;
  std::string title;
  std::string body;
  std::string type;
  std::vector<std::pair<std::string, std::string>> data;
  int ageMinutes = 0;
  bool read = false;
};

struct MarketData {
  int sessions = 0;                // bars per stock and index; the last one is the current session
  std::vector<Company> companies;  // in file order
  std::vector<size_t> bySymbolOrder;  // company positions sorted by symbol
  std::unordered_map<std::string, size_t> bySymbol;
  std::vector<std::vector<Bar>> stockBars;    // per company, oldest first
  std::vector<IndexDef> indices;              // market-wide first, then sectors, in file order
  std::vector<std::vector<Bar>> indexBars;    // per index
  std::vector<Trade> trades;                  // by time
  std::vector<std::vector<size_t>> tradesOf;  // per company: its trades by time
  std::vector<Broker> brokers;
  std::vector<NotificationRow> notifications;  // newest first

  // Reads every file of `dir`; throws std::runtime_error naming the file and line of a fault.
  static MarketData load(const std::string& dir);

  const Company* find(const std::string& symbol) const;
};

// Splits one CSV line (commas, double-quoted fields with "" for a quote).
std::vector<std::string> splitCsvLine(const std::string& line);

}  // namespace veltaro::backend
