#pragma once
// View-owned state and references to shared models.
//
// How state finds its storage: a view is a plain struct, copied freely, and
// rebuilt by its parent on every evaluation. Its persistent storage lives in
// the node the view is mounted at, as cells keyed by the member's byte offset
// inside the view struct (the view's type is fixed for a node, so offsets are
// stable). While the runtime evaluates a node's body, the view value stored in
// that node is "mounted": a State member inside it looks up (or, at first
// mount, creates from its initial value) the node's cell at its offset and
// remembers it. Copying a State copies that reference, so a closure that
// captures a state member (or a copy of the whole view) keeps writing to the
// same cell after the render, and never needs `this`.
//
// The node alone owns its cells and its StateObject models: a copy refers to
// them weakly. A closure that captured a view (a timer's tick, a delayed
// step, a coordinator, a callback kept in a model or in state) therefore
// never keeps the view's state, its models or the screen they hold alive.
// Once the node is gone, a copy reads the initial value, its writes and
// bindings go nowhere, and a StateObject copy gets a model of its own.
//
// A view value that is never mounted finds no cell: it reads its initial
// values and its writes go nowhere, while the bindings and models it was
// given stay live.
// (A view value kept as a member of a mounted view lies inside that view, so
// its state shares the outer view's node.)
//
// Values are shared, never copied behind the caller's back: a State and its
// copies share one immutable initial value, the node's cell starts out with
// that same value, and `shared()` hands the current value to a State made
// from it (a parent giving a child its list of thousands of entries at each
// evaluation copies a pointer). A write to a value someone else still shares
// stores a value of its own, so neither side ever sees the other's writes.
//
// Writing a state value equal (by ==, where T has it) to the current one
// changes nothing; any other write marks the views that read it dirty.

#include "ui/Binding.h"
#include "ui/Dependency.h"
#include "ui/Environment.h"
#include "ui/ObservableObject.h"
#include "ui/SharedValue.h"

#include <QtGlobal>

#include <concepts>
#include <functional>
#include <memory>
#include <type_traits>
#include <typeinfo>
#include <utility>

