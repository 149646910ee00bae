// The hosted cloud's documents and files against a local server that speaks their documented
// wire forms, with a recorded reply for each operation.
#include <gtest/gtest.h>
#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <thread>

#include "app/core/platform/cloud/cloud_providers.h"
#include "app/core/platform/cloud/rest/google_loopback_sign_in.h"
#include "app/core/platform/cloud/rest/rest_cloud.h"
#include "app/core/platform/cloud/rest/rest_documents.h"
#include "app/core/platform/cloud/rest/rest_files.h"
#include "app/core/router/location_codec.h"
#include "tests/app/core/platform/cloud/cloud_test_env.h"
#include "tests/support/local_http_server.h"
#include "tests/support/manual_timers.h"

namespace veltaro {
namespace {

// A token as the identity service makes them (its signature is the service's business).
std::string tokenFor(const std::string& uid) {
  // The result depends on uid alone, so a test can call tokenFor("u1") again and compare it with
  // the header the server received. The expiry is 3600 seconds after the issue time, matching the
  // "expiresIn" of the sign-in replies. The admin and provider claims are read back by the test of
  // the default cloud.
  const std::string payload =
      CloudJson{{"sub", uid},        {"user_id", uid},
                {"iat", 1797660000}, {"exp", 1797663600},
                {"admin", true},     {"firebase", {{"sign_in_provider", "password"}}}}
          .dump();
  return test::unsignedIdToken(payload);
}

// One request as the server received it, copied so that it outlives the handler. The path is
// already percent-decoded, and the query is the decoded parameters written as "key=value;" in key
// order, not in the order they were sent.
struct Seen {
  std::string method;
  std::string path;
  std::string query;
  std::string authorization;
  std::string contentType;
  std::string body;
};

// The service's error body.
void refuse(httplib::Response& res, int status, const char* code, const char* message) {
  res.status = status;
  res.set_content(
      CloudJson{{"error", {{"code", status}, {"status", code}, {"message", message}}}}.dump(),
      "application/json");
}

// A route is a regular expression, so the brackets of "(default)" are escaped. kRoot is the same
// place as it stands inside JSON bodies: without the version prefix and without escapes.
constexpr const char* kDocs = "/v1/projects/demo-veltaro/databases/\\(default\\)/documents";
const std::string kRoot = "projects/demo-veltaro/databases/(default)/documents";

// Runs one local server that plays the identity, token, document and file services, with clients
// configured to call it. Handlers run on the server's threads and the tests on their own, so the
// request log is guarded by mutex_ and the two knobs, queryRows_ and commitsToAbort_, are atomic.
// The server stores no documents: replies are fixed or echo the request, and the tests judge what
// was sent by the log.
class RestServicesTest : public ::testing::Test {
 protected:
  // The order matters: routes are registered before the server listens, the port must be known
  // before the origins can be built, and the clients are made from the finished configuration.
  void SetUp() override {
    // Handlers hold a copy of this lambda, but it points to the fixture, so the server must be
    // stopped before the fixture goes away. Each handler records first, which means refused
    // requests are logged too.
    auto record = [this](const httplib::Request& req) {
      std::lock_guard<std::mutex> lock(mutex_);
      std::string query;
      for (const auto& [k, v] : req.params) query += k + "=" + v + ";";
      seen_.push_back({req.method, req.path, query, req.get_header_value("Authorization"),
                       req.get_header_value("Content-Type"), req.body});
    };
    server_.Post("/id/v1/accounts:signInWithPassword", [this, record](const httplib::Request& req,
                                                                      httplib::Response& res) {
      record(req);
      res.set_content(
          CloudJson{{"idToken", tokenFor("u1")}, {"refreshToken", "r1"}, {"expiresIn", "3600"}}
              .dump(),
          "application/json");
    });
    server_.Post("/id/v1/accounts:signInWithIdp", [this, record](const httplib::Request& req,
                                                                 httplib::Response& res) {
      record(req);
      res.set_content(
          CloudJson{{"idToken", tokenFor("u1")}, {"refreshToken", "r1"}, {"expiresIn", "3600"}}
              .dump(),
          "application/json");
    });
    // The code exchange of the browser sign-in. The id_token given here must turn up again in the
    // request to signInWithIdp.
    server_.Post("/google/token", [this, record](const httplib::Request& req,
                                                 httplib::Response& res) {
      record(req);
      res.set_content(R"({"id_token":"google-id-token","access_token":"a"})", "application/json");
    });
    server_.Post("/id/v1/accounts:lookup", [this, record](const httplib::Request& req,
                                                          httplib::Response& res) {
      record(req);
      res.set_content(
          R"({"users":[{"localId":"u1","email":"sita@example.com","emailVerified":true}]})",
          "application/json");
    });
    server_.Get(std::string(kDocs) + "/(.*)", [this, record](const httplib::Request& req,
                                                             httplib::Response& res) {
      record(req);
      const std::string path = req.matches[1];
      // Collections and documents alternate along a path, so the number of slashes tells them
      // apart: "users/u1/watchlists" has two and is a collection, "stocks/NABIL" has one and is a
      // document.
      if (std::count(path.begin(), path.end(), '/') % 2 == 0) {
        // A collection: two pages.
        const bool second = req.get_param_value("pageToken") == "p2";
        CloudJson page{{"documents", CloudJson::array()}};
        // The first page holds w0 and w1 and the second w2. The page size asked for is ignored, so
        // a client that wants fewer rows has to stop by itself.
        for (int i = second ? 2 : 0; i < (second ? 3 : 2); ++i) {
          page["documents"].push_back({{"name", kRoot + "/" + path + "/w" + std::to_string(i)},
                                       {"fields", {{"n", {{"integerValue", std::to_string(i)}}}}}});
        }
        // Only the first page names a successor; the absence of the token on the second one is
        // what ends the listing.
        if (!second) page["nextPageToken"] = "p2";
        res.set_content(page.dump(), "application/json");
        return;
      }
      if (req.matches[1] == "stocks/NABIL") {
        res.set_content(
            CloudJson{{"name", kRoot + "/stocks/NABIL"},
                      {"fields",
                       {{"ltp", {{"doubleValue", 512.5}}}, {"sector", {{"stringValue", "Banks"}}}}}}
                .dump(),
            "application/json");
        return;
      }
      res.status = 404;
      res.set_content(R"({"error":{"code":404,"status":"NOT_FOUND","message":"missing"}})",
                      "application/json");
    });
    server_.Patch(std::string(kDocs) + "/(.*)", [this, record](const httplib::Request& req,
                                                               httplib::Response& res) {
      record(req);
      const std::string path = req.matches[1];
      // Stands in for access rules: a path with a "locked" collection is refused, whoever asks.
      if (path.find("locked/") != std::string::npos) {
        return refuse(res, 403, "PERMISSION_DENIED", "Missing or insufficient permissions.");
      }
      // Refused only if the request insists that the document exists. A plain set to the same path
      // would succeed, which is the difference between set and update.
      if (req.has_param("currentDocument.exists") && path.find("missing") != std::string::npos) {
        return refuse(res, 404, "NOT_FOUND", "No document to update");
      }
      CloudJson doc = CloudJson::parse(req.body);
      // The reply is the sent document with its full name added, since the request body does not
      // have to carry one.
      doc["name"] = kRoot + "/" + path;
      res.set_content(doc.dump(), "application/json");
    });
    server_.Delete(std::string(kDocs) + "/(.*)",
                   [this, record](const httplib::Request& req, httplib::Response& res) {
                     record(req);
                     res.set_content("{}", "application/json");
                   });
    // The pattern excludes colons because routes are tried in the order they were added. With ".*"
    // this one would also catch "/users/u1:runQuery", which is registered further down.
    server_.Post(std::string(kDocs) + "/([^:]*)",
                 [this, record](const httplib::Request& req, httplib::Response& res) {
                   record(req);
                   CloudJson doc = CloudJson::parse(req.body);
                   doc["name"] = kRoot + "/" + std::string(req.matches[1]) + "/" +
                                 req.get_param_value("documentId");
                   res.set_content(doc.dump(), "application/json");
                 });
    server_.Post(std::string(kDocs) + ":commit", [this, record](const httplib::Request& req,
                                                                httplib::Response& res) {
      record(req);
      const CloudJson body = CloudJson::parse(req.body);
      // Only commits that belong to a transaction are aborted, and each abort uses up one of the
      // count. With 1 set, the first attempt gets 409 and the second goes through; plain writes
      // and batches are not touched.
      if (body.contains("transaction") && commitsToAbort_ > 0) {
        --commitsToAbort_;
        res.status = 409;
        res.set_content(R"({"error":{"code":409,"status":"ABORTED","message":"contention"}})",
                        "application/json");
        return;
      }
      // The first write that is refused answers for the whole commit, so a batch fails as one. A
      // delete has no "update" member; its name is taken as empty and it passes both checks.
      for (const auto& w : body["writes"]) {
        const std::string name = w.contains("update") ? w["update"]["name"].get<std::string>() : "";
        if (name.find("/locked/") != std::string::npos) {
          res.status = 403;
          res.set_content(
              R"({"error":{"code":403,"status":"PERMISSION_DENIED","message":"Missing or insufficient permissions."}})",
              "application/json");
          return;
        }
        if (w.contains("currentDocument") && name.find("missing") != std::string::npos) {
          res.status = 404;
          res.set_content(
              R"({"error":{"code":404,"status":"NOT_FOUND","message":"No document to update"}})",
              "application/json");
          return;
        }
      }
      res.set_content(R"({"writeResults":[{}],"commitTime":"2026-12-19T06:00:00Z"})",
                      "application/json");
    });
    // The parent path is optional, since a top-level collection is queried directly below the
    // documents root.
    server_.Post(std::string(kDocs) + "(/.*)?:runQuery", [this, record](const httplib::Request& req,
                                                                        httplib::Response& res) {
      record(req);
      // The reply opens with an entry that has no document, so the client has to skip it. The rows
      // are notes n0, n1 and so on whatever was asked; their number can be changed by a test
      // between two polls.
      CloudJson reply = CloudJson::array({{{"readTime", "2026-12-19T06:00:00Z"}}});
      for (int i = 0; i < queryRows_.load(); ++i) {
        reply.push_back(
            {{"document",
              {{"name", kRoot + "/users/u1/notes/n" + std::to_string(i)},
               {"fields", {{"title", {{"stringValue", "Note " + std::to_string(i)}}}}}}}});
      }
      res.set_content(reply.dump(), "application/json");
    });
    server_.Post(std::string(kDocs) + "(/.*)?:runAggregationQuery", [this, record](
                                                                        const httplib::Request& req,
                                                                        httplib::Response& res) {
      record(req);
      res.set_content(
          R"([{"result":{"aggregateFields":{"count":{"integerValue":"7"}}},"readTime":"2026-12-19T06:00:00Z"}])",
          "application/json");
    });
    // The id is the same for each transaction, so tests can look for "dHgx" in the reads, commits
    // and rollbacks that follow.
    server_.Post(std::string(kDocs) + ":beginTransaction",
                 [this, record](const httplib::Request& req, httplib::Response& res) {
                   record(req);
                   res.set_content(R"({"transaction":"dHgx"})", "application/json");
                 });
    server_.Post(std::string(kDocs) + ":rollback",
                 [this, record](const httplib::Request& req, httplib::Response& res) {
                   record(req);
                   res.set_content("{}", "application/json");
                 });
    // The size comes as text, and two tokens are joined by a comma.
    server_.Post("/v0/b/demo-veltaro.appspot.com/o", [this, record](const httplib::Request& req,
                                                                    httplib::Response& res) {
      record(req);
      res.set_content(
          R"({"name":"users/u1/profile/avatar.jpg","size":"4","contentType":"image/jpeg",)"
          R"("cacheControl":"max-age=60","downloadTokens":"tok-1,tok-2"})",
          "application/json");
    });
    server_.Get("/v0/b/demo-veltaro.appspot.com/o/(.*)", [this, record](const httplib::Request& req,
                                                                        httplib::Response& res) {
      record(req);
      // The client sends the slashes of the object name as %2F; the server library decodes the
      // path before matching, so the plain name is compared here.
      if (req.matches[1] == "users/u1/profile/avatar.jpg") {
        res.set_content(R"({"name":"users/u1/profile/avatar.jpg","downloadTokens":"tok 1"})",
                        "application/json");
        return;
      }
      res.status = 404;
      // File errors have no status word, just a number, so the client has to derive its code from
      // the HTTP status.
      res.set_content(R"({"error":{"code":404,"message":"Not Found."}})", "application/json");
    });
    server_.Delete("/v0/b/demo-veltaro.appspot.com/o/(.*)",
                   [this, record](const httplib::Request& req, httplib::Response& res) {
                     record(req);
                     res.status = 403;
                     res.set_content(R"({"error":{"code":403,"message":"Permission denied."}})",
                                     "application/json");
                   });
    // One request per connection, so stopping never waits out a kept-alive one.
    server_.set_keep_alive_max_count(1);
    // Binding before the thread starts fixes the port, so the origins below can be written at
    // once. A free port chosen by the system lets several test runs go on side by side.
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = test::listenInBackground(server_);

    // One server stands for all services, told apart by path: sign-in below /id, the code exchange
    // below /google, documents and files at the root by their own prefixes.
    const std::string origin = "http://127.0.0.1:" + std::to_string(port_);
    config_.projectId = "demo-veltaro";
    config_.apiKey = "test-key";
    config_.storageBucket = "demo-veltaro.appspot.com";
    config_.authOrigin = origin + "/id";
    config_.tokenOrigin = origin + "/token";
    config_.documentsOrigin = origin;
    config_.storageOrigin = origin;
    config_.googleAuthOrigin = origin + "/gauth";
    config_.googleTokenOrigin = origin + "/google";
    config_.googleClientId = "client-1.apps.example";
    auth_ = std::make_shared<RestCloudAuth>(config_, std::make_shared<test::MemorySecretStore>());
    // Shares auth_ so that requests carry the account that signs in through it. The timers are
    // manual, so a live query polls only when a test fires them.
    docs_ = std::make_shared<RestCloudDocuments>(config_, auth_, timers_);
  }
  // Stopping comes first, because the join waits until the server has stopped listening. Only then
  // may the log and the mutex be destroyed. The default services belong to the whole process, so
  // they are cleared for the next test.
  void TearDown() override {
    server_.stop();
    thread_.join();
    setDefaultCloudServices(std::nullopt);
  }

