/*
 * Plays samples through functions looked up by name in a shared library at run time. The
 * constructor finds the functions and opens the output; playing and closing then work on the
 * handle it got. The library reports a failure as text in a buffer, which becomes an exception
 * here.
 */
#include "main/cli/PluginSound.h"

#include <array>
#include <string>

#include "main/core/InstalledFiles.h"
#include "main/platform/SharedLibrary.h"

namespace brasslark {

namespace {

// Room for the library's reason; a longer one is cut.
constexpr std::size_t ReasonSize = 512;

template <typename Function>
Function LoadFunction(const std::string& path, const char* name) {
  std::string error;
  void* function = platform::LibraryFunction(path, name, error);
  if (function == nullptr) throw SoundUnavailable("The sound output could not be loaded: " + error + ".");
  return reinterpret_cast<Function>(function);
}

// The sound library beside the executable, else the installed one.
std::string SoundPluginPath() {
  return BesideOrInstalled(ExecutableFolder(), BRASSLARK_SOUND_PLUGIN, "../lib/brasslark/plugins");
}

}  // namespace

PluginSound::PluginSound() {
  const std::string path = SoundPluginPath();
  const auto open = LoadFunction<SoundOpenFunction>(path, SoundOpenName);
  playToEnd_ = LoadFunction<SoundPlayToEndFunction>(path, SoundPlayToEndName);
  // Looked up before the output is opened: the destructor does not run when a constructor throws,
  // so a missing function must show while there is no handle to close.
  close_ = LoadFunction<SoundCloseFunction>(path, SoundCloseName);
  std::array<char, ReasonSize> reason{};
  sound_ = open(reason.data(), reason.size());
  if (sound_ == nullptr) throw SoundUnavailable(reason.data());
}

// Runs after a completed constructor, so neither pointer is null.
PluginSound::~PluginSound() { close_(sound_); }

void PluginSound::PlayToEnd(std::span<const int16_t> samples, int rate) {
  std::array<char, ReasonSize> reason{};
  if (playToEnd_(sound_, samples.data(), samples.size(), rate, reason.data(), reason.size()) != 0) {
    throw std::runtime_error(reason.data());
  }
}

}  // namespace brasslark
