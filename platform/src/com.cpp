// COM data types: GUID texts, BSTR, VARIANT and SAFEARRAY.
#include <cctype>
#include <cerrno>
#include <cstddef>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/codepage.h"
#include "platform/com.h"
#include "platform/com_object.h"

// Builds the value types that COM calls pass around: GUID texts, length-prefixed strings, typed
// arrays and tagged variants. Clearing or copying a variant goes into the string and array
// functions, and an array of variants calls back into the variant functions for its elements.
// Strings and arrays are duplicated on copy while COM objects are shared through AddRef, so a copy
// and its source are released separately. A variant flagged VT_BYREF only borrows what it points
// to, and clearing or copying leaves that alone. Conversions between numbers pass through one
// 64-bit integer, which the narrower integer targets then range-check.
const GUID GUID_NULL = {0, 0, 0, {0, 0, 0, 0, 0, 0, 0, 0}};

namespace platform {

std::string guidToString(const GUID& g) {
  // The braced text takes 38 characters and its terminator one more, so 40 bytes hold it.
  char text[40];
  std::snprintf(text, sizeof text, "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}", g.Data1, g.Data2, g.Data3,
                g.Data4[0], g.Data4[1], g.Data4[2], g.Data4[3], g.Data4[4], g.Data4[5], g.Data4[6], g.Data4[7]);
  return text;
}

// Accepts the form with or without braces, in either letter case. The whole text is checked before
// anything is parsed, so result is written only on success, and it may be null when just the
// validity matters.
bool guidFromString(const std::string& input, GUID* result) {
  std::string text = input;
  // Braces go only as a pair. A text with a single brace keeps a length other than 36 and fails
  // the next test.
  if (text.size() == 38 && text.front() == '{' && text.back() == '}') text = text.substr(1, 36);
  if (text.size() != 36) return false;
  for (size_t i = 0; i < 36; ++i) {
    const char c = text[i];
    if (i == 8 || i == 13 || i == 18 || i == 23) {
      if (c != '-') return false;
    } else if (!std::isxdigit(static_cast<unsigned char>(c))) {
      return false;
    }
  }
  // The substr ends each number. The bytes of Data4 follow one another without a separator, so
  // strtoul on the full text would read on into the next byte.
  auto hex = [&](size_t from, size_t count) {
    return static_cast<uint32_t>(std::strtoul(text.substr(from, count).c_str(), nullptr, 16));
  };
  GUID g{hex(0, 8), static_cast<uint16_t>(hex(9, 4)), static_cast<uint16_t>(hex(14, 4)), {}};
  g.Data4[0] = static_cast<uint8_t>(hex(19, 2));
  g.Data4[1] = static_cast<uint8_t>(hex(21, 2));
  // The last six bytes start after the dash at 23, two digits each: i = 0 reads characters 24 and
  // 25, i = 5 reads 34 and 35.
  for (size_t i = 0; i < 6; ++i) g.Data4[2 + i] = static_cast<uint8_t>(hex(24 + 2 * i, 2));
  if (result != nullptr) *result = g;
  return true;
}

// Reads up to the first zero, so a BSTR with a zero inside is cut there. Null gives an empty
// string.
std::string narrow(const OLECHAR* text) {
  if (text == nullptr) return std::string();
  return utf16ToUtf8(std::u16string(text));
}

std::u16string widen(const std::string& text) { return utf8ToUtf16(text); }

}  // namespace platform

// ---------------------------------------------------------------- BSTR

