// The provider container: every shared object of the app is a provider, created on first read,
// disposed with its container (or earlier, when auto-dispose and nobody listens), rebuilt after
// `invalidate`. See docs/state.md for a guide.
//
// Providers are namespace-scope objects whose name string equals their variable name:
//
//   const Provider<std::shared_ptr<VeltaroApiClient>> veltaroApiClientProvider(
//       "veltaroApiClientProvider", [](Ref& ref) { return std::make_shared<VeltaroApiClient>(); });
//   const NotifierProvider<ThemeNotifier> themeProvider("themeProvider", {.autoDispose = true});
//   const NotifierProviderFamily<StockDetailNotifier, std::string> stockDetailProvider(
//       "stockDetailProvider", {.autoDispose = true});
//
// Everything here belongs to the main-loop thread.
#pragma once

#include <concepts>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

#include "app/core/state/lifetime.h"

namespace veltaro {

class ProviderContainer;
class ProviderElementBase;
class FamilyBase;
class Ref;
template <typename N>
class NotifierProvider;

// When a derived value (a Provider's) tells its watchers: only when the value built again
// differs from the last one (`==`, the rule), or after every change of what it watches, for a
// value type without `==` (spelled out at the provider: `Provider<T, Notify::always>`).
enum class Notify { onChange, always };

struct ProviderOptions {
  // Disposed once nothing listens to it and no other provider watches it.
  bool autoDispose = false;
};

class ProviderBase {
 public:
  ProviderBase(const ProviderBase&) = delete;
  ProviderBase& operator=(const ProviderBase&) = delete;
  virtual ~ProviderBase() = default;

  const std::string& name() const { return name_; }
  // The provider's text form: its name, and for a family member its argument after it,
  // "stockDetailProvider(NABIL)".
  virtual std::string describe() const { return name_; }
  bool autoDispose() const { return options_.autoDispose; }
  // The family this provider is a member of, or null.
  const FamilyBase* family() const { return family_; }

  virtual std::unique_ptr<ProviderElementBase> createElement() const = 0;

 protected:
  ProviderBase(std::string name, ProviderOptions options, const FamilyBase* family)
      : name_(std::move(name)), options_(options), family_(family) {}

 private:
  std::string name_;
  ProviderOptions options_;
  const FamilyBase* family_;
};

// A family hands out one provider per argument; all members share its name and options.
class FamilyBase {
 public:
  FamilyBase(const FamilyBase&) = delete;
  FamilyBase& operator=(const FamilyBase&) = delete;
  virtual ~FamilyBase() = default;
  const std::string& name() const { return name_; }
  ProviderOptions options() const { return options_; }

 protected:
  FamilyBase(std::string name, ProviderOptions options)
      : name_(std::move(name)), options_(options) {}

 private:
  std::string name_;
  ProviderOptions options_;
};

// Replaces how one provider, or every member of a family, is created in one container (tests,
// and the theme at start-up). Made by the providers' overrideWith... functions.
struct Override {
  const ProviderBase* provider = nullptr;
  const FamilyBase* family = nullptr;
  std::function<std::unique_ptr<ProviderElementBase>(const ProviderBase& original)> createElement;
};

// A listener registration; closing it (or destroying it) removes the listener.
class ProviderSubscription {
 public:
  ProviderSubscription() = default;
  ProviderSubscription(ProviderSubscription&& other) noexcept { *this = std::move(other); }
  ProviderSubscription& operator=(ProviderSubscription&& other) noexcept;
  ProviderSubscription(const ProviderSubscription&) = delete;
  ProviderSubscription& operator=(const ProviderSubscription&) = delete;
  ~ProviderSubscription() { close(); }

  void close();

