/*
 * Turns document reads, queries, batches and transactions into SQL on one connection. A write goes
 * through fixed steps: its data is validated, its instructions are resolved against the stored
 * row, and the resolved document is put to the access rules and the research bounds before it is
 * stored. Batches and transactions share the `applyInside` loop, run inside an SQL transaction
 * that takes effect only on commit. Queries load a whole collection and filter, sort and page it
 * in memory. Touched collections gather in `changed_`, which is put back when a write is refused.
 */
#include "app/core/platform/cloud/document_engine.h"

#include <algorithm>
#include <limits>

#include "app/core/platform/cloud/research_bounds.h"

namespace veltaro {

namespace {

CloudError invalid(std::string message) {
  return {"invalid-argument", std::move(message)};
}
CloudError denied() {
  return {"permission-denied", "Missing or insufficient permissions for this document."};
}
CloudError internal(const SqliteError& e) {
  // A full disk is no fault of the store's: it says so in plain words (nothing of the write
  // went in, the transaction is rolled back).
  if (e.isDiskFull()) return {"resource-exhausted", kDocumentStoreDiskFull};
  return {"internal", std::string("The document store failed: ") + e.what()};
}

// `none` is ordinary data. `bad` is a one-key object whose key begins with "$" but is unknown or
// carries the wrong kind of argument.
enum class Special { none, timestamp, serverTimestamp, increment, remove, bad };

// An object is special only with exactly one key: {"$increment": 5} is an increment, while
// {"$increment": 5, "x": 1} gives `none` and is refused by the field name check in
// `validateValue`. The two-key time stamp form also gives `none`, so code that must recognise it
// asks `decodeTimestamp`.
Special specialKind(const CloudJson& v) {
  if (!v.is_object() || v.size() != 1) return Special::none;
  const std::string& key = v.begin().key();
  if (key.empty() || key[0] != '$') return Special::none;
  const CloudJson& arg = v.begin().value();
  if (key == "$timestamp") return arg.is_number_integer() ? Special::timestamp : Special::bad;
  if (key == "$serverTimestamp") return Special::serverTimestamp;
  if (key == "$increment") return arg.is_number() ? Special::increment : Special::bad;
  if (key == "$delete") return Special::remove;
  return Special::bad;
}

// Walks the value recursively. `inArray` stays set once an array has been entered, so a map inside
// an array cannot carry an instruction either.
CloudStatus validateValue(const CloudJson& v, bool inArray, bool deleteAllowed) {
  switch (specialKind(v)) {
    case Special::timestamp:
      // `specialKind` looked only at the argument's type; the range is checked here.
      if (!decodeTimestamp(v)) return invalid("A time stamp is out of range.");
      return CloudDone{};
    case Special::bad:
      return invalid("A field value uses a reserved form.");
    case Special::serverTimestamp:
    case Special::increment:
      if (inArray) return invalid("Write instructions cannot stand inside an array.");
      return CloudDone{};
    case Special::remove:
      if (inArray || !deleteAllowed) {
        return invalid("A field can be deleted only by an update or a merge.");
      }
      return CloudDone{};
    case Special::none:
      break;
  }
  if (v.is_object()) {
    for (auto it = v.begin(); it != v.end(); ++it) {
      if (it.key().empty() || it.key()[0] == '$') {
        return invalid("Field names must not be empty or begin with \"$\".");
      }
      if (auto s = validateValue(it.value(), inArray, deleteAllowed); !s) return s;
    }
  } else if (v.is_array()) {
    // `resolveInto` copies an array whole without looking inside, so an instruction let through
    // here would be stored as plain data.
    for (const auto& item : v) {
      if (auto s = validateValue(item, true, false); !s) return s;
    }
  } else if (v.is_number_unsigned() &&
             v.get<std::uint64_t>() >
                 static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
    // Numbers are later read as signed 64-bit integers, where 9223372036854775808 would turn
    // negative.
    return invalid("Integers must fit in 64 signed bits.");
  }
  return CloudDone{};
}

// The value a write instruction gives, against the value it replaces (may be null).
CloudJson resolveIncrement(const CloudJson* old, const CloudJson& by) {
  // A missing, null or non-numeric old value counts as absent: "abc" incremented by 5 becomes 5.
  if (old == nullptr || !old->is_number()) return by;
  if (old->is_number_integer() && by.is_number_integer()) {
    std::int64_t a = old->get<std::int64_t>();
    std::int64_t b = by.get<std::int64_t>();
    std::int64_t sum = 0;
    // Saturates, because signed overflow is undefined in C++. A sum can overflow only when both
    // operands have the same sign, so the sign of `b` tells which end was passed: the maximum plus
    // 1 stays the maximum.
    if (__builtin_add_overflow(a, b, &sum)) {
      sum = b > 0 ? std::numeric_limits<std::int64_t>::max()
                  : std::numeric_limits<std::int64_t>::min();
    }
    return sum;
  }
  // One floating operand makes the result floating: 2 plus 0.5 gives 2.5.
  return old->get<double>() + by.get<double>();
}

// Resolves write instructions in `value` against `old`, deeply for maps when `mergeMaps`.
// Returns false when the field is to be deleted.
bool resolveInto(CloudJson& target, const std::string& key, const CloudJson& value, bool mergeMaps,
                 std::int64_t now) {
  // `contains` is asked first because `operator[]` would insert a null for a missing key. `old`
  // points into `target`, so it must be read before `target[key]` is assigned.
  CloudJson* old = nullptr;
  if (target.contains(key)) old = &target[key];
  switch (specialKind(value)) {
    case Special::serverTimestamp:
      target[key] = Timestamp{now}.toJson();
      return true;
    case Special::increment:
      target[key] = resolveIncrement(old, value.begin().value());
      return true;
    case Special::remove:
      target.erase(key);
      return false;
    default:
      break;
  }
  // Time stamps are stored in their one JSON form, whichever form was written, and replace
  // what was there (a merge never mixes them into a map).
  if (auto ts = decodeTimestamp(value)) {
    target[key] = encodeTimestamp(*ts);
    return true;
  }
  if (value.is_object()) {
    CloudJson base = CloudJson::object();
    // A merge overlays the stored map: {"y": 2} onto {"x": 1} keeps both. Otherwise the map starts
    // empty and nested increments find no old value: with `stats.n` at 3, updating "stats" with
    // {"n": increment 5} gives 5, while updating "stats.n" gives 8.
    if (mergeMaps && old != nullptr && old->is_object() && !Timestamp::fromJson(*old)) {
      base = *old;
    }
    for (auto it = value.begin(); it != value.end(); ++it) {
      // The answer can be ignored, since a removed key is already gone from `base`.
      resolveInto(base, it.key(), it.value(), mergeMaps, now);
    }
    target[key] = std::move(base);
    return true;
  }
  target[key] = value;
  return true;
}

// Keeps empty parts: "a..b" gives "a", "", "b", and an empty string gives one empty part. The
// result is therefore never empty, which `parts.back()` in `resolveWrite` needs, and
// `validFieldPath` can refuse stray dots.
std::vector<std::string> splitField(const std::string& field) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  while (true) {
    std::size_t dot = field.find('.', start);
    parts.push_back(
        field.substr(start, dot == std::string::npos ? std::string::npos : dot - start));
    if (dot == std::string::npos) break;
    start = dot + 1;
  }
  return parts;
}

bool validFieldPath(const std::string& field) {
  auto parts = splitField(field);
  return std::none_of(parts.begin(), parts.end(),
                      [](const std::string& p) { return p.empty() || p[0] == '$'; });
}

// A null pointer means the field is absent, which differs from a stored JSON null. Time stamps are
// leaves although they are objects, so a path such as "created._seconds" finds nothing. The
// pointer refers into `data` and lasts no longer than it.
const CloudJson* lookupField(const CloudJson& data, const std::string& field) {
  const CloudJson* cur = &data;
  for (const auto& part : splitField(field)) {
    if (!cur->is_object() || Timestamp::fromJson(*cur)) return nullptr;
    auto it = cur->find(part);
    if (it == cur->end()) return nullptr;
    cur = &*it;
  }
  return cur;
}

// Computes the whole document as it would stand after the write, without touching the store. A
// `set` resolves onto an empty object, so its increments ignore whatever was stored; a removal
// gives JSON null.
CloudResult<CloudJson> resolveWrite(const DocumentWrite& w, const DocumentSnapshot& existing,
                                    std::int64_t now) {
  CloudJson out = CloudJson::object();
  switch (w.kind) {
    case WriteKind::set:
      for (auto it = w.data.begin(); it != w.data.end(); ++it) {
        resolveInto(out, it.key(), it.value(), false, now);
      }
      return out;
    case WriteKind::merge:
      out = existing.exists ? existing.data : CloudJson::object();
      for (auto it = w.data.begin(); it != w.data.end(); ++it) {
        resolveInto(out, it.key(), it.value(), true, now);
      }
      return out;
    case WriteKind::update:
      if (!existing.exists) {
        return CloudError{"not-found", "No document to update: " + w.path};
      }
      out = existing.data;
      // Fields are applied in key order to the same `out`, so "a" is in place before "a.b" is set
      // inside it.
      for (auto it = w.data.begin(); it != w.data.end(); ++it) {
        auto parts = splitField(it.key());
        CloudJson* cur = &out;
        // Walks to the map that holds the last part, making maps on the way: "a.b.c" on an empty
        // document creates `a` and `a.b`, then sets `c`. A scalar or time stamp in the way is
        // replaced by a map.
        for (std::size_t i = 0; i + 1 < parts.size(); ++i) {
          CloudJson& next = (*cur)[parts[i]];
          if (!next.is_object() || Timestamp::fromJson(next)) next = CloudJson::object();
          cur = &next;
        }
        resolveInto(*cur, parts.back(), it.value(), false, now);
      }
      return out;
    case WriteKind::remove:
      return CloudJson();
  }
  return CloudJson();
}

class EngineTransaction : public Transaction {
 public:
  EngineTransaction(DocumentEngine& engine, const AuthContext& who) : engine_(engine), who_(who) {}

