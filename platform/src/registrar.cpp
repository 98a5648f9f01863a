// The registrar script interpreter and type-library registration.
#include "platform/registrar.h"

#include <cctype>
#include <cstdlib>
#include <memory>

#include "platform/paths.h"
#include "platform/registry.h"

namespace {

// A fresh token is of kind kEnd, which is what the tokenizer hands out when the text is used up.
struct SToken {
  enum Kind { kWord, kQuoted, kOpen, kClose, kEquals, kEnd } kind = kEnd;
  std::string text;
  int line = 0;
};

// A number stays text until it is written; the parser has by then checked that it reads as one.
struct SValue {
  char type = 's';  // 's' text, 'd' number
  std::string text;
};

struct SKeyNode {
  // kNoRemove keeps the key when unregistering. kForceRemove deletes its whole tree before
  // registering and again when unregistering. kDelete deletes the tree when registering and does
  // nothing when unregistering.
  enum Flag { kPlain, kNoRemove, kForceRemove, kDelete } flag = kPlain;
  std::string name;
  // Tells a key without a default value from one whose default is an empty text; only the latter
  // is written.
  bool hasDefault = false;
  SValue defaultValue;
  std::vector<std::pair<std::string, SValue>> values;
  std::vector<SKeyNode> children;
};

struct SRoot {
  HKEY key;
  std::vector<SKeyNode> children;
};

// Thrown by the tokenizer and the parser at the first mistake and caught in CRegistrar::run, which
// keeps the text as its error.
class CScriptError {
 public:
  CScriptError(int line, std::string message) : text("line " + std::to_string(line) + ": " + std::move(message)) {}
  std::string text;
};

// Keeps references to the script and the replacements, so both must outlive it.
class CTokenizer {
 public:
  CTokenizer(const std::string& script, const std::map<std::string, std::string>& replacements)
      : text_(script), replacements_(replacements) {}

  SToken next() {
    skipBlanks();
    SToken token;
    // The line where the token starts, as a quoted token can run over several lines.
    token.line = line_;
    if (pos_ >= text_.size()) return token;
    const char c = text_[pos_];
    if (c == '{' || c == '}' || c == '=') {
      ++pos_;
      token.kind = c == '{' ? SToken::kOpen : c == '}' ? SToken::kClose : SToken::kEquals;
      return token;
    }
    if (c == '\'') {
      ++pos_;
      token.kind = SToken::kQuoted;
      for (;;) {
        if (pos_ >= text_.size()) throw CScriptError(token.line, "a quoted name does not end");
        const char d = text_[pos_];
        if (d == '\'') {
          // A doubled quote stands for one quote: 'it''s' is read as it's.
          if (pos_ + 1 < text_.size() && text_[pos_ + 1] == '\'') {
            token.text += '\'';
            pos_ += 2;
            continue;
          }
          ++pos_;
          return token;
        }
        if (d == '%') {
          // The inserted text is not scanned again, so a quote or percent sign in a path cannot
          // end the token.
          token.text += replacement(token.line);
          continue;
        }
        if (d == '\n') ++line_;
        token.text += d;
        ++pos_;
      }
    }
    token.kind = SToken::kWord;
    while (pos_ < text_.size()) {
      const char d = text_[pos_];
      // The character that ends a word is left for the next call, so Name=s gives three tokens
      // even without blanks. The first character is none of these, so each call moves on.
      if (std::isspace(static_cast<unsigned char>(d)) || d == '{' || d == '}' || d == '=' || d == '\'') break;
      if (d == '%') {
        token.text += replacement(token.line);
        continue;
      }
      token.text += d;
      ++pos_;
    }
    return token;
  }

 private:
  void skipBlanks() {
    while (pos_ < text_.size() && std::isspace(static_cast<unsigned char>(text_[pos_]))) {
      if (text_[pos_] == '\n') ++line_;
      ++pos_;
    }
  }

  // At a '%': the replacement of %NAME%, taken literally into the token.
  std::string replacement(int line) {
    const size_t end = text_.find('%', pos_ + 1);
    if (end == std::string::npos) throw CScriptError(line, "a replacement does not end");
    const std::string name = text_.substr(pos_ + 1, end - pos_ - 1);
    pos_ = end + 1;
    // Two percent signs in a row have no name between them and stand for one.
    if (name.empty()) return "%";
    auto it = replacements_.find(name);
    if (it == replacements_.end()) throw CScriptError(line, "no replacement for %" + name + "%");
    return it->second;
  }

