/*
 * Keeps a list of playing sources against a clock of unscaled time and forwards starts and stops
 * to the output, if one is set. Start works out the end time in advance; Step drops sources that
 * have ended or been removed, without telling the output.
 */
#include "platform/audio/audio.h"

#include <algorithm>
#include <limits>

#include "platform/audio/audio_source.h"
#include "platform/audio/mixer.h"

namespace rp {
namespace {

constexpr size_t kPlayingReserved = 32;

}  // namespace

Audio::Audio(Engine& engine) : engine_(engine) { playing_.reserve(kPlayingReserved); }

AudioClipRef Audio::FindClip(std::string_view key) const {
  auto it = clips_.find(key);
  return it == clips_.end() ? nullptr : it->second;
}

void Audio::KeepClip(std::string key, AudioClipRef clip) { clips_.insert_or_assign(std::move(key), std::move(clip)); }

void Audio::Start(AudioSource& source) {
  source.clip->Prepare();  // a recipe's first play renders it, here on the game's thread
  // At rate 2, a 2 s clip started at clock 10 ends at 11. An infinite end keeps a loop listed
  // until it is stopped or removed.
  const double endsAt = source.loop ? std::numeric_limits<double>::infinity()
                                    : clock_ + source.clip->seconds() / PlaybackRate(source.pitch);
  auto it = std::find_if(playing_.begin(), playing_.end(), [&](const Playing& p) { return p.source.get() == &source; });
  if (it == playing_.end()) {
    playing_.push_back({source, endsAt});
  } else {
    // A restart reuses the entry, so a source is not listed twice.
    it->endsAt = endsAt;
  }
  source.playing_ = true;
  if (output_) output_->Started(source);
}

void Audio::Stop(AudioSource& source) {
  std::erase_if(playing_, [&](const Playing& p) { return p.source.get() == &source; });
  source.playing_ = false;
  if (output_) output_->Stopped(source);
}

void Audio::Step() {
  clock_ += engine_.time().unscaledDeltaTime();
  std::erase_if(playing_, [this](const Playing& p) {
    AudioSource* source = p.source.get();
    if (source && clock_ < p.endsAt) return false;
    if (source) source->playing_ = false;
    return true;
  });
}

}  // namespace rp
