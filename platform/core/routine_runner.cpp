/*
 * Owns the started coroutines and resumes them when their waits are over. Start runs a routine at
 * once up to its first wait; after that, one pass serves frame and timed waits and another serves
 * end-of-frame waits. Finished entries are only emptied at first, and Compact erases them once no
 * Start or pass is under way, since a running routine may start or stop others.
 */
#include "platform/core/routine_runner.h"

#include <algorithm>
#include <utility>

namespace rp {

void RoutineRunner::Start(Handle owner, Routine routine, double now) {
  entries_.push_back({routine.Release(), owner});
  ++depth_;
  Resume(entries_.size() - 1, now);
  --depth_;
  Compact();
}

// Called with depth_ above 0, so no entry is compacted away while the routine runs: one it starts
// may move the entries, but the index still names this one.
void RoutineRunner::Resume(size_t index, double now) {
  Routine::Handle coroutine = entries_[index].coroutine;
  entries_[index].running = true;
  coroutine.resume();
  Entry& after = entries_[index];
  after.running = false;
  auto& promise = coroutine.promise();
  if (coroutine.done() || after.cancelled) {
    if (promise.error) {
      try {
        std::rethrow_exception(promise.error);
      } catch (const std::exception& e) {
        report_(after.owner, e.what());
      }
    }
    Finish(after);
    return;
  }
  SetWait(after, promise.wait);
  // Counted from the time of this resume: 0.5 seconds asked for at 10.0 wakes in the first pass at
  // or after 10.5.
  if (after.wait == Routine::Wait::Seconds) after.wakeAt = now + promise.seconds;
}

void RoutineRunner::SetWait(Entry& entry, Routine::Wait wait) {
  // Taking out the old wait before adding the new keeps the count right even when both are
  // EndOfFrame.
  endOfFrameWaits_ -= entry.wait == Routine::Wait::EndOfFrame;
  entry.wait = wait;
  endOfFrameWaits_ += wait == Routine::Wait::EndOfFrame;
}

void RoutineRunner::Finish(Entry& entry) {
  if (entry.coroutine) entry.coroutine.destroy();
  entry.coroutine = {};
  SetWait(entry, Routine::Wait::None);
  finished_ = true;
}

void RoutineRunner::ResumeWhere(double now, bool endOfFrame) {
  ++depth_;
  // Routines started during the pass land beyond this count; otherwise a new one waiting for
  // NextFrame would be resumed again in the same frame.
  const size_t count = entries_.size();
  for (size_t i = 0; i < count; ++i) {
    Entry& entry = entries_[i];
    if (!entry.coroutine || entry.cancelled) continue;
    const bool due = endOfFrame ? entry.wait == Routine::Wait::EndOfFrame
                                : entry.wait == Routine::Wait::Frame ||
                                      (entry.wait == Routine::Wait::Seconds && now >= entry.wakeAt);
    if (due) Resume(i, now);
  }
  --depth_;
  Compact();
}

void RoutineRunner::ResumeFrameWaits(double now) { ResumeWhere(now, false); }
// Most frames have no routine waiting for their end.
void RoutineRunner::ResumeEndOfFrame(double now) {
  if (endOfFrameWaits_ > 0) ResumeWhere(now, true);
}

void RoutineRunner::StopOwnedBy(Handle owner) {
  for (Entry& entry : entries_) {
    if (entry.owner != owner || !entry.coroutine) continue;
    if (entry.running) {
      entry.cancelled = true;  // destroyed once it hands control back
    } else {
      Finish(entry);
    }
  }
  Compact();
}

void RoutineRunner::StopAll() {
  for (Entry& entry : entries_) {
    if (entry.running) {
      // Destroying a coroutine that is not suspended is undefined, so Resume finishes it
      // afterwards.
      entry.cancelled = true;
    } else {
      Finish(entry);
    }
  }
  Compact();
}

size_t RoutineRunner::ActiveCount() const {
  return std::count_if(entries_.begin(), entries_.end(), [](const Entry& e) { return e.coroutine && !e.cancelled; });
}

void RoutineRunner::Compact() {
  // The depth test comes first so that a nested call leaves finished_ set for the outermost one to
  // act on.
  if (depth_ > 0 || !std::exchange(finished_, false)) return;
  std::erase_if(entries_, [](const Entry& e) { return !e.coroutine; });
}

}  // namespace rp