  CloudResult<DocumentSnapshot> get(const std::string& path) override {
    // Writes are only queued until the body returns, so a read after one would show the document
    // without it.
    if (!writes_.empty()) {
      return fail(invalid("A transaction must do all its reads before its writes."));
    }
    auto segs = cloud_path::split(path);
    if (!segs || segs->size() % 2 != 0) return fail(invalid("Not a document path: " + path));
    DocumentSnapshot snap = engine_.readRaw(path);
    if (!accessAllowed(who_, AccessOp::get, *segs, snap.data)) return fail(denied());
    return snap;
  }
  void set(const std::string& path, CloudJson data, bool merge) override {
    // Nothing is checked while queueing; `applyInside` validates path and data after the body has
    // finished.
    writes_.push_back({merge ? WriteKind::merge : WriteKind::set, path, std::move(data)});
  }
  void update(const std::string& path, CloudJson fields) override {
    writes_.push_back({WriteKind::update, path, std::move(fields)});
  }
  void remove(const std::string& path) override {
    writes_.push_back({WriteKind::remove, path, CloudJson::object()});
  }

  const std::vector<DocumentWrite>& writes() const { return writes_; }
  const std::optional<CloudError>& failure() const { return failure_; }

 private:
  // Remembers the first failed read even if the body ignores the error it gets, so that `transact`
  // can refuse the whole transaction.
  CloudError fail(CloudError e) {
    if (!failure_) failure_ = e;
    return e;
  }

