#include "stringz/Stringz.h"

// Placeholder until the helpers are built.
namespace stringz {
ConversionError::ConversionError(std::string_view text)
    : std::runtime_error("'" + std::string(text) + "' is not a valid integer value") {}
int32_t NumberOf(std::string_view) { return 0; }
}  // namespace stringz
