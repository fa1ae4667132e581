#include "main/conversions/ConversionsFile.h"

#include <algorithm>

#include "main/core/FileError.h"
#include "main/core/Files.h"
#include "main/core/InstalledFiles.h"
#include "stringz/Stringz.h"

namespace brasslark {

namespace {

// Byte 26 (Ctrl-Z) marks the end of a text file the way the physical end does.
constexpr char EndOfTextByte = '\x1A';
constexpr char CarriageReturn = '\r';
constexpr char LineFeed = '\n';

// Hands out the lines of definitions-file text. A line ends at CR LF or at a
// lone CR; a lone LF is an ordinary byte inside the line. Once the text is
// used up every further line is empty, so a definition cut short by the end
// of the file still gets all three of its lines.
class LineReader {
 public:
  explicit LineReader(std::string_view text) : text_(text.substr(0, text.find(EndOfTextByte))) {}

  bool AtEnd() const { return position_ >= text_.size(); }

  std::string_view ReadLine() {
    if (AtEnd()) return {};
    size_t end = text_.find(CarriageReturn, position_);
    if (end == std::string_view::npos) end = text_.size();
    std::string_view line = text_.substr(position_, end - position_);
    position_ = end + 1;
    if (position_ < text_.size() && text_[position_] == LineFeed) ++position_;
    return line;
  }

 private:
  std::string_view text_;
  size_t position_ = 0;
};

bool IsBlank(std::string_view line) {
  return std::all_of(line.begin(), line.end(), stringz::IsWhiteSpace);
}

// The number of values of a ranges line: every ";" closes one item, and
// text behind the last one is one more, unless it is white space alone, which
// the value map and the log do not count either. Counted without building the
// items, so a long line of separators costs no memory.
int32_t CountRangeItems(std::string_view line) {
  const size_t separators = static_cast<size_t>(std::count(line.begin(), line.end(), ';'));
  const size_t lastSeparator = line.rfind(';');
  const std::string_view behindLast =
      lastSeparator == std::string_view::npos ? line : line.substr(lastSeparator + 1);
  const bool itemBehindLast = lastSeparator == std::string_view::npos ? !line.empty() : !IsBlank(behindLast);
  return static_cast<int32_t>(separators + (itemBehindLast ? 1 : 0));
}

}  // namespace

std::vector<TConversion> ParseConversions(std::string_view text, LogSink& sink, const std::string& fileName) {
  std::vector<TConversion> conversions;
  int ignored = 0;
  LineReader reader(text);
  while (!reader.AtEnd()) {
    std::string_view name = reader.ReadLine();
    if (IsBlank(name)) continue;
    std::string_view ranges = reader.ReadLine();
    std::string_view playerTable = reader.ReadLine();
    if (static_cast<int>(conversions.size()) == MaxConversions) {
      ++ignored;
      continue;
    }
    TConversion& conversion = conversions.emplace_back();
    conversion.Name = name;
    conversion.Ranges = ranges;
    conversion.ValueCount = CountRangeItems(ranges);
    conversion.PlayerTable = playerTable;
  }
  // The table has room for a fixed number of definitions; the rest are
  // dropped, and the user is told so instead of wondering where they went.
  if (ignored > 0) {
    sink.Warn(fileName + " holds " + std::to_string(MaxConversions + ignored) +
             " conversions; only the first " + std::to_string(MaxConversions) + " are used, " +
             std::to_string(ignored) + " ignored.");
  }
  return conversions;
}

std::vector<TConversion> LoadConversions(const std::string& path, LogSink& sink) {
  return ParseConversions(ReadWholeFile(path), sink, path);
}

std::string ConversionsPathBeside(const std::string& executableFolder) {
  return BesideOrInstalled(executableFolder, "convert.ini", "../share/brasslark");
}

std::string DefaultConversionsPath() { return ConversionsPathBeside(ExecutableFolder()); }

}  // namespace brasslark