namespace {

// The byte count sits in the four bytes before the text.
BSTR allocateBstr(const OLECHAR* text, UINT length) {
  // The length counts characters, the stored prefix counts bytes. For "abc" the prefix holds 6 and
  // the block takes 4 + 6 + 2 = 12 bytes.
  const size_t bytes = static_cast<size_t>(length) * sizeof(OLECHAR);
  auto* block = static_cast<unsigned char*>(std::malloc(sizeof(uint32_t) + bytes + sizeof(OLECHAR)));
  if (block == nullptr) return nullptr;
  const uint32_t count = static_cast<uint32_t>(bytes);
  std::memcpy(block, &count, sizeof count);
  auto* chars = reinterpret_cast<OLECHAR*>(block + sizeof(uint32_t));
  // A null text with a length reserves a zeroed string of that length for the caller to fill.
  if (text != nullptr)
    std::memcpy(chars, text, bytes);
  else
    std::memset(chars, 0, bytes);
  // The terminator is not part of the stored count. It lets a BSTR pass wherever a zero-terminated
  // text is read.
  chars[length] = 0;
  return chars;
}

size_t oleLength(LPCOLESTR text) {
  size_t n = 0;
  while (text[n] != 0) ++n;
  return n;
}

}  // namespace

// Takes the text up to its first zero. Null gives a null BSTR, not an empty one, and the array and
// variant copies keep that difference.
BSTR SysAllocString(LPCOLESTR text) {
  if (text == nullptr) return nullptr;
  return allocateBstr(text, static_cast<UINT>(oleLength(text)));
}

// Copies exactly length characters, zeros included, which is why copies of a BSTR are made through
// this function with SysStringLen.
BSTR SysAllocStringLen(LPCOLESTR text, UINT length) { return allocateBstr(text, length); }

BOOL SysReAllocString(BSTR* target, LPCOLESTR text) {
  if (target == nullptr) return FALSE;
  // The copy is made before the old string is freed, so text may point into the string being
  // replaced, and a failed allocation leaves the target unchanged.
  BSTR copy = SysAllocString(text);
  // A null copy means failure only when there was a text to copy. A null text sets the target to
  // null and succeeds.
  if (copy == nullptr && text != nullptr) return FALSE;
  SysFreeString(*target);
  *target = copy;
  return TRUE;
}

// The allocation starts at the byte count, four bytes before the text, and free must get that
// address. So only strings made by the functions above may be passed.
void SysFreeString(BSTR text) {
  if (text != nullptr) std::free(reinterpret_cast<unsigned char*>(text) - sizeof(uint32_t));
}

UINT SysStringByteLen(BSTR text) {
  if (text == nullptr) return 0;
  uint32_t count = 0;
  std::memcpy(&count, reinterpret_cast<unsigned char*>(text) - sizeof(uint32_t), sizeof count);
  return count;
}

// A prefix of 6 bytes gives 3 characters. Null gives 0, just as an empty string does.
UINT SysStringLen(BSTR text) { return SysStringByteLen(text) / sizeof(OLECHAR); }

// ---------------------------------------------------------------- SAFEARRAY

