#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/core/platform/cloud/cloud_result.h"
#include "app/core/platform/cloud/cloud_value.h"

namespace veltaro {

// One document as read: its path, id and data (a JSON object; empty when it does not exist).
struct DocumentSnapshot {
  std::string path;
  std::string id;
  bool exists = false;
  CloudJson data = CloudJson::object();

  bool operator==(const DocumentSnapshot&) const = default;
};

struct QuerySnapshot {
  std::vector<DocumentSnapshot> docs;

  bool operator==(const QuerySnapshot&) const = default;
  bool empty() const { return docs.empty(); }
  std::size_t size() const { return docs.size(); }
};

enum class FilterOp { equal, notEqual, lessThan, lessThanOrEqual, greaterThan, greaterThanOrEqual };

struct FieldFilter {
  std::string field;  // a field name, or a dotted path into maps ("settings.currency")
  FilterOp op = FilterOp::equal;
  CloudJson value;

  bool operator==(const FieldFilter&) const = default;
};

struct OrderBy {
  std::string field;
  bool descending = false;

  bool operator==(const OrderBy&) const = default;
};

// A query of one collection. Documents that lack a field named by a filter or an order do not
// match. Results are ordered by the orders given, then by document id.
struct Query {
  std::string collectionPath;
  std::vector<FieldFilter> filters;
  std::vector<OrderBy> orders;
  std::optional<std::int64_t> limitCount;
  std::optional<DocumentSnapshot> startAfterDocument;

  bool operator==(const Query&) const = default;

  static Query collection(std::string path) { return Query{std::move(path), {}, {}, {}, {}}; }
  Query where(std::string field, FilterOp op, CloudJson value) const;
  Query whereEqualTo(std::string field, CloudJson value) const {
    return where(std::move(field), FilterOp::equal, std::move(value));
  }
  Query orderBy(std::string field, bool descending = false) const;
  Query limit(std::int64_t n) const;
  // Starts after `document` in this query's order (a document of an earlier page).
  Query startAfter(DocumentSnapshot document) const;
};

enum class WriteKind { set, merge, update, remove };

struct DocumentWrite {
  WriteKind kind = WriteKind::set;
  std::string path;
  CloudJson data = CloudJson::object();

  bool operator==(const DocumentWrite&) const = default;
};

// Writes applied together, all or nothing.
class WriteBatch {
 public:
  WriteBatch& set(std::string path, CloudJson data, bool merge = false);
  // Fails the whole batch when the document does not exist.
  WriteBatch& update(std::string path, CloudJson fields);
  WriteBatch& remove(std::string path);
  const std::vector<DocumentWrite>& writes() const { return writes_; }
  bool empty() const { return writes_.empty(); }

 private:
  std::vector<DocumentWrite> writes_;
};

// The view a transaction body has of the store: reads see the store as it is inside the
// transaction, writes are held and applied together when the body succeeds.
class Transaction {
 public:
  virtual ~Transaction() = default;
  virtual CloudResult<DocumentSnapshot> get(const std::string& path) = 0;
  virtual void set(const std::string& path, CloudJson data, bool merge = false) = 0;
  virtual void update(const std::string& path, CloudJson fields) = 0;
  virtual void remove(const std::string& path) = 0;
};

// A transaction body. It runs off the main loop, so it must touch nothing but its own captures
// and the transaction. Returning an error aborts the transaction and nothing is written.
using TransactionBody = std::function<CloudResult<CloudJson>(Transaction&)>;

// Ends a live query when reset or destroyed.
class ListenerRegistration {
 public:
  ListenerRegistration() = default;
  explicit ListenerRegistration(std::function<void()> remove) : remove_(std::move(remove)) {}
  ListenerRegistration(ListenerRegistration&& other) noexcept;
  ListenerRegistration& operator=(ListenerRegistration&& other) noexcept;
  ListenerRegistration(const ListenerRegistration&) = delete;
  ListenerRegistration& operator=(const ListenerRegistration&) = delete;
  ~ListenerRegistration() { remove(); }
  void remove();

 private:
  std::function<void()> remove_;
};

// The document database. Paths are checked (`cloud_path`); a bad path is "invalid-argument".
// The store enforces its access rules: a refused operation is "permission-denied" and changes
// nothing. Every callback runs on the main loop.
class CloudDocuments {
 public:
  virtual ~CloudDocuments() = default;

  // A fresh random document id (20 characters), for `set` on a new document.
  virtual std::string newDocumentId() const = 0;

  virtual void get(const std::string& documentPath, CloudCallback<DocumentSnapshot> done) = 0;
  // Replaces the document, or with `merge` merges the given fields into it (maps deeply).
  virtual void set(const std::string& documentPath, CloudJson data, bool merge,
                   CloudStatusCallback done) = 0;
  // Changes the named fields (dotted paths reach into maps); "not-found" when the document is
  // missing.
  virtual void update(const std::string& documentPath, CloudJson fields,
                      CloudStatusCallback done) = 0;
  virtual void remove(const std::string& documentPath, CloudStatusCallback done) = 0;
  // Adds a document with a new id to the collection and answers with that id.
  virtual void add(const std::string& collectionPath, CloudJson data,
                   CloudCallback<std::string> done) = 0;

  virtual void query(const Query& query, CloudCallback<QuerySnapshot> done) = 0;
  // The number of documents the query matches (its limit applies).
  virtual void count(const Query& query, CloudCallback<std::int64_t> done) = 0;

  virtual void commit(const WriteBatch& batch, CloudStatusCallback done) = 0;
  virtual void runTransaction(TransactionBody body, CloudCallback<CloudJson> done) = 0;

  // A live query: `onChange` gets the first result, then a new one after every change that
  // alters the result, on the main loop, until the registration ends.
  virtual ListenerRegistration listen(const Query& query,
                                      std::function<void(CloudResult<QuerySnapshot>)> onChange) = 0;
};

}  // namespace veltaro
