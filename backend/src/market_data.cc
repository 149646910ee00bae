/*
 * Loads the sample market from a directory of CSV files into one MarketData. Companies come first
 * because bars, index members and trades refer to a company by its position in that list, and
 * index definitions come before index bars for the same reason. LineReader hands out lines and
 * knows where it is in the file, readBars takes the two bar files, and splitCsvLine serves the
 * others. Input that fails a check throws std::runtime_error, so a partly filled market is never
 * returned.
 */
#include "market_data.h"

#include "broker_sessions.h"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <stdexcept>

namespace veltaro::backend {

namespace {

// Number parsing and field splitting are members here so that their errors carry the file name and
// line number.
class LineReader {
 public:
  LineReader(const std::string& dir, const std::string& name) : file_(name), in_(dir + "/" + name) {
    if (!in_) throw std::runtime_error("cannot read " + dir + "/" + name);
  }

  // Next line that is not empty and not a '#' comment; false at the end.
  bool next(std::string& line) {
    while (std::getline(in_, line)) {
      // Skipped lines are counted too, so the number matches what an editor shows.
      ++number_;
      // Stripped before the empty test, so a blank line with a Windows ending is skipped as well.
      if (!line.empty() && line.back() == '\r') line.pop_back();
      if (line.empty() || line[0] == '#') continue;
      return true;
    }
    return false;
  }

  // Being noreturn, it lets callers use a lookup result right after the check without an else
  // branch.
  [[noreturn]] void fail(const std::string& what) const {
    throw std::runtime_error(file_ + ":" + std::to_string(number_) + ": " + what);
  }

  int64_t toInt(const std::string& text) const {
    int64_t value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars stops at the first character it cannot use, so without the end test "12x" would
    // pass as 12. Empty text and values too large for the type are reported through ec.
    if (ec != std::errc() || end != text.data() + text.size()) fail("not a whole number: " + text);
    return value;
  }

  double toReal(const std::string& text) const {
    double value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size()) fail("not a number: " + text);
    return value;
  }

  std::vector<std::string> fields(const std::string& line, size_t count) const {
    auto parts = splitCsvLine(line);
    if (parts.size() != count) {
      fail("expected " + std::to_string(count) + " fields, found " + std::to_string(parts.size()));
    }
    return parts;
  }

 private:
  std::string file_;
  std::ifstream in_;
  int number_ = 0;
};

// Reads a file of "@KEY" lines each followed by `sessions` bars.
template <typename OnBlock>
void readBars(const std::string& dir, const std::string& name, size_t columns, int sessions,
              OnBlock onBlock) {
  LineReader reader(dir, name);
  std::string line;
  std::string key;
  std::vector<Bar> bars;
  // A block is known to be complete only when the next @ line or the end of the file is reached,
  // so this runs in both places. An empty key means that no block has begun.
  auto flush = [&] {
    if (key.empty()) return;
    if (static_cast<int>(bars.size()) != sessions) {
      // The line number in this error is that of the next @ line or of the file's last line, not
      // of the block's own start.
      reader.fail(key + " has " + std::to_string(bars.size()) + " sessions, expected " +
                  std::to_string(sessions));
    }
    onBlock(key, std::move(bars), reader);
    // A moved-from vector has no specified content; clearing it makes it fit for the next block.
    bars.clear();
  };
  while (reader.next(line)) {
    if (line[0] == '@') {
      flush();
      key = line.substr(1);
      continue;
    }
    if (key.empty()) reader.fail("bar before the first @ line");
    // Plain numbers only: read in place, without splitting into strings.
    double values[6] = {0, 0, 0, 0, 0, 0};
    const char* at = line.data();
    const char* const end = line.data() + line.size();
    for (size_t i = 0; i < columns; ++i) {
      auto [next, ec] = std::from_chars(at, end, values[i]);
      const bool last = i + 1 == columns;
      // Each number but the last must be followed by a comma, and the last by the end of the line.
      // With four columns, "10,12,9" fails at the third number, which meets the end where a comma
      // is due.
      if (ec != std::errc() || next == at || (last ? next != end : (next == end || *next != ','))) {
        reader.fail("expected " + std::to_string(columns) + " numbers: " + line);
      }
      at = last ? next : next + 1;
    }
    // With four columns the last two values stay 0. The casts drop any fraction.
    Bar bar{values[0],
            values[1],
            values[2],
            values[3],
            static_cast<int64_t>(values[4]),
            static_cast<int64_t>(values[5])};
    bars.push_back(bar);
  }
  flush();
}

}  // namespace