  void signIn() {
    auto user = test::await<CloudUser>(
        [&](auto done) { auth_->signInWithEmailAndPassword("sita@example.com", "pw", done); });
    // A failed assertion ends this helper only; the calling test goes on and fails at its first
    // request that needs the account.
    ASSERT_TRUE(user.ok()) << user.error().toString();
  }
  std::vector<Seen> seen() {
    // Returns a copy, so callers can look through the log without the lock while the server still
    // adds to it.
    std::lock_guard<std::mutex> lock(mutex_);
    return seen_;
  }
  Seen lastTo(const std::string& pathEnd) {
    auto all = seen();
    // Goes from the newest request back and compares the end of the path, so "users/u1/notes" does
    // not match "users/u1/notes/n2". The length check comes first because the subtraction below it
    // is unsigned.
    for (auto it = all.rbegin(); it != all.rend(); ++it) {
      if (it->path.size() >= pathEnd.size() &&
          it->path.compare(it->path.size() - pathEnd.size(), pathEnd.size(), pathEnd) == 0) {
        return *it;
      }
    }
    // Marks the test as failed but lets it go on with an empty record.
    ADD_FAILURE() << "no request to " << pathEnd;
    return {};
  }

  httplib::Server server_;
  std::thread thread_;
  int port_ = 0;
  std::mutex mutex_;
  std::vector<Seen> seen_;
  std::atomic<int> queryRows_{2};
  std::atomic<int> commitsToAbort_{0};
  RestCloudConfig config_;
  std::shared_ptr<test::ManualTimers> timers_ = std::make_shared<test::ManualTimers>();
  std::shared_ptr<RestCloudAuth> auth_;
  std::shared_ptr<RestCloudDocuments> docs_;
};

TEST_F(RestServicesTest, ReadsAndWritesGoOutAsTheSignedInAccount) {
  signIn();
  const std::string bearer = "Bearer " + tokenFor("u1");

  auto found = test::await<DocumentSnapshot>([&](auto done) { docs_->get("stocks/NABIL", done); });
  ASSERT_TRUE(found.ok()) << found.error().toString();
  EXPECT_TRUE(found.value().exists);
  EXPECT_EQ(found.value().data, (CloudJson{{"ltp", 512.5}, {"sector", "Banks"}}));
  EXPECT_EQ(lastTo("stocks/NABIL").authorization, bearer);

  // A missing document is a snapshot that does not exist; a segment with "/" or "?" in an id
  // cannot be built, and one with a space travels encoded as one segment.
  auto missing =
      test::await<DocumentSnapshot>([&](auto done) { docs_->get("stocks/NO SUCH", done); });
  ASSERT_TRUE(missing.ok());
  // The server's 404 is turned into a successful result here, so a caller has to check exists and
  // not just ok().
  EXPECT_FALSE(missing.value().exists);
  // The id comes from the path that was asked for, since the error reply names no document.
  EXPECT_EQ(missing.value().id, "NO SUCH");
  EXPECT_EQ(lastTo("stocks/NO SUCH").method, "GET");

  auto wrote = test::awaitStatus([&](auto done) {
    docs_->set("users/u1/notes/n1", {{"title", "Buy"}, {"at", FieldValue::serverTimestamp()}}, true,
               done);
  });
  ASSERT_TRUE(wrote.ok()) << wrote.error().toString();
  // A merge with a server time goes out as a commit even though it is a single write, because a
  // transform has no place in a patch request.
  const Seen commit = lastTo(":commit");
  EXPECT_EQ(commit.authorization, bearer);
  const CloudJson write = CloudJson::parse(commit.body)["writes"][0];
  EXPECT_EQ(write["update"]["name"], kRoot + "/users/u1/notes/n1");
  // The server time field is left out of the mask; its transform alone names it.
  EXPECT_EQ(write["updateMask"]["fieldPaths"], (CloudJson{"title"}));
  EXPECT_EQ(write["updateTransforms"][0]["setToServerValue"], "REQUEST_TIME");

  // A plain write is a patch: a set replaces (no mask), an update names its fields and needs
  // the document; a removal is a delete.
  ASSERT_TRUE(test::awaitStatus([&](auto done) {
                docs_->set("users/u1/notes/n2", {{"title", "Sell"}}, false, done);
              }).ok());
  Seen patch = lastTo("users/u1/notes/n2");
  EXPECT_EQ(patch.method, "PATCH");
  // An empty query means no mask, and that is what makes the patch replace the whole document.
  EXPECT_EQ(patch.query, "");
  EXPECT_EQ(CloudJson::parse(patch.body),
            (CloudJson{{"fields", {{"title", {{"stringValue", "Sell"}}}}}}));
  ASSERT_TRUE(test::awaitStatus([&](auto done) {
                docs_->update("users/u1/notes/n2", {{"meta.pinned", true}}, done);
              }).ok());
  // The precondition and the mask travel as query parameters, in contrast to a commit, where they
  // stand in the body. The dotted path stays in one piece.
  EXPECT_EQ(lastTo("users/u1/notes/n2").query,
            "currentDocument.exists=true;updateMask.fieldPaths=meta.pinned;");
  ASSERT_TRUE(test::awaitStatus([&](auto done) { docs_->remove("users/u1/notes/n2", done); }).ok());
  EXPECT_EQ(lastTo("users/u1/notes/n2").method, "DELETE");

  // The service's refusals come back as the app's codes.
  auto refused = test::awaitStatus([&](auto done) {
    docs_->set("users/u2/locked/x", {{"a", 1}}, false, done);
  });
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.error().code, "permission-denied");
  auto notThere = test::awaitStatus([&](auto done) {
    docs_->update("users/u1/notes/missing", {{"a", 1}}, done);
  });
  ASSERT_FALSE(notThere.ok());
  EXPECT_EQ(notThere.error().code, "not-found");