  const std::string& text_;
  const std::map<std::string, std::string>& replacements_;
  size_t pos_ = 0;
  int line_ = 1;
};

// A recursive descent parser with one token of look-ahead: current_ is the first token not yet
// used, and each method leaves it just past what it has read.
class CParser {
 public:
  explicit CParser(CTokenizer& tokens) : tokens_(tokens) { advance(); }

  std::vector<SRoot> script() {
    std::vector<SRoot> roots;
    while (current_.kind != SToken::kEnd) {
      if (current_.kind != SToken::kWord) throw CScriptError(current_.line, "a root key is expected");
      SRoot root{rootKey(current_), {}};
      advance();
      expect(SToken::kOpen, "'{'");
      root.children = body();
      expect(SToken::kClose, "'}'");
      roots.push_back(std::move(root));
    }
    return roots;
  }

 private:
  void advance() { current_ = tokens_.next(); }
  void expect(SToken::Kind kind, const char* what) {
    if (current_.kind != kind) throw CScriptError(current_.line, std::string(what) + " is expected");
    advance();
  }
  bool isWord(const char* word) const {
    // Only bare words match, so a key that is itself called Delete or val can be written in
    // quotes.
    return current_.kind == SToken::kWord && platform::equalsNoCase(current_.text, word);
  }

  static HKEY rootKey(const SToken& token) {
    const std::string& name = token.text;
    if (platform::equalsNoCase(name, "HKCR") || platform::equalsNoCase(name, "HKEY_CLASSES_ROOT")) return HKEY_CLASSES_ROOT;
    if (platform::equalsNoCase(name, "HKCU") || platform::equalsNoCase(name, "HKEY_CURRENT_USER")) return HKEY_CURRENT_USER;
    if (platform::equalsNoCase(name, "HKLM") || platform::equalsNoCase(name, "HKEY_LOCAL_MACHINE")) return HKEY_LOCAL_MACHINE;
    throw CScriptError(token.line, "unknown root key " + name);
  }

  std::string name() {
    if (current_.kind != SToken::kWord && current_.kind != SToken::kQuoted)
      throw CScriptError(current_.line, "a key or value name is expected");
    std::string text = current_.text;
    // Both '' and a replacement by an empty text lead here; the check keeps an empty name away
    // from the registry calls.
    if (text.empty()) throw CScriptError(current_.line, "an empty key name");
    advance();
    return text;
  }

  SValue value() {
    expect(SToken::kEquals, "'='");
    if (current_.kind != SToken::kWord || current_.text.size() != 1)
      throw CScriptError(current_.line, "a value type (s or d) is expected");
    SValue v;
    v.type = static_cast<char>(std::tolower(static_cast<unsigned char>(current_.text[0])));
    if (v.type != 's' && v.type != 'd') throw CScriptError(current_.line, "unknown value type " + current_.text);
    advance();
    // A text has to be quoted, while a number may be bare: = s 'abc', = d 16 and = d '16' are all
    // accepted.
    if (current_.kind != SToken::kQuoted && !(v.type == 'd' && current_.kind == SToken::kWord))
      throw CScriptError(current_.line, "a value is expected");
    v.text = current_.text;
    if (v.type == 'd') {
      char* end = nullptr;
      // Converted here only to reject a bad number before anything is written. Base 0 reads 0x10
      // as 16 and 010 as 8, and the whole text has to be used up.
      std::strtoll(v.text.c_str(), &end, 0);
      if (v.text.empty() || *end != 0) throw CScriptError(current_.line, "not a number: " + v.text);
    }
    advance();
    return v;
  }

  // Stops at the closing brace without taking it; script() expects it next and so reports a
  // missing one.
  std::vector<SKeyNode> body() {
    std::vector<SKeyNode> keys;
    while (current_.kind != SToken::kClose && current_.kind != SToken::kEnd) {
      if (isWord("val")) {
        throw CScriptError(current_.line, "a value belongs inside a key");
      }
      keys.push_back(key());
    }
    return keys;
  }

