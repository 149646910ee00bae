// The depository's callable functions over sample MeroShare accounts. Any complete login is an
// account; the password "wrong-password" is refused, and the user name "nobank" has no bank
// linked. An account applies once per issue. Nothing of a login is kept or logged (only a hash
// of the BOID with the symbol, to refuse a second application).
//
// IPO results: a BOID whose last digit is odd was allotted the issue's minimum units, any other
// was not; a BOID ending in 9999 makes the result service fail.
#include <functional>

#include "sample_ipo_issues.h"
#include "server.h"

namespace veltaro::backend {

namespace {

using nlohmann::json;

// A bank's position here also determines its id in listMeroshareBanks, so reordering the names
// changes the ids accounts see.
const char* const kBankNames[] = {"Nabil Bank Ltd.", "Global IME Bank Ltd.", "NIC Asia Bank Ltd.",
                                  "Himalayan Bank Ltd.", "Sanima Bank Ltd."};

// How the depository names the share type of an issue of this kind.
std::string shareTypeOf(const std::string& type) {
  if (type == "fpo") return "FPO";
  if (type == "right_share") return "Right Share";
  if (type == "ipo_local") return "IPO (Local)";
  return "IPO";
}

// A missing key and a value that is not a string both read as empty, so callers need one emptiness
// test to cover either case.
std::string textOf(const json& login, const char* key) {
  const auto it = login.find(key);
  return it != login.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// The login of a request, checked for completeness and refused like the depository would.
json checkedLogin(const json& data) {
  // The key is tested before it is read, because indexing a const json object with an absent key
  // is undefined.
  if (!data.is_object() || !data.contains("credential") || !data["credential"].is_object()) {
    throw FunctionError{400, "INVALID_ARGUMENT", "credential is required"};
  }
  const json& login = data["credential"];
  // The first missing field in this order is the one named in the error. The password is compared
  // only after all fields are present, so an incomplete login gives 400 even with the refused
  // password.
  for (const char* key : {"boid", "dpId", "username", "password", "transactionPin", "crn"}) {
    if (textOf(login, key).empty()) {
      throw FunctionError{400, "INVALID_ARGUMENT", std::string(key) + " is required"};
    }
  }
  if (textOf(login, "password") == "wrong-password") {
    throw FunctionError{401, "UNAUTHENTICATED",
                        "MeroShare login failed: invalid username or password"};
  }
  return login;
}

// The pointer refers into `issues`, so the vector must outlive it and stay unmodified while it is
// in use.
const SampleIpoIssue* issueOf(const std::vector<SampleIpoIssue>& issues,
                              const std::string& symbol) {
  for (const auto& i : issues) {
    if (i.symbol == symbol) return &i;
  }
  return nullptr;
}

// One account's application: its refusal, or nothing when it may apply.
std::optional<std::string> refusalOf(const json& application, const SampleIpoIssue& issue) {
  // Makes the same login checks as checkedLogin but returns the sentence instead of throwing, so
  // one bad application does not stop the others in the request.
  if (!application.is_object() || !application.contains("credential") ||
      !application["credential"].is_object()) {
    return "The login is missing";
  }
  const json& login = application["credential"];
  for (const char* key : {"boid", "dpId", "username", "password", "transactionPin", "crn"}) {
    if (textOf(login, key).empty()) return std::string("Incomplete login: ") + key + " is missing";
  }
  if (textOf(login, "password") == "wrong-password") {
    return "MeroShare login failed: invalid username or password";
  }
  // Here a login without a bank is a refusal, whereas listMeroshareBanks answers it with an empty
  // list.
  if (textOf(login, "username") == "nobank") {
    return "No bank account is linked to this MeroShare login";
  }
  const auto units = application.find("units");
  // Only a JSON integer passes: 10.0 and "10" are refused. The type test must precede get, which
  // throws on a value that is not a number.
  if (units == application.end() || !units->is_number_integer() || units->get<long long>() < 1) {
    return "Units must be a whole number of at least 1";
  }
  const long long n = units->get<long long>();
  // A limit of 0 or less is not enforced. With a minimum of 10, a request for 9 units is refused
  // and one for 10 passes.
  if (issue.minApplyUnits > 0 && n < issue.minApplyUnits) {
    return "Apply for at least " + std::to_string(issue.minApplyUnits) + " units";
  }
  if (issue.maxApplyUnits > 0 && n > issue.maxApplyUnits) {
    return "Apply for at most " + std::to_string(issue.maxApplyUnits) + " units";
  }
  return std::nullopt;
}

}  // namespace

// Faults in the request as a whole, such as an unknown or closed issue, throw before any
// application is looked at. After that each application gets its own entry in `results`, in
// request order, so a reply can mix accepted and refused ones.
Backend::Json Backend::applyIpo(const Json& data) const {
  if (!data.is_object() || !data.contains("symbol") || !data["symbol"].is_string() ||
      data["symbol"].get<std::string>().empty()) {
    throw FunctionError{400, "INVALID_ARGUMENT", "symbol is required"};
  }
  if (!data.contains("applications") || !data["applications"].is_array() ||
      data["applications"].empty()) {
    throw FunctionError{400, "INVALID_ARGUMENT", "applications must be a non-empty list"};
  }
  const std::string symbol = data["symbol"].get<std::string>();
  // Kept in a local variable because `issue` points into it until the end of the loop.
  const auto issues = sampleIpoIssues(localToday());
  const SampleIpoIssue* issue = issueOf(issues, symbol);
  if (issue == nullptr) throw FunctionError{404, "NOT_FOUND", "No issue " + symbol};
  if (issue->stage != "open") {
    throw FunctionError{400, "FAILED_PRECONDITION", symbol + " is not open for applications"};
  }
  json results = json::array();
  // Held for the whole loop, since both appliedBoids_ and applicationsByBoid_ change in it. The
  // test for an earlier application and its recording therefore form one step, and two
  // simultaneous requests cannot both succeed for the same BOID.
  std::lock_guard lock(applyMutex_);
  for (const json& application : data["applications"]) {
    const std::string credId =
        application.is_object() ? textOf(application, "credId") : std::string();
    auto refusal = refusalOf(application, *issue);
    if (!refusal) {
      const std::string boid = textOf(application["credential"], "boid");
      const auto key = std::hash<std::string>{}(symbol + "|" + boid);
      // insert both tests and records: `second` is false when the key was already there. Only
      // applications that passed refusalOf get here, so a refused one can be corrected and sent
      // again. If one request lists a BOID twice, the first entry is accepted and the second
      // refused.
      if (!appliedBoids_.insert(key).second) {
        refusal = "Already applied for " + symbol + " with this BOID";
      }
    }
    if (refusal) {
      results.push_back({{"credId", credId}, {"ok", false}, {"error", *refusal}});
    } else {
      results.push_back({{"credId", credId}, {"ok", true}, {"error", nullptr}});
      const std::string boid = textOf(application["credential"], "boid");
      // Keyed by the BOID alone, unlike the key above, so the applications of one account for
      // different issues collect under one entry.
      applicationsByBoid_[std::hash<std::string>{}(boid)].push_back(
          {{"companyName", issue->company},
           {"scrip", symbol},
           {"shareType", shareTypeOf(issue->type)},
           {"appliedKitta", application["units"].get<long long>()},
           {"appliedDate", viewNow().session().nowUtc * 1000},
           {"status", "Unverified"}});
    }
  }
  return {{"results", results}};
}

Backend::Json Backend::listIpoResultCompanies(const Json&) const {
  // The result service lists the issues whose applications have closed, latest first.
  auto issues = sampleIpoIssues(localToday());
  std::erase_if(issues,
                [](const SampleIpoIssue& i) { return i.stage != "closed" && i.stage != "listed"; });
  // A missing closing date compares as empty text and sorts last. Issues with equal dates keep the
  // order they had in the sample list.
  std::stable_sort(issues.begin(), issues.end(), [](const auto& a, const auto& b) {
    return a.closingDate.value_or("") > b.closingDate.value_or("");
  });
  json companies = json::array();
  for (const auto& i : issues) {
    // Issues with an unpublished result are listed too, marked by "isFileUploaded" false;
    // checkIpoResult refuses those.
    companies.push_back({{"companyShareId", i.companyShareId},
                         {"companyName", i.company},
                         {"scrip", i.symbol},
                         {"isFileUploaded", i.resultPublished}});
  }
  return {{"companies", companies}};
}

Backend::Json Backend::checkIpoResult(const Json& data) const {
  if (!data.is_object() || !data.contains("companyShareId") ||
      !data["companyShareId"].is_number_integer()) {
    throw FunctionError{400, "INVALID_ARGUMENT", "companyShareId must be an integer"};
  }
  const std::string boid = textOf(data, "boid");
  // Once this check has passed, the last character is known to exist and to be a digit, which the
  // allotment rule below depends on.
  const bool digits =
      boid.size() == 16 && boid.find_first_not_of("0123456789") == std::string::npos;
  if (!digits || !boid.starts_with("130")) {
    throw FunctionError{400, "INVALID_ARGUMENT", "boid must be 16 digits starting with 130"};
  }
  const int id = data["companyShareId"].get<int>();
  for (const auto& i : sampleIpoIssues(localToday())) {
    // An issue still in another stage is skipped like an unknown id, so both end in the 404 after
    // the loop.
    if (i.companyShareId != id || (i.stage != "closed" && i.stage != "listed")) continue;
    if (!i.resultPublished) {
      throw FunctionError{400, "FAILED_PRECONDITION",
                          "The result of " + i.symbol + " is not published yet"};
    }
    // Must come before the allotment rule: 9999 ends in an odd digit and would otherwise count as
    // allotted. It comes after the publication check, so an unpublished result gives 400 even for
    // such a BOID.
    if (boid.ends_with("9999")) {
      throw FunctionError{503, "UNAVAILABLE", "The result service did not answer"};
    }
    // A BOID ending in 7 gives 7 % 2 = 1 and is allotted; one ending in 4 is not.
    const bool allotted = (boid.back() - '0') % 2 == 1;
    if (allotted) return {{"outcome", "allotted"}, {"units", i.minApplyUnits}};
    return {{"outcome", "notAllotted"}, {"units", nullptr}};
  }
  throw FunctionError{404, "NOT_FOUND", "No issue with companyShareId " + std::to_string(id)};
}

Backend::Json Backend::listMeroshareBanks(const Json& data) const {
  const json login = checkedLogin(data);
  json banks = json::array();
  if (textOf(login, "username") == "nobank") return {{"banks", banks}};
  // Three banks per account, two chosen from its DP id; the last one has no name on record.
  std::size_t seed = 0;
  // The same DP id leads to the same banks on every call. For "12" the seed is 49 * 31 + 50 =
  // 1569, and 1569 % 5 picks index 4. The cast keeps bytes above 127 from being added as negative
  // numbers.
  for (char c : textOf(login, "dpId")) seed = seed * 31 + static_cast<unsigned char>(c);
  const std::size_t first = seed % std::size(kBankNames);
  banks.push_back({{"id", 40 + static_cast<int>(first)}, {"name", kBankNames[first]}});
  // Moving on by two in a list of five cannot land on the first bank again: index 4 leads to index
  // 1, with ids 44 and 91. The id ranges 40 to 44 and 90 to 94 and the fixed 77 do not overlap, so
  // ids are unique within a reply.
  banks.push_back({{"id", 90 + static_cast<int>((first + 2) % std::size(kBankNames))},
                   {"name", kBankNames[(first + 2) % std::size(kBankNames)]}});
  banks.push_back({{"id", 77}, {"name", nullptr}});
  return {{"banks", banks}};
}

}  // namespace veltaro::backend
