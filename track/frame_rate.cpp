/*
 * Sets the engine's target frame rate once, on the first frame.
 */
#include "track/frame_rate.h"

namespace rp {
namespace {

constexpr int kFramesPerSecond = 60;

}  // namespace

void FrameRate::OnFirstFrame() { engine().time().SetTargetFrameRate(kFramesPerSecond); }

}  // namespace rp
