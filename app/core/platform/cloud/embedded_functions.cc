#include "app/core/platform/cloud/embedded_functions.h"

#include "app/core/platform/cloud/document_engine.h"
#include "app/core/state/main_loop.h"

namespace veltaro {

namespace {

// An address longer than any valid one is refused before it is looked up.
constexpr std::size_t kMaxEmailLength = 320;

void answerLater(CloudCallback<CloudJson> done, CloudResult<CloudJson> result) {
  postToMainLoop([done = std::move(done), result = std::move(result)] { done(result); });
}

}  // namespace

EmbeddedFunctions::EmbeddedFunctions(std::shared_ptr<EmbeddedStore> store, AuthContextSource who,
                                     std::shared_ptr<CloudFunctions> next)
    : store_(std::move(store)), who_(std::move(who)), next_(std::move(next)) {}

void EmbeddedFunctions::call(const std::string& name, const CloudJson& data,
                             CloudCallback<CloudJson> done) {
  callWith(name, data, CallOptions{}, std::move(done));
}

void EmbeddedFunctions::callWith(const std::string& name, const CloudJson& data,
                                 const CallOptions& options, CloudCallback<CloudJson> done) {
  // Its own functions answer here at once; no time-out applies and nothing leaves the machine.
  if (name == kCheckEmailInUse) return checkEmailInUse(data, std::move(done));
  // The options go on as given: the time-out and the login guard are the next client's to apply.
  if (next_) return next_->callWith(name, data, options, std::move(done));
  answerLater(std::move(done), CloudError{"not-found", "Function " + name + " does not exist"});
}

void EmbeddedFunctions::callInOrder(const std::string& name, const nlohmann::ordered_json& data,
                                    const CallOptions& options, CloudCallback<CloudJson> done) {
  // What goes on to the next client keeps its order; its own functions read a plain value.
  if (name != kCheckEmailInUse && next_) {
    return next_->callInOrder(name, data, options, std::move(done));
  }
  callWith(name, CloudJson(data), options, std::move(done));
}

void EmbeddedFunctions::checkEmailInUse(const CloudJson& data, CloudCallback<CloudJson> done) {
  const CloudJson* email = data.is_object() && data.contains("email") ? &data["email"] : nullptr;
  if (email == nullptr || !email->is_string() || email->get_ref<const std::string&>().empty() ||
      email->get_ref<const std::string&>().size() > kMaxEmailLength) {
    return answerLater(std::move(done),
                       CloudError{"invalid-argument", "An e-mail address is required."});
  }
  std::weak_ptr<EmbeddedFunctions> weak = weak_from_this();
  who_([weak, address = email->get<std::string>(), done = std::move(done)](AuthContext who) {
    auto self = weak.lock();
    if (!self) return done(CloudError{"cancelled", "The cloud was closed."});
    if (!who.signedIn()) {
      return done(CloudError{"unauthenticated", "Sign in to check an e-mail address."});
    }
    self->store_->post([caller = who.uid, address, done](SqliteConnection* db,
                                                         const CloudError& openError) {
      if (db == nullptr) return answerLater(done, openError);
      // The lookup reads with the store's own rights; only the answer leaves this function.
      DocumentEngine engine(*db, AuthContext{caller, true}, Timestamp::now().micros);
      auto found = engine.query(Query::collection("users").whereEqualTo("email", address).limit(2));
      if (!found) return answerLater(done, found.error());
      bool taken = false;
      for (const DocumentSnapshot& doc : found.value().docs) taken = taken || doc.id != caller;
      answerLater(done, CloudJson{{"taken", taken}});
    });
  });
}

}  // namespace veltaro