  // A batch is one commit, all or nothing.
  WriteBatch batch;
  batch.set("users/u1/notes/a", {{"t", 1}})
      .update("users/u1/notes/b", {{"t", 2}})
      .remove("users/u1/notes/c");
  ASSERT_TRUE(test::awaitStatus([&](auto done) { docs_->commit(batch, done); }).ok());
  // Three different kinds of write must arrive in one request. Sent one by one, a later failure
  // would leave the earlier ones in place.
  EXPECT_EQ(CloudJson::parse(lastTo(":commit").body)["writes"].size(), 3u);

  // A new document is created under an id of its own.
  auto added = test::await<std::string>([&](auto done) {
    docs_->add("users/u1/notes", {{"t", 3}}, done);
  });
  ASSERT_TRUE(added.ok()) << added.error().toString();
  // The id is made by the client, as the next check shows: the same 20 characters are sent as
  // documentId, and the server builds the name from them.
  EXPECT_EQ(added.value().size(), 20u);
  const Seen create = lastTo("users/u1/notes");
  EXPECT_EQ(create.method, "POST");
  EXPECT_EQ(create.query, "documentId=" + added.value() + ";");
}

TEST_F(RestServicesTest, QueriesCountsAndTransactions) {
  signIn();
  // The sort order makes this a structured query sent by POST; the bare collection further down is
  // fetched by GET as a paged list.
  auto q = Query::collection("users/u1/notes").orderBy("title").limit(10);
  auto rows = test::await<QuerySnapshot>([&](auto done) { docs_->query(q, done); });
  ASSERT_TRUE(rows.ok()) << rows.error().toString();
  ASSERT_EQ(rows.value().size(), 2u);
  EXPECT_EQ(rows.value().docs[1].path, "users/u1/notes/n1");
  // The address names the parent document, users/u1, and not the collection, which is given in the
  // body.
  EXPECT_EQ(lastTo("/users/u1:runQuery").method, "POST");

  // A whole collection is listed page by page, up to its limit.
  auto all = test::await<QuerySnapshot>(
      [&](auto done) { docs_->query(Query::collection("users/u1/watchlists"), done); });
  ASSERT_TRUE(all.ok()) << all.error().toString();
  ASSERT_EQ(all.value().size(), 3u);
  EXPECT_EQ(all.value().docs[2].data, (CloudJson{{"n", 2}}));
  // The last request is the one for the second page: it repeats the page size and adds the token
  // that the first page returned.
  EXPECT_EQ(lastTo("users/u1/watchlists").query, "pageSize=300;pageToken=p2;");
  auto two = test::await<QuerySnapshot>(
      [&](auto done) { docs_->query(Query::collection("users/u1/watchlists").limit(2), done); });
  ASSERT_TRUE(two.ok());
  EXPECT_EQ(two.value().size(), 2u);
  // The limit becomes the page size. The first page fills it, so the token p2 is not followed
  // although the server offered it; a second request would show here with its pageToken.
  EXPECT_EQ(lastTo("users/u1/watchlists").query, "pageSize=2;");

  auto n = test::await<std::int64_t>([&](auto done) { docs_->count(q, done); });
  ASSERT_TRUE(n.ok()) << n.error().toString();
  EXPECT_EQ(n.value(), 7);
  // The alias chosen in the request is the key under which the reply holds the number, so the two
  // have to agree.
  EXPECT_EQ(CloudJson::parse(lastTo(":runAggregationQuery")
                                 .body)["structuredAggregationQuery"]["aggregations"][0]["alias"],
            "count");

  // An aborted commit runs the body again; the reads carry the transaction.
  commitsToAbort_ = 1;
  std::atomic<int> runs{0};
  auto tx = test::await<CloudJson>([&](auto done) {
    docs_->runTransaction(
        [&runs](Transaction& t) -> CloudResult<CloudJson> {
          ++runs;
          auto stock = t.get("stocks/NABIL");
          // A failed read is handed back as the body's own error, which ends the attempt before a
          // write is queued.
          if (!stock) return stock.error();
          t.set("users/u1/notes/last", {{"ltp", stock.value().data["ltp"]}});
          return CloudJson(stock.value().data["ltp"]);
        },
        done);
  });
  ASSERT_TRUE(tx.ok()) << tx.error().toString();
  EXPECT_EQ(tx.value(), 512.5);
  // Once for the commit answered with 409 and once for the one that went through. A transaction
  // body can therefore run more than once and must not rely on running a single time.
  EXPECT_EQ(runs.load(), 2);
  EXPECT_EQ(lastTo("stocks/NABIL").query, "transaction=dHgx;");
  EXPECT_EQ(CloudJson::parse(lastTo(":commit").body)["transaction"], "dHgx");

  // A body that fails writes nothing and rolls the transaction back.
  auto failed = test::await<CloudJson>([&](auto done) {
    docs_->runTransaction(
        [](Transaction& t) -> CloudResult<CloudJson> {
          // The write is queued before the error is returned, so the test covers a body that fails
          // with work already pending.
          t.set("users/u1/notes/never", {{"a", 1}});
          return CloudError{"failed-precondition", "Not enough cash."};
        },
        done);
  });
  ASSERT_FALSE(failed.ok());
  EXPECT_EQ(failed.error().message, "Not enough cash.");
  // The rollback names the transaction it ends. The caller gets the body's own error, checked
  // above, and not one about the rollback.
  EXPECT_EQ(CloudJson::parse(lastTo(":rollback").body)["transaction"], "dHgx");
}

TEST_F(RestServicesTest, LiveQueriesAskAgainOnTheirIntervalAndTellOnlyChanges) {
  signIn();
  std::vector<std::size_t> told;
  auto reg = docs_->listen(
      Query::collection("users/u1/notes").orderBy("title"),
      [&](CloudResult<QuerySnapshot> r) { told.push_back(r.ok() ? r.value().size() : 999); });
  // Waits for the timer as well as the first result: fireAll has nothing to fire until the next
  // poll has been scheduled.
  ASSERT_TRUE(test::pumpUntil([&] { return told.size() == 1 && !timers_->timers.empty(); }, 30000));
  EXPECT_EQ(timers_->delays.back(), config_.livePollInterval.count());

  auto pollOnce = [&] {
    const std::size_t before = timers_->next;
    timers_->fireAll();
    // Waits for the timer counter to move and not for a new entry in told, because a poll whose
    // answer is unchanged adds none.
    ASSERT_TRUE(test::pumpUntil([&] { return timers_->next > before; }, 30000));
  };
  pollOnce();
  // The second poll returned the same two notes, so the listener heard nothing.
  EXPECT_EQ(told, (std::vector<std::size_t>{2}));
  queryRows_ = 3;
  pollOnce();
  // One more row changes the answer, so exactly one further call is expected.
  EXPECT_EQ(told, (std::vector<std::size_t>{2, 3}));

  reg.remove();
  // Removing the registration has to drop the pending timer too; otherwise the polling would go on
  // for a listener that is gone.
  EXPECT_TRUE(timers_->timers.empty());
}

TEST_F(RestServicesTest, FilesUploadWithTheirMetadataAndGiveTokenAddresses) {
  signIn();
  RestCloudFiles files(config_, auth_);
  auto meta = test::await<CloudFileMetadata>([&](auto done) {
    // The data holds a zero byte, so an upload that treats it as C text would stop after two
    // bytes.
    files.putData("users/u1/profile/avatar.jpg", {0xff, 0xd8, 0x00, 0x01}, "image/jpeg",
                  "max-age=60", done);
  });
  ASSERT_TRUE(meta.ok()) << meta.error().toString();
  // Built from the server's reply, where the size is the text "4" and has to become the number 4.
  EXPECT_EQ(meta.value(),
            (CloudFileMetadata{"users/u1/profile/avatar.jpg", "image/jpeg", "max-age=60", 4}));
  const Seen upload = lastTo("/o");
  EXPECT_EQ(upload.query, "name=users/u1/profile/avatar.jpg;");
  // The file service gets the same token under the scheme "Firebase", where the document requests
  // use "Bearer".
  EXPECT_EQ(upload.authorization, "Firebase " + tokenFor("u1"));
  // rfind from position 0 can only match at the start, so this is a prefix test; the boundary
  // itself varies.
  EXPECT_EQ(upload.contentType.rfind("multipart/related; boundary=", 0), 0u);
  EXPECT_NE(upload.body.find(R"("cacheControl":"max-age=60")"), std::string::npos);
  // The length is given explicitly, because a string built from the literal alone would end at the
  // zero byte.
  EXPECT_NE(upload.body.find(std::string("\xff\xd8\x00\x01", 4)), std::string::npos);

  auto url = test::await<std::string>(
      [&](auto done) { files.getDownloadUrl("users/u1/profile/avatar.jpg", done); });
  ASSERT_TRUE(url.ok()) << url.error().toString();
  // The token in the reply is "tok 1". The space must be encoded, which gives tok+1, or the
  // address would be broken.
  EXPECT_EQ(url.value(), files.objectUrl("users/u1/profile/avatar.jpg") + "?alt=media&token=tok+1");
  // The slashes of the object name are encoded so that the whole name stays one path segment.
  EXPECT_NE(url.value().find("/o/users%2Fu1%2Fprofile%2Favatar.jpg"), std::string::npos);

  auto gone = test::await<std::string>(
      [&](auto done) { files.getDownloadUrl("users/u1/nothing.png", done); });
  ASSERT_FALSE(gone.ok());
  // Files have codes of their own: 404 is "object-not-found" here and "not-found" for documents,
  // and 403 is "unauthorized" in place of "permission-denied".
  EXPECT_EQ(gone.error().code, "object-not-found");
  auto refused = test::awaitStatus([&](auto done) { files.remove("users/u2/avatar.jpg", done); });
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.error().code, "unauthorized");
}

