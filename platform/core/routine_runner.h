#pragma once

#include <functional>
#include <string_view>
#include <vector>

#include "platform/core/handle.h"
#include "platform/core/routine.h"

namespace rp {

// Resumes timed routines at the points of the frame they wait for. Each routine has an owner
// component; stopping the owner's routines destroys them, also from inside a running one.
class RoutineRunner {
 public:
  using ErrorReport = std::function<void(Handle owner, std::string_view what)>;

  explicit RoutineRunner(ErrorReport report) : report_(std::move(report)) {}
  RoutineRunner(const RoutineRunner&) = delete;
  RoutineRunner& operator=(const RoutineRunner&) = delete;
  ~RoutineRunner() { StopAll(); }

  // Runs the routine at once up to its first wait.
  void Start(Handle owner, Routine routine, double now);
  // Resumes routines waiting for the next frame and those whose wait in game time is over.
  void ResumeFrameWaits(double now);
  void ResumeEndOfFrame(double now);
  void StopOwnedBy(Handle owner);
  void StopAll();
  size_t ActiveCount() const;
  RoutineFramePool& framePool() { return framePool_; }

 private:
  struct Entry {
    Routine::Handle coroutine;
    Handle owner;
    Routine::Wait wait = Routine::Wait::None;
    double wakeAt = 0.0;
    bool running = false;
    bool cancelled = false;
  };

  void Resume(size_t index, double now);
  void Finish(Entry& entry);
  void SetWait(Entry& entry, Routine::Wait wait);
  void ResumeWhere(double now, bool endOfFrame);
  void Compact();

  RoutineFramePool framePool_;  // first, so it outlives every entry's frame
  ErrorReport report_;
  std::vector<Entry> entries_;
  int depth_ = 0;
  size_t endOfFrameWaits_ = 0;  // entries waiting for the end of the frame
  bool finished_ = false;       // some entry has ended since the last compaction
};

}  // namespace rp
