#include "main/platform/SharedLibrary.h"

#include <dlfcn.h>

namespace brasslark::platform {

void* LibraryFunction(const std::string& path, const std::string& name, std::string& error) {
  // Never closed: the library may have started threads or registered
  // handlers of its own that live until the program ends.
  void* library = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) {
    const char* reason = ::dlerror();
    error = reason != nullptr ? reason : "the library could not be loaded";
    return nullptr;
  }
  ::dlerror();
  void* function = ::dlsym(library, name.c_str());
  if (function == nullptr) {
    const char* reason = ::dlerror();
    error = reason != nullptr ? reason : path + " holds no function " + name;
  }
  return function;
}

}  // namespace brasslark::platform
