/*
 * Finds a sound by resource path and measures its length up front, but decodes the samples when
 * they are first asked for. Load picks the file, Samples decodes it and registers the clip with
 * the AudioMixer, and ReleaseSamples undoes both, after which Samples can decode again.
 */
#include "engine/audio/AudioClip.h"

#include <SDL2/SDL_mixer.h>

#include <cstdint>
#include <fstream>
#include <vector>

#include "engine/audio/AudioMixer.h"
#include "engine/log/Log.h"
#include "engine/resources/ResourceStore.h"

#define STB_VORBIS_HEADER_ONLY
#include <stb_vorbis.h>

namespace engine {
namespace {

// Little-endian, so it starts from the last byte: 44 AC 00 00 in hex becomes 0xAC44, or 44100.
uint32_t ReadLe(const unsigned char* p, int bytes) {
  uint32_t v = 0;
  for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | p[i];
  return v;
}

// The length of a RIFF WAV file from its "fmt " and "data" chunks; negative when it is not one.
float WavLength(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  unsigned char header[12];
  if (!in.read(reinterpret_cast<char*>(header), 12) ||
      std::string(reinterpret_cast<char*>(header), 4) != "RIFF" ||
      std::string(reinterpret_cast<char*>(header) + 8, 4) != "WAVE") {
    return -1.0f;
  }
  uint32_t bytesPerSecond = 0;
  unsigned char chunk[8];
  while (in.read(reinterpret_cast<char*>(chunk), 8)) {
    const std::string id(reinterpret_cast<char*>(chunk), 4);
    const uint32_t size = ReadLe(chunk + 4, 4);
    if (id == "fmt ") {
      std::vector<unsigned char> fmt(size);
      if (size < 16 || !in.read(reinterpret_cast<char*>(fmt.data()), size)) return -1.0f;
      // Bytes 8 to 11 of the format chunk hold the average bytes per second.
      bytesPerSecond = ReadLe(fmt.data() + 8, 4);
    } else if (id == "data") {
      // 88200 data bytes at 44100 bytes per second last 2 seconds. A data chunk before any format
      // chunk leaves the rate at 0 and counts as failure.
      return bytesPerSecond == 0 ? -1.0f : static_cast<float>(size) / bytesPerSecond;
    } else {
      // RIFF pads chunks to an even size, so a 5-byte chunk is passed over with 6.
      in.seekg(size + (size & 1), std::ios::cur);
    }
  }
  return -1.0f;
}

float OggLength(const std::filesystem::path& file) {
  int error = 0;
  stb_vorbis* v = stb_vorbis_open_filename(file.string().c_str(), &error, nullptr);
  if (v == nullptr) return -1.0f;
  const float length = stb_vorbis_stream_length_in_seconds(v);
  stb_vorbis_close(v);
  return length;
}

}  // namespace

AudioClip::AudioClip(std::string path, std::filesystem::path file, float length)
    : path_(std::move(path)), file_(std::move(file)), length_(length) {
  // Uses path_, since the parameter has been moved from.
  const size_t slash = path_.rfind('/');
  name_ = slash == std::string::npos ? path_ : path_.substr(slash + 1);
}

AudioClip::~AudioClip() {
  ReleaseSamples();
}

std::shared_ptr<AudioClip> AudioClip::Load(const std::string& path) {
  ResourceStore& store = ResourceStore::Get();
  // A .wav file takes precedence: if one exists but cannot be read, the result is null and no .ogg
  // is tried.
  if (const auto wav = store.Resolve(path, ".wav")) {
    const float length = WavLength(*wav);
    if (length >= 0.0f) return std::make_shared<AudioClip>(path, *wav, length);
    Log::Warning("not a WAV sound: " + wav->string());
    return nullptr;
  }
  if (const auto ogg = store.Resolve(path, ".ogg")) {
    const float length = OggLength(*ogg);
    if (length >= 0.0f) return std::make_shared<AudioClip>(path, *ogg, length);
    Log::Warning("not an OGG sound: " + ogg->string());
  }
  return nullptr;
}

void* AudioClip::Samples() {
  // A failed decode is remembered, so it is tried and logged once.
  if (chunk_ == nullptr && !decodeFailed_) {
    chunk_ = Mix_LoadWAV(file_.string().c_str());
    if (chunk_ == nullptr) {
      decodeFailed_ = true;
      Log::Warning("cannot decode " + file_.string() + ": " + Mix_GetError());
    } else {
      AudioMixer::Get().Track(this);
    }
  }
  return chunk_;
}

void AudioClip::ReleaseSamples() {
  // Makes a repeated release harmless, including the one from the destructor.
  if (chunk_ == nullptr) return;
  AudioMixer::Get().Untrack(this);
  Mix_FreeChunk(static_cast<Mix_Chunk*>(chunk_));
  chunk_ = nullptr;
}

namespace {
const bool registered = [] {
  ResourceStore::Get().RegisterLoader<AudioClip>(&AudioClip::Load);
  return true;
}();
}  // namespace

}  // namespace engine