 private:
  friend class ProviderContainer;
  ProviderSubscription(LifetimeToken containerAlive, ProviderContainer* container,
                       const ProviderBase* provider, std::uint64_t id)
      : containerAlive_(std::move(containerAlive)),
        container_(container),
        provider_(provider),
        id_(id) {}
  LifetimeToken containerAlive_;
  ProviderContainer* container_ = nullptr;
  const ProviderBase* provider_ = nullptr;
  std::uint64_t id_ = 0;
};

// What a provider's create function and a notifier use to reach other providers.
class Ref {
 public:
  explicit Ref(ProviderElementBase& element) : element_(&element) {}
  Ref(const Ref&) = delete;
  Ref& operator=(const Ref&) = delete;

  // Reads `provider` and rebuilds this provider when it changes.
  template <typename P>
  const typename P::Value& watch(const P& provider);
  // Reads `provider` once, without depending on it.
  template <typename P>
  const typename P::Value& read(const P& provider);
  // The notifier of a notifier provider (read, no dependency).
  template <typename N>
  N& notifier(const NotifierProvider<N>& provider);
  // Calls `onChange(value)` whenever `provider` changes, until this build is disposed.
  template <typename P, typename F>
  void listen(const P& provider, F onChange, bool fireImmediately = false);

  // Runs `fn` when this build is disposed (invalidated, rebuilt or dropped).
  void onDispose(std::function<void()> fn);
  void invalidate(const ProviderBase& provider);
  void invalidate(const FamilyBase& family);
  void invalidateSelf();
  // Alive until this build is disposed; give it to asynchronous work started by the build.
  LifetimeToken lifetime() const;
  bool mounted() const { return lifetime().alive(); }
  ProviderContainer& container();

 private:
  ProviderElementBase* element_;
};

// The container's record of one provider: its current value, what it watches, who listens.
class ProviderElementBase {
 public:
  ProviderElementBase() : ref_(*this) {}
  ProviderElementBase(const ProviderElementBase&) = delete;
  ProviderElementBase& operator=(const ProviderElementBase&) = delete;
  virtual ~ProviderElementBase() = default;

  const ProviderBase& provider() const { return *provider_; }
  ProviderContainer& container() const { return *container_; }
  // Builds the value when there is none (first read, or after an invalidation).
  void ensureBuilt();
  bool isBuilding() const { return building_; }
  LifetimeToken lifetime() const { return lifetime_.token(); }
  // Tells watchers and listeners that the value changed.
  void notifyChanged();
  // Whether a stale value may wait for its next read (a value made from others); a notifier's
  // object is made again at once.
  virtual bool buildsOnRead() const { return false; }

 protected:
  // Whether a change of what this value watches builds it again at once and tells its
  // observers only when the new value differs from the last (a derived value).
  virtual bool comparesOnChange() const { return false; }
  // Moves the value aside before it is built again.
  virtual void setValueAside() {}
  // Whether the value built since equals the one set aside (dropped now).
  virtual bool sameAsSetAside() { return false; }
  // The value was read: its observers have taken in its last change.
  void markRead() { unread_ = false; }
  virtual void buildValue(Ref& ref) = 0;
  virtual void clearValue() = 0;
  virtual bool hasValue() const = 0;

 private:
  friend class ProviderContainer;
  friend class Ref;
  // Drops the value. A value gone stale under an observer keeps what it watched linked
  // (`keepDependencies`), so nothing it watched goes with it before it is built again.
  void disposeValue(bool keepDependencies = false);
  // Unlinks what a value-less element still watches once nothing observes it.
  void releaseIfStale();
  bool observed() const { return !listeners_.empty() || !dependents_.empty(); }
  // Whether anyone would act on a change now: a listener that is not asleep (a screen region in
  // sight, any other listener), or a watcher that is observed so.
  bool observedAwake() const;
  // Follows a change of something this value watches: builds it again and compares, or drops
  // it for its next read. Answers whether its observers are to hear of it.
  bool followChange();

