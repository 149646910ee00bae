#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "app/core/platform/cloud/access_rules.h"
#include "app/core/platform/cloud/cloud_documents.h"
#include "app/core/platform/cloud/sqlite_connection.h"

namespace veltaro {

// The document store's work on one connection, synchronous; the embedded document service runs
// it on its worker thread. Every operation checks the access rules for `who` and the paths it
// is given, and answers errors rather than throwing.
class DocumentEngine {
 public:
  DocumentEngine(SqliteConnection& db, AuthContext who, std::int64_t nowMicros)
      : db_(db), who_(std::move(who)), now_(nowMicros) {}

  CloudResult<DocumentSnapshot> get(const std::string& path);
  CloudResult<QuerySnapshot> query(const Query& query);
  // Applies every write or none.
  CloudStatus apply(const std::vector<DocumentWrite>& writes);
  CloudResult<CloudJson> transact(const TransactionBody& body);

  // The collections whose documents changed through this engine.
  const std::set<std::string>& changedCollections() const { return changed_; }

  // Reads without rules, for the engine's own transaction view.
  DocumentSnapshot readRaw(const std::string& path);
  // Applies writes inside an open SQL transaction; stops at the first refusal.
  CloudStatus applyInside(const std::vector<DocumentWrite>& writes);

 private:
  SqliteConnection& db_;
  AuthContext who_;
  std::int64_t now_;
  std::set<std::string> changed_;
};

// Checks a write's data: field names, reserved values and where write instructions may stand.
CloudStatus validateWriteData(const DocumentWrite& write);

}  // namespace veltaro
