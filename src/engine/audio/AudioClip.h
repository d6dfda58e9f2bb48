// AudioClip: a sound loaded from assets/ (WAV or OGG), named by its file name.
//
// The resource store loads clips by path ("Audio/SFX/Accept" reads Accept.wav, else
// Accept.ogg). A clip reads only its header at load; the samples are decoded when the mixer
// first plays it, so silent headless runs never decode anything.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

namespace engine {

class AudioClip {
 public:
  AudioClip(std::string path, std::filesystem::path file, float length);
  ~AudioClip();
  AudioClip(const AudioClip&) = delete;
  AudioClip& operator=(const AudioClip&) = delete;

  // Null (after a warning) when the path holds no readable WAV or OGG file.
  static std::shared_ptr<AudioClip> Load(const std::string& path);

  const std::string& name() const { return name_; }  // "Accept"
  const std::string& path() const { return path_; }  // "Audio/SFX/Accept"
  float length() const { return length_; }           // seconds

  // Mixer only: the decoded samples (a Mix_Chunk), or null when they cannot be decoded.
  void* Samples();
  void ReleaseSamples();  // before the mixer closes

 private:
  std::string path_;
  std::string name_;
  std::filesystem::path file_;
  float length_ = 0;
  void* chunk_ = nullptr;
  bool decodeFailed_ = false;
};

}  // namespace engine