  DocumentEngine& engine_;
  const AuthContext& who_;
  std::vector<DocumentWrite> writes_;
  std::optional<CloudError> failure_;
};

}  // namespace

// Makes the checks that need no stored row. Keys of an update are field paths, so "a.b" reaches
// into `a`; keys of a set or merge are plain names, and "a.b" is then one field of that name.
CloudStatus validateWriteData(const DocumentWrite& write) {
  if (!cloud_path::isDocumentPath(write.path)) {
    return invalid("Not a document path: " + write.path);
  }
  if (write.kind == WriteKind::remove) return CloudDone{};
  if (!write.data.is_object()) return invalid("Document data must be a map.");
  if (write.kind == WriteKind::update) {
    if (write.data.empty()) return invalid("An update needs at least one field.");
    for (auto it = write.data.begin(); it != write.data.end(); ++it) {
      if (!validFieldPath(it.key())) return invalid("Bad field path: " + it.key());
      if (auto s = validateValue(it.value(), false, true); !s) return s;
    }
    return CloudDone{};
  }
  for (auto it = write.data.begin(); it != write.data.end(); ++it) {
    if (it.key().empty() || it.key()[0] == '$') {
      return invalid("Field names must not be empty or begin with \"$\".");
    }
    if (auto s = validateValue(it.value(), false, write.kind == WriteKind::merge); !s) return s;
  }
  return CloudDone{};
}