TEST_F(RestServicesTest, AConfiguredProjectStandsBehindTheAppsCloud) {
  EmbeddedCloudOptions options;
  // Start-up has to succeed although this directory does not exist, since a configured project
  // keeps its data with the service.
  options.dataDir = "/nonexistent/never-created";
  options.secrets = std::make_shared<test::MemorySecretStore>();
  std::optional<Outcome<void>> out;
  initializeDefaultCloud(options, config_, {}, [&](Outcome<void> r) { out.emplace(std::move(r)); });
  ASSERT_TRUE(test::pumpUntil([&] { return out.has_value(); }, 30000));
  ASSERT_TRUE(out->ok());
  ASSERT_TRUE(defaultCloudServices().has_value());
  // The pointers have interface types, so the cast is what proves which implementation was
  // installed; another one would give null.
  EXPECT_NE(dynamic_cast<RestCloudAuth*>(defaultCloudServices()->auth.get()), nullptr);
  EXPECT_NE(dynamic_cast<RestCloudDocuments*>(defaultCloudServices()->documents.get()), nullptr);
  auto user = test::await<CloudUser>([&](auto done) {
    defaultCloudServices()->auth->signInWithEmailAndPassword("sita@example.com", "pw", done);
  });
  ASSERT_TRUE(user.ok()) << user.error().toString();
  auto claims = test::await<IdTokenResult>(
      [&](auto done) { defaultCloudServices()->auth->getIdTokenResult(false, done); });
  ASSERT_TRUE(claims.ok());
  // Comes from the admin claim that tokenFor puts into the token.
  EXPECT_TRUE(claims.value().isAdmin());
  EXPECT_EQ(claims.value().signInProvider, "password");
  // The password never reaches anything but the sign-in request.
  for (const auto& s : seen()) {
    if (s.path.find("signInWithPassword") == std::string::npos) {
      // Searches for the password with its quotes, as a JSON string would hold it, so that the
      // letters "pw" inside a token or another word do not match.
      EXPECT_EQ(s.body.find("\"pw\""), std::string::npos) << s.path;
    }
  }
}