namespace {

// Each array carries its element type in a header before the descriptor.
struct SArrayBlock {
  // Set at creation and read back through blockOf. It decides how elements are released and
  // copied.
  VARTYPE type;
  SAFEARRAY array;  // its bounds run on past the block
};

// Also serves as the list of element types an array can hold, since SafeArrayCreate refuses a type
// of size 0.
size_t elementSize(VARTYPE type) {
  switch (type) {
    case VT_VARIANT:
      return sizeof(VARIANT);
    case VT_BSTR:
      return sizeof(BSTR);
    case VT_DISPATCH:
    case VT_UNKNOWN:
      return sizeof(IUnknown*);
    case VT_I4:
    case VT_UI4:
      return sizeof(LONG);
    case VT_I2:
    case VT_BOOL:
      return sizeof(SHORT);
    case VT_UI1:
      return 1;
    default:
      return 0;
  }
}

// Steps back from the descriptor that callers hold to the block around it. This works only for
// arrays from SafeArrayCreate, as others have no header in front.
SArrayBlock* blockOf(SAFEARRAY* array) {
  return reinterpret_cast<SArrayBlock*>(reinterpret_cast<unsigned char*>(array) - offsetof(SArrayBlock, array));
}

// The product over all dimensions: 3 by 4 gives 12, and a single dimension with no elements makes
// the whole array empty.
size_t elementCount(const SAFEARRAY* array) {
  size_t count = 1;
  for (USHORT d = 0; d < array->cDims; ++d) count *= array->rgsabound[d].cElements;
  return count;
}

// The element at the indices (the first index for the first dimension);
// null when an index is out of its bounds.
unsigned char* elementAt(SAFEARRAY* array, const LONG* indices) {
  size_t offset = 0;
  for (USHORT d = 0; d < array->cDims; ++d) {
    const SAFEARRAYBOUND& bound = array->rgsabound[d];
    // Taken in 64 bits so that subtracting the lower bound cannot overflow. With a lower bound of
    // 1, index 1 becomes 0.
    const long long index = static_cast<long long>(indices[d]) - bound.lLbound;
    if (index < 0 || index >= static_cast<long long>(bound.cElements)) return nullptr;
    // The last index runs fastest. For zero-based dimensions of 2 and 3 elements, the indices 1
    // and 2 give 0 * 2 + 1 = 1, then 1 * 3 + 2 = 5, the last of the 6 elements.
    offset = offset * bound.cElements + static_cast<size_t>(index);
  }
  return static_cast<unsigned char*>(array->pvData) + offset * array->cbElements;
}

// Releases what an element owns and leaves it null or VT_EMPTY, so that clearing it again does
// nothing. Plain numbers own nothing and keep their value.
void clearElement(VARTYPE type, unsigned char* element) {
  switch (type) {
    case VT_VARIANT:
      VariantClear(reinterpret_cast<VARIANT*>(element));
      break;
    case VT_BSTR: {
      BSTR* text = reinterpret_cast<BSTR*>(element);
      SysFreeString(*text);
      *text = nullptr;
      break;
    }
    case VT_DISPATCH:
    case VT_UNKNOWN: {
      IUnknown** object = reinterpret_cast<IUnknown**>(element);
      if (*object != nullptr) (*object)->Release();
      *object = nullptr;
      break;
    }
    default:
      break;
  }
}

}  // namespace

// Puts the header and descriptor in one block and the elements in another. Null covers every
// failure: an unsupported type, no dimensions, no bounds or no memory.
SAFEARRAY* SafeArrayCreate(VARTYPE type, UINT dimensions, SAFEARRAYBOUND* bounds) {
  const size_t size = elementSize(type);
  if (size == 0 || dimensions == 0 || bounds == nullptr) return nullptr;
  // The descriptor already has room for one bound, so only the further dimensions add to the size.
  const size_t blockBytes = sizeof(SArrayBlock) + (dimensions - 1) * sizeof(SAFEARRAYBOUND);
  auto* block = static_cast<SArrayBlock*>(std::calloc(1, blockBytes));
  if (block == nullptr) return nullptr;
  block->type = type;
  SAFEARRAY* array = &block->array;
  array->cDims = static_cast<USHORT>(dimensions);
  array->cbElements = static_cast<ULONG>(size);
  for (UINT d = 0; d < dimensions; ++d) array->rgsabound[d] = bounds[d];
  // The bounds must be in place before this call, as the count is computed from them.
  const size_t count = elementCount(array);
  // Zeroed memory makes the elements null strings, null objects or empty variants, so clearElement
  // can run on ones that were never set. An empty array still gets room for one element, because
  // calloc of nothing may return null and would look like a failure.
  array->pvData = std::calloc(count == 0 ? 1 : count, size);
  if (array->pvData == nullptr) {
    std::free(block);
    return nullptr;
  }
  return array;
}

// The bound may live on the stack, since SafeArrayCreate copies it into the descriptor.
SAFEARRAY* SafeArrayCreateVector(VARTYPE type, LONG lowerBound, ULONG count) {
  SAFEARRAYBOUND bound{count, lowerBound};
  return SafeArrayCreate(type, 1, &bound);
}