// A missing row gives `exists` false with an empty object, so callers can hand `data` to the rules
// in either case. Text that does not parse is also read as an empty object, but with `exists`
// true.
DocumentSnapshot DocumentEngine::readRaw(const std::string& path) {
  DocumentSnapshot snap{path, cloud_path::lastSegment(path), false, CloudJson::object()};
  SqliteStatement st(db_.handle(), "SELECT data FROM documents WHERE path = ?1");
  st.bind(1, path);
  if (st.step()) {
    auto data = CloudJson::parse(st.text(0), nullptr, false);
    snap.exists = true;
    snap.data = data.is_object() ? std::move(data) : CloudJson::object();
  }
  return snap;
}

CloudResult<DocumentSnapshot> DocumentEngine::get(const std::string& path) {
  auto segs = cloud_path::split(path);
  if (!segs || segs->size() % 2 != 0) return invalid("Not a document path: " + path);
  try {
    DocumentSnapshot snap = readRaw(path);
    // The rules may read the document; a refusal says the same whether it exists or not.
    if (!accessAllowed(who_, AccessOp::get, *segs, snap.data)) return denied();
    return snap;
  } catch (const SqliteError& e) {
    return internal(e);
  }
}

CloudResult<QuerySnapshot> DocumentEngine::query(const Query& q) {
  auto segs = cloud_path::split(q.collectionPath);
  if (!segs || segs->size() % 2 != 1) return invalid("Not a collection path: " + q.collectionPath);
  CloudJson asked = CloudJson::object();  // what the query's equality filters pin down
  for (const auto& f : q.filters) {
    // With two equality filters on one field the later value stands here, while `matches` still
    // demands both.
    if (f.op == FilterOp::equal) asked[f.field] = f.value;
  }
  // Listing is decided once, from the collection and the pinned values; the documents found are
  // not put to the rules one by one.
  if (!accessAllowed(who_, AccessOp::list, *segs, asked)) return denied();
  for (const auto& f : q.filters) {
    if (!validFieldPath(f.field)) return invalid("Bad field path: " + f.field);
  }
  for (const auto& o : q.orders) {
    if (!validFieldPath(o.field)) return invalid("Bad field path: " + o.field);
  }
  if (q.limitCount && *q.limitCount < 0) return invalid("A limit cannot be negative.");

  std::vector<OrderBy> orders = q.orders;
  if (orders.empty()) {
    // Like the hosted database, a range filter orders by its field when no order is given.
    for (const auto& f : q.filters) {
      // `notEqual` counts as a range filter here, and the first such filter decides the order.
      if (f.op != FilterOp::equal) {
        orders.push_back({f.field, false});
        break;
      }
    }
  }

  // A missing field fails every kind of filter, `notEqual` included.
  auto matches = [&](const DocumentSnapshot& d) {
    for (const auto& f : q.filters) {
      const CloudJson* v = lookupField(d.data, f.field);
      if (v == nullptr) return false;
      const int c = compareCloudValues(*v, f.value);
      switch (f.op) {
        case FilterOp::equal:
          if (c != 0) return false;
          break;
        case FilterOp::notEqual:
          if (c == 0 || v->is_null()) return false;
          break;
        default:
          // Without the rank test a "less than" filter on a string would also match every number,
          // since numbers sort before strings.
          if (cloudTypeRank(*v) != cloudTypeRank(f.value)) return false;
          if (f.op == FilterOp::lessThan && !(c < 0)) return false;
          if (f.op == FilterOp::lessThanOrEqual && !(c <= 0)) return false;
          if (f.op == FilterOp::greaterThan && !(c > 0)) return false;
          if (f.op == FilterOp::greaterThanOrEqual && !(c >= 0)) return false;
      }
    }
    for (const auto& o : orders) {
      if (lookupField(d.data, o.field) == nullptr) return false;
    }
    return true;
  };
  auto compareDocs = [&](const DocumentSnapshot& a, const DocumentSnapshot& b) {
    for (const auto& o : orders) {
      const CloudJson* va = lookupField(a.data, o.field);
      const CloudJson* vb = lookupField(b.data, o.field);
      // `matches` has already dropped documents without an ordered field, so the null stands in
      // only for a cursor that lacks one.
      static const CloudJson kNull;
      int c = compareCloudValues(va ? *va : kNull, vb ? *vb : kNull);
      if (c != 0) return o.descending ? -c : c;
    }
    // Ids are unique within a collection, so this tie-break makes the order total and lets a
    // cursor cut between documents with equal fields. It stays ascending even when the fields
    // descend.
    return a.id < b.id ? -1 : (b.id < a.id ? 1 : 0);
  };

  QuerySnapshot result;
  try {
    // Reads the whole collection whatever the limit, so the cost grows with the collection and not
    // with the page.
    SqliteStatement st(db_.handle(), "SELECT path, data FROM documents WHERE parent = ?1");
    st.bind(1, q.collectionPath);
    while (st.step()) {
      DocumentSnapshot d{st.text(0), {}, true, CloudJson::parse(st.text(1), nullptr, false)};
      d.id = cloud_path::lastSegment(d.path);
      if (!d.data.is_object()) d.data = CloudJson::object();
      if (matches(d)) result.docs.push_back(std::move(d));
    }
  } catch (const SqliteError& e) {
    return internal(e);
  }
  std::sort(result.docs.begin(), result.docs.end(),
            [&](const auto& a, const auto& b) { return compareDocs(a, b) < 0; });
  // The page starts at the first document strictly after the cursor, compared by the cursor's own
  // field values. The cursor need not exist any more: with ids a, b, c and cursor b the page
  // starts at c even if b was deleted.
  if (q.startAfterDocument) {
    const DocumentSnapshot& cursor = *q.startAfterDocument;
    auto first = std::find_if(result.docs.begin(), result.docs.end(),
                              [&](const auto& d) { return compareDocs(d, cursor) > 0; });
    result.docs.erase(result.docs.begin(), first);
  }
  // Comes after the cursor cut, so that the limit counts documents of this page. A limit of 0
  // gives an empty result.
  if (q.limitCount && result.docs.size() > static_cast<std::size_t>(*q.limitCount)) {
    result.docs.resize(static_cast<std::size_t>(*q.limitCount));
  }
  return result;
}

