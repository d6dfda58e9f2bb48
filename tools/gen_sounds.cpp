// gen_sounds: writes the game's synthesised sound effects and music loop as WAV files.
//
// Usage: gen_sounds [OUTDIR]      (default: assets/Audio/SFX)
// The output is the same, byte for byte, on every run; commit it together with any change here.
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>

#include "SoundSynth.h"

int main(int argc, char** argv) {
  const std::filesystem::path outDir = argc > 1 ? argv[1] : "assets/Audio/SFX";
  const auto sounds = tools::GenerateAllSounds();
  std::string error;
  if (!tools::WriteSoundFiles(sounds, outDir, &error)) {
    std::cerr << "gen_sounds: " << error << "\n";
    return EXIT_FAILURE;
  }
  for (const auto& [name, bytes] : sounds) {
    std::cout << (outDir / name).string() << "  " << bytes.size() << " bytes\n";
  }
  return EXIT_SUCCESS;
}
