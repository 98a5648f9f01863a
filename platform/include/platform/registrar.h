// The registrar: writes and removes registry keys from a script, as a COM
// server's DllRegisterServer and DllUnregisterServer do.
//
// The script names root keys (HKCR, HKCU, HKLM or their long names) and,
// inside braces, keys and values:
//
//   HKCR
//   {
//     NoRemove CLSID
//     {
//       ForceRemove %CLSID% = s 'CThing Class'
//       {
//         InprocServer32 = s '%MODULE%'
//         {
//           val ThreadingModel = s 'Apartment'
//         }
//         'MiscStatus' = s '0'
//         val Flags = d '131473'
//       }
//     }
//   }
//
// A key is a bare word or a quoted name ('...', a quote inside doubled); an
// optional "= s 'text'" (or "= d number") sets its default value; "val name
// = s 'text' | d number" sets a value. Registering creates every key and
// value; a ForceRemove key is deleted with everything under it first; a
// "Delete" key is deleted. Unregistering goes the other way: it removes each
// named value, removes a ForceRemove key whole, removes a plain key once
// what the script names under it is gone and nothing else is left in it, and
// leaves NoRemove keys (only what the script names under them goes).
//
// %NAME% is replaced from the replacement map (%% is one percent sign). The
// replacement is always part of the token it stands in: a text with quotes,
// braces or blanks cannot change the script's structure.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/com.h"

class CRegistrar {
 public:
  void addReplacement(const std::string& name, const std::string& value) { replacements_[name] = value; }
  // Runs the script; on failure (a malformed script, a key or value that
  // cannot be written) answers an error and leaves what was written.
  HRESULT registerScript(const std::string& script) { return run(script, true); }
  HRESULT unregisterScript(const std::string& script) { return run(script, false); }
  // The reason of the last failure ("line 3: ...").
  const std::string& lastError() const { return error_; }

 private:
  HRESULT run(const std::string& script, bool registering);

  std::map<std::string, std::string> replacements_;
  std::string error_;
};

namespace platform {

// A name written as a quoted token of a script ('...' with quotes doubled),
// for scripts built from text.
std::string quoteRegistrarName(const std::string& name);

// What a type library registers: the library under HKCR\TypeLib and its
// interfaces under HKCR\Interface.
struct STypeLibInterface {
  GUID iid;
  const char* name;
};
struct STypeLibInfo {
  GUID libid;
  int majorVersion;
  int minorVersion;
  const char* helpString;
  std::vector<STypeLibInterface> interfaces;
};
// HKCR\TypeLib\{libid}\<major.minor> = help string, with 0\win32 = the
// module, FLAGS = 0 and HELPDIR = the module's folder; and for each
// interface HKCR\Interface\{iid} = name with TypeLib = {libid} and Version.
HRESULT registerTypeLib(const STypeLibInfo& info, const std::string& modulePath);
// Removes what registerTypeLib wrote (the library key goes when no other
// version is left in it).
HRESULT unregisterTypeLib(const STypeLibInfo& info);

}  // namespace platform