TEST(GoogleLoopback, RedirectLinesAndThePkceChallenge) {
  // The example of the PKCE standard.
  EXPECT_EQ(pkceChallenge("dBjftJeZ4CVP-mB92K27uhbUJU1p1r_wW1gFWFOEjXk"),
            "E9Melhoa2OwvFrEMTJguCHaoeK1t8URWbuGJSstw-cM");
  auto ok = readRedirectLine("GET /?state=s%2F1&code=4%2F0Ab&scope=email+openid HTTP/1.1");
  ASSERT_TRUE(ok.has_value());
  // Values are form-decoded: %2F becomes a slash and a plus sign becomes a space, so
  // "email+openid" reads as two words.
  EXPECT_EQ(ok->at("state"), "s/1");
  EXPECT_EQ(ok->at("code"), "4/0Ab");
  EXPECT_EQ(ok->at("scope"), "email openid");
  // Refused are another method, paths other than the root (a browser asks for the icon by itself),
  // a broken percent escape and an empty line.
  for (const char* bad : {"POST /?code=1 HTTP/1.1", "GET /favicon.ico HTTP/1.1",
                          "GET /other?code=1 HTTP/1.1", "GET /?code=%zz HTTP/1.1", ""}) {
    EXPECT_FALSE(readRedirectLine(bad).has_value()) << bad;
  }
}

