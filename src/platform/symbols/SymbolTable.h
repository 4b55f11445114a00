#pragma once
// The mapping from the system's symbol names onto glyphs of the Material Icons
// font (Debian's fonts-material-design-icons-iconfont).

#include <span>

namespace symbols {

struct SymbolEntry {
  const char* systemName;   // "plus.circle.fill"
  const char* materialName; // "add_circle", the glyph's name in the font's codepoint list
  char32_t codepoint;
};

// Sorted by system name.
std::span<const SymbolEntry> symbolTable();

// Drawn for names the table lacks: a boxed question mark, unlike any mapped symbol.
inline constexpr SymbolEntry fallbackSymbol{"", "help_center", 0xf1c0};

} // namespace symbols
