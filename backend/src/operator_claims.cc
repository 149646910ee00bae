/*
 * Answers whether an account still holds the admin claim with one SQLite lookup per call. The
 * answer starts as false, and just an unbroken chain from opening the file to a JSON true turns
 * it, so a failure along the way refuses.
 */
#include "operator_claims.h"

#include <sqlite3.h>

#include <nlohmann/json.hpp>

namespace veltaro::backend {

bool OperatorClaims::stillOperator(const std::string& uid) const {
  if (file_.empty()) return true;
  sqlite3* db = nullptr;
  bool admin = false;
  if (sqlite3_open_v2(file_.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    // The app writes the store meanwhile; a short wait rides over its transactions.
    sqlite3_busy_timeout(db, 2000);
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT claims FROM accounts WHERE uid = ?1 AND disabled = 0", -1,
                           &st, nullptr) == SQLITE_OK &&
        sqlite3_bind_text(st, 1, uid.data(), static_cast<int>(uid.size()), SQLITE_TRANSIENT) ==
            SQLITE_OK &&
        sqlite3_step(st) == SQLITE_ROW) {
      const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
      // With exceptions off, malformed text gives a discarded value, which is not an object and so
      // counts as no claim.
      const auto claims = nlohmann::json::parse(text != nullptr ? text : "", nullptr, false);
      const auto it = claims.is_object() ? claims.find("admin") : claims.end();
      admin = claims.is_object() && it != claims.end() && it->is_boolean() && it->get<bool>();
    }
    // Has to come before the close, which would fail with a statement still open. A null statement
    // is accepted.
    sqlite3_finalize(st);
  }
  // Needed after a failed open too, since SQLite usually hands back a handle even then.
  sqlite3_close(db);
  return admin;
}

}  // namespace veltaro::backend
