/*
 * Derives assembler labels from input names and keeps them apart from labels already taken.
 * DefinedSymbols gathers the symbols that source text defines at the start of its lines, fed in
 * pieces of any size and closed by Finish. BlockSymbols turns a name into a symbol, numbers it
 * until its start, end and count labels are all free, and takes those three before returning.
 */
#include "main/converter/SourceSymbols.h"

#include <algorithm>

namespace brasslark {

namespace {

bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsSymbolCharacter(char c) { return IsLetter(c) || IsDigit(c) || c == '_'; }

std::string LowerCase(std::string_view text) {
  std::string lower(text);
  std::transform(lower.begin(), lower.end(), lower.begin(), [](char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
  });
  return lower;
}

// What may follow a symbol that a line defines.
bool EndsDefinedSymbol(char c) { return c == ':' || c == ' ' || c == '\t' || c == '=' || c == '\r'; }

}  // namespace

std::string StartLabel(std::string_view symbol) { return std::string(symbol) + "_start"; }
std::string EndLabel(std::string_view symbol) { return std::string(symbol) + "_end"; }
std::string CountLabel(std::string_view symbol) { return std::string(symbol) + "_count"; }

std::string_view NameWithoutExtension(std::string_view baseName) {
  const std::size_t dot = baseName.rfind('.');
  // A leading dot starts no extension: ".wav" stays whole.
  if (dot == std::string_view::npos || dot == 0) return baseName;
  return baseName.substr(0, dot);
}

// Runs of other characters become one underscore, outer underscores go, and a symbol that would
// begin with a digit gets a prefix: "01 kick-drum.wav" gives "sample_01_kick_drum".
std::string SymbolOfName(std::string_view baseName) {
  std::string symbol;
  for (const char c : NameWithoutExtension(baseName)) {
    if (IsSymbolCharacter(c)) {
      symbol += c;
    } else if (!symbol.ends_with('_') || symbol.empty()) {
      symbol += '_';
    }
  }
  const std::size_t first = symbol.find_first_not_of('_');
  if (first == std::string::npos) return "sample";
  symbol = symbol.substr(first, symbol.find_last_not_of('_') + 1 - first);
  return IsLetter(symbol.front()) ? symbol : "sample_" + symbol;
}

void DefinedSymbols::Feed(std::string_view text) {
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    const std::string_view part = text.substr(0, end);
    // line_ never grows beyond MaxSymbolLine, so this cannot wrap below zero; the rest of a longer
    // line is dropped, but its newline still ends it.
    const std::size_t room = MaxSymbolLine - line_.size();
    line_.append(part.substr(0, room));
    if (part.size() > room) lineTooLong_ = true;
    if (end == std::string_view::npos) return;
    TakeLine();
    text.remove_prefix(end + 1);
  }
}

std::set<std::string> DefinedSymbols::Finish() {
  // The last line may lack a newline. The set is moved out below, so this call comes last.
  TakeLine();
  return std::move(symbols_);
}

void DefinedSymbols::TakeLine() {
  const std::string_view line = line_;
  if (!line.empty() && (IsLetter(line.front()) || line.front() == '_')) {
    const auto end = std::find_if_not(line.begin(), line.end(), IsSymbolCharacter);
    // A symbol cut off by the line's length is not known in full.
    const bool whole = end != line.end() ? EndsDefinedSymbol(*end) : !lineTooLong_;
    if (whole) symbols_.emplace(line.begin(), end);
  }
  line_.clear();
  lineTooLong_ = false;
}

// Stored in lower case, so labels that differ only in case count as the same.
void BlockSymbols::Take(std::string_view symbol) { taken_.insert(LowerCase(symbol)); }

bool BlockSymbols::Free(std::string_view symbol) const {
  for (const std::string& label : {StartLabel(symbol), EndLabel(symbol), CountLabel(symbol)}) {
    if (taken_.contains(LowerCase(label))) return false;
  }
  return true;
}

BlockSymbol BlockSymbols::ForInput(std::string_view baseName) {
  BlockSymbol block{SymbolOfName(baseName)};
  if (block.Symbol != NameWithoutExtension(baseName)) block.Origin = SymbolOrigin::Made;
  if (!Free(block.Symbol)) {
    const std::string own = block.Symbol;
    // With the labels of "kick" taken, the next tries are "kick_2" and "kick_3"; a symbol already
    // marked Made keeps that mark.
    for (int number = 2; !Free(block.Symbol); ++number) block.Symbol = own + "_" + std::to_string(number);
    if (block.Origin == SymbolOrigin::Name) block.Origin = SymbolOrigin::Renamed;
  }
  for (const std::string& label : {StartLabel(block.Symbol), EndLabel(block.Symbol), CountLabel(block.Symbol)}) {
    Take(label);
  }
  return block;
}

}  // namespace brasslark