HRESULT SafeArrayDestroy(SAFEARRAY* array) {
  if (array == nullptr) return S_OK;
  // A caller between SafeArrayAccessData and SafeArrayUnaccessData still has a pointer to the
  // elements, so nothing is freed yet.
  if (array->cLocks > 0) return DISP_E_ARRAYISLOCKED;
  const VARTYPE type = blockOf(array)->type;
  const size_t count = elementCount(array);
  // Elements let go of their strings and objects before the memory holding the pointers is freed.
  // The walk is flat, whatever the number of dimensions.
  for (size_t i = 0; i < count; ++i) clearElement(type, static_cast<unsigned char*>(array->pvData) + i * array->cbElements);
  std::free(array->pvData);
  // The block, not the descriptor inside it, is what calloc returned.
  std::free(blockOf(array));
  return S_OK;
}

UINT SafeArrayGetDim(SAFEARRAY* array) { return array != nullptr ? array->cDims : 0; }
UINT SafeArrayGetElemsize(SAFEARRAY* array) { return array != nullptr ? array->cbElements : 0; }

HRESULT SafeArrayGetVartype(SAFEARRAY* array, VARTYPE* type) {
  if (array == nullptr || type == nullptr) return E_INVALIDARG;
  *type = blockOf(array)->type;
  return S_OK;
}

// Dimensions are numbered from 1 here, while rgsabound starts at 0.
HRESULT SafeArrayGetLBound(SAFEARRAY* array, UINT dimension, LONG* bound) {
  if (array == nullptr || bound == nullptr) return E_INVALIDARG;
  if (dimension < 1 || dimension > array->cDims) return DISP_E_BADINDEX;
  *bound = array->rgsabound[dimension - 1].lLbound;
  return S_OK;
}

// The upper bound is inclusive: a lower bound of 1 with 5 elements gives 5. An empty dimension
// starting at 0 gives -1, so a loop from lower to upper bound does not run.
HRESULT SafeArrayGetUBound(SAFEARRAY* array, UINT dimension, LONG* bound) {
  if (array == nullptr || bound == nullptr) return E_INVALIDARG;
  if (dimension < 1 || dimension > array->cDims) return DISP_E_BADINDEX;
  const SAFEARRAYBOUND& b = array->rgsabound[dimension - 1];
  *bound = static_cast<LONG>(b.lLbound + static_cast<LONG>(b.cElements) - 1);
  return S_OK;
}

// Stores a copy and releases the old element. What value points to depends on the type: for
// strings and objects it is the BSTR or interface pointer itself, for variants and numbers the
// address of the value.
HRESULT SafeArrayPutElement(SAFEARRAY* array, LONG* indices, void* value) {
  if (array == nullptr || indices == nullptr) return E_INVALIDARG;
  unsigned char* element = elementAt(array, indices);
  if (element == nullptr) return DISP_E_BADINDEX;
  const VARTYPE type = blockOf(array)->type;
  switch (type) {
    case VT_VARIANT: {
      VARIANT copy;
      VariantInit(&copy);
      // Copying into a local first keeps the old element when the copy fails, and lets value be
      // the very element that is replaced.
      HRESULT result = VariantCopy(&copy, static_cast<const VARIANT*>(value));
      if (FAILED(result)) return result;
      clearElement(type, element);
      // The bits move into the array together with ownership, so the local must not be cleared
      // afterwards.
      std::memcpy(element, &copy, sizeof copy);
      return S_OK;
    }
    case VT_BSTR: {
      BSTR source = static_cast<BSTR>(value);
      // Copied by length before the old element goes, so a string taken from this same element is
      // still readable here.
      BSTR copy = source != nullptr ? SysAllocStringLen(source, SysStringLen(source)) : nullptr;
      clearElement(type, element);
      *reinterpret_cast<BSTR*>(element) = copy;
      return S_OK;
    }
    case VT_DISPATCH:
    case VT_UNKNOWN: {
      auto* object = static_cast<IUnknown*>(value);
      // The new reference comes before the old one is dropped. Storing the object already held
      // could otherwise destroy it in between.
      if (object != nullptr) object->AddRef();
      clearElement(type, element);
      *reinterpret_cast<IUnknown**>(element) = object;
      return S_OK;
    }
    default:
      // Reads exactly cbElements bytes, so value must point to at least that many.
      std::memcpy(element, value, array->cbElements);
      return S_OK;
  }
}