TEST_F(RestServicesTest, GoogleSignInTakesOnlyItsOwnRedirectAndExchangesTheCode) {
  std::string consent;
  GoogleLoopbackOptions options;
  // Takes the place of a real browser: keeps the address and reports at once that it was opened.
  // The test then plays the browser's part through visit.
  options.openBrowser = [&](const std::string& url, std::function<void(bool)> opened) {
    consent = url;
    opened(true);
  };
  // Replaces the fixture's account client by one that knows the browser flow. docs_ still holds
  // the earlier one, so it would not see this sign-in.
  auth_ = std::make_shared<RestCloudAuth>(config_, std::make_shared<test::MemorySecretStore>(),
                                          googleLoopbackSignIn(config_, options));
  std::optional<CloudResult<CloudUser>> user;
  auth_->signInWithProvider(kGoogleProviderId, {},
                            [&](CloudResult<CloudUser> r) { user.emplace(r); });
  ASSERT_TRUE(test::pumpUntil([&] { return !consent.empty(); }, 30000));
  // parseLocation reads a path with its query, so the origin is cut off first.
  auto consentAt = parseLocation(consent.substr(consent.find("/o/oauth2")));
  ASSERT_TRUE(consentAt.has_value());
  EXPECT_EQ(consent.rfind(config_.googleAuthOrigin + "/o/oauth2/v2/auth?", 0), 0u);
  const auto& q = consentAt->query;
  EXPECT_EQ(q.at("client_id"), "client-1.apps.example");
  EXPECT_EQ(q.at("code_challenge_method"), "S256");
  EXPECT_EQ(q.at("scope"), "openid email profile");
  // The port is picked when the sign-in starts, so the address must be taken from the consent
  // request and cannot be written out here.
  const std::string redirect = q.at("redirect_uri");
  EXPECT_EQ(redirect.rfind("http://127.0.0.1:", 0), 0u);

  // The browser comes back: first someone else's redirect, then this sign-in's.
  auto visit = [&](const std::string& query) {
    std::optional<RestReply> page;
    RestRequest r;
    r.method = "GET";
    r.url = redirect + "/?" + query;
    sendRest(r, [&](RestReply reply) { page = std::move(reply); });
    EXPECT_TRUE(test::pumpUntil([&] { return page.has_value(); }, 30000));
    return page ? page->status : 0;
  };
  // The state does not match, so the request is turned away and its code ignored. The sign-in must
  // still be waiting afterwards, or a stray request could end it.
  EXPECT_EQ(visit("state=forged&code=evil"), 400);
  EXPECT_FALSE(user.has_value());
  // The state is encoded again because it was decoded when the consent address was read. The code
  // arrives as "4%2Fgood" and must be sent on as "4/good".
  EXPECT_EQ(visit("state=" + encodeQueryComponent(q.at("state")) + "&code=4%2Fgood"), 200);
  ASSERT_TRUE(test::pumpUntil([&] { return user.has_value(); }, 30000));
  ASSERT_TRUE(user->ok()) << user->error().toString();

  // The code went with the verifier whose challenge the browser saw; the provider's token went
  // to the identity service.
  auto exchange = parseLocation("/?" + lastTo("/google/token").body);
  ASSERT_TRUE(exchange.has_value());
  EXPECT_EQ(exchange->query.at("code"), "4/good");
  // The token service expects the same redirect address as in the consent request, port included.
  EXPECT_EQ(exchange->query.at("redirect_uri"), redirect);
  // Hashing the verifier from the exchange must give the challenge shown to the browser, which
  // ties the code to the program that asked for it.
  EXPECT_EQ(pkceChallenge(exchange->query.at("code_verifier")), q.at("code_challenge"));
  const CloudJson idp = CloudJson::parse(lastTo("accounts:signInWithIdp").body);
  EXPECT_EQ(idp["postBody"], "id_token=google-id-token&providerId=google.com");
  // The port is closed once the sign-in is over.
  EXPECT_EQ(visit("state=x&code=y"), 0);
}

