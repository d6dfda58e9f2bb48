#include "engine/audio/Limiter.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

// Time constants the glide down covers within the look-ahead (98% of the way).
constexpr float kAttackTimeConstants = 4.0f;

}  // namespace

Limiter::Limiter(int sampleRate, int channels)
    : channels_(std::max(1, channels)),
      lookAhead_(
          std::max<size_t>(1, static_cast<size_t>(std::lround(sampleRate * kLookAheadSeconds)))),
      attackStep_(1.0f - std::exp(-kAttackTimeConstants / static_cast<float>(lookAhead_))),
      releaseStep_(1.0f - std::exp(-1.0f / (kReleaseSeconds * static_cast<float>(sampleRate)))),
      delay_(lookAhead_ * static_cast<size_t>(channels_), 0.0f),
      targets_(lookAhead_, 1.0f) {}

float Limiter::FramePeak(const float* frame) const {
  float peak = 0.0f;
  for (int c = 0; c < channels_; ++c) peak = std::max(peak, std::fabs(frame[c]));
  return peak;
}

float Limiter::TargetAhead() const {
  return *std::min_element(targets_.begin(), targets_.end());
}

void Limiter::Process(float* samples, size_t frames) {
  const auto channels = static_cast<size_t>(channels_);
  for (size_t f = 0; f < frames; ++f) {
    float* frame = samples + f * channels;
    const float peak = FramePeak(frame);
    stats_.inputPeak = std::max(stats_.inputPeak, peak);
    const float target = peak > kCeiling ? kCeiling / peak : 1.0f;

    // The oldest frame of the delay line leaves now; the gain heads for the lowest that any
    // frame still in the line (or the one arriving) needs, and never sits above the leaving
    // frame's own need.
    const float ahead = std::min(TargetAhead(), target);
    gain_ += (ahead - gain_) * (ahead < gain_ ? attackStep_ : releaseStep_);
    gain_ = std::min(gain_, targets_[head_]);

    float* delayed = delay_.data() + head_ * channels;
    for (size_t c = 0; c < channels; ++c) {
      const float out = std::clamp(delayed[c] * gain_, -kCeiling, kCeiling);
      delayed[c] = frame[c];
      frame[c] = out;
    }
    targets_[head_] = target;
    head_ = (head_ + 1) % lookAhead_;

    ++stats_.frames;
    if (gain_ < kAudibleReduction) ++stats_.limitedFrames;
  }
}

}  // namespace engine