// Gives the caller a copy or reference of its own to release. The slot at value is overwritten
// without being released, so it should hold nothing that is owned.
HRESULT SafeArrayGetElement(SAFEARRAY* array, LONG* indices, void* value) {
  if (array == nullptr || indices == nullptr || value == nullptr) return E_INVALIDARG;
  unsigned char* element = elementAt(array, indices);
  if (element == nullptr) return DISP_E_BADINDEX;
  switch (blockOf(array)->type) {
    case VT_VARIANT: {
      auto* target = static_cast<VARIANT*>(value);
      // VariantCopy clears its target, and an uninitialised slot would be released as if it held a
      // live value.
      VariantInit(target);
      return VariantCopy(target, reinterpret_cast<const VARIANT*>(element));
    }
    case VT_BSTR: {
      BSTR source = *reinterpret_cast<BSTR*>(element);
      *static_cast<BSTR*>(value) = source != nullptr ? SysAllocStringLen(source, SysStringLen(source)) : nullptr;
      return S_OK;
    }
    case VT_DISPATCH:
    case VT_UNKNOWN: {
      IUnknown* object = *reinterpret_cast<IUnknown**>(element);
      if (object != nullptr) object->AddRef();
      *static_cast<IUnknown**>(value) = object;
      return S_OK;
    }
    default:
      std::memcpy(value, element, array->cbElements);
      return S_OK;
  }
}

// Hands out the elements themselves, not a copy. Each successful call adds a lock that
// SafeArrayUnaccessData has to take back before the array can be destroyed.
HRESULT SafeArrayAccessData(SAFEARRAY* array, void** data) {
  if (array == nullptr || data == nullptr) return E_INVALIDARG;
  ++array->cLocks;
  *data = array->pvData;
  return S_OK;
}

HRESULT SafeArrayUnaccessData(SAFEARRAY* array) {
  if (array == nullptr) return E_INVALIDARG;
  // A call without a matching access is refused, so the count cannot go below zero.
  if (array->cLocks == 0) return E_UNEXPECTED;
  --array->cLocks;
  return S_OK;
}

// ---------------------------------------------------------------- VARIANT

void VariantInit(VARIANTARG* variant) {
  // Releases nothing, so it suits fresh storage or a variant whose content has already been
  // released or moved on.
  std::memset(variant, 0, sizeof *variant);
  variant->vt = VT_EMPTY;
}

// Releases what the variant owns and leaves it VT_EMPTY, so a second clear finds nothing to do.
HRESULT VariantClear(VARIANTARG* variant) {
  if (variant == nullptr) return E_INVALIDARG;
  if ((variant->vt & VT_BYREF) == 0) {
    // VT_ARRAY is a flag combined with the element type. It has to be tested before the switch,
    // whose cases match only plain types.
    if (variant->vt & VT_ARRAY) {
      SafeArrayDestroy(variant->parray);
    } else {
      switch (variant->vt) {
        case VT_BSTR:
          SysFreeString(variant->bstrVal);
          break;
        case VT_DISPATCH:
        case VT_UNKNOWN:
          if (variant->punkVal != nullptr) variant->punkVal->Release();
          break;
        default:
          break;
      }
    }
  }
  VariantInit(variant);
  return S_OK;
}

