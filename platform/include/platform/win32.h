// Win32 names and values used by the engine. Only the subset the system needs,
// with the values the platform defines, so that code written against the
// Windows API reads as it is written.
#pragma once

#include <cstddef>
#include <cstdint>

// Supplies the scalar types, handle types, status codes and small helpers on which the other
// platform headers build their declarations. It holds no state: apart from MulDiv there are only
// typedefs, macros and plain structs. WPARAM, LPARAM and LRESULT are pointer-sized, so a message
// can carry either a pointer or two 16-bit halves, which MAKELONG, LOWORD and HIWORD pack and take
// apart.
typedef int BOOL;
#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif

typedef uint8_t BYTE;
typedef uint16_t WORD;
typedef uint32_t DWORD;
typedef unsigned int UINT;
typedef int INT;
// Follows the host's long, which is 64 bits wide on LP64 systems, while DWORD and HRESULT stay at
// 32; sizes of RECT, POINT and SIZE follow it too.
typedef long LONG;
typedef unsigned long ULONG;
typedef int64_t LONGLONG;
typedef uint64_t ULONGLONG;
typedef char CHAR;
typedef char16_t WCHAR;
typedef const char* LPCSTR;
typedef char* LPSTR;
typedef const WCHAR* LPCWSTR;
typedef WCHAR* LPWSTR;
typedef void* LPVOID;
typedef const void* LPCVOID;
typedef BYTE* LPBYTE;
typedef DWORD* LPDWORD;
typedef uintptr_t WPARAM;
typedef intptr_t LPARAM;
typedef intptr_t LRESULT;
typedef uintptr_t UINT_PTR;
typedef intptr_t INT_PTR;
typedef uintptr_t ULONG_PTR;
typedef intptr_t LONG_PTR;
typedef size_t SIZE_T;
typedef uintptr_t DWORD_PTR;
typedef int32_t HRESULT;
typedef DWORD COLORREF;

typedef void* HANDLE;
#define INVALID_HANDLE_VALUE (reinterpret_cast<HANDLE>(static_cast<intptr_t>(-1)))

// Each name gets its own incomplete struct, so passing an HDC where an HWND is wanted does not
// compile. Any of them still converts to the void pointers HANDLE and HGDIOBJ; the way back needs
// a cast.
#define PLOTRA_DECLARE_HANDLE(name) \
  struct name##__;                  \
  typedef struct name##__* name
PLOTRA_DECLARE_HANDLE(HWND);
PLOTRA_DECLARE_HANDLE(HDC);
PLOTRA_DECLARE_HANDLE(HINSTANCE);
PLOTRA_DECLARE_HANDLE(HKEY);
PLOTRA_DECLARE_HANDLE(HMENU);
PLOTRA_DECLARE_HANDLE(HICON);
PLOTRA_DECLARE_HANDLE(HCURSOR);
PLOTRA_DECLARE_HANDLE(HPEN);
PLOTRA_DECLARE_HANDLE(HBRUSH);
PLOTRA_DECLARE_HANDLE(HFONT);
PLOTRA_DECLARE_HANDLE(HBITMAP);
PLOTRA_DECLARE_HANDLE(HRGN);
PLOTRA_DECLARE_HANDLE(HPALETTE);
typedef void* HGDIOBJ;
typedef HANDLE HGLOBAL;
typedef HINSTANCE HMODULE;
typedef HKEY* PHKEY;

#define MAX_PATH 260

// HRESULT codes.
#define S_OK ((HRESULT)0)
// Counts as success for SUCCEEDED, so a caller that must tell it from S_OK has to compare the
// value itself.
#define S_FALSE ((HRESULT)1)
#define E_NOTIMPL ((HRESULT)0x80004001L)
#define E_NOINTERFACE ((HRESULT)0x80004002L)
#define E_POINTER ((HRESULT)0x80004003L)
#define E_ABORT ((HRESULT)0x80004004L)
#define E_FAIL ((HRESULT)0x80004005L)
#define E_UNEXPECTED ((HRESULT)0x8000FFFFL)
#define E_ACCESSDENIED ((HRESULT)0x80070005L)
#define E_OUTOFMEMORY ((HRESULT)0x8007000EL)
#define E_INVALIDARG ((HRESULT)0x80070057L)
// Tests only the sign: codes from 0x80000000 up turn negative in the 32-bit HRESULT.
#define SUCCEEDED(hr) (((HRESULT)(hr)) >= 0)
#define FAILED(hr) (((HRESULT)(hr)) < 0)