  // Reads an optional flag, the name, an optional default value and an optional block in braces,
  // calling itself for each key inside.
  SKeyNode key() {
    SKeyNode node;
    if (isWord("NoRemove")) {
      node.flag = SKeyNode::kNoRemove;
      advance();
    } else if (isWord("ForceRemove")) {
      node.flag = SKeyNode::kForceRemove;
      advance();
    } else if (isWord("Delete")) {
      node.flag = SKeyNode::kDelete;
      advance();
    }
    node.name = name();
    if (current_.kind == SToken::kEquals) {
      node.hasDefault = true;
      node.defaultValue = value();
    }
    if (current_.kind == SToken::kOpen) {
      advance();
      while (current_.kind != SToken::kClose) {
        if (current_.kind == SToken::kEnd) throw CScriptError(current_.line, "'}' is expected");
        if (isWord("val")) {
          advance();
          // Read in a statement of its own, because the order in which a call's arguments are
          // evaluated is not fixed and the name has to be taken before the value.
          std::string valueName = name();
          node.values.emplace_back(std::move(valueName), value());
        } else {
          node.children.push_back(key());
        }
      }
      advance();
    }
    return node;
  }

  CTokenizer& tokens_;
  SToken current_;
};

// A null name sets the key's default value.
LONG writeValue(HKEY key, const char* name, const SValue& value) {
  if (value.type == 'd') {
    // The cast keeps the low 32 bits, so -1 is stored as 0xFFFFFFFF.
    const DWORD number = static_cast<DWORD>(std::strtoll(value.text.c_str(), nullptr, 0));
    return RegSetValueEx(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&number), sizeof number);
  }
  // The size passed includes the terminating zero, which belongs to REG_SZ data.
  return RegSetValueEx(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.text.c_str()),
                       static_cast<DWORD>(value.text.size() + 1));
}

// Carries parsed keys over to the registry, top down when registering and bottom up when
// unregistering. error_ refers to the caller's text, which must outlive the runner.
class CRunner {
 public:
  explicit CRunner(std::string& error) : error_(error) {}

  LONG registerKey(HKEY parent, const SKeyNode& node) {
    if (node.flag == SKeyNode::kDelete || node.flag == SKeyNode::kForceRemove) {
      const LONG status = RegDeleteTree(parent, node.name.c_str());
      // A tree that is not there counts as deleted, so a first registration does not fail here.
      if (status != ERROR_SUCCESS && status != ERROR_FILE_NOT_FOUND) return fail(status, node.name);
      if (node.flag == SKeyNode::kDelete) return ERROR_SUCCESS;
    }
    HKEY key = nullptr;
    LONG status = RegCreateKeyEx(parent, node.name.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS,
                                 nullptr, &key, nullptr);
    if (status != ERROR_SUCCESS) return fail(status, node.name);
    if (node.hasDefault) status = writeValue(key, nullptr, node.defaultValue);
    // The key's own values come before its children, and the first failure stops the loop.
    for (size_t i = 0; status == ERROR_SUCCESS && i < node.values.size(); ++i)
      status = writeValue(key, node.values[i].first.c_str(), node.values[i].second);
    if (status != ERROR_SUCCESS) {
      RegCloseKey(key);
      return fail(status, node.name);
    }
    for (const SKeyNode& child : node.children) {
      // The child has already recorded the error under its own name, so only the status is passed
      // up, once this key is closed.
      status = registerKey(key, child);
      if (status != ERROR_SUCCESS) break;
    }
    RegCloseKey(key);
    return status;
  }

  LONG unregisterKey(HKEY parent, const SKeyNode& node) {
    // The script asked for this key to be gone, so there is nothing to take back.
    if (node.flag == SKeyNode::kDelete) return ERROR_SUCCESS;
    if (node.flag == SKeyNode::kForceRemove) {
      const LONG status = RegDeleteTree(parent, node.name.c_str());
      return status == ERROR_FILE_NOT_FOUND ? ERROR_SUCCESS : status == ERROR_SUCCESS ? status : fail(status, node.name);
    }
    HKEY key = nullptr;
    LONG status = RegOpenKeyEx(parent, node.name.c_str(), 0, KEY_ALL_ACCESS, &key);
    // Without the key, its values and children are gone too, and unregistering twice succeeds.
    if (status == ERROR_FILE_NOT_FOUND) return ERROR_SUCCESS;
    if (status != ERROR_SUCCESS) return fail(status, node.name);
    // Only named values are removed one by one. The default value goes when the key itself is
    // deleted and stays when the key is kept.
    for (const auto& [name, value] : node.values) {
      status = RegDeleteValue(key, name.c_str());
      if (status != ERROR_SUCCESS && status != ERROR_FILE_NOT_FOUND) {
        RegCloseKey(key);
        return fail(status, name);
      }
    }
    for (const SKeyNode& child : node.children) {
      status = unregisterKey(key, child);
      if (status != ERROR_SUCCESS) {
        RegCloseKey(key);
        return status;
      }
    }
    char subkey[256];
    DWORD size = sizeof subkey;
    // Asking for the first entry is enough: success means a subkey is left that this script did
    // not remove, or one it marks NoRemove, and the key is then kept for it.
    const bool hasSubkeys = RegEnumKeyEx(key, 0, subkey, &size, nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS;
    RegCloseKey(key);
    if (node.flag == SKeyNode::kNoRemove || hasSubkeys) return ERROR_SUCCESS;
    status = RegDeleteTree(parent, node.name.c_str());
    return status == ERROR_SUCCESS || status == ERROR_FILE_NOT_FOUND ? ERROR_SUCCESS : fail(status, node.name);
  }

 private:
  LONG fail(LONG status, const std::string& name) {
    // Keeps the first message, so a later failure does not hide the one that came before it. The
    // status is handed back so that callers can return the result directly.
    if (error_.empty()) error_ = "cannot write " + name + " (error " + std::to_string(status) + ")";
    return status;
  }
  std::string& error_;
};

}  // namespace

