/*
 * Checks the translation between the app's JSON values, writes and queries and the typed JSON of
 * the document service, in both directions, then the reading of the hosted project's
 * configuration. The tests call plain functions and compare whole JSON results, so nothing goes
 * over a network. Writes and queries are encoded against one fixed database name, and replies are
 * decoded against the same one, so paths come back relative to its root. Later tests feed very
 * deep, overlong or misshapen input and expect an error result or a default value instead of an
 * exception. One of them reads its bodies from corpus files under the source directory.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <limits>

#include "app/core/platform/cloud/rest/document_wire.h"
#include "app/core/platform/cloud/rest/rest_cloud_config.h"
#include "app/core/platform/http/json_depth.h"
#include "tests/support/test_paths.h"

namespace veltaro {
namespace {

using document_wire::DatabaseNames;

const DatabaseNames kDb{"demo-veltaro", "(default)"};
// Must stay in step with kDb: it is the prefix the encoders put before "users/u1", and decoding
// removes it again. Changing one of the two alone breaks the name comparisons in nearly every test
// here.
const std::string kRoot = "projects/demo-veltaro/databases/(default)/documents";

TEST(DocumentWire, ValuesTravelInTheirTypedFormAndComeBack) {
  struct Case {
    CloudJson app;
    CloudJson wire;
  };
  // Each row is run both ways, so a pair belongs here only if nothing is lost in either direction.
  // Integers travel as decimal text: -9007199254740993 is one past what a double can hold exactly,
  // so the row fails if the number passes through floating point. An empty array or map has no
  // "values" or "fields" member at all, and decoding must still give back an empty container and
  // not null.
  const Case cases[] = {
      {nullptr, {{"nullValue", nullptr}}},
      {true, {{"booleanValue", true}}},
      {12, {{"integerValue", "12"}}},
      {-9007199254740993LL, {{"integerValue", "-9007199254740993"}}},
      {1.5, {{"doubleValue", 1.5}}},
      {"NABIL", {{"stringValue", "NABIL"}}},
      {CloudJson::array(), {{"arrayValue", CloudJson::object()}}},
      {CloudJson::object(), {{"mapValue", CloudJson::object()}}},
      {{1, "a"}, {{"arrayValue", {{"values", {{{"integerValue", "1"}}, {{"stringValue", "a"}}}}}}}},
      {{{"settings", {{"currency", "NPR"}}}},
       {{"mapValue",
         {{"fields",
           {{"settings",
             {{"mapValue", {{"fields", {{"currency", {{"stringValue", "NPR"}}}}}}}}}}}}}}},
      // The app's time stamp form is a time stamp on the wire, to the nanosecond.
      {encodeTimestamp({1767225600, 120000000}), {{"timestampValue", "2026-01-01T00:00:00.12Z"}}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(document_wire::encodeValue(c.app), c.wire) << c.app.dump();
    EXPECT_EQ(document_wire::decodeValue(c.wire), c.app) << c.wire.dump();
  }
  // Values the app never writes still read sensibly.
  EXPECT_EQ(document_wire::decodeValue({{"integerValue", "12x"}}), nullptr);
  // The reference is read as plain text with its full name, database prefix included. It is
  // one-way: encoding that text again would give a stringValue, which is why it is not a row of
  // the table.
  EXPECT_EQ(document_wire::decodeValue({{"referenceValue", kRoot + "/users/u1"}}),
            kRoot + "/users/u1");
  EXPECT_EQ(
      document_wire::decodeValue({{"geoPointValue", {{"latitude", 27.7}, {"longitude", 85.3}}}}),
      (CloudJson{{"latitude", 27.7}, {"longitude", 85.3}}));
  // NaN is unequal to itself, so it needs isnan and cannot be a row of the table above. JSON has
  // no NaN number either, hence the text "NaN" on the wire.
  EXPECT_TRUE(std::isnan(document_wire::decodeValue({{"doubleValue", "NaN"}}).get<double>()));
  EXPECT_EQ(document_wire::encodeValue(std::nan("")), (CloudJson{{"doubleValue", "NaN"}}));
}

TEST(DocumentWire, Rfc3339TimesReadAnyOffsetAndWriteUtc) {
  EXPECT_EQ(document_wire::formatRfc3339({0, 0}), "1970-01-01T00:00:00Z");
  // Seconds are rounded down and nanoseconds count forward from there, also before 1970: -1 s plus
  // 500000000 ns is half a second before the epoch, 23:59:59.5. Trailing zeros of the fraction are
  // dropped.
  EXPECT_EQ(document_wire::formatRfc3339({-1, 500000000}), "1969-12-31T23:59:59.5Z");
  // A leap day in a century year, which exists because 2000 is divisible by 400, with the smallest
  // fraction, which needs all nine digits.
  EXPECT_EQ(document_wire::formatRfc3339({951782400, 1}), "2000-02-29T00:00:00.000000001Z");
  struct Case {
    const char* text;
    std::optional<TimestampParts> parts;
  };
  // The first three rows are the same second: 12:42:35 at +05:45 is 06:57:35 in UTC. A short
  // fraction is padded to nanoseconds (.123456 gives 123456000) and a tenth digit is cut off, not
  // rounded. Lower-case "t" and "z" are accepted. The refused rows are a missing offset, month 13,
  // a dot without digits, and text after the time.
  const Case cases[] = {
      {"2026-12-19T06:57:35Z", TimestampParts{1797663455, 0}},
      {"2026-12-19T12:42:35.123456+05:45", TimestampParts{1797663455, 123456000}},
      {"2026-12-19t06:57:35.1234567891z", TimestampParts{1797663455, 123456789}},
      {"2026-12-19T06:57:35", std::nullopt},
      {"2026-13-01T00:00:00Z", std::nullopt},
      {"2026-12-19T06:57:35.Z", std::nullopt},
      {"2026-12-19T06:57:35Z trailing", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(document_wire::parseRfc3339(c.text), c.parts) << c.text;
}

TEST(DocumentWire, FieldPathsQuoteNamesThatAreNotSimple) {
  EXPECT_EQ(document_wire::fieldPath("settings.currency"), "settings.currency");
  // The dot separates names and each name is judged by itself: the hyphen forces backticks around
  // NABIL-P while holdings stays bare.
  EXPECT_EQ(document_wire::fieldPath("holdings.NABIL-P"), "holdings.`NABIL-P`");
  // fieldPathOf takes names that are already split, so a dot inside one could not be taken for a
  // separator. With the C++ escapes removed, the expected text is `a\`b`.`c\\d`.`2024`: backtick
  // and backslash get a backslash in front, and a name that starts with a digit is quoted.
  EXPECT_EQ(document_wire::fieldPathOf({"a`b", "c\\d", "2024"}), "`a\\`b`.`c\\\\d`.`2024`");
  EXPECT_EQ(document_wire::fieldPath("__name__"), "__name__");
}

TEST(DocumentWire, WritesCarryMasksTransformsAndPreconditions) {
  const std::string name = kRoot + "/users/u1";
  // A plain set replaces the document; a server time travels as a transform.
  auto set = document_wire::encodeWrite(
      kDb, {WriteKind::set,
            "users/u1",
            {{"name", "Sita"}, {"updatedAt", FieldValue::serverTimestamp()}}});
  ASSERT_TRUE(set.ok()) << set.error().toString();
  // The whole object is compared, so this also proves that a plain set has no updateMask and no
  // currentDocument. A mask here would turn the replacement into a partial write. The updatedAt
  // field must appear among the transforms alone, not in "fields" as well.
  EXPECT_EQ(
      set.value(),
      (CloudJson{{"update", {{"name", name}, {"fields", {{"name", {{"stringValue", "Sita"}}}}}}},
                 {"updateTransforms",
                  {{{"fieldPath", "updatedAt"}, {"setToServerValue", "REQUEST_TIME"}}}}}));

  // A merge names each leaf it writes and each field it removes; increments are transforms.
  auto merge = document_wire::encodeWrite(
      kDb, {WriteKind::merge,
            "users/u1",
            {{"settings", {{"currency", "NPR"}, {"old", FieldValue::deleteField()}}},
             {"visits", FieldValue::increment(std::int64_t{1})},
             {"tags", CloudJson::array()}}});
  ASSERT_TRUE(merge.ok()) << merge.error().toString();
  // Arrays compare in order: the written leaves come first and the removed field last. An empty
  // array counts as a leaf, so "tags" is named; without that the merge would leave the old tags in
  // place. The visits field is absent because its transform already names it.
  EXPECT_EQ(merge.value()["updateMask"]["fieldPaths"],
            (CloudJson{"settings.currency", "tags", "settings.old"}));
  EXPECT_EQ(merge.value()["updateTransforms"],
            (CloudJson{{{"fieldPath", "visits"}, {"increment", {{"integerValue", "1"}}}}}));
  // A path that is in the mask but has no value in the document is what makes the service delete
  // the field. Sending "old" here with some value would write it instead.
  EXPECT_FALSE(merge.value()["update"]["fields"]["settings"]["mapValue"]["fields"].contains("old"));

  // An update names its dotted paths and needs the document to exist.
  auto update = document_wire::encodeWrite(
      kDb, {WriteKind::update,
            "users/u1",
            {{"profile.displayName", "Ram"}, {"gone", FieldValue::deleteField()}}});
  ASSERT_TRUE(update.ok());
  // Here the removed field stands in name order among the written ones, unlike in the merge above,
  // where it follows them.
  EXPECT_EQ(update.value()["updateMask"]["fieldPaths"], (CloudJson{"gone", "profile.displayName"}));
  EXPECT_EQ(update.value()["currentDocument"], (CloudJson{{"exists", true}}));
  // The mask keeps the dotted path, but the document body needs real nesting, so
  // "profile.displayName" becomes a map inside a map.
  EXPECT_EQ(update.value()["update"]["fields"]["profile"]["mapValue"]["fields"]["displayName"],
            (CloudJson{{"stringValue", "Ram"}}));

  EXPECT_EQ(document_wire::encodeWrite(kDb, {WriteKind::remove, "users/u1", {}}).value(),
            (CloudJson{{"delete", name}}));

  // What the service cannot express the same way is refused before anything is sent.
  EXPECT_EQ(document_wire::encodeWrite(kDb, {WriteKind::set, "users", {}}).error().code,
            "invalid-argument");
  // A plain set carries no mask that could name the field to delete, so the marker has no meaning
  // there.
  EXPECT_EQ(document_wire::encodeWrite(
                kDb, {WriteKind::set, "users/u1", {{"x", FieldValue::deleteField()}}})
                .error()
                .code,
            "invalid-argument");
  // A transform is addressed by a field path, and an element of an array has none, so a server
  // time inside an array cannot be sent.
  EXPECT_EQ(
      document_wire::encodeWrite(
          kDb,
          {WriteKind::set, "users/u1", {{"x", CloudJson::array({FieldValue::serverTimestamp()})}}})
          .error()
          .code,
      "invalid-argument");
}

TEST(DocumentWire, QueriesOrderTiesByIdAndStartAfterADocument) {
  // The page's last document, from which startAfter takes its cursor. Only the fields the query
  // sorts by end up in it: date is used, qty is not.
  DocumentSnapshot last{
      "users/u1/transactions/t9", "t9", true, {{"date", "2026-12-01"}, {"qty", 10}}};
  const Query q = Query::collection("users/u1/transactions")
                      .whereEqualTo("symbol", "NABIL")
                      .where("qty", FilterOp::greaterThan, 0)
                      .where("note", FilterOp::notEqual, nullptr)
                      .orderBy("date", true)
                      .limit(50)
                      .startAfter(last);
  auto encoded = document_wire::encodeQuery(kDb, q);
  ASSERT_TRUE(encoded.ok());
  EXPECT_EQ(encoded.value().parent, kRoot + "/users/u1");
  const CloudJson& sq = encoded.value().structuredQuery;
  EXPECT_EQ(sq["from"], (CloudJson{{{"collectionId", "transactions"}}}));
  // A reference into encoded, so encoded has to outlive it. The size is asserted before the
  // elements are indexed.
  const CloudJson& filters = sq["where"]["compositeFilter"]["filters"];
  ASSERT_EQ(filters.size(), 3u);
  EXPECT_EQ(filters[0]["fieldFilter"]["op"], "EQUAL");
  EXPECT_EQ(filters[1]["fieldFilter"]["value"], (CloudJson{{"integerValue", "0"}}));
  // A comparison with null is no field filter on the wire: "not equal to null" turns into the
  // unary IS_NOT_NULL, without a value.
  EXPECT_EQ(
      filters[2],
      (CloudJson{{"unaryFilter", {{"op", "IS_NOT_NULL"}, {"field", {{"fieldPath", "note"}}}}}}));
  EXPECT_EQ(sq["orderBy"][0]["direction"], "DESCENDING");
  // The query asks for date alone; the encoder adds the document name as a second key. Without it,
  // documents that share a date would have no fixed order and the next page could skip or repeat
  // some.
  EXPECT_EQ(sq["orderBy"][1]["field"]["fieldPath"], "__name__");
  EXPECT_EQ(sq["limit"], 50);
  // The cursor has one value for each sort key, in the same order: the date from the snapshot,
  // then the document itself as a reference with its full name. "before" set to false makes the
  // page begin after that position.
  EXPECT_EQ(sq["startAt"], (CloudJson{{"values",
                                       {{{"stringValue", "2026-12-01"}},
                                        {{"referenceValue", kRoot + "/users/u1/transactions/t9"}}}},
                                      {"before", false}}));
  // A top-level collection's parent is the database's documents.
  EXPECT_EQ(document_wire::encodeQuery(kDb, Query::collection("stocks")).value().parent, kRoot);
  // Two segments name a document, which cannot be queried as a collection.
  EXPECT_FALSE(document_wire::encodeQuery(kDb, Query::collection("users/u1")).ok());
}

TEST(DocumentWire, RepliesAndErrorsReadAsTheAppsForms) {
  // The first entry has just a read time and no document. It must be passed over without an error,
  // so two entries give one row.
  const CloudJson reply = {
      {{"readTime", "2026-12-19T06:00:00Z"}},
      {{"document",
        {{"name", kRoot + "/stocks/NABIL"}, {"fields", {{"ltp", {{"doubleValue", 512.5}}}}}}}}};
  auto snap = document_wire::decodeQueryReply(kDb, reply);
  ASSERT_TRUE(snap.ok());
  ASSERT_EQ(snap.value().size(), 1u);
  EXPECT_EQ(snap.value().docs[0].path, "stocks/NABIL");
  EXPECT_EQ(snap.value().docs[0].id, "NABIL");
  EXPECT_EQ(snap.value().docs[0].data, (CloudJson{{"ltp", 512.5}}));
  // The name lies outside kDb's project, so no relative path can be formed and the document is
  // refused.
  EXPECT_FALSE(document_wire::decodeDocument(
                   kDb, {{"name", "projects/other/databases/(default)/documents/a/b"}})
                   .ok());

  EXPECT_EQ(document_wire::decodeCountReply(
                {{{"result", {{"aggregateFields", {{"count", {{"integerValue", "42"}}}}}}}}})
                .value(),
            42);

  struct Case {
    int status;
    CloudJson body;
    const char* code;
  };
  // The service's status word wins when there is one and becomes lower case with dashes; the body
  // may also be wrapped in an array, as in the second row. Without a usable word the HTTP status
  // decides: 503 with plain text and status 0 both give "unavailable", and a status with no
  // mapping, such as 418, gives "unknown".
  const Case cases[] = {
      {403,
       {{"error",
         {{"code", 403},
          {"status", "PERMISSION_DENIED"},
          {"message", "Missing or insufficient permissions."}}}},
       "permission-denied"},
      {400,
       CloudJson::array({{{"error", {{"status", "FAILED_PRECONDITION"}, {"message", "index"}}}}}),
       "failed-precondition"},
      {0, nullptr, "unavailable"},
      {503, "busy", "unavailable"},
      {404, nullptr, "not-found"},
      {418, nullptr, "unknown"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(document_wire::errorOf(c.status, c.body).code, c.code) << c.status;
  }
  EXPECT_EQ(document_wire::errorOf(403, cases[0].body).message,
            "Missing or insufficient permissions.");
}

// Values built in memory are not held to the reply's nesting cap: the reader stops at its own
// depth instead of recursing once per level (a hundred thousand levels overflowed the stack).
TEST(DocumentWire, DeepValuesReadAsNullBeyondTheReadersDepth) {
  // Builds from the leaf outwards in a loop and moves the value at each step, so making a hundred
  // thousand levels neither recurses nor copies. A kind other than "map" gives arrays.
  auto nest = [](int levels, const char* kind) {
    CloudJson v{{"stringValue", "leaf"}};
    for (int i = 0; i < levels; ++i) {
      CloudJson outer = CloudJson::object();
      if (std::string(kind) == "map") {
        outer["mapValue"]["fields"]["a"] = std::move(v);
      } else {
        outer["arrayValue"]["values"] = CloudJson::array();
        outer["arrayValue"]["values"].push_back(std::move(v));
      }
      v = std::move(outer);
    }
    return v;
  };
  for (const char* kind : {"map", "array"}) {
    // Within the reader's depth the value comes back whole.
    CloudJson shallow = document_wire::decodeValue(nest(3, kind));
    const CloudJson* leaf = &shallow;
    // Three wrappers need three steps inwards. The pointer refers into shallow, which must stay
    // alive.
    for (int i = 0; i < 3; ++i) leaf = std::string(kind) == "map" ? &(*leaf)["a"] : &(*leaf)[0];
    EXPECT_EQ(*leaf, "leaf") << kind;

    CloudJson deep = nest(100'000, kind);
    const CloudJson read = document_wire::decodeValue(deep);
    // The levels past the limit are cut: the read value is no deeper than the limit.
    int depth = 0;
    // Walks down the first child until it meets a scalar, null or an empty container, so depth is
    // the number of filled levels that were kept.
    for (const CloudJson* at = &read; at->is_structured() && !at->empty(); ++depth) {
      at = at->is_object() ? &at->begin().value() : &(*at)[0];
    }
    EXPECT_LE(depth, document_wire::kMaxValueDepth) << kind;
    CloudJson fields = CloudJson::object();
    fields["x"] = std::move(deep);
    // decodeFields is a second way into the same deep value. The field has to stay present even
    // though its inside is cut, so the caller still sees that it exists.
    EXPECT_TRUE(document_wire::decodeFields(fields).contains("x")) << kind;
  }
}

TEST(DocumentWire, DocumentsWithDotSegmentsAndCountsPast64BitsAreRefused) {
  for (const std::string name :
       {"/users/../admin/a", "/users/u1/notes/..", "/users/./u1", "/users//u1"}) {
    EXPECT_FALSE(document_wire::decodeDocument(kDb, {{"name", kRoot + name}}).ok()) << name;
  }
  // A dot within a longer segment is fine; just the whole segments "." and "..", and empty ones,
  // are refused.
  EXPECT_TRUE(document_wire::decodeDocument(kDb, {{"name", kRoot + "/users/u.1"}}).ok());
  // A number too large for 64 bits reads as null and is neither wrapped nor clamped, while the
  // lowest 64-bit value still reads exactly. A count of that size is an error instead, because a
  // count has no null to fall back on.
  EXPECT_TRUE(document_wire::decodeValue({{"integerValue", "99999999999999999999999"}}).is_null());
  EXPECT_EQ(document_wire::decodeValue({{"integerValue", "-9223372036854775808"}}),
            std::numeric_limits<std::int64_t>::min());
  EXPECT_FALSE(
      document_wire::decodeCountReply(
          {{{"result",
             {{"aggregateFields", {{"count", {{"integerValue", "99999999999999999999999"}}}}}}}}})
          .ok());
}

// Replies of a shape the service never sends are errors the caller sees: the readers never throw
// (an error whose message was a number ended the program from the reply handler).
TEST(DocumentWire, RepliesOfTheWrongShapeAreErrorsNeverExceptions) {
  auto seed = [](const char* name) {
    std::ifstream in(test::sourceDir() + "/fuzz/corpus/rest_reply_fuzz/" + name, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // An unreadable or misnamed corpus file gives empty text; this turns that into a failure that
    // names the file.
    EXPECT_FALSE(text.empty()) << name;
    return decodeReplyJson(text).value;
  };
  const std::string doc = kRoot + "/stocks/NABIL";
  // None of these may pass as a query reply, a count or an empty error. They go from a body of the
  // wrong kind, over entries of the wrong kind, to documents with the valid name in doc, where
  // "fields" is the sole thing wrong.
  const CloudJson bodies[] = {
      seed("error_message_number"),
      seed("error_status_number"),
      seed("error_message_object"),
      nullptr,
      "documents",
      42,
      CloudJson::array({nullptr}),
      CloudJson::array({"text"}),
      CloudJson::array({{{"error", "gone"}}}),
      CloudJson::array({{{"error", {{"status", nullptr}, {"message", nullptr}}}}}),
      CloudJson::array({{{"document", "x"}}}),
      CloudJson::array({{{"document", CloudJson::array()}}}),
      CloudJson::array({{{"document", {{"name", 7}}}}}),
      CloudJson::array({{{"document", {{"fields", CloudJson::object()}}}}}),
      CloudJson::array({{{"document", {{"name", doc}, {"fields", CloudJson::array()}}}}}),
      CloudJson::array({{{"document", {{"name", doc}, {"fields", "ltp"}}}}}),
  };
  // Entries without a document are a query's read times; a count needs a whole number.
  const CloudJson counts[] = {
      CloudJson::array({{{"result", "x"}}}),
      CloudJson::array({{{"result", {{"aggregateFields", {{"count", "7"}}}}}}}),
      CloudJson::array({{{"result", {{"aggregateFields", {{"count", {{"stringValue", "7"}}}}}}}}}),
      CloudJson::array({{{"result", {{"aggregateFields", {{"count", {{"integerValue", "x"}}}}}}}}}),
  };
  // A bare "7" is refused too: the number must sit inside an integerValue and be whole.
  for (const CloudJson& body : counts) {
    EXPECT_FALSE(document_wire::decodeCountReply(body).ok()) << body.dump();
  }
  for (const CloudJson& body : bodies) {
    EXPECT_FALSE(document_wire::decodeQueryReply(kDb, body).ok()) << body.dump();
    EXPECT_FALSE(document_wire::decodeCountReply(body).ok()) << body.dump();
    // 200 is included because errorOf may be asked about a body that failed to decode under a
    // success status; it must still give a code and a message.
    for (int status : {200, 403, 500}) {
      const CloudError e = document_wire::errorOf(status, body);
      EXPECT_FALSE(e.code.empty()) << body.dump();
      EXPECT_FALSE(e.message.empty()) << body.dump();
    }
  }
  for (const CloudJson& wire : {CloudJson(nullptr), CloudJson("doc"), CloudJson::array(),
                                CloudJson{{"name", 7}}, CloudJson{{"name", doc}, {"fields", 7}},
                                CloudJson{{"name", doc}, {"fields", CloudJson::array({1})}}}) {
    EXPECT_FALSE(document_wire::decodeDocument(kDb, wire).ok()) << wire.dump();
  }
  // A status that is not the service's word is no code of its: the HTTP status speaks; a
  // message that is no text gives the plain sentence.
  const CloudError denied = document_wire::errorOf(403, seed("error_message_number"));
  EXPECT_EQ(denied.code, "permission-denied");
  EXPECT_EQ(denied.message, "The document service refused access.");
  // Status and message are judged apart: the numeric status is dropped and 200 maps to no code,
  // giving "unknown", yet the message "x" beside it is kept.
  EXPECT_EQ(document_wire::errorOf(200, seed("error_status_number")).code, "unknown");
  EXPECT_EQ(document_wire::errorOf(200, seed("error_status_number")).message, "x");
  const CloudError missing = document_wire::errorOf(404, seed("error_message_object"));
  EXPECT_EQ(missing.code, "not-found");
  EXPECT_EQ(missing.message, "The document service refused the request (not-found).");
  // Values of the wrong kind inside a document read as the app's defaults.
  EXPECT_EQ(document_wire::decodeValue({{"geoPointValue", "here"}}),
            (CloudJson{{"latitude", 0.0}, {"longitude", 0.0}}));
  // The text "27.7" is not converted to a number, and the missing longitude gets the same default,
  // 0.0.
  EXPECT_EQ(document_wire::decodeValue({{"geoPointValue", {{"latitude", "27.7"}}}}),
            (CloudJson{{"latitude", 0.0}, {"longitude", 0.0}}));
  EXPECT_EQ(document_wire::decodeValue({{"arrayValue", {{"values", "a"}}}}), CloudJson::array());
}

TEST(RestCloudConfig, ReadsAProjectAndRefusesWhatCouldLeakItsCredentials) {
  auto plain = parseRestCloudConfig(R"({"projectId":"my-proj","apiKey":"AIzaKey"})");
  ASSERT_TRUE(plain.ok()) << plain.error().toString();
  // Derived from the project id because the text names no bucket.
  EXPECT_EQ(plain.value().storageBucket, "my-proj.appspot.com");
  EXPECT_EQ(plain.value().authOrigin, "https://identitytoolkit.googleapis.com");
  EXPECT_EQ(plain.value().livePollInterval, std::chrono::milliseconds(5000));

  auto emulator = parseRestCloudConfig(
      R"({"projectId":"demo-veltaro","apiKey":"k","livePollSeconds":0.2,)"
      R"("authOrigin":"http://127.0.0.1:9099/identitytoolkit.googleapis.com/"})");
  ASSERT_TRUE(emulator.ok()) << emulator.error().toString();
  // The slash at the end is removed, so a path can be appended without doubling it. Plain http is
  // accepted here because the host is the loopback address.
  EXPECT_EQ(emulator.value().authOrigin, "http://127.0.0.1:9099/identitytoolkit.googleapis.com");
  // 0.2 seconds would be 200 ms; the interval comes out as the minimum, kMinLivePoll, instead of
  // being refused.
  EXPECT_EQ(emulator.value().livePollInterval, kMinLivePoll);

  // Besides broken JSON and missing or mistyped members, the list holds origins that would send
  // the key elsewhere or in the open: plain http to a remote host, a query inside the origin, and
  // a user name before the loopback address. The slash in databaseId would add a segment to each
  // document name.
  for (const char* bad : {
           "[]",
           "{not json",
           R"({"apiKey":"k"})",
           R"({"projectId":"My_Proj","apiKey":"k"})",
           R"({"projectId":"p"})",
           R"({"projectId":"p","apiKey":7})",
           R"({"projectId":"p","apiKey":"k","authOrigin":"http://accounts.example.com"})",
           R"({"projectId":"p","apiKey":"k","documentsOrigin":"https://x.example.com?evil="})",
           R"({"projectId":"p","apiKey":"k","storageOrigin":"http://user@127.0.0.1:1"})",
           R"({"projectId":"p","apiKey":"k","databaseId":"a/b"})",
       }) {
    auto r = parseRestCloudConfig(bad);
    EXPECT_FALSE(r.ok()) << bad;
    if (!r.ok()) {
      EXPECT_EQ(r.error().code, "invalid-argument") << bad;
    }
  }
  // No file is no hosted project.
  auto none = readRestCloudConfig("/nonexistent/veltaro/cloud.json");
  ASSERT_TRUE(none.ok());
  EXPECT_FALSE(none.value().has_value());
}

}  // namespace
}  // namespace veltaro