  ProviderContainer* container_ = nullptr;
  const ProviderBase* provider_ = nullptr;
  Ref ref_;
  Lifetime lifetime_;
  bool building_ = false;
  // Changed and not read since: the observers heard of it and read it when they need it.
  bool unread_ = false;
  std::uint64_t builtSeq_ = 0;
  std::vector<std::function<void()>> onDispose_;
  std::vector<ProviderElementBase*> dependencies_;
  std::vector<ProviderElementBase*> dependents_;
  std::map<std::uint64_t, std::function<void()>> listeners_;
  // Listeners that may be asleep, and how to ask them (the others are always awake).
  std::map<std::uint64_t, std::function<bool()>> asleep_;
  std::vector<ProviderSubscription> subscriptions_;
};

// An element whose readers see a V.
template <typename V>
class ValueElement : public ProviderElementBase {
 public:
  virtual const V& value() = 0;
};

// A provider whose readers see a V.
template <typename V>
class ValueProvider : public ProviderBase {
 public:
  using Value = V;

 protected:
  using ProviderBase::ProviderBase;
};

// ---------------------------------------------------------------------------------------------
// Provider<T>: a value made by a function of the Ref.

template <typename T, Notify N = Notify::onChange>
class CreatedElement final : public ValueElement<T> {
  static_assert(N == Notify::always || std::equality_comparable<T>,
                "a derived value tells its watchers only when it changes: give the type an "
                "operator==, or declare the provider with Notify::always");

 public:
  explicit CreatedElement(std::function<T(Ref&)> create) : create_(std::move(create)) {}
  const T& value() override {
    this->ensureBuilt();
    this->markRead();
    return *value_;
  }
  bool buildsOnRead() const override { return true; }

 protected:
  void buildValue(Ref& ref) override { value_.emplace(create_(ref)); }
  void clearValue() override { value_.reset(); }
  bool hasValue() const override { return value_.has_value(); }
  bool comparesOnChange() const override { return N == Notify::onChange; }
  void setValueAside() override {
    aside_ = std::move(value_);
    value_.reset();
  }
  bool sameAsSetAside() override {
    bool same = false;
    if constexpr (N == Notify::onChange) same = aside_ && value_ && *aside_ == *value_;
    aside_.reset();
    return same;
  }

 private:
  std::function<T(Ref&)> create_;
  std::optional<T> value_;
  std::optional<T> aside_;
};

template <typename T, Notify N = Notify::onChange>
class Provider : public ValueProvider<T> {
 public:
  using Create = std::function<T(Ref&)>;
  using Element = CreatedElement<T, N>;
  Provider(std::string name, Create create, ProviderOptions options = {},
           const FamilyBase* family = nullptr)
      : ValueProvider<T>(std::move(name), options, family), create_(std::move(create)) {}

  std::unique_ptr<ProviderElementBase> createElement() const override {
    return std::make_unique<Element>(create_);
  }
  Override overrideWith(Create create) const {
    return {this, nullptr, [create = std::move(create)](const ProviderBase&) {
              return std::unique_ptr<ProviderElementBase>(std::make_unique<Element>(create));
            }};
  }
  Override overrideWithValue(T value) const {
    return overrideWith([value = std::move(value)](Ref&) { return value; });
  }

 private:
  Create create_;
};

// ---------------------------------------------------------------------------------------------
// Notifiers: an object that owns a state, builds its first value in `build`, and replaces it
// with setState. Readers of the provider see the state; `notifier(provider)` gives the object.

class NotifierBase {
 public:
  NotifierBase() = default;
  NotifierBase(const NotifierBase&) = delete;
  NotifierBase& operator=(const NotifierBase&) = delete;
  virtual ~NotifierBase() = default;

  // True while the provider's current build (this notifier) is alive.
  bool mounted() const { return lifetime_.alive(); }
  // Give this to asynchronous work: its continuation is dropped once the notifier is gone.
  LifetimeToken lifetime() const { return lifetime_; }

 protected:
  Ref& ref() { return *ref_; }
  // Tells the listeners again although the state did not change.
  void notifyListeners() {
    if (mounted() && !element_->isBuilding()) element_->notifyChanged();
  }

 private:
  template <typename N>
  friend class NotifierElement;
  ProviderElementBase* element_ = nullptr;
  Ref* ref_ = nullptr;
  LifetimeToken lifetime_;