namespace {

// Keeps the type, bounds and flat element order of the source. Null stands for a null source as
// well as for a failed creation, so the caller compares with the source to tell them apart.
SAFEARRAY* copyArray(SAFEARRAY* source) {
  if (source == nullptr) return nullptr;
  VARTYPE type = VT_EMPTY;
  SafeArrayGetVartype(source, &type);
  SAFEARRAY* copy = SafeArrayCreate(type, source->cDims, source->rgsabound);
  if (copy == nullptr) return nullptr;
  const size_t count = elementCount(source);
  for (size_t i = 0; i < count; ++i) {
    unsigned char* from = static_cast<unsigned char*>(source->pvData) + i * source->cbElements;
    unsigned char* to = static_cast<unsigned char*>(copy->pvData) + i * copy->cbElements;
    switch (type) {
      case VT_VARIANT:
        // The new element is zeroed, so the clear inside VariantCopy has nothing to release.
        VariantCopy(reinterpret_cast<VARIANT*>(to), reinterpret_cast<const VARIANT*>(from));
        break;
      case VT_BSTR: {
        BSTR text = *reinterpret_cast<BSTR*>(from);
        *reinterpret_cast<BSTR*>(to) = text != nullptr ? SysAllocStringLen(text, SysStringLen(text)) : nullptr;
        break;
      }
      case VT_DISPATCH:
      case VT_UNKNOWN: {
        IUnknown* object = *reinterpret_cast<IUnknown**>(from);
        // The object is shared rather than cloned: both arrays hold a reference and drop it on
        // their own.
        if (object != nullptr) object->AddRef();
        *reinterpret_cast<IUnknown**>(to) = object;
        break;
      }
      default:
        std::memcpy(to, from, source->cbElements);
        break;
    }
  }
  return copy;
}

}  // namespace

HRESULT VariantCopy(VARIANTARG* target, const VARIANTARG* source) {
  if (target == nullptr || source == nullptr) return E_INVALIDARG;
  // Nothing needs copying when both are the same variant.
  if (target == source) return S_OK;
  // The plain bits are enough for numbers and for references. The branches below replace an owned
  // array or string with a duplicate, or count one more holder of an object.
  VARIANT copy = *source;
  if ((source->vt & VT_BYREF) == 0) {
    if (source->vt & VT_ARRAY) {
      copy.parray = copyArray(source->parray);
      if (copy.parray == nullptr && source->parray != nullptr) return E_OUTOFMEMORY;
    } else if (source->vt == VT_BSTR) {
      copy.bstrVal =
          source->bstrVal != nullptr ? SysAllocStringLen(source->bstrVal, SysStringLen(source->bstrVal)) : nullptr;
    } else if ((source->vt == VT_DISPATCH || source->vt == VT_UNKNOWN) && source->punkVal != nullptr) {
      source->punkVal->AddRef();
    }
  }
  // Cleared only now, because the source may sit inside something the target owns, such as an
  // element of its array.
  VariantClear(target);
  *target = copy;
  return S_OK;
}

