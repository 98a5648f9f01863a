// Version resources, read from the ".plotra_version" section of a module's
// file (a 64-bit ELF file of the host). Only the section headers and the
// section itself are read, so a large module costs a few small reads.
#include "platform/version.h"

#include <elf.h>

#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/paths.h"

namespace {

const char kSectionName[] = ".plotra_version";

// Reads exactly size bytes or fails. One read may return fewer bytes than asked, hence the loop; 0
// means no more came. Offsets above INT64_MAX are refused first, since the cast for seek would
// make them negative.
bool readAt(platform::ReadFile& file, uint64_t offset, void* buffer, size_t size) {
  if (offset > static_cast<uint64_t>(INT64_MAX) || !file.seek(static_cast<int64_t>(offset))) return false;
  auto* bytes = static_cast<unsigned char*>(buffer);
  size_t done = 0;
  while (done < size) {
    const size_t count = file.read(bytes + done, size - done);
    if (count == 0) return false;
    done += count;
  }
  return true;
}

// Goes from the ELF header to the section headers, then to the table of section names, and finds
// the version section by its name. A short read or a value that does not fit gives nullopt.
std::optional<VS_FIXEDFILEINFO> recordOfFile(platform::ReadFile& file) {
  Elf64_Ehdr header{};
  if (!readAt(file, 0, &header, sizeof header)) return std::nullopt;
  // The structs are filled from raw bytes, so the file must be 64-bit, little-endian and use this
  // very section header size. The last test keeps the index into sections in range.
  if (std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 || header.e_ident[EI_CLASS] != ELFCLASS64 ||
      header.e_ident[EI_DATA] != ELFDATA2LSB || header.e_shentsize != sizeof(Elf64_Shdr) || header.e_shnum == 0 ||
      header.e_shstrndx >= header.e_shnum)
    return std::nullopt;
  // e_shnum has 16 bits, so this is at most 65535 headers of 64 bytes, about 4 MiB.
  std::vector<Elf64_Shdr> sections(header.e_shnum);
  if (!readAt(file, header.e_shoff, sections.data(), sections.size() * sizeof(Elf64_Shdr))) return std::nullopt;
  const Elf64_Shdr& names = sections[header.e_shstrndx];
  // Section names are short; a name table of absurd size is no module's.
  if (names.sh_size == 0 || names.sh_size > (1u << 20)) return std::nullopt;
  std::string table(names.sh_size, '\0');
  if (!readAt(file, names.sh_offset, table.data(), table.size())) return std::nullopt;
  for (const Elf64_Shdr& section : sections) {
    // sh_name is an offset into the table. A name that runs up to the table's end still stops, at
    // the terminator std::string keeps after its data.
    if (section.sh_name >= table.size() || std::strcmp(table.c_str() + section.sh_name, kSectionName) != 0) continue;
    // The first section with the name decides; if it is unfit the search ends. It may be longer
    // than the record, of which only the leading bytes are read.
    if (section.sh_type != SHT_PROGBITS || section.sh_size < sizeof(VS_FIXEDFILEINFO)) return std::nullopt;
    VS_FIXEDFILEINFO record{};
    if (!readAt(file, section.sh_offset, &record, sizeof record)) return std::nullopt;
    if (record.dwSignature != VS_FFI_SIGNATURE) return std::nullopt;
    return record;
  }
  return std::nullopt;
}

// The host's name of a module that Windows names "X.dll": "libX.so".
std::string sharedLibraryName(const std::string& path) {
  const std::string name = platform::fileNamePart(path);
  // Needs at least one character before the extension: "Plot.DLL" gives "libPlot.so", while ".dll"
  // gives an empty string, which tells recordOf that there is no second name to try.
  if (name.size() <= 4 || !platform::equalsNoCase(name.substr(name.size() - 4), ".dll")) return std::string();
  const std::string library = "lib" + name.substr(0, name.size() - 4) + ".so";
  const std::string folder = platform::folderPart(path);
  return folder.empty() ? library : platform::joinWindowsPath(folder, library);
}

std::optional<VS_FIXEDFILEINFO> recordOf(LPCSTR path) {
  if (path == nullptr) return std::nullopt;
  platform::ReadFile file;
  // The library name is tried only when the given path does not open; a file that opens but holds
  // no record ends the search.
  if (!file.open(path)) {
    const std::string library = sharedLibraryName(path);
    if (library.empty() || !file.open(library)) return std::nullopt;
  }
  return recordOfFile(file);
}

}  // namespace

DWORD GetFileVersionInfoSize(LPCSTR path, LPDWORD handle) {
  if (handle != nullptr) *handle = 0;
  // Reads the record itself, so a size comes back only if a valid one was found.
  return recordOf(path) ? static_cast<DWORD>(sizeof(VS_FIXEDFILEINFO)) : 0;
}

BOOL GetFileVersionInfo(LPCSTR path, DWORD, DWORD size, void* data) {
  if (data == nullptr || size < sizeof(VS_FIXEDFILEINFO)) return FALSE;
  const std::optional<VS_FIXEDFILEINFO> record = recordOf(path);
  if (!record) return FALSE;
  std::memcpy(data, &*record, sizeof *record);
  return TRUE;
}

BOOL VerQueryValue(const void* block, LPCSTR subBlock, void** buffer, UINT* length) {
  if (block == nullptr || subBlock == nullptr || buffer == nullptr || length == nullptr) return FALSE;
  if (std::strcmp(subBlock, "\\") != 0) return FALSE;
  // The block is the bare record that GetFileVersionInfo copied, so the root query hands back the
  // block itself. The result is valid as long as the caller keeps the block.
  const auto* record = static_cast<const VS_FIXEDFILEINFO*>(block);
  if (record->dwSignature != VS_FFI_SIGNATURE) return FALSE;
  *buffer = const_cast<void*>(block);
  *length = sizeof(VS_FIXEDFILEINFO);
  return TRUE;
}
