#include "app/features/auth/notifiers/auth_analytics.h"

#include "app/core/services/analytics_service.h"
#include "app/core/services/app_logger.h"
#include "app/core/state/async.h"
#include "app/core/state/provider.h"

namespace veltaro {

namespace {

AnalyticsService* analytics(Ref& ref) {
  try {
    return ref.read(analyticsServiceProvider);
  } catch (...) {
    return nullptr;  // no analytics: the events are skipped
  }
}

std::optional<std::string> isoTime(const std::optional<DateTime>& t) {
  if (!t) return std::nullopt;
  return t->toIso8601();
}

}  // namespace

void recordSignIn(Ref& ref, const UserModel& user, const std::string& method, bool signUp) {
  AnalyticsService* service = analytics(ref);
  if (!service) return;
  if (signUp) {
    service->logSignUp();
  } else {
    service->logLogin(method);
  }
  service->setUserId(user.uid);
  service->setUserProperties(user.uid, isoTime(user.createdAt));
  service->setAuthMethod(method);
}

void recordAuthFailure(Ref& ref, const std::exception_ptr& error, const std::string& type,
                       const std::string& screen) {
  if (AnalyticsService* service = analytics(ref)) {
    service->logError(type, describeError(error), screen);
  }
}

}  // namespace veltaro
