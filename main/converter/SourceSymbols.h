#pragma once

#include <set>
#include <string>
#include <string_view>

namespace brasslark {

// The labels of one block of source text: Symbol followed by "_start",
// "_end" and "_count".
std::string StartLabel(std::string_view symbol);
std::string EndLabel(std::string_view symbol);
std::string CountLabel(std::string_view symbol);

// The symbol a block's labels are named after, made from an input's base
// name: its name without the extension, every run of characters other than
// ASCII letters, digits and "_" made one "_", no "_" at either end (64tass
// takes a leading "_" for a local symbol), and "sample_" ahead of a name
// that does not begin with a letter ("sample" for one left empty). Every
// assembler of every syntax takes the labels of such a symbol.
std::string SymbolOfName(std::string_view baseName);

// The name that SymbolOfName works from: the base name without its
// extension (the part from its last ".", unless that "." begins the name).
std::string_view NameWithoutExtension(std::string_view baseName);

// The symbols a source text defines at the start of its lines (labels and
// constants: a letter or "_" in the first column, then letters, digits and
// "_", up to the end of the line or a ":", blank, TAB or "="), the lines fed
// in any pieces. What lies beyond the first MaxSymbolLine characters of a
// line is not looked at.
class DefinedSymbols {
 public:
  static constexpr std::size_t MaxSymbolLine = 512;

  void Feed(std::string_view text);
  // Takes the last line, which no line end closes.
  std::set<std::string> Finish();

 private:
  void TakeLine();

  std::string line_;
  bool lineTooLong_ = false;
  std::set<std::string> symbols_;
};

// How a block's symbol came about, for the log.
enum class SymbolOrigin {
  Name,     // the input's own name
  Made,     // made from a name that is no symbol
  Renamed,  // the name's symbol was taken; a number follows it
};

struct BlockSymbol {
  std::string Symbol;
  SymbolOrigin Origin = SymbolOrigin::Name;
};

// The symbols taken in one source file, so that every block's labels are
// its own. 64tass reads symbols without regard to case, so two that differ
// only in case are taken for the same.
class BlockSymbols {
 public:
  // A symbol defined already, by an earlier block or by the file as found.
  void Take(std::string_view symbol);
  // The symbol for the block of an input: from its base name, followed by
  // "_2", "_3", ... when a label of it is taken. Its labels are taken then.
  BlockSymbol ForInput(std::string_view baseName);

 private:
  bool Free(std::string_view symbol) const;

  std::set<std::string> taken_;  // in lower case
};

}  // namespace brasslark