namespace {

// The value of a number or boolean variant (read through a reference).
bool integerOf(const VARIANT& v, long long* value) {
  const bool byRef = (v.vt & VT_BYREF) != 0;
  // With VT_BYREF masked off, one case serves both the value and the reference to it.
  switch (v.vt & ~VT_BYREF) {
    case VT_I2:
      *value = byRef ? *v.piVal : v.iVal;
      return true;
    // True reads as -1, the value of VARIANT_TRUE, and not as 1.
    case VT_BOOL:
      *value = byRef ? *v.pboolVal : v.boolVal;
      return true;
    case VT_UI2:
      *value = byRef ? *static_cast<USHORT*>(v.byref) : v.uiVal;
      return true;
    case VT_I4:
    case VT_INT:
      *value = byRef ? *v.plVal : v.lVal;
      return true;
    case VT_UI4:
    case VT_UINT:
      *value = byRef ? *v.pulVal : v.ulVal;
      return true;
    case VT_I1:
      *value = byRef ? *static_cast<CHAR*>(v.byref) : v.cVal;
      return true;
    case VT_UI1:
      *value = byRef ? *static_cast<BYTE*>(v.byref) : v.bVal;
      return true;
    case VT_I8:
      *value = byRef ? *static_cast<LONGLONG*>(v.byref) : v.llVal;
      return true;
    case VT_UI8:
      *value = static_cast<long long>(byRef ? *static_cast<ULONGLONG*>(v.byref) : v.ullVal);
      return true;
    case VT_ERROR:
      *value = byRef ? *static_cast<SCODE*>(v.byref) : v.scode;
      return true;
    default:
      return false;
  }
}

// The whole text must be one decimal integer: "42" and "-7" pass, while "42x", "4.5" and an empty
// text fail.
bool parseInteger(const std::string& text, long long* value) {
  if (text.empty()) return false;
  // strtoll sets errno when the number does not fit but does not reset it on success, so an older
  // error would be taken for an overflow.
  errno = 0;
  char* end = nullptr;
  const long long parsed = std::strtoll(text.c_str(), &end, 10);
  if (errno != 0 || end == text.c_str() || *end != 0) return false;
  *value = parsed;
  return true;
}

// The number a variant of that base type holds for a change to type: an
// integer, a text that writes one (or True and False, for a bool), nothing
// as 0; false when it holds none.
bool numberOfValue(const VARIANT& value, VARTYPE base, VARTYPE type, long long* number) {
  if (integerOf(value, number)) return true;
  if (base == VT_BSTR) {
    const BSTR text = (value.vt & VT_BYREF) ? *value.pbstrVal : value.bstrVal;
    const std::string narrow = platform::narrow(text);
    if (type == VT_BOOL && (narrow == "True" || narrow == "true")) {
      *number = -1;
      return true;
    }
    if (type == VT_BOOL && (narrow == "False" || narrow == "false")) {
      *number = 0;
      return true;
    }
    // Applies to a bool as well: the text "12" gives 12, which VariantChangeType then turns into
    // true.
    if (parseInteger(narrow, number)) return true;
  }
  // A change to text is left out because VariantChangeType makes an empty string of it, not "0".
  if (base == VT_EMPTY && type != VT_BSTR) {
    *number = 0;
    return true;
  }
  return false;
}

}  // namespace

