#pragma once

#include <stdexcept>
#include <string>

namespace brasslark {

// A recording that cannot be prepared or previewed: the text names the file
// and says what is wrong, ready for the user.
class AudioError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Throws AudioError "Cannot write OUT: it is the input file IN; name another
// output." when both paths lead to one existing file, however spelled: an
// audio command writes its output whole, and would replace its own input.
void RefuseOutputOverInput(const std::string& inputPath, const std::string& outputPath);

}  // namespace brasslark
