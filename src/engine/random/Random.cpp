#include "engine/random/Random.h"

#include <random>

namespace engine {
namespace {
std::mt19937_64& Generator() {
  static std::mt19937_64 generator(1);
  return generator;
}
}  // namespace

void Random::Seed(uint64_t seed) {
  Generator().seed(seed);
}

int Random::Range(int minInclusive, int maxExclusive) {
  if (maxExclusive <= minInclusive) return minInclusive;
  // Plain modulo over 64 random bits: the bias is far below anything a game can notice, and the
  // sequence is the same on every standard library (distributions are not).
  const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(maxExclusive) - minInclusive);
  return minInclusive + static_cast<int>(Generator()() % span);
}

float Random::Range(float minInclusive, float maxInclusive) {
  return minInclusive + (maxInclusive - minInclusive) * Value();
}

float Random::Value() {
  // 24 bits over [0, 2^24 - 1] / (2^24 - 1): both 0 and 1 can come out.
  const uint64_t bits = Generator()() >> 40;
  return static_cast<float>(bits) / static_cast<float>((1u << 24) - 1u);
}

}  // namespace engine