 protected:
  bool building() const { return element_ != nullptr && element_->isBuilding(); }
};

template <typename S>
class Notifier : public NotifierBase {
 public:
  using StateType = S;

  // The state's first value; runs when the provider is first read and after every invalidation.
  virtual S build() = 0;

  const S& state() const {
    if (!state_) throw std::logic_error("notifier state read before build");
    return *state_;
  }

 protected:
  // Replaces the state and notifies when it differs. Ignored once the provider is disposed.
  void setState(S next) {
    if (!mounted()) return;
    if constexpr (std::equality_comparable<S>) {
      if (state_ && *state_ == next) return;
    }
    state_ = std::move(next);
    notifyListeners();
  }

 private:
  template <typename N>
  friend class NotifierElement;
  std::optional<S> state_;
};

template <typename N>
class NotifierElement final : public ValueElement<typename N::StateType> {
 public:
  using S = typename N::StateType;
  using Factory = std::function<std::unique_ptr<N>()>;
  explicit NotifierElement(Factory factory) : factory_(std::move(factory)) {}

  const S& value() override {
    this->ensureBuilt();
    return notifier_->state();
  }
  N& notifier() {
    this->ensureBuilt();
    return *notifier_;
  }

 protected:
  void buildValue(Ref& ref) override {
    std::unique_ptr<N> made = factory_();
    NotifierBase& base = *made;
    base.element_ = this;
    base.ref_ = &ref;
    base.lifetime_ = this->lifetime();
    notifier_ = std::move(made);
    try {
      S first = notifier_->build();
      static_cast<Notifier<S>&>(*notifier_).state_ = std::move(first);
    } catch (...) {
      notifier_.reset();
      throw;
    }
  }
  void clearValue() override { notifier_.reset(); }
  bool hasValue() const override {
    return notifier_ != nullptr && static_cast<const Notifier<S>&>(*notifier_).state_.has_value();
  }

 private:
  Factory factory_;
  std::unique_ptr<N> notifier_;
};

template <typename N>
class NotifierProvider : public ValueProvider<typename N::StateType> {
 public:
  using Factory = std::function<std::unique_ptr<N>()>;
  // Builds the notifier with its default constructor.
  explicit NotifierProvider(std::string name, ProviderOptions options = {})
      : NotifierProvider(std::move(name), options, [] { return std::make_unique<N>(); }) {}
  NotifierProvider(std::string name, ProviderOptions options, Factory factory,
                   const FamilyBase* family = nullptr)
      : ValueProvider<typename N::StateType>(std::move(name), options, family),
        factory_(std::move(factory)) {}

  std::unique_ptr<ProviderElementBase> createElement() const override {
    return std::make_unique<NotifierElement<N>>(factory_);
  }
  // `factory` may return a subclass of N (a fake in tests).
  Override overrideWith(Factory factory) const {
    return {this, nullptr, [factory = std::move(factory)](const ProviderBase&) {
              return std::unique_ptr<ProviderElementBase>(
                  std::make_unique<NotifierElement<N>>(factory));
            }};
  }

 private:
  Factory factory_;
};

// ---------------------------------------------------------------------------------------------
// Families: `family(arg)` is the provider for `arg`, the same object for equal arguments.
// Arguments need operator<.

// The text of a family's argument: a text as it is, else the argument's own text form
// (`toString(arg)` or `arg.toString()`), else a number's digits; none for anything else.
template <typename Arg>
std::optional<std::string> familyArgumentText(const Arg& arg) {
  if constexpr (std::is_convertible_v<const Arg&, std::string>) {
    return std::string(arg);
  } else if constexpr (requires {
                         { toString(arg) } -> std::convertible_to<std::string>;
                       }) {
    return std::string(toString(arg));
  } else if constexpr (requires {
                         { arg.toString() } -> std::convertible_to<std::string>;
                       }) {
    return std::string(arg.toString());
  } else if constexpr (std::is_arithmetic_v<Arg>) {
    return std::to_string(arg);
  } else {
    return std::nullopt;
  }
}

template <typename P, typename Arg>
class FamilyMember final : public P {
 public:
  template <typename... A>
  explicit FamilyMember(Arg arg, A&&... args) : P(std::forward<A>(args)...), arg_(std::move(arg)) {}
  const Arg& argument() const { return arg_; }
  std::string describe() const override {
    const std::optional<std::string> text = familyArgumentText(arg_);
    return text ? this->name() + "(" + *text + ")" : this->name();
  }