// System error codes.
#define ERROR_SUCCESS 0L
#define ERROR_FILE_NOT_FOUND 2L
#define ERROR_PATH_NOT_FOUND 3L
#define ERROR_ACCESS_DENIED 5L
#define ERROR_INVALID_HANDLE 6L
#define ERROR_OUTOFMEMORY 14L
#define ERROR_INVALID_PARAMETER 87L
#define ERROR_INSUFFICIENT_BUFFER 122L
#define ERROR_BAD_PATHNAME 161L
#define ERROR_ALREADY_EXISTS 183L
#define ERROR_MORE_DATA 234L
#define ERROR_NO_MORE_ITEMS 259L
#define ERROR_KEY_DELETED 1018L
#define ERROR_CANTWRITE 1013L
#define ERROR_CANTREAD 1012L

// Waits.
#define INFINITE 0xFFFFFFFFu
#define WAIT_OBJECT_0 0x00000000u
#define WAIT_TIMEOUT 0x00000102u
#define WAIT_FAILED 0xFFFFFFFFu

// Thread priorities.
#define THREAD_PRIORITY_LOWEST (-2)
#define THREAD_PRIORITY_BELOW_NORMAL (-1)
#define THREAD_PRIORITY_NORMAL 0
#define THREAD_PRIORITY_ABOVE_NORMAL 1
#define THREAD_PRIORITY_HIGHEST 2
#define THREAD_PRIORITY_ERROR_RETURN 0x7FFFFFFF
#define CREATE_SUSPENDED 0x00000004u

// Code pages.
#define CP_ACP 0u
#define CP_OEMCP 1u
#define CP_UTF8 65001u

struct RECT {
  LONG left;
  LONG top;
  LONG right;
  LONG bottom;
};
typedef RECT* LPRECT;
typedef const RECT* LPCRECT;

struct POINT {
  LONG x;
  LONG y;
};
typedef POINT* LPPOINT;

struct SIZE {
  LONG cx;
  LONG cy;
};
typedef SIZE* LPSIZE;

struct FILETIME {
  DWORD dwLowDateTime;
  DWORD dwHighDateTime;
};

struct SECURITY_ATTRIBUTES {
  DWORD nLength;
  LPVOID lpSecurityDescriptor;
  BOOL bInheritHandle;
};
typedef SECURITY_ATTRIBUTES* LPSECURITY_ATTRIBUTES;

// Colours: COLORREF is 0x00BBGGRR.
#define RGB(r, g, b) \
  ((COLORREF)(((BYTE)(r) | ((WORD)((BYTE)(g)) << 8)) | (((DWORD)(BYTE)(b)) << 16)))
// For 0x00332211 the three macros give red 0x11, green 0x22 and blue 0x33.
#define GetRValue(rgb) ((BYTE)((rgb) & 0xFF))
#define GetGValue(rgb) ((BYTE)(((rgb) >> 8) & 0xFF))
#define GetBValue(rgb) ((BYTE)(((rgb) >> 16) & 0xFF))

// Resource names given by number.
#define MAKEINTRESOURCE(i) ((LPSTR)((ULONG_PTR)((WORD)(i))))
// True for values below 65536, which stand for a number and must not be dereferenced as text.
#define IS_INTRESOURCE(r) ((((ULONG_PTR)(r)) >> 16) == 0)

#define LOWORD(l) ((WORD)(((DWORD_PTR)(l)) & 0xffff))
// The result is unsigned: a packed -1 reads as 65535 until it is cast to short.
#define HIWORD(l) ((WORD)((((DWORD_PTR)(l)) >> 16) & 0xffff))
// The high half is widened to DWORD before the shift, so that its top bit does not run into an
// int's sign. MAKELONG(0x1234, 0x5678) gives 0x56781234.
#define MAKELONG(a, b) ((LONG)(((WORD)(((DWORD_PTR)(a)) & 0xffff)) | ((DWORD)((WORD)(((DWORD_PTR)(b)) & 0xffff))) << 16))

// number * numerator / denominator with a 64-bit intermediate, rounded to the
// nearest integer (halves away from zero); -1 when denominator is 0.
inline int MulDiv(int number, int numerator, int denominator) {
  if (denominator == 0) return -1;
  long long product = static_cast<long long>(number) * numerator;
  bool negative = (product < 0) != (denominator < 0);
  long long a = product < 0 ? -product : product;
  // Widened before negating, because the lowest int has no positive counterpart in 32 bits.
  long long d = denominator < 0 ? -static_cast<long long>(denominator) : denominator;
  // Rounds on magnitudes, with the sign put back at the end: 7 * 1 / 2 gives (7 + 1) / 2 = 4, and
  // -7 gives -4.
  long long q = (a + d / 2) / d;
  // A result too large for int also answers -1, which a caller cannot tell from a true quotient of
  // -1.
  if (q > 0x7FFFFFFFLL) return -1;
  return static_cast<int>(negative ? -q : q);
}