namespace {

// The rules' view of the store: the rows as the open SQL transaction sees them.
class EngineRulesReader : public RulesReader {
 public:
  explicit EngineRulesReader(SqliteConnection& db) : db_(db) {}
  // `applyInside` stores one write before checking the next, so the rules see here what earlier
  // writes of the same batch did.
  std::vector<std::pair<std::string, CloudJson>> documentsIn(
      const std::string& collectionPath) override {
    std::vector<std::pair<std::string, CloudJson>> out;
    SqliteStatement st(db_.handle(), "SELECT path, data FROM documents WHERE parent = ?1");
    st.bind(1, collectionPath);
    while (st.step()) {
      out.emplace_back(cloud_path::lastSegment(st.text(0)),
                       CloudJson::parse(st.text(1), nullptr, false));
    }
    return out;
  }

 private:
  SqliteConnection& db_;
};

}  // namespace

// Validates all writes before the first row is touched. A later refusal can still leave earlier
// rows changed in the open SQL transaction, so the caller must not commit after an error.
CloudStatus DocumentEngine::applyInside(const std::vector<DocumentWrite>& writes) {
  for (const auto& w : writes) {
    if (auto s = validateWriteData(w); !s) return s;
  }
  EngineRulesReader reader(db_);
  for (const auto& w : writes) {
    auto segs = *cloud_path::split(w.path);
    // Read anew for each write, so writes to one document build on each other: two increments by 1
    // on a field at 3 leave 5.
    DocumentSnapshot existing = readRaw(w.path);
    auto next = resolveWrite(w, existing, now_);
    if (!next) return next.error();
    // The rules are asked by effect and not by kind: a set or merge is a create when the document
    // is missing and an update when it exists.
    AccessOp op = w.kind == WriteKind::remove ? AccessOp::remove
                  : existing.exists           ? AccessOp::update
                                              : AccessOp::create;
    if (!accessAllowed(who_, op, segs, next.value(), existing.exists ? &existing.data : nullptr,
                       &reader)) {
      return denied();
    }
    // A research record outside its bounds is refused with the field that breaks them.
    if (w.kind != WriteKind::remove) {
      if (auto why = researchWriteRefusal(segs, next.value(),
                                          existing.exists ? &existing.data : nullptr)) {
        return invalid(*why);
      }
    }
    const std::string parent = cloud_path::parentOf(w.path);
    if (w.kind == WriteKind::remove) {
      SqliteStatement st(db_.handle(), "DELETE FROM documents WHERE path = ?1");
      st.bind(1, w.path).step();
    } else {
      // On a conflict `create_time` is left alone; a new row gets the same time in both columns.
      SqliteStatement st(db_.handle(),
                         "INSERT INTO documents(path, parent, data, create_time, update_time) "
                         "VALUES(?1, ?2, ?3, ?4, ?4) ON CONFLICT(path) DO UPDATE SET "
                         "data = excluded.data, update_time = excluded.update_time");
      st.bind(1, w.path).bind(2, parent).bind(3, next.value().dump()).bind(4, now_).step();
    }
    changed_.insert(parent);
  }
  return CloudDone{};
}