 private:
  Arg arg_;
};

template <typename T, typename Arg, Notify N = Notify::onChange>
class ProviderFamily : public FamilyBase {
 public:
  using Create = std::function<T(Ref&, const Arg&)>;
  using Member = FamilyMember<Provider<T, N>, Arg>;
  ProviderFamily(std::string name, Create create, ProviderOptions options = {})
      : FamilyBase(std::move(name), options), create_(std::move(create)) {}

  const Provider<T, N>& operator()(const Arg& arg) const {
    auto it = members_.find(arg);
    if (it == members_.end()) {
      auto create = create_;
      auto member = std::make_unique<Member>(
          arg, name(), [create, arg](Ref& ref) { return create(ref, arg); }, options(), this);
      it = members_.emplace(arg, std::move(member)).first;
    }
    return *it->second;
  }
  Override overrideWith(Create create) const {
    return {nullptr, this, [create = std::move(create)](const ProviderBase& original) {
              const Arg arg = static_cast<const Member&>(original).argument();
              return std::unique_ptr<ProviderElementBase>(std::make_unique<CreatedElement<T, N>>(
                  [create, arg](Ref& ref) { return create(ref, arg); }));
            }};
  }

 private:
  Create create_;
  mutable std::map<Arg, std::unique_ptr<Member>> members_;
};

template <typename N, typename Arg>
class NotifierProviderFamily : public FamilyBase {
 public:
  using Factory = std::function<std::unique_ptr<N>(const Arg&)>;
  using Member = FamilyMember<NotifierProvider<N>, Arg>;
  // Builds each member's notifier as N(arg).
  explicit NotifierProviderFamily(std::string name, ProviderOptions options = {})
      : NotifierProviderFamily(std::move(name), options,
                               [](const Arg& arg) { return std::make_unique<N>(arg); }) {}
  NotifierProviderFamily(std::string name, ProviderOptions options, Factory factory)
      : FamilyBase(std::move(name), options), factory_(std::move(factory)) {}

  const NotifierProvider<N>& operator()(const Arg& arg) const {
    auto it = members_.find(arg);
    if (it == members_.end()) {
      auto factory = factory_;
      auto member = std::make_unique<Member>(
          arg, name(), options(), [factory, arg] { return factory(arg); }, this);
      it = members_.emplace(arg, std::move(member)).first;
    }
    return *it->second;
  }
  Override overrideWith(Factory factory) const {
    return {nullptr, this, [factory = std::move(factory)](const ProviderBase& original) {
              const Arg arg = static_cast<const Member&>(original).argument();
              return std::unique_ptr<ProviderElementBase>(
                  std::make_unique<NotifierElement<N>>([factory, arg] { return factory(arg); }));
            }};
  }

 private:
  Factory factory_;
  mutable std::map<Arg, std::unique_ptr<Member>> members_;
};

// ---------------------------------------------------------------------------------------------

// The one scope of providers. The app has one, owned by the root view; tests make their own
// with overrides. Destroying it disposes every provider it created, dependents first.
class ProviderContainer {
 public:
  explicit ProviderContainer(std::vector<Override> overrides = {});
  ~ProviderContainer();
  ProviderContainer(const ProviderContainer&) = delete;
  ProviderContainer& operator=(const ProviderContainer&) = delete;