namespace ui {

namespace detail {
struct CellBase {
  virtual ~CellBase() = default;
};
template <class T> struct Cell : CellBase {
  explicit Cell(std::shared_ptr<const T> v) : value(std::move(v)) {}
  SharedValue<T> value;
  Dependency dependency;
};
// The cell of the member at `member` of the mounted view being evaluated
// (created by `make` at first mount), or null when no mounted view holds it.
std::shared_ptr<CellBase> mountedCell(const void* member,
                                      const std::function<std::shared_ptr<CellBase>()>& make);
// The environment of the mounted view that holds `member`, or null.
const EnvironmentValues* mountedEnvironment(const void* member);
[[noreturn]] void missingEnvironmentObject(const char* typeName);
} // namespace detail

template <class T> class State {
public:
  State(T initial = T{}) : initial_(std::make_shared<const T>(std::move(initial))) {}
  // Starts out with a value shared with its giver (another State's `shared()`).
  State(std::shared_ptr<const T> initial)
      : initial_(initial ? std::move(initial) : std::make_shared<const T>()) {}
  // Starts out with a published property's current value, shared. Only the
  // first mount takes it, so the body that makes the view does not read the
  // property: a later value re-evaluates neither.
  explicit State(const Published<T>& source) : State(source.sharedUnread()) {}
  State(const State& other) : initial_(other.initial_) { adopt(other); }
  State& operator=(const State& other) {
    initial_ = other.initial_;
    adopt(other);
    return *this;
  }

  const T& get() const { return *shared(); }
  const T& operator*() const { return get(); }
  const T* operator->() const { return &get(); }
  // The current value, shared: it stays as it is whatever is written later.
  std::shared_ptr<const T> shared() const {
    auto cell = resolved();
    if (!cell) return initial_;
    cell->dependency.track();
    return cell->value.shared();
  }

  void set(T value) const {
    auto cell = resolved();
    if (!cell) return;
    if constexpr (std::equality_comparable<T>) {
      if (cell->value.get() == value) return;
    }
    cell->value.store(std::move(value));
    cell->dependency.changed();
  }

  Binding<T> binding() const {
    auto cell = resolved();
    if (!cell) return Binding<T>::constant(initial_);
    State copy = *this;
    return Binding<T>::sharing([copy] { return copy.shared(); }, [copy](const T& value) { copy.set(value); });
  }

private:
  // The node's cell; null while unmounted and once the node is gone.
  std::shared_ptr<detail::Cell<T>> resolved() const {
    if (found_) return cell_.lock();
    auto cell = std::static_pointer_cast<detail::Cell<T>>(
        detail::mountedCell(this, [this] { return std::make_shared<detail::Cell<T>>(initial_); }));
    if (cell) {
      cell_ = cell;
      found_ = true;
    }
    return cell;
  }
  void adopt(const State& other) {
    other.resolved();
    cell_ = other.cell_;
    found_ = other.found_;
  }

  std::shared_ptr<const T> initial_;
  mutable std::weak_ptr<detail::Cell<T>> cell_;
  mutable bool found_ = false;
};

// Focus is view state tied to a control with `.focused(...)`.
template <class T> using FocusState = State<T>;

// A model the view creates at its first mount and keeps while its node lives.
// A view value used before it is mounted keeps a model of its own, made on
// first use and shared by its copies; a copy whose node is gone gets a model
// of its own, shared with none.
template <class T> class StateObject {
public:
  using Make = std::function<std::shared_ptr<T>()>;
  StateObject(Make make = [] { return std::make_shared<T>(); }) : make_(std::move(make)) {}
  StateObject(const StateObject& other) : make_(other.make_) { adopt(other); }
  StateObject& operator=(const StateObject& other) {
    make_ = other.make_;
    adopt(other);
    return *this;
  }

  T* operator->() const { return resolved().get(); }
  T& operator*() const { return *resolved(); }
  std::shared_ptr<T> shared() const { return resolved(); }

private:
  struct Holder : detail::CellBase {
    std::shared_ptr<T> object;
  };
  using Unmounted = std::shared_ptr<std::shared_ptr<T>>;

  std::shared_ptr<T> resolved() const {
    if (unmounted_ && *unmounted_) return *unmounted_;
    if (auto object = mounted()) return object;
    if (found_) return orphan_ ? orphan_ : orphan_ = make_();
    return *unmountedSlot() = make_();
  }
  // The node's model, found (or made, at first mount) while a mounted view
  // holds this member; null while none does and once the node is gone.
  std::shared_ptr<T> mounted() const {
    if (found_) return mounted_.lock();
    auto cell = detail::mountedCell(this, [this] {
      auto holder = std::make_shared<Holder>();
      holder->object = make_();
      return holder;
    });
    if (!cell) return nullptr;
    auto object = std::static_pointer_cast<Holder>(cell)->object;
    mounted_ = object;
    found_ = true;
    return object;
  }
  const Unmounted& unmountedSlot() const {
    if (!unmounted_) unmounted_ = std::make_shared<std::shared_ptr<T>>();
    return unmounted_;
  }
  void adopt(const StateObject& other) {
    other.mounted();
    mounted_ = other.mounted_;
    found_ = other.found_;
    unmounted_ = found_ ? other.unmounted_ : other.unmountedSlot();
    orphan_ = nullptr;
  }

  Make make_;
  mutable std::weak_ptr<T> mounted_;
  mutable bool found_ = false;
  mutable Unmounted unmounted_;
  mutable std::shared_ptr<T> orphan_;
};

// A model handed in by the parent.
template <class T> class ObservedObject {
public:
  ObservedObject(std::shared_ptr<T> object) : object_(std::move(object)) { Q_ASSERT(object_); }
  T* operator->() const { return object_.get(); }
  T& operator*() const { return *object_; }
  const std::shared_ptr<T>& shared() const { return object_; }
  template <class P> Binding<P> binding(Published<P> T::*property) const { return bind(object_, property); }

private:
  std::shared_ptr<T> object_;
};

// A model found by type in the nearest ancestor that provides it with
// `.environmentObject(...)`. Reading one that no ancestor provides is a
// programming error and stops the program.
template <class T> class EnvironmentObject {
public:
  EnvironmentObject() = default;
  EnvironmentObject(const EnvironmentObject& other) : object_(other.tryResolve()) {}
  EnvironmentObject& operator=(const EnvironmentObject& other) {
    object_ = other.tryResolve();
    return *this;
  }
  T* operator->() const { return shared().get(); }
  T& operator*() const { return *shared(); }
  std::shared_ptr<T> shared() const {
    if (auto object = tryResolve()) return object;
    detail::missingEnvironmentObject(typeid(T).name());
  }
  template <class P> Binding<P> binding(Published<P> T::*property) const { return bind(shared(), property); }

private:
  std::shared_ptr<T> tryResolve() const {
    if (!object_) {
      if (auto* env = detail::mountedEnvironment(this)) {
        auto it = env->objects.find(typeid(T));
        if (it != env->objects.end()) object_ = std::static_pointer_cast<T>(it->second);
      }
    }
    return object_;
  }
  mutable std::shared_ptr<T> object_;
};

// One value of the environment of the view that holds it, read afresh while
// the view's body is evaluated; a copy keeps the value read last, so a
// callback that captured the view sees what its body saw.
//
//   struct Screen {
//     ui::Environment<&ui::EnvironmentValues::idiom> idiom;
//     bool isPhone() const { return idiom.get() == ui::Idiom::phone; }
//   };
template <auto Member> class Environment {
public:
  using Value = std::remove_cvref_t<decltype(std::declval<const EnvironmentValues&>().*Member)>;

  Environment() = default;
  Environment(const Environment& other) : value_(other.get()) {}
  Environment& operator=(const Environment& other) {
    value_ = other.get();
    return *this;
  }
  const Value& get() const {
    if (auto* environment = detail::mountedEnvironment(this)) value_ = environment->*Member;
    return value_;
  }

private:
  mutable Value value_ = EnvironmentValues{}.*Member;
};

} // namespace ui
