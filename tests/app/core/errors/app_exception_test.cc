/*
 * Checks how errors of many shapes are reduced to an AppException kind, an optional status code
 * and a fixed sentence for the user. For an HTTP failure, an inner AppException comes first, then
 * the reply's status, then the failure type, and last the inner error or the message text. Other
 * thrown values are sorted by their type and then by phrases in their text. The last test covers
 * ApiError, a plain value with equality, hash, text and JSON forms.
 */
#include "app/core/errors/app_exception.h"

#include <gtest/gtest.h>

#include <unordered_set>

#include "app/core/errors/api_error.h"
#include "app/core/network/http_failure.h"

namespace veltaro {
namespace {

// Shared by the server and unknown kinds, so the sentence alone does not tell them apart; compare
// kind() for that.
constexpr const char* kGeneric = "Something went wrong. Please try again later.";

// Builds a failure that did get a reply. The type can be varied to show that it has no influence
// once a status is present.
HttpFailure failureWithStatus(int status, HttpFailureType type = HttpFailureType::badResponse) {
  HttpResponse response;
  response.statusCode = status;
  return HttpFailure(HttpRequest{}, response, type);
}

TEST(AppExceptionTest, EachKindHasItsFixedSentence) {
  const std::pair<AppExceptionKind, const char*> cases[] = {
      {AppExceptionKind::noInternet,
       "No internet connection. Please check your connection and try again."},
      {AppExceptionKind::timeout, "The request timed out. Please try again."},
      {AppExceptionKind::cancelled, "The request was cancelled. Please try again."},
      {AppExceptionKind::server, kGeneric},
      {AppExceptionKind::authentication, "Authentication error. Please sign in again."},
      {AppExceptionKind::permission, "You do not have permission to access this feature."},
      {AppExceptionKind::notFound, "The requested data was not found."},
      {AppExceptionKind::rateLimited, "Too many requests. Please wait a moment and try again."},
      {AppExceptionKind::unknown, kGeneric},
  };
  for (const auto& [kind, sentence] : cases) {
    AppException e(kind);
    EXPECT_STREQ(e.message(), sentence);
    // what() carries the same sentence as message(), so code that catches only std::exception also
    // gets the fixed text.
    EXPECT_STREQ(e.what(), sentence);
  }
}

TEST(AppExceptionTest, ReplyStatusesAreSortedByTheTable) {
  // Four statuses have a kind of their own. Other 4xx codes, here 418 and 499, become unknown,
  // while 500 and 503 are server errors.
  const struct {
    int status;
    AppExceptionKind kind;
  } cases[] = {
      {401, AppExceptionKind::authentication}, {403, AppExceptionKind::permission},
      {404, AppExceptionKind::notFound},       {429, AppExceptionKind::rateLimited},
      {418, AppExceptionKind::unknown},        {499, AppExceptionKind::unknown},
      {500, AppExceptionKind::server},         {503, AppExceptionKind::server},
  };
  for (const auto& c : cases) {
    // The failure type does not matter once there is a status.
    auto e = AppException::fromHttpError(failureWithStatus(c.status, HttpFailureType::unknown));
    EXPECT_EQ(e.kind(), c.kind) << c.status;
    // The original status is kept even when the kind is unknown, so 418 can still be read from the
    // exception.
    EXPECT_EQ(e.statusCode(), c.status);
  }
}

TEST(AppExceptionTest, FailuresWithoutAStatusAreSortedByType) {
  // A badResponse without a reply is given the status 500, though none was received. The other
  // types leave the status empty, including badCertificate, which is also a server error.
  const struct {
    HttpFailureType type;
    AppExceptionKind kind;
    std::optional<int> status;
  } cases[] = {
      {HttpFailureType::connectionTimeout, AppExceptionKind::timeout, std::nullopt},
      {HttpFailureType::sendTimeout, AppExceptionKind::timeout, std::nullopt},
      {HttpFailureType::receiveTimeout, AppExceptionKind::timeout, std::nullopt},
      {HttpFailureType::badCertificate, AppExceptionKind::server, std::nullopt},
      {HttpFailureType::badResponse, AppExceptionKind::server, 500},
      {HttpFailureType::cancel, AppExceptionKind::cancelled, std::nullopt},
      {HttpFailureType::connectionError, AppExceptionKind::noInternet, std::nullopt},
  };
  for (const auto& c : cases) {
    auto e = AppException::fromHttpError(HttpFailure(HttpRequest{}, std::nullopt, c.type));
    EXPECT_EQ(e.kind(), c.kind);
    EXPECT_EQ(e.statusCode(), c.status);
  }
}

TEST(AppExceptionTest, AnInnerAppExceptionWinsOverTheResponse) {
  // The two sources disagree on purpose: 500 alone would give the server kind, while the inner
  // exception says authentication with 401. Kind and status must both come from the inner one.
  HttpResponse response;
  response.statusCode = 500;
  HttpFailure failure(HttpRequest{}, response, HttpFailureType::badResponse,
                      std::make_exception_ptr(AppException(AppExceptionKind::authentication, 401)));
  auto e = AppException::fromHttpError(failure);
  EXPECT_EQ(e.kind(), AppExceptionKind::authentication);
  EXPECT_EQ(e.statusCode(), 401);
  // And through fromError of the failure itself.
  EXPECT_EQ(AppException::fromError(std::make_exception_ptr(failure)).kind(),
            AppExceptionKind::authentication);
}

TEST(AppExceptionTest, OtherFailureTypesFallBackToTheInnerErrorOrTheMessage) {
  // The unknown type decides nothing and there is no status, so the inner SocketException settles
  // the kind.
  HttpFailure inner(HttpRequest{}, std::nullopt, HttpFailureType::unknown,
                    std::make_exception_ptr(SocketException("Connection refused")));
  EXPECT_EQ(AppException::fromHttpError(inner).kind(), AppExceptionKind::noInternet);
  // With no inner error either, the message is searched. The mixed case of "Timed Out" shows that
  // matching ignores case.
  HttpFailure text(HttpRequest{}, std::nullopt, HttpFailureType::unknown, nullptr,
                   "operation Timed Out after 5 s");
  EXPECT_EQ(AppException::fromHttpError(text).kind(), AppExceptionKind::timeout);
}

TEST(AppExceptionTest, ThrownValuesAreSortedByTypeThenText) {
  // exception_ptr lets the table hold a thrown int and a null pointer beside real exceptions; both
  // end as unknown. The text "anything" matches no phrase, so those two rows can pass only by
  // type.
  const struct {
    std::exception_ptr error;
    AppExceptionKind kind;
  } cases[] = {
      {std::make_exception_ptr(SocketException("anything")), AppExceptionKind::noInternet},
      {std::make_exception_ptr(TimeoutException("anything")), AppExceptionKind::timeout},
      {std::make_exception_ptr(std::runtime_error("Failed HOST Lookup: 'api'")),
       AppExceptionKind::noInternet},
      {std::make_exception_ptr(std::runtime_error("Network is unreachable")),
       AppExceptionKind::noInternet},
      {std::make_exception_ptr(std::runtime_error("SocketException: reset")),
       AppExceptionKind::noInternet},
      // No-connection phrases are tried before the time-out ones.
      {std::make_exception_ptr(std::runtime_error("failed host lookup; timed out")),
       AppExceptionKind::noInternet},
      {std::make_exception_ptr(std::runtime_error("Operation TIMED OUT")),
       AppExceptionKind::timeout},
      {std::make_exception_ptr(std::runtime_error("read timeout")), AppExceptionKind::timeout},
      {std::make_exception_ptr(std::invalid_argument("FormatException: bad digit")),
       AppExceptionKind::unknown},
      {std::make_exception_ptr(42), AppExceptionKind::unknown},
      {nullptr, AppExceptionKind::unknown},
  };
  for (const auto& c : cases) {
    auto e = AppException::fromError(c.error);
    EXPECT_EQ(e.kind(), c.kind);
    // None of these values carries a status, and none is made up for them, unlike the badResponse
    // case above.
    EXPECT_EQ(e.statusCode(), std::nullopt);
  }
}

TEST(AppExceptionTest, SafeErrorMessageNeverLeaksTheUnderlyingText) {
  // A null error is accepted and gives the generic sentence, so callers need not check first.
  EXPECT_EQ(safeErrorMessage(nullptr), kGeneric);
  EXPECT_EQ(safeErrorMessage(std::make_exception_ptr(std::runtime_error("db at 10.0.0.5 down"))),
            kGeneric);
  // An AppException keeps its own sentence, since that is one of the fixed texts and holds nothing
  // from the underlying error.
  EXPECT_EQ(
      safeErrorMessage(std::make_exception_ptr(AppException(AppExceptionKind::notFound, 404))),
      "The requested data was not found.");
}

TEST(ApiErrorTest, ValueEqualityHashTextAndJson) {
  // Status code and details are left out here; both are optional and print as "null" in the text
  // form.
  ApiError a{"LOAD_FAILED", "boom"};
  ApiError b{"LOAD_FAILED", "boom"};
  EXPECT_EQ(a, b);
  EXPECT_EQ(std::hash<ApiError>{}(a), std::hash<ApiError>{}(b));
  EXPECT_EQ(a.toString(),
            "ApiError(code: LOAD_FAILED, message: boom, statusCode: null, details: null)");

  ApiError c{"FETCH_ERROR", "x", 404, nlohmann::json{{"k", {1, 2}}}};
  ApiError d{"FETCH_ERROR", "x", 404, nlohmann::json{{"k", {1, 2}}}};
  EXPECT_EQ(c, d);
  EXPECT_EQ(std::hash<ApiError>{}(c), std::hash<ApiError>{}(d));
  // Array order inside details counts: [2,1] is not equal to [1,2].
  EXPECT_NE(c, (ApiError{"FETCH_ERROR", "x", 404, nlohmann::json{{"k", {2, 1}}}}));
  EXPECT_EQ(c.toString(),
            R"(ApiError(code: FETCH_ERROR, message: x, statusCode: 404, details: {"k":[1,2]}))");

  // The round trip is checked with every field filled and, below, with the optional ones empty.
  EXPECT_EQ(ApiError::fromJson(c.toJson()), c);
  EXPECT_EQ(ApiError::fromJson(a.toJson()), a);
  // Decoding is lenient: a code that is a number and a status that is a string are treated as
  // absent, giving a default ApiError instead of an exception.
  EXPECT_EQ(ApiError::fromJson(nlohmann::json{{"code", 5}, {"statusCode", "x"}}), ApiError{});
  // The same holds for JSON that is not an object at all.
  EXPECT_EQ(ApiError::fromJson(nlohmann::json::array()), ApiError{});
}

}  // namespace
}  // namespace veltaro