// Splits on commas outside quotes; a doubled quote inside quotes stands for one. So a,"b,""c""",
// gives three fields: a, then b,"c", then an empty one. An empty line gives one empty field.
std::vector<std::string> splitCsvLine(const std::string& line) {
  std::vector<std::string> out(1);
  bool quoted = false;
  for (size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (quoted) {
      if (c == '"' && i + 1 < line.size() && line[i + 1] == '"') {
        out.back() += '"';
        ++i;
      } else if (c == '"') {
        quoted = false;
      } else {
        out.back() += c;
      }
    } else if (c == '"') {
      quoted = true;
    } else if (c == ',') {
      out.emplace_back();
    } else {
      out.back() += c;
    }
  }
  return out;
}

// Gives nullptr for an unknown symbol. The pointer leads into companies, so it must not outlive
// this MarketData.
const Company* MarketData::find(const std::string& symbol) const {
  auto it = bySymbol.find(symbol);
  return it == bySymbol.end() ? nullptr : &companies[it->second];
}

MarketData MarketData::load(const std::string& dir) {
  MarketData m;
  std::string line;
  {
    LineReader r(dir, "companies.csv");
    r.next(line);  // header
    while (r.next(line)) {
      auto f = r.fields(line, 10);
      Company c;
      c.symbol = f[0];
      c.securityId = r.toInt(f[1]);
      c.companyName = f[2];
      c.sectorName = f[3];
      c.sectorId = static_cast<int>(r.toInt(f[4]));
      c.subIndexId = static_cast<int>(r.toInt(f[5]));
      c.instrumentType = f[6];
      c.listedShares = r.toInt(f[7]);
      c.publicShares = r.toInt(f[8]);
      c.sensitive = f[9] == "1";
      // The position is stored before the company is appended, when size() is still the index it
      // will get. emplace refuses a symbol already present, which is how repeats are found.
      if (c.symbol.empty() || !m.bySymbol.emplace(c.symbol, m.companies.size()).second) {
        r.fail("missing or repeated symbol " + c.symbol);
      }
      m.companies.push_back(std::move(c));
    }
  }
  // Positions are sorted rather than the companies, since bySymbol already holds those positions.
  // Symbols B, A, C in the file give 1, 0, 2.
  m.bySymbolOrder.resize(m.companies.size());
  for (size_t i = 0; i < m.companies.size(); ++i) m.bySymbolOrder[i] = i;
  std::sort(m.bySymbolOrder.begin(), m.bySymbolOrder.end(),
            [&](size_t a, size_t b) { return m.companies[a].symbol < m.companies[b].symbol; });

  {
    // The session count is in the header comment of the bar files.
    std::ifstream head(dir + "/stock_daily.csv");
    // Read with a plain stream because LineReader would skip a comment line.
    std::getline(head, line);
    const auto at = line.find("sessions=");
    if (at == std::string::npos) throw std::runtime_error("stock_daily.csv: no session count");
    // 9 is the length of "sessions=". atoi yields 0 when no digits follow, which the next check
    // rejects.
    m.sessions = std::atoi(line.c_str() + at + 9);
    if (m.sessions < 2) throw std::runtime_error("stock_daily.csv: too few sessions");
  }
  m.stockBars.resize(m.companies.size());
  readBars(dir, "stock_daily.csv", 6, m.sessions,
           [&](const std::string& symbol, std::vector<Bar> bars, const LineReader& r) {
             auto it = m.bySymbol.find(symbol);
             if (it == m.bySymbol.end()) r.fail("bars of unknown symbol " + symbol);
             m.stockBars[it->second] = std::move(bars);
           });
  for (size_t i = 0; i < m.companies.size(); ++i) {
    // A block that was read holds at least two bars, so an empty list means the file had none for
    // this company.
    if (m.stockBars[i].empty()) {
      throw std::runtime_error("stock_daily.csv: no bars for " + m.companies[i].symbol);
    }
  }

  {
    LineReader r(dir, "indices.csv");
    r.next(line);
    while (r.next(line)) {
      auto f = r.fields(line, 6);
      IndexDef def;
      def.id = static_cast<int>(r.toInt(f[0]));
      def.name = f[1];
      def.type = f[2];
      def.publicWeight = f[3] == "public";
      def.divisor = r.toReal(f[5]);
      if (def.divisor <= 0) r.fail("divisor must be positive");
      for (size_t i = 0; i < m.companies.size(); ++i) {
        const Company& c = m.companies[i];
        // A sector index takes companies by sub-index id, a "sensitive" one those flagged so, and
        // any other index everything outside the "Mutual Fund" sector.
        const bool member = def.type == "sector"  ? c.subIndexId == def.id
                            : f[4] == "sensitive" ? c.sensitive
                                                  : c.sectorName != "Mutual Fund";
        if (member) def.members.push_back(i);
      }
      m.indices.push_back(std::move(def));
    }
  }
  m.indexBars.resize(m.indices.size());
  readBars(dir, "index_daily.csv", 4, m.sessions,
           [&](const std::string& key, std::vector<Bar> bars, const LineReader& r) {
             auto it = std::find_if(m.indices.begin(), m.indices.end(),
                                    [&](const IndexDef& d) { return std::to_string(d.id) == key; });
             if (it == m.indices.end()) r.fail("bars of unknown index " + key);
             m.indexBars[it - m.indices.begin()] = std::move(bars);
           });

  {
    LineReader r(dir, "trades.csv");
    r.next(line);
    m.tradesOf.resize(m.companies.size());
    while (r.next(line)) {
      auto f = r.fields(line, 7);
      Trade t;
      t.contractId = r.toInt(f[0]);
      t.second = static_cast<int>(r.toInt(f[1]));
      auto it = m.bySymbol.find(f[2]);
      if (it == m.bySymbol.end()) r.fail("trade of unknown symbol " + f[2]);
      t.company = it->second;
      t.buyer = static_cast<int>(r.toInt(f[3]));
      t.seller = static_cast<int>(r.toInt(f[4]));
      t.quantity = r.toInt(f[5]);
      t.rate = r.toReal(f[6]);
      // Equal seconds are allowed and keep their file order. The per-company lists filled below
      // are therefore in time order too.
      if (!m.trades.empty() && t.second < m.trades.back().second) r.fail("trades out of order");
      // Taken before the trade is appended, so size() is its index.
      m.tradesOf[t.company].push_back(m.trades.size());
      m.trades.push_back(t);
    }
  }

  {
    LineReader r(dir, "brokers.csv");
    r.next(line);
    while (r.next(line)) {
      auto f = r.fields(line, 2);
      m.brokers.push_back({static_cast<int>(r.toInt(f[0])), f[1]});
    }
  }

  {
    LineReader r(dir, "notifications.csv");
    r.next(line);
    while (r.next(line)) {
      auto f = r.fields(line, 7);
      NotificationRow n;
      n.id = f[0];
      n.title = f[1];
      n.body = f[2];
      n.type = f[3];
      if (!f[4].empty()) {
        // Only the first = splits, so "a=b=c" gives key a and value b=c.
        const auto eq = f[4].find('=');
        if (eq == std::string::npos) r.fail("data must be key=value");
        n.data.emplace_back(f[4].substr(0, eq), f[4].substr(eq + 1));
      }
      n.ageMinutes = static_cast<int>(r.toInt(f[5]));
      n.read = f[6] == "read";
      m.notifications.push_back(std::move(n));
    }
  }
  leanCommittedSession(m);
  return m;
}

}  // namespace veltaro::backend
