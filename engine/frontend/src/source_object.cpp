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
    return false;
  }
  return true;
}

CProjectFile::CProjectFile(const std::string& path, CAnalysisContext* context) : CSourceObject(path, context) {
  if (context == nullptr) return;
  for (const SPredefinedWord& word : context->predefinedWords) {
    SMacroDefinition definition;
    definition.name = word.name;
    if (word.hasValue) {
      char value[32];
      std::snprintf(value, sizeof value, "%ld", word.value);
      definition.body.emplace_back(0, INTEGERNUMBER, value);
    }
    macros[word.name] = std::make_shared<const SMacroDefinition>(std::move(definition));
  }
}

CIncludedFile::CIncludedFile(const std::string& path, CAnalysisContext* context, int quoted)
    : CSourceObject(path, context), quoted(quoted) {}
