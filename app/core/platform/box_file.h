// One box's SQLite file: opening (with the difference between a damaged file and a disk that
// refuses to write), reading every entry, and the writes. Not thread-safe: the box store uses it
// on its one worker thread.
#pragma once

#include <map>
#include <stdexcept>
#include <string>

#include <nlohmann/json.hpp>

struct sqlite3;
struct sqlite3_stmt;

namespace veltaro {

// The disk refused a write (full, read-only, no right to create a file); the file itself may be
// fine and is kept.
struct BoxCannotWrite : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Once the disk refuses a write the file holds no connection and its writes do nothing (the box
// keeps its entries in memory).
class BoxFile {
 public:
  // `vfs`: the SQLite file layer, empty for the default one.
  BoxFile(std::string path, std::string vfs) : path_(std::move(path)), vfs_(std::move(vfs)) {}
  ~BoxFile() { close(); }
  BoxFile(const BoxFile&) = delete;
  BoxFile& operator=(const BoxFile&) = delete;

  struct Opened {
    std::map<std::string, nlohmann::json> entries;
    std::string setAside;     // where an unreadable file went
    std::string cannotWrite;  // why the disk refused, when it did
    int skipped = 0;
  };

  // Opens the file and reads every entry. A file that cannot be read as a valid box is set aside
  // as "<file>.corrupt-<seconds since epoch>" and replaced by an empty one. When the disk refuses
  // to write (or `folderWritable` is false, with `folderProblem` saying why), the file is kept as
  // it is and read when it can be, and no connection stays open. Throws only when the file cannot
  // be opened at all for another reason.
  Opened open(bool folderWritable, const std::string& folderProblem);
  bool writable() const { return db_ != nullptr; }

  // Writes; a refusing disk throws `BoxCannotWrite` once and makes every later write a no-op,
  // other failures throw `std::runtime_error`.
  void put(const std::string& key, const std::string& value);
  void remove(const std::string& key);
  void clear();

 private:
  const char* vfs() const { return vfs_.empty() ? nullptr : vfs_.c_str(); }
  std::map<std::string, nlohmann::json> openWritable(int& skipped);
  std::map<std::string, nlohmann::json> readOnly(int& skipped);
  std::map<std::string, nlohmann::json> readEntries(int& skipped);
  void checkReadable();
  sqlite3_stmt* prepare(const char* sql);
  void step(sqlite3_stmt* stmt);
  [[noreturn]] void fail(int rc, const std::string& message);
  void exec(const char* sql);
  void close();

  std::string path_;
  std::string vfs_;
  sqlite3* db_ = nullptr;
};

}  // namespace veltaro