TEST_F(RestServicesTest, GoogleSignInLeftInTheBrowserEndsAfterItsTime) {
  auto timers = std::make_shared<test::ManualTimers>();
  // The timers are replaced for the whole app, so this has to happen before the flow starts its
  // time limit, and the replacement is taken back as soon as the timer has fired.
  TimerSource::setAppForTesting(timers);
  GoogleLoopbackOptions options;
  options.openBrowser = [](const std::string&, std::function<void(bool)> opened) { opened(true); };
  // Runs the flow alone, without the account client, so its result is the provider's token text
  // and not a user.
  auto flow = googleLoopbackSignIn(config_, options);
  std::optional<CloudResult<std::string>> out;
  flow(kGoogleProviderId, {}, [&](CloudResult<std::string> r) { out.emplace(r); });
  ASSERT_EQ(timers->delays.size(), 1u);
  // 5 * 60 * 1000 is 300000 ms, five minutes. The manual timers let the test reach that point
  // without waiting.
  EXPECT_EQ(timers->delays[0], 5 * 60 * 1000);
  timers->fireAll();
  TimerSource::setAppForTesting(nullptr);
  // Checked without pumping: the result must be delivered from within the timer's own call.
  ASSERT_TRUE(out.has_value());
  ASSERT_FALSE(out->ok());
  EXPECT_EQ(out->error().code, "popup-closed-by-user");

  // Without a client id for the project it is not offered.
  RestCloudConfig bare = config_;
  // The other settings stay as they were, so the missing client id is the one reason for the
  // refusal.
  bare.googleClientId.clear();
  auto refused = test::await<std::string>(
      [&](auto done) { googleLoopbackSignIn(bare, options)(kGoogleProviderId, {}, done); });
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.error().code, "operation-not-allowed");
}

}  // namespace
}  // namespace veltaro
