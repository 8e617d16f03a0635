#pragma once

#include <concepts>
#include <cstddef>
#include <new>
#include <type_traits>
#include <utility>

namespace rp {

// A callable kept inside the object, never on the heap, for callbacks stored during play (a
// tween's completion) where a frame must not allocate. Captures that do not fit fail to compile.
class InlineCallback {
 public:
  static constexpr std::size_t kCapacity = 48;  // two references and a few values

  InlineCallback() = default;
  template <class F>
  requires(!std::same_as<std::decay_t<F>, InlineCallback> && std::invocable<std::decay_t<F>&>)
      InlineCallback(F&& f) {  // NOLINT: converts from a lambda like std::function does
    using Fn = std::decay_t<F>;
    static_assert(sizeof(Fn) <= kCapacity,
                  "the callback's captures do not fit in InlineCallback::kCapacity bytes: capture less "
                  "(a Ref to the component and a few values)");
    static_assert(alignof(Fn) <= alignof(std::max_align_t), "the callback's captures are over-aligned");
    ::new (static_cast<void*>(storage_)) Fn(std::forward<F>(f));
    ops_ = &kOps<Fn>;
  }
  InlineCallback(InlineCallback&& other) noexcept { TakeFrom(other); }
  InlineCallback& operator=(InlineCallback&& other) noexcept {
    if (this != &other) {
      Reset();
      TakeFrom(other);
    }
    return *this;
  }
  InlineCallback(const InlineCallback&) = delete;
  InlineCallback& operator=(const InlineCallback&) = delete;
  ~InlineCallback() { Reset(); }

  explicit operator bool() const { return ops_ != nullptr; }
  void operator()() { ops_->call(storage_); }
  void Reset() {
    if (ops_) ops_->destroy(storage_);
    ops_ = nullptr;
  }

 private:
  struct Ops {
    void (*call)(void*);
    void (*move)(void* to, void* from);
    void (*destroy)(void*);
  };
  template <class Fn>
  static constexpr Ops kOps{
      [](void* f) { (*static_cast<Fn*>(f))(); },
      [](void* to, void* from) { ::new (to) Fn(std::move(*static_cast<Fn*>(from))); },
      [](void* f) { static_cast<Fn*>(f)->~Fn(); },
  };

  void TakeFrom(InlineCallback& other) {
    if (!other.ops_) return;
    other.ops_->move(storage_, other.storage_);
    ops_ = other.ops_;
    other.Reset();
  }

  alignas(std::max_align_t) unsigned char storage_[kCapacity];
  const Ops* ops_ = nullptr;
};

}  // namespace rp
