#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/core/platform/cloud/cloud_documents.h"
#include "app/core/platform/cloud/cloud_result.h"
#include "app/core/platform/cloud/cloud_value.h"

namespace veltaro::document_wire {

// The hosted document database's REST forms of this app's document data. A value travels as an
// object with one typed key: {"stringValue": "a"}, {"integerValue": "12"} (as a string),
// {"doubleValue": 1.5}, {"booleanValue": true}, {"nullValue": null}, {"timestampValue":
// "2026-01-02T03:04:05.123456Z"}, {"arrayValue": {"values": [...]}}, {"mapValue": {"fields":
// {...}}}. Time stamps of the app's form become `timestampValue`; write instructions
// (`FieldValue`) never travel as values: they become field transforms or mask entries.

// One value in the wire form. Write instructions must have been taken out first.
CloudJson encodeValue(const CloudJson& value);
// A wire value back in the app's form: time stamps as `encodeTimestamp`, references as their
// path, bytes as their base64 text, geographic points as {"latitude", "longitude"}. Maps and
// lists more than kMaxValueDepth levels down read as null: decoding never recurses without bound.
inline constexpr int kMaxValueDepth = 128;
CloudJson decodeValue(const CloudJson& wire);
// A document's fields object ({"name": {"stringValue": ...}}) and back.
CloudJson encodeFields(const CloudJson& data);
CloudJson decodeFields(const CloudJson& fields);

// RFC 3339 in UTC with the nanoseconds that are not zero, and its reading (any offset, 0 to 9
// fraction digits).
std::string formatRfc3339(TimestampParts parts);
std::optional<TimestampParts> parseRfc3339(std::string_view text);

// A field path in the service's form: simple names as they are, other names in backquotes
// with "`" and "\" escaped; a dotted app path ("settings.currency") is split at its dots.
std::string quoteFieldName(std::string_view name);
std::string fieldPath(std::string_view dottedPath);
std::string fieldPathOf(const std::vector<std::string>& names);

// Names of one database: "projects/<p>/databases/<d>/documents".
struct DatabaseNames {
  std::string projectId;
  std::string databaseId = "(default)";

  std::string root() const;
  // The full name of a document or collection path; the path must have been checked.
  std::string nameOf(std::string_view path) const;
  // The app path of a full name, or nothing when the name is of another database.
  std::optional<std::string> pathOf(std::string_view name) const;
};

// A document of the wire ({"name", "fields", ...}) as a snapshot; a name whose path is not a
// valid document path of this database fails ("internal").
CloudResult<DocumentSnapshot> decodeDocument(const DatabaseNames& db, const CloudJson& wire);

// One write of a batch in the wire form: the fields, the mask that says which fields the write
// touches, the transforms for server times and increments, and a precondition where the app's
// write needs one (an update needs the document to exist). Fails on a write the service cannot
// express the same way ("invalid-argument").
CloudResult<CloudJson> encodeWrite(const DatabaseNames& db, const DocumentWrite& write);

// The structured query for `query`: its parent's name and the query body. Fails on a path that
// is not a collection path.
struct EncodedQuery {
  std::string parent;
  CloudJson structuredQuery;
};
CloudResult<EncodedQuery> encodeQuery(const DatabaseNames& db, const Query& query);

// The snapshot of a `runQuery` reply (an array of {"document": ...} entries; entries without a
// document only carry the read time).
CloudResult<QuerySnapshot> decodeQueryReply(const DatabaseNames& db, const CloudJson& reply);
// The count of a `runAggregationQuery` reply with the aggregation alias "count".
CloudResult<std::int64_t> decodeCountReply(const CloudJson& reply);

// The app's error for a failed reply: the service's status ("NOT_FOUND", "PERMISSION_DENIED",
// ...) as a code in the app's form ("not-found", "permission-denied") with the service's message;
// a reply without an error body becomes "unavailable" (no answer, or 5xx) or "unknown".
// A status that is not a text of the service's form reads as absent; a message that is not a text
// gives the generic sentence. Never throws, whatever the body holds.
CloudError errorOf(int httpStatus, const CloudJson& body);
// The error of a reply whose shape is not the service's ("internal").
CloudError unreadableReply();

}  // namespace veltaro::document_wire
