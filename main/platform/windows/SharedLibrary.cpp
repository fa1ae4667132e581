#include "main/platform/SharedLibrary.h"

#include <windows.h>

#include "main/platform/SystemError.h"
#include "main/platform/windows/WideText.h"

namespace brasslark::platform {

void* LibraryFunction(const std::string& path, const std::string& name, std::string& error) {
  // Never freed: the library may have started threads of its own that live
  // until the program ends.
  const HMODULE library = ::LoadLibraryExW(WideFromUtf8(path).c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
  if (library == nullptr) {
    error = path + ": " + SystemError::FromSystemCode(static_cast<int>(::GetLastError())).Words();
    return nullptr;
  }
  void* function = reinterpret_cast<void*>(::GetProcAddress(library, name.c_str()));
  if (function == nullptr) error = path + " holds no function " + name;
  return function;
}

}  // namespace brasslark::platform
