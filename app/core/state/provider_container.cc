#include <algorithm>
#include <memory>

#include "app/core/state/main_loop.h"
#include "app/core/state/provider.h"

namespace veltaro {

namespace {

void eraseOne(std::vector<ProviderElementBase*>& list, ProviderElementBase* item) {
  auto it = std::find(list.begin(), list.end(), item);
  if (it != list.end()) list.erase(it);
}

}  // namespace

// --- ProviderSubscription --------------------------------------------------------------------

ProviderSubscription& ProviderSubscription::operator=(ProviderSubscription&& other) noexcept {
  if (this != &other) {
    close();
    containerAlive_ = std::move(other.containerAlive_);
    container_ = std::exchange(other.container_, nullptr);
    provider_ = std::exchange(other.provider_, nullptr);
    id_ = std::exchange(other.id_, 0);
  }
  return *this;
}

void ProviderSubscription::close() {
  ProviderContainer* container = std::exchange(container_, nullptr);
  if (container != nullptr && containerAlive_.alive()) container->removeListener(*provider_, id_);
  containerAlive_ = LifetimeToken();
}

// --- Ref --------------------------------------------------------------------------------------

void Ref::onDispose(std::function<void()> fn) {
  element_->onDispose_.push_back(std::move(fn));
}

void Ref::invalidate(const ProviderBase& provider) {
  container().invalidate(provider);
}

void Ref::invalidate(const FamilyBase& family) {
  container().invalidate(family);
}

void Ref::invalidateSelf() {
  container().invalidate(element_->provider());
}

LifetimeToken Ref::lifetime() const {
  return element_->lifetime();
}

ProviderContainer& Ref::container() {
  return element_->container();
}

// --- ProviderElementBase ----------------------------------------------------------------------

void ProviderElementBase::ensureBuilt() {
  if (hasValue()) return;
  if (building_) {
    throw std::logic_error("provider " + provider_->name() + " depends on itself");
  }
  building_ = true;
  // What a stale value watched stays linked through the build; what this build does not watch
  // again is let go after it.
  std::vector<ProviderElementBase*> stale = std::move(dependencies_);
  dependencies_.clear();
  auto unlinkStale = [&] {
    for (ProviderElementBase* dependency : stale) {
      eraseOne(dependency->dependents_, this);
      if (std::find(dependencies_.begin(), dependencies_.end(), dependency) ==
          dependencies_.end()) {
        dependency->releaseIfStale();
        container_->scheduleDisposeCheck(*dependency);
      }
    }
  };
  try {
    buildValue(ref_);
  } catch (...) {
    building_ = false;
    unlinkStale();
    // Undo what the failed build set up; the next read tries again.
    disposeValue();
    throw;
  }
  building_ = false;
  unlinkStale();
  builtSeq_ = container_->nextBuildSeq_++;
}

void ProviderElementBase::disposeValue(bool keepDependencies) {
  // Every token handed out by this build dies first, so nothing started by it lands later.
  lifetime_.renew();
  std::vector<ProviderSubscription> subscriptions = std::move(subscriptions_);
  subscriptions_.clear();
  subscriptions.clear();
  std::vector<std::function<void()>> callbacks = std::move(onDispose_);
  onDispose_.clear();
  for (auto it = callbacks.rbegin(); it != callbacks.rend(); ++it) (*it)();
  clearValue();
  if (keepDependencies) return;
  std::vector<ProviderElementBase*> dependencies = std::move(dependencies_);
  dependencies_.clear();
  for (ProviderElementBase* dependency : dependencies) {
    eraseOne(dependency->dependents_, this);
    dependency->releaseIfStale();
    container_->scheduleDisposeCheck(*dependency);
  }
}

void ProviderElementBase::releaseIfStale() {
  // A value built again only to compare, and not read since, counts as stale.
  if ((!hasValue() || (unread_ && comparesOnChange())) && !observed() && !dependencies_.empty()) {
    disposeValue();
  }
}

bool ProviderElementBase::observedAwake() const {
  for (const auto& [id, fn] : listeners_) {
    auto it = asleep_.find(id);
    if (it == asleep_.end() || !it->second()) return true;
  }
  return std::any_of(dependents_.begin(), dependents_.end(),
                     [](const ProviderElementBase* d) { return d->observedAwake(); });
}

bool ProviderElementBase::followChange() {
  if (!hasValue()) return false;  // stale already: its observers heard of it
  if (!observed()) {
    disposeValue();
    return false;
  }
  if (!comparesOnChange()) {
    disposeValue(/*keepDependencies=*/true);
    return true;
  }
  // Its observers heard of its last change and have not read it since: nothing new to tell
  // them, and nothing to build before they read it.
  if (unread_) {
    disposeValue(/*keepDependencies=*/true);
    return false;
  }
  // Only observers out of sight: they are told it went stale and build it when they need it,
  // so a value a covered page shows is not made again for every change under it.
  if (!observedAwake()) {
    disposeValue(/*keepDependencies=*/true);
    return true;
  }
  setValueAside();
  disposeValue(/*keepDependencies=*/true);
  try {
    ensureBuilt();
  } catch (...) {
    sameAsSetAside();
    return true;  // its readers meet the failure when they read it
  }
  return !sameAsSetAside();
}

void ProviderElementBase::notifyChanged() {
  // Watchers follow first (each tells its own observers when it changed); then our listeners
  // hear of it. A watcher somebody observes stays linked to what it watched until it is read
  // again. A derived value is built again at once and goes no further when it came out equal.
  unread_ = comparesOnChange();
  std::vector<ProviderElementBase*> dependents = dependents_;
  for (ProviderElementBase* dependent : dependents) {
    if (dependent->followChange()) dependent->notifyChanged();
  }
  std::vector<std::uint64_t> ids;
  ids.reserve(listeners_.size());
  for (const auto& [id, fn] : listeners_) ids.push_back(id);
  for (std::uint64_t id : ids) {
    auto it = listeners_.find(id);
    if (it == listeners_.end()) continue;  // removed by an earlier listener
    std::function<void()> fn = it->second;
    fn();
  }
}

// --- ProviderContainer ------------------------------------------------------------------------

ProviderContainer::ProviderContainer(std::vector<Override> overrides) {
  for (Override& o : overrides) {
    if (o.provider != nullptr) {
      providerOverrides_.insert_or_assign(o.provider, std::move(o));
    } else if (o.family != nullptr) {
      familyOverrides_.insert_or_assign(o.family, std::move(o));
    }
  }
}

ProviderContainer::~ProviderContainer() {
  tearingDown_ = true;
  lifetime_.end();  // subscriptions closed from here on are no-ops
  // Dependents were built after what they watch: dispose in reverse build order.
  std::vector<ProviderElementBase*> order;
  order.reserve(elements_.size());
  for (auto& [provider, element] : elements_) order.push_back(element.get());
  std::sort(order.begin(), order.end(), [](ProviderElementBase* a, ProviderElementBase* b) {
    return a->builtSeq_ > b->builtSeq_;
  });
  for (ProviderElementBase* element : order) {
    if (element->hasValue()) element->disposeValue();
  }
  elements_.clear();
}

ProviderElementBase& ProviderContainer::element(const ProviderBase& provider) {
  auto it = elements_.find(&provider);
  if (it != elements_.end()) return *it->second;
  std::unique_ptr<ProviderElementBase> made;
  if (auto o = providerOverrides_.find(&provider); o != providerOverrides_.end()) {
    made = o->second.createElement(provider);
  } else if (auto f = provider.family() != nullptr ? familyOverrides_.find(provider.family())
                                                   : familyOverrides_.end();
             f != familyOverrides_.end()) {
    made = f->second.createElement(provider);
  } else {
    made = provider.createElement();
  }
  made->container_ = this;
  made->provider_ = &provider;
  ProviderElementBase& ref = *made;
  elements_.emplace(&provider, std::move(made));
  // Read once and nobody listening: an auto-dispose provider goes again at the next check.
  scheduleDisposeCheck(ref);
  return ref;
}

bool ProviderContainer::exists(const ProviderBase& provider) const {
  auto it = elements_.find(&provider);
  return it != elements_.end() && it->second->hasValue();
}

void ProviderContainer::invalidate(const ProviderBase& provider) {
  auto it = elements_.find(&provider);
  if (it == elements_.end()) return;
  ProviderElementBase& element = *it->second;
  if (!element.hasValue()) return;
  element.disposeValue(/*keepDependencies=*/element.observed());
  element.notifyChanged();
  scheduleDisposeCheck(element);
}

void ProviderContainer::invalidate(const FamilyBase& family) {
  std::vector<const ProviderBase*> members;
  for (auto& [provider, element] : elements_) {
    if (provider->family() == &family) members.push_back(provider);
  }
  for (const ProviderBase* member : members) invalidate(*member);
}

std::uint64_t ProviderContainer::addListener(ProviderElementBase& element,
                                             std::function<void()> fn) {
  const std::uint64_t id = nextListenerId_++;
  // Notifying runs a copy (the listener may close its subscription while it runs); the copies
  // share one function, so a listener keeps its own captured state from one change to the next.
  auto shared = std::make_shared<std::function<void()>>(std::move(fn));
  element.listeners_.emplace(id, [shared] { (*shared)(); });
  return id;
}

void ProviderContainer::removeListener(const ProviderBase& provider, std::uint64_t id) {
  auto it = elements_.find(&provider);
  if (it == elements_.end()) return;
  it->second->listeners_.erase(id);
  it->second->asleep_.erase(id);
  it->second->releaseIfStale();
  scheduleDisposeCheck(*it->second);
}

void ProviderContainer::addDependency(ProviderElementBase& dependent,
                                      ProviderElementBase& dependency) {
  if (std::find(dependent.dependencies_.begin(), dependent.dependencies_.end(), &dependency) !=
      dependent.dependencies_.end()) {
    return;
  }
  dependent.dependencies_.push_back(&dependency);
  dependency.dependents_.push_back(&dependent);
}

void ProviderContainer::scheduleDisposeCheck(ProviderElementBase& element) {
  if (tearingDown_ || !element.provider().autoDispose() || element.observed()) return;
  pendingDisposeChecks_.push_back(&element.provider());
  if (disposeCheckPosted_) return;
  disposeCheckPosted_ = true;
  postToMainLoop([alive = lifetime_.token(), this] {
    if (alive.alive()) runDisposeChecks();
  });
}

void ProviderContainer::runDisposeChecks() {
  disposeCheckPosted_ = false;
  std::vector<const ProviderBase*> pending = std::move(pendingDisposeChecks_);
  pendingDisposeChecks_.clear();
  for (const ProviderBase* provider : pending) {
    auto it = elements_.find(provider);
    if (it == elements_.end()) continue;
    ProviderElementBase& element = *it->second;
    if (element.observed() || element.building_) continue;
    // Take it out of the map first: disposing may schedule checks of what it watched.
    std::unique_ptr<ProviderElementBase> owned = std::move(it->second);
    elements_.erase(it);
    if (owned->hasValue() || !owned->dependencies_.empty()) owned->disposeValue();
  }
}

}  // namespace veltaro