  template <typename P>
  const typename P::Value& read(const P& provider) {
    return static_cast<ValueElement<typename P::Value>&>(element(provider)).value();
  }
  template <typename N>
  N& notifier(const NotifierProvider<N>& provider) {
    return static_cast<NotifierElement<N>&>(element(provider)).notifier();
  }
  // Calls `onChange(const Value&)` after every change of `provider` (and once at once when
  // `fireImmediately`). The provider stays alive while the subscription is open.
  template <typename P, typename F>
  [[nodiscard]] ProviderSubscription listen(const P& provider, F onChange,
                                            bool fireImmediately = false) {
    using V = typename P::Value;
    auto& typed = static_cast<ValueElement<V>&>(element(provider));
    typed.ensureBuilt();
    const std::uint64_t id =
        addListener(typed, [&typed, onChange]() mutable { onChange(typed.value()); });
    ProviderSubscription subscription(lifetime_.token(), this, &provider, id);
    if (fireImmediately) onChange(typed.value());
    return subscription;
  }
  // Calls `onStale()` when the value `provider` had goes stale, without building the new one: a
  // listener that only marks itself for a later read (a screen region out of sight) costs a
  // change nothing more. A derived value is built again by the next read, and until then it
  // hears no change of what it watches, so the listener hears again only after a read.
  // `asleep()`, when given, says the listener would only mark itself now: a derived value that
  // only sleeping listeners observe is not built again to compare, but goes stale for its next
  // read (which then tells them once).
  template <typename P>
  [[nodiscard]] ProviderSubscription listenStale(const P& provider, std::function<void()> onStale,
                                                 std::function<bool()> asleep = {}) {
    ProviderElementBase& e = element(provider);
    e.ensureBuilt();
    if (!e.buildsOnRead()) {
      onStale = [&e, heard = std::move(onStale)] {
        e.ensureBuilt();
        heard();
      };
    }
    const std::uint64_t id = addListener(e, std::move(onStale));
    if (asleep) e.asleep_.emplace(id, std::move(asleep));
    return ProviderSubscription(lifetime_.token(), this, &provider, id);
  }

  // Disposes the provider's value; it is built again on the next read, at once when listened to.
  void invalidate(const ProviderBase& provider);
  // Invalidates every member of `family` that exists in this container.
  void invalidate(const FamilyBase& family);
  // Whether the provider currently holds a built value in this container.
  bool exists(const ProviderBase& provider) const;

  // The element of `provider`, created (not built) when missing.
  ProviderElementBase& element(const ProviderBase& provider);

 private:
  friend class ProviderSubscription;
  friend class ProviderElementBase;
  friend class Ref;
  std::uint64_t addListener(ProviderElementBase& element, std::function<void()> fn);
  void removeListener(const ProviderBase& provider, std::uint64_t id);
  void addDependency(ProviderElementBase& dependent, ProviderElementBase& dependency);
  void scheduleDisposeCheck(ProviderElementBase& element);
  void runDisposeChecks();

  std::unordered_map<const ProviderBase*, Override> providerOverrides_;
  std::unordered_map<const FamilyBase*, Override> familyOverrides_;
  std::unordered_map<const ProviderBase*, std::unique_ptr<ProviderElementBase>> elements_;
  std::vector<const ProviderBase*> pendingDisposeChecks_;
  bool disposeCheckPosted_ = false;
  bool tearingDown_ = false;
  std::uint64_t nextListenerId_ = 1;
  std::uint64_t nextBuildSeq_ = 1;
  Lifetime lifetime_;
};

// ---------------------------------------------------------------------------------------------
// Ref's templates.

template <typename P>
const typename P::Value& Ref::watch(const P& provider) {
  ProviderContainer& c = container();
  ProviderElementBase& dependency = c.element(provider);
  c.addDependency(*element_, dependency);
  return static_cast<ValueElement<typename P::Value>&>(dependency).value();
}

template <typename P>
const typename P::Value& Ref::read(const P& provider) {
  return container().read(provider);
}

template <typename N>
N& Ref::notifier(const NotifierProvider<N>& provider) {
  return container().notifier(provider);
}

template <typename P, typename F>
void Ref::listen(const P& provider, F onChange, bool fireImmediately) {
  element_->subscriptions_.push_back(
      container().listen(provider, std::move(onChange), fireImmediately));
}

}  // namespace veltaro
