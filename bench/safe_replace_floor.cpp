// The floor of a batch conversion, for tools/bench-batch: what converting
// every file of a folder into another folder costs at the least when no
// existing output may ever be left damaged. For each file it does the safe
// replace and nothing else: read the input whole, write its bytes behind the
// header to a temporary file beside the output, rename that over the output.
// No checks, no log, no conversion of the bytes; the output has the size of
// the data kind's output at 8 bits. It calls the system directly, so that no
// layer of the converter's own is counted in it.
//
// Usage: safe_replace_floor INPUT-FOLDER OUTPUT-FOLDER HEADER-BYTES
//
// The entries of INPUT-FOLDER are taken in name order, as a pattern run takes
// them; every one must be a regular file smaller than 1 MiB.

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

[[noreturn]] void Fail(const std::string& what) {
  std::perror(what.c_str());
  std::exit(1);
}

std::vector<std::string> NamesIn(const std::string& folder) {
  std::vector<std::string> names;
  DIR* listing = ::opendir(folder.c_str());
  if (listing == nullptr) Fail(folder);
  while (const dirent* entry = ::readdir(listing)) {
    if (entry->d_name[0] != '.') names.emplace_back(entry->d_name);
  }
  ::closedir(listing);
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: safe_replace_floor INPUT-FOLDER OUTPUT-FOLDER HEADER-BYTES\n");
    return 2;
  }
  const std::string inputs = std::string(argv[1]) + "/";
  const std::string outputs = std::string(argv[2]) + "/";
  const ssize_t header = std::atoi(argv[3]);
  // One read takes a whole input: a regular file gives every byte it holds
  // up to the size asked for.
  std::vector<char> buffer(1 << 20);
  for (const std::string& name : NamesIn(inputs)) {
    const std::string input = inputs + name;
    const int in = ::open(input.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) Fail(input);
    const ssize_t got = ::read(in, buffer.data(), buffer.size());
    if (got < header) Fail(input);
    ::close(in);
    const std::string output = outputs + name;
    const std::string temporary = outputs + "." + name + ".tmp";
    const int out = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (out < 0) Fail(temporary);
    if (::write(out, buffer.data() + header, static_cast<std::size_t>(got - header)) != got - header) Fail(temporary);
    if (::close(out) != 0) Fail(temporary);
    if (::rename(temporary.c_str(), output.c_str()) != 0) Fail(output);
  }
  return 0;
}