// The result is built aside and the target replaced at the end, so source and target may be the
// same variant, and a refused conversion leaves the target as it was.
HRESULT VariantChangeType(VARIANTARG* target, const VARIANTARG* source, USHORT flags, VARTYPE type) {
  if (target == nullptr || source == nullptr) return E_INVALIDARG;
  VARIANT value = *source;
  // Follows a reference to another variant one level. The local borrows its strings and objects
  // and must not be cleared.
  if (source->vt == (VT_BYREF | VT_VARIANT)) value = *source->pvarVal;
  const VARTYPE base = value.vt & ~VT_BYREF;
  // No conversion is needed, so this is a full copy. It also lets through types that the switch
  // below refuses, such as VT_DISPATCH to VT_DISPATCH.
  if (base == type && (value.vt & VT_BYREF) == 0) return VariantCopy(target, &value);

  long long number = 0;
  // No number is not yet an error, since an empty variant still has a text form.
  const bool known = numberOfValue(value, base, type, &number);
  VARIANT result;
  VariantInit(&result);
  result.vt = type;
  switch (type) {
    case VT_BSTR:
      if (base == VT_EMPTY) {
        result.bstrVal = SysAllocString(u"");
      } else if (base == VT_BOOL) {
        // Bools are handled ahead of other numbers, which would give "-1" for true.
        result.bstrVal = SysAllocString(number != 0 ? u"True" : u"False");
      } else if (known) {
        result.bstrVal = SysAllocString(platform::widen(std::to_string(number)).c_str());
      } else {
        return DISP_E_TYPEMISMATCH;
      }
      break;
    case VT_BOOL:
      if (!known) return DISP_E_TYPEMISMATCH;
      // Anything but zero becomes VARIANT_TRUE, so 12 is stored as -1.
      result.boolVal = number != 0 ? VARIANT_TRUE : VARIANT_FALSE;
      break;
    case VT_I2:
      if (!known) return DISP_E_TYPEMISMATCH;
      // Checked while still 64 bits wide: 40000 is reported as an overflow instead of wrapping to
      // -25536.
      if (number < SHRT_MIN || number > SHRT_MAX) return DISP_E_OVERFLOW;
      result.iVal = static_cast<SHORT>(number);
      break;
    case VT_UI2:
      if (!known) return DISP_E_TYPEMISMATCH;
      if (number < 0 || number > USHRT_MAX) return DISP_E_OVERFLOW;
      result.uiVal = static_cast<USHORT>(number);
      break;
    case VT_I4:
    case VT_INT:
      if (!known) return DISP_E_TYPEMISMATCH;
      if (number < INT32_MIN || number > INT32_MAX) return DISP_E_OVERFLOW;
      result.lVal = static_cast<LONG>(number);
      break;
    case VT_UI4:
    case VT_UINT:
      if (!known) return DISP_E_TYPEMISMATCH;
      // A negative 32-bit value is taken as its unsigned bits, as callers
      // pass -1 for "all".
      if (number < INT32_MIN || number > static_cast<long long>(UINT32_MAX)) return DISP_E_OVERFLOW;
      // Here -1 becomes 4294967295.
      result.ulVal = static_cast<ULONG>(static_cast<uint32_t>(number));
      break;
    case VT_UI1:
      if (!known) return DISP_E_TYPEMISMATCH;
      if (number < 0 || number > 255) return DISP_E_OVERFLOW;
      result.bVal = static_cast<BYTE>(number);
      break;
    default:
      return DISP_E_TYPEMISMATCH;
  }
  VariantClear(target);
  *target = result;
  return S_OK;
}

// ---------------------------------------------------------------- GUID texts

HRESULT CLSIDFromString(LPCOLESTR text, LPCLSID clsid) {
  if (text == nullptr || clsid == nullptr) return E_INVALIDARG;
  const std::string narrow = platform::narrow(text);
  // guidFromString would also take the bare 36 characters, so the length and the opening brace are
  // tested first to insist on the braced form.
  if (narrow.size() != 38 || narrow.front() != '{' || !platform::guidFromString(narrow, clsid)) return CO_E_CLASSSTRING;
  return S_OK;
}

// Reports every failure, a malformed text included, as E_INVALIDARG.
HRESULT IIDFromString(LPCOLESTR text, LPIID iid) { return CLSIDFromString(text, iid) == S_OK ? S_OK : E_INVALIDARG; }

// The size counts characters, not bytes, and must be at least 39: 38 for the text and one for the
// terminator. Success returns 39. A smaller buffer returns 0 and stays untouched.
int StringFromGUID2(REFGUID guid, LPOLESTR text, int size) {
  const std::u16string wide = platform::widen(platform::guidToString(guid));
  if (text == nullptr || size < static_cast<int>(wide.size()) + 1) return 0;
  std::memcpy(text, wide.c_str(), (wide.size() + 1) * sizeof(OLECHAR));
  return static_cast<int>(wide.size()) + 1;
}

// A null text allocates nothing, while an empty one gets a BSTR of length 0.
CComBSTR::CComBSTR(const char* text) {
  if (text == nullptr) return;
  const std::u16string wide = platform::widen(text);
  m_str = SysAllocStringLen(wide.data(), static_cast<UINT>(wide.size()));
}
