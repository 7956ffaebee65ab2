/*
 * Walks the COFF symbol table of a PE image held in memory and collects the external symbols whose
 * address equals the entry point. The offset at 0x3C leads to the PE signature and the file
 * header, which locates both the section table and the symbol table. Numeric fields are read
 * through a helper that checks bounds, so a truncated file gives zeros instead of reads outside
 * the buffer.
 */
#include "tests/release/entry_symbols.h"

#include <windows.h>

#include <cstring>

namespace {

// A little-endian field of the file, or 0 past its end.
template <typename Value>
Value At(const std::string& bytes, size_t offset) {
  Value value = 0;
  if (offset + sizeof value <= bytes.size()) std::memcpy(&value, bytes.data() + offset, sizeof value);
  return value;
}

constexpr size_t kSymbolSize = 18;       // IMAGE_SYMBOL
constexpr size_t kSectionHeaderSize = 40;  // IMAGE_SECTION_HEADER

std::string SymbolName(const std::string& bytes, size_t symbol, size_t strings) {
  if (At<DWORD>(bytes, symbol) != 0) {  // short name, in place
    const std::string name = bytes.substr(symbol, 8);
    return name.substr(0, name.find('\0'));
  }
  // Four zero bytes mark a long name; the next four are its offset from the start of the string
  // table.
  const size_t offset = strings + At<DWORD>(bytes, symbol + 4);
  if (offset >= bytes.size()) return {};
  return std::string(bytes.c_str() + offset);
}

}  // namespace

std::vector<std::string> EntrySymbols(const std::string& bytes) {
  std::vector<std::string> names;
  if (At<WORD>(bytes, 0) != IMAGE_DOS_SIGNATURE) return names;
  const size_t header = At<DWORD>(bytes, 0x3C);
  if (At<DWORD>(bytes, header) != IMAGE_NT_SIGNATURE) return names;
  const size_t file = header + 4;  // IMAGE_FILE_HEADER
  const WORD sections = At<WORD>(bytes, file + 2);
  const size_t symbols = At<DWORD>(bytes, file + 8);
  const DWORD symbolCount = At<DWORD>(bytes, file + 12);
  const size_t optional = file + 20;
  const DWORD entry = At<DWORD>(bytes, optional + 16);  // AddressOfEntryPoint, in both formats
  const size_t sectionTable = optional + At<WORD>(bytes, file + 16);
  if (symbols == 0 || symbolCount == 0) return names;
  const size_t strings = symbols + symbolCount * kSymbolSize;
  for (DWORD i = 0; i < symbolCount; ++i) {
    const size_t symbol = symbols + i * kSymbolSize;
    const SHORT section = At<SHORT>(bytes, symbol + 12);
    const BYTE storage = At<BYTE>(bytes, symbol + 16);
    if (section >= 1 && section <= sections && storage == IMAGE_SYM_CLASS_EXTERNAL) {
      // A symbol's value is relative to its section, and sections count from 1: section 1 at
      // 0x1000 with value 0x4E0 gives 0x14E0.
      const DWORD address = At<DWORD>(bytes, sectionTable + (section - 1) * kSectionHeaderSize + 12) +
                            At<DWORD>(bytes, symbol + 8);
      if (address == entry) names.push_back(SymbolName(bytes, symbol, strings));
    }
    // They fill slots counted in symbolCount: a symbol at 5 with two of them moves on to 8.
    i += At<BYTE>(bytes, symbol + 17);  // auxiliary records
  }
  return names;
}
