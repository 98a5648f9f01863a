/*
 * Takes a source file from its path to loaded tokens in two steps. The probe opens the file,
 * refuses one that is too large and notes its size and times; the load then reads through the
 * handle the probe kept, or opens the path afresh when there is none. An included file first asks
 * the analysis context for an earlier probe's answer, so a known path is not opened just to be
 * checked. A project file also picks its language from the path and starts with the macros that
 * language predefines.
 */
#include "frontend/source_object.h"

#include <cstdio>
#include <string>

#include "frontend/analysis_context.h"
#include "platform/files.h"

CSourceObject::CSourceObject(const std::string& path, CAnalysisContext* context) : context(context), path(path) {
  tokenStore.path = path;  // the units' path, before any load
}

// Defaulted here, where ReadFile is a complete type, as destroying the owned handle requires.
CSourceObject::~CSourceObject() = default;

bool CSourceObject::probeFile() {
  // A handle from an earlier probe goes first, so a probe that fails leaves nothing for a load to
  // read.
  probed_.reset();
  auto file = std::make_unique<platform::ReadFile>();
  if (!file->open(path)) return false;
  // Without a status the probe still succeeds, and the size and times keep the values they had.
  if (std::optional<platform::FileStatus> status = file->status()) {
    // Compared in 64 bits, before the size is narrowed to 32 below. A size equal to the limit
    // passes.
    if (static_cast<uint64_t>(status->size) > kLargestFileBytes) {
      // The shift by 20 gives whole megabytes, rounded down: 5767168 bytes (5.5 MB) show as 5.
      skipped = "too large to read (" + std::to_string(static_cast<uint64_t>(status->size) >> 20) +
                " MB; the analysis reads files of up to " + std::to_string(kLargestFileBytes >> 20) + " MB)";
      return false;
    }
    size = static_cast<int32_t>(status->size);
    modifiedTime = static_cast<int32_t>(status->modified);
    modifiedNanoseconds = status->modifiedNanoseconds;
  }
  probed_ = std::move(file);
  return true;
}

// A later loadProbed(true) still works: it finds no handle and opens the path again.
void CSourceObject::closeProbedFile() { probed_.reset(); }

bool CSourceObject::loadProbed(bool probed, bool reportFailure) {
  // An object without a context counts as a console run.
  const bool console = context == nullptr || context->console;
  if (!probed) {
    probed_.reset();
    if (console && reportFailure) writeUnreadableFileLine(failureMessage(), path);
    return false;
  }
  tokenStore.console = console;
  // The file the probe opened is read, or the path opened afresh when the
  // probe's answer was known before.
  const bool loaded = probed_ != nullptr ? tokenStore.loadFile(path, std::move(probed_)) : tokenStore.loadFile(path);
  // The probe's size and times are cleared, so that they do not describe a file whose tokens were
  // not loaded.
  if (!loaded) {
    size = 0;
    modifiedTime = 0;
    modifiedNanoseconds = 0;
    return false;
  }
  return true;
}

// Only a one-letter extension c or C after a non-empty base name gives C. "a.c" is C; "a.h", ".c"
// and "src/.c" are C++, the last because a separator stands right before the dot.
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
  // A null number leaves the body without tokens.
  if (number != nullptr) definition.body.emplace_back(0, INTEGERNUMBER, number);
  return std::make_shared<const SMacroDefinition>(std::move(definition));
}