HRESULT CRegistrar::run(const std::string& script, bool registering) {
  error_.clear();
  // The whole script is parsed before the first registry call, so a syntax error leaves the
  // registry as it was.
  std::vector<SRoot> roots;
  try {
    CTokenizer tokens(script, replacements_);
    CParser parser(tokens);
    roots = parser.script();
  } catch (const CScriptError& e) {
    error_ = e.text;
    return DISP_E_EXCEPTION;
  }
  CRunner runner(error_);
  for (const SRoot& root : roots)
    for (const SKeyNode& node : root.children) {
      const LONG status = registering ? runner.registerKey(root.key, node) : runner.unregisterKey(root.key, node);
      // Stops at the first key that fails; those after it are not touched, and error_ names the
      // key or value concerned.
      if (status != ERROR_SUCCESS) return HRESULT_FROM_WIN32(status);
    }
  return S_OK;
}

namespace platform {

// The reverse of how the tokenizer reads a quoted token: it's 5% becomes 'it''s 5%%' and is read
// back unchanged.
std::string quoteRegistrarName(const std::string& name) {
  std::string quoted = "'";
  for (char c : name) {
    if (c == '\'') quoted += '\'';
    if (c == '%') {
      quoted += "%%";
      continue;
    }
    quoted += c;
  }
  return quoted + "'";
}

namespace {

std::string version(const STypeLibInfo& info) {
  return std::to_string(info.majorVersion) + "." + std::to_string(info.minorVersion);
}

// Registering and unregistering share this script. NoRemove keeps the TypeLib and Interface keys,
// which other libraries use as well, while ForceRemove clears each interface's old content first.
// Inserted texts are quoted because a brace, quote or percent sign in them would otherwise be read
// as script.
std::string typeLibScript(const STypeLibInfo& info) {
  std::string script = "HKCR\n{\n NoRemove TypeLib\n {\n  " + quoteRegistrarName(guidToString(info.libid)) + "\n  {\n   " +
                       quoteRegistrarName(version(info)) + " = s " + quoteRegistrarName(info.helpString) +
                       "\n   {\n    '0' { win32 = s '%MODULE%' }\n    FLAGS = s '0'\n    HELPDIR = s '%FOLDER%'\n   }\n  }\n }\n"
                       " NoRemove Interface\n {\n";
  for (const STypeLibInterface& item : info.interfaces)
    script += "  ForceRemove " + quoteRegistrarName(guidToString(item.iid)) + " = s " + quoteRegistrarName(item.name) +
              "\n  {\n   TypeLib = s " + quoteRegistrarName(guidToString(info.libid)) + "\n   {\n    val Version = s " +
              quoteRegistrarName(version(info)) + "\n   }\n  }\n";
  return script + " }\n}\n";
}

}  // namespace

HRESULT registerTypeLib(const STypeLibInfo& info, const std::string& modulePath) {
  CRegistrar registrar;
  // The path goes in as a replacement and not as script text, so it needs no quoting.
  registrar.addReplacement("MODULE", modulePath);
  registrar.addReplacement("FOLDER", folderPart(modulePath));
  return registrar.registerScript(typeLibScript(info));
}

HRESULT unregisterTypeLib(const STypeLibInfo& info) {
  CRegistrar registrar;
  // The script still names both replacements and the tokenizer rejects an unknown one. Removal
  // goes by names and not by values, so empty texts will do.
  registrar.addReplacement("MODULE", "");
  registrar.addReplacement("FOLDER", "");
  return registrar.unregisterScript(typeLibScript(info));
}

}  // namespace platform