CloudStatus DocumentEngine::apply(const std::vector<DocumentWrite>& writes) {
  try {
    SqliteTransaction tx(db_);
    // Leaving without a commit undoes the rows, so the record of changed collections has to go
    // back with them.
    auto before = changed_;
    auto status = applyInside(writes);
    if (!status) {
      changed_ = std::move(before);
      return status;
    }
    tx.commit();
    return status;
  } catch (const SqliteError& e) {
    return internal(e);
  }
}

CloudResult<CloudJson> DocumentEngine::transact(const TransactionBody& body) {
  try {
    SqliteTransaction tx(db_);
    EngineTransaction view(*this, who_);
    // The body runs inside the SQL transaction, so what it reads and what is then written form one
    // unit.
    CloudResult<CloudJson> result = body(view);
    // Checked before the body's own result, so a body that swallowed a refused read cannot have
    // its writes applied.
    if (view.failure()) return *view.failure();
    if (!result) return result;
    auto before = changed_;
    if (auto status = applyInside(view.writes()); !status) {
      changed_ = std::move(before);
      return status.error();
    }
    tx.commit();
    return result;
  } catch (const SqliteError& e) {
    return internal(e);
  }
}

// The builders return a changed copy, so one base query can be extended in several ways.
Query Query::where(std::string field, FilterOp op, CloudJson value) const {
  Query q = *this;
  q.filters.push_back({std::move(field), op, std::move(value)});
  return q;
}

Query Query::orderBy(std::string field, bool descending) const {
  Query q = *this;
  q.orders.push_back({std::move(field), descending});
  return q;
}

Query Query::limit(std::int64_t n) const {
  Query q = *this;
  q.limitCount = n;
  return q;
}

Query Query::startAfter(DocumentSnapshot document) const {
  Query q = *this;
  q.startAfterDocument = std::move(document);
  return q;
}

WriteBatch& WriteBatch::set(std::string path, CloudJson data, bool merge) {
  writes_.push_back({merge ? WriteKind::merge : WriteKind::set, std::move(path), std::move(data)});
  return *this;
}

WriteBatch& WriteBatch::update(std::string path, CloudJson fields) {
  writes_.push_back({WriteKind::update, std::move(path), std::move(fields)});
  return *this;
}

WriteBatch& WriteBatch::remove(std::string path) {
  writes_.push_back({WriteKind::remove, std::move(path), CloudJson::object()});
  return *this;
}

// A moved-from `std::function` is left unspecified, so it is emptied to keep two registrations
// from running the same removal.
ListenerRegistration::ListenerRegistration(ListenerRegistration&& other) noexcept
    : remove_(std::move(other.remove_)) {
  other.remove_ = nullptr;
}

ListenerRegistration& ListenerRegistration::operator=(ListenerRegistration&& other) noexcept {
  if (this != &other) {
    remove();
    remove_ = std::move(other.remove_);
    other.remove_ = nullptr;
  }
  return *this;
}

// The member is emptied before the call, so the function runs at most once even if it calls
// `remove` again.
void ListenerRegistration::remove() {
  if (remove_) {
    auto fn = std::move(remove_);
    remove_ = nullptr;
    fn();
  }
}

}  // namespace veltaro
