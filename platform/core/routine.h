#pragma once

#include <array>
#include <concepts>
#include <coroutine>
#include <cstddef>
#include <exception>
#include <utility>
#include <vector>

namespace rp {

class Component;

// Recycles the memory of routine frames, so starting routines in play allocates nothing once the
// pool has warmed up. Each engine's routine runner has one; it outlives every frame it handed out.
class RoutineFramePool {
 public:
  RoutineFramePool() = default;
  RoutineFramePool(const RoutineFramePool&) = delete;
  RoutineFramePool& operator=(const RoutineFramePool&) = delete;
  ~RoutineFramePool();

  // A frame of `size` bytes, from `pool` when there is one.
  static void* Allocate(std::size_t size, RoutineFramePool* pool);
  static void Free(void* frame, std::size_t size);

 private:
  static constexpr std::size_t kBucketSize = 64;
  static constexpr std::size_t kBuckets = 32;  // frames up to 2 KiB are recycled
  std::array<std::vector<void*>, kBuckets> free_;
};

// The pool of the engine that runs `owner`'s world; null when none does.
RoutineFramePool* FramePoolOf(const Component& owner);

// What a timed routine may wait for. Waits in seconds count game time, so a time scale of 0
// holds them.
struct WaitSeconds {
  float seconds;
};
struct NextFrame {};
struct EndOfFrame {};

// A timed routine: a coroutine that a component starts with StartRoutine and the engine resumes
// between frame steps.
class Routine {
 public:
  enum class Wait { None, Seconds, Frame, EndOfFrame };

  struct promise_type {
    Wait wait = Wait::None;
    float seconds = 0.0f;
    std::exception_ptr error;

    Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { error = std::current_exception(); }

    std::suspend_always await_transform(WaitSeconds w) {
      wait = Wait::Seconds;
      seconds = w.seconds;
      return {};
    }
    std::suspend_always await_transform(NextFrame) {
      wait = Wait::Frame;
      return {};
    }
    std::suspend_always await_transform(EndOfFrame) {
      wait = Wait::EndOfFrame;
      return {};
    }
    template <class U>
    std::suspend_always await_transform(U&&) {
      static_assert(sizeof(U) == 0, "a Routine can only co_await WaitSeconds{seconds}, NextFrame{} or EndOfFrame{}");
      return {};
    }

    // A routine that is a component's own operation takes its frame from that component's engine.
    template <class Owner, class... Args>
    requires std::derived_from<Owner, Component>
    static void* operator new(std::size_t size, Owner& owner, Args&&...) {
      return RoutineFramePool::Allocate(size, FramePoolOf(owner));
    }
    static void* operator new(std::size_t size) { return RoutineFramePool::Allocate(size, nullptr); }
    static void operator delete(void* frame, std::size_t size) { RoutineFramePool::Free(frame, size); }
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
  Routine& operator=(Routine&& other) noexcept {
    if (this != &other) {
      Destroy();
      handle_ = std::exchange(other.handle_, {});
    }
    return *this;
  }
  ~Routine() { Destroy(); }

  // Hands the coroutine to the runner, which then owns it.
  Handle Release() { return std::exchange(handle_, {}); }

 private:
  explicit Routine(Handle handle) : handle_(handle) {}
  void Destroy() {
    if (handle_) handle_.destroy();
  }
  Handle handle_;
};

}  // namespace rp