// The feature words a C++17 compiler predefines, with their values.
constexpr struct {
  const char* name;
  const char* value;
} kCpp17Features[] = {
    {"__cpp_aggregate_bases", "201603L"}, {"__cpp_aggregate_nsdmi", "201304L"},
    {"__cpp_alias_templates", "200704L"}, {"__cpp_aligned_new", "201606L"},
    {"__cpp_attributes", "200809L"}, {"__cpp_binary_literals", "201304L"},
    {"__cpp_capture_star_this", "201603L"}, {"__cpp_constexpr", "201603L"},
    {"__cpp_decltype", "200707L"}, {"__cpp_decltype_auto", "201304L"},
    {"__cpp_deduction_guides", "201703L"}, {"__cpp_delegating_constructors", "200604L"},
    {"__cpp_enumerator_attributes", "201411L"}, {"__cpp_exceptions", "199711L"},
    {"__cpp_fold_expressions", "201603L"}, {"__cpp_generic_lambdas", "201304L"},
    {"__cpp_guaranteed_copy_elision", "201606L"}, {"__cpp_hex_float", "201603L"},
    {"__cpp_if_constexpr", "201606L"}, {"__cpp_inheriting_constructors", "201511L"},
    {"__cpp_init_captures", "201304L"}, {"__cpp_initializer_lists", "200806L"},
    {"__cpp_inline_variables", "201606L"}, {"__cpp_lambdas", "200907L"},
    {"__cpp_namespace_attributes", "201411L"}, {"__cpp_noexcept_function_type", "201510L"},
    {"__cpp_nontype_template_args", "201411L"}, {"__cpp_nontype_template_parameter_auto", "201606L"},
    {"__cpp_nsdmi", "200809L"}, {"__cpp_range_based_for", "201603L"},
    {"__cpp_raw_strings", "200710L"}, {"__cpp_ref_qualifiers", "200710L"},
    {"__cpp_return_type_deduction", "201304L"}, {"__cpp_rtti", "199711L"},
    {"__cpp_rvalue_references", "200610L"}, {"__cpp_sized_deallocation", "201309L"},
    {"__cpp_static_assert", "201411L"}, {"__cpp_structured_bindings", "201606L"},
    {"__cpp_template_auto", "201606L"}, {"__cpp_threadsafe_static_init", "200806L"},
    {"__cpp_unicode_characters", "201411L"}, {"__cpp_unicode_literals", "200710L"},
    {"__cpp_user_defined_literals", "200809L"}, {"__cpp_variable_templates", "201304L"},
    {"__cpp_variadic_templates", "200704L"}, {"__cpp_variadic_using", "201611L"},
};

// Made once and shared by every C++ file, as the library loads: a
// definition never changes, and a static made at its first use in a
// worker's pass would be destroyed at exit while the workers still run.
const std::vector<std::shared_ptr<const SMacroDefinition>> kFeatureMacros = [] {
  std::vector<std::shared_ptr<const SMacroDefinition>> made;
  for (const auto& feature : kCpp17Features) made.push_back(numberMacro(feature.name, feature.value));
  return made;
}();

}  // namespace

CProjectFile::CProjectFile(const std::string& path, CAnalysisContext* context) : CSourceObject(path, context) {
  language = languageOfPath(path);
  // Without a context only the language is set; even the standard macros are left out.
  if (context == nullptr) return;
  macros.define("__STDC__", numberMacro("__STDC__", "1"));
  if (language == SourceLanguage::Cpp) {
    macros.define("__cplusplus", numberMacro("__cplusplus", "201703L"));
    // Each file is handed the shared definitions by pointer, so no bodies are copied here.
    for (const auto& feature : kFeatureMacros) macros.define(feature->name, feature);
  } else {
    macros.define("__STDC_VERSION__", numberMacro("__STDC_VERSION__", "201710L"));
  }
  // The settings' words come last, after the predefined ones, and are chosen for the file's
  // language.
  for (const auto& word : context->settings().macros(language == SourceLanguage::Cpp)) macros.define(word->name, word);
}

CIncludedFile::CIncludedFile(const std::string& path, CAnalysisContext* context, int quoted)
    : CSourceObject(path, context), quoted(quoted) {}

bool CIncludedFile::probeFile() {
  if (context == nullptr) return CSourceObject::probeFile();
  // A known answer opens nothing, so a fresh object has no handle and loadProbed opens the path
  // itself.
  if (const CAnalysisContext::SIncludeProbe* known = context->includeProbe(path)) {
    if (known->opens) {
      size = known->size;
      modifiedTime = known->modifiedTime;
      modifiedNanoseconds = known->modifiedNanoseconds;
    }
    return known->opens;
  }
  const bool opens = CSourceObject::probeFile();
  // Failures are noted too. Their size and times are whatever the object held, which does no harm
  // since a known answer's values are read only when it opens.
  context->noteIncludeProbe(path, {opens, size, modifiedTime, modifiedNanoseconds});
  return opens;
}
