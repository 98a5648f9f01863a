#include "frontend/source_object.h"

#include <cstdio>

#include "frontend/analysis_context.h"
#include "platform/files.h"

CSourceObject::CSourceObject(const std::string& path, CAnalysisContext* context) : context(context), path(path) {}

CSourceObject::~CSourceObject() = default;

bool CSourceObject::probeFile() {
  platform::ReadFile file;
  if (!file.open(path)) return false;
  if (std::optional<platform::FileStatus> status = file.status()) {
    size = static_cast<int32_t>(status->size);
    modifiedTime = static_cast<int32_t>(status->modified);
    modifiedNanoseconds = status->modifiedNanoseconds;
  }
  return true;
}

bool CSourceObject::loadProbed(bool probed) {
  const bool console = context == nullptr || context->console;
  if (!probed) {
    if (console) writeUnreadableFileLine(failureMessage(), path);
    return false;
  }
  tokenStore.console = console;
  if (!tokenStore.loadFile(path)) {
    size = 0;
    modifiedTime = 0;
    modifiedNanoseconds = 0;
    return false;
  }
  return true;
}

SourceLanguage languageOfPath(const std::string& path) {
  const size_t n = path.size();
  const bool c = n >= 3 && path[n - 2] == '.' && (path[n - 1] == 'c' || path[n - 1] == 'C') && path[n - 3] != '\\' &&
                 path[n - 3] != '/';
  return c ? SourceLanguage::C : SourceLanguage::Cpp;
}

namespace {

// A macro of the given name whose body is the number given as its text.
std::shared_ptr<const SMacroDefinition> numberMacro(const std::string& name, const char* number) {
  SMacroDefinition definition;
  definition.name = name;
  if (number != nullptr) definition.body.emplace_back(0, INTEGERNUMBER, number);
  return std::make_shared<const SMacroDefinition>(std::move(definition));
}

}  // namespace

CProjectFile::CProjectFile(const std::string& path, CAnalysisContext* context) : CSourceObject(path, context) {
  language = languageOfPath(path);
  if (context == nullptr) return;
  macros["__STDC__"] = numberMacro("__STDC__", "1");
  if (language == SourceLanguage::Cpp) macros["__cplusplus"] = numberMacro("__cplusplus", "201703L");
  else macros["__STDC_VERSION__"] = numberMacro("__STDC_VERSION__", "201710L");
  for (const SPredefinedWord& word : context->predefinedWords) {
    char value[32];
    if (word.hasValue) std::snprintf(value, sizeof value, "%ld", word.value);
    macros[word.name] = numberMacro(word.name, word.hasValue ? value : nullptr);
  }
}

CIncludedFile::CIncludedFile(const std::string& path, CAnalysisContext* context, int quoted)
    : CSourceObject(path, context), quoted(quoted) {}
