// Version resources: the file version that a module carries in its file and
// that anyone can read from the file without loading it.
//
// A module gets its record with PLOTRA_VERSION_RESOURCE (or the CMake helper
// plotra_add_version_resource): a fixed-file-info record in a section of its
// own (".plotra_version") of the shared library or program. GetFileVersionInfo
// reads that section from the file; the block it fills holds the record,
// which VerQueryValue answers for the root block "\". A module named as
// Windows names it ("...\Plotra.dll") that does not exist is looked for as
// the host names a shared library ("...\libPlotra.so" in the same folder).
#pragma once

#include "platform/win32.h"

constexpr DWORD VS_FFI_SIGNATURE = 0xFEEF04BD;
constexpr DWORD VS_FFI_STRUCVERSION = 0x00010000;

struct VS_FIXEDFILEINFO {
  DWORD dwSignature;
  DWORD dwStrucVersion;
  DWORD dwFileVersionMS;  // major << 16 | minor
  DWORD dwFileVersionLS;  // build << 16 | revision
  DWORD dwProductVersionMS;
  DWORD dwProductVersionLS;
  DWORD dwFileFlagsMask;
  DWORD dwFileFlags;
  DWORD dwFileOS;
  DWORD dwFileType;
  DWORD dwFileSubtype;
  DWORD dwFileDateMS;
  DWORD dwFileDateLS;
};

// The size of the version block of a file, 0 when the file has no readable
// version resource. The handle is set to 0.
DWORD GetFileVersionInfoSize(LPCSTR path, LPDWORD handle);
// Copies the version block (at most size bytes); FALSE when the file has none
// or the buffer is too small.
BOOL GetFileVersionInfo(LPCSTR path, DWORD handle, DWORD size, void* data);
// The root block "\" gives the VS_FIXEDFILEINFO inside the block; no other
// block is kept.
BOOL VerQueryValue(const void* block, LPCSTR subBlock, void** buffer, UINT* length);

// The record of the module it is compiled into: file and product version
// a.b.c.d.
#define PLOTRA_VERSION_RESOURCE(a, b, c, d)                                                                 \
  static const VS_FIXEDFILEINFO plotraVersionResource __attribute__((used, section(".plotra_version"))) = { \
      VS_FFI_SIGNATURE,                                                                                         \
      VS_FFI_STRUCVERSION,                                                                                      \
      (static_cast<DWORD>(a) << 16) | static_cast<DWORD>(b),                                                    \
      (static_cast<DWORD>(c) << 16) | static_cast<DWORD>(d),                                                    \
      (static_cast<DWORD>(a) << 16) | static_cast<DWORD>(b),                                                    \
      (static_cast<DWORD>(c) << 16) | static_cast<DWORD>(d),                                                    \
      0x3F,                                                                                                     \
      0,                                                                                                        \
      0x40004,                                                                                                  \
      2,                                                                                                        \
      0,                                                                                                        \
      0,                                                                                                        \
      0};
