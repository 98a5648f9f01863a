#include "host/vcproj_reader.h"

#include <cctype>
#include <iostream>
#include <optional>

#include "project_files.h"

namespace {

// Where an attribute "name=" stands in the line, not as the end of a longer
// name: "UndefinePreprocessorDefinitions=" lists names to undefine, which
// must not become defines.
size_t findAttribute(const std::string& line, const std::string& key) {
  for (size_t at = line.find(key); at != std::string::npos; at = line.find(key, at + 1)) {
    const char before = at == 0 ? ' ' : line[at - 1];
    if (!std::isalnum(static_cast<unsigned char>(before)) && before != '_') return at;
  }
  return std::string::npos;
}

// The text between the first double quote after the attribute name and the
// next one; nullopt when either is missing.
std::optional<std::string> quotedAfter(const std::string& line, size_t at) {
  size_t open = line.find('"', at);
  if (open == std::string::npos) return std::nullopt;
  size_t close = line.find('"', open + 1);
  if (close == std::string::npos) return std::nullopt;
  return line.substr(open + 1, close - open - 1);
}

}  // namespace

CVcprojReader::CVcprojReader(const std::string& path)
    : projectPath(path),
      folder_(plotra_host::projectFolderOf(path)),
      opened_(plotra_host::readProjectLines(path, lines_)) {}

void CVcprojReader::read() {
  if (!opened_) return;
  readLines(lines_);
  plotra_host::resolveSourcePaths(folder_, relativeSourcePaths, fullSourcePaths, [](const std::string& path) {
    std::cout << "Project File Open Error: " + path + "\n";
  });
  plotra_host::printFullPaths(fullSourcePaths);
}

void CVcprojReader::readLines(const std::vector<std::string>& lines) {
  // The tool whose attributes the lines hold: include folders count only
  // for the compiler's (the resource and interface compilers have theirs).
  bool compilerTool = true;
  for (const std::string& line : lines) {
    if (size_t at = findAttribute(line, "Name="); at != std::string::npos) {
      if (std::optional<std::string> name = quotedAfter(line, at); name && name->rfind("VC", 0) == 0)
        compilerTool = *name == "VCCLCompilerTool";
    }
    if (size_t at = findAttribute(line, "RelativePath="); at != std::string::npos) {
      std::optional<std::string> path = quotedAfter(line, at);
      if (!path) continue;
      *path = plotra_host::decodeXmlReferences(*path);
      if (!path->empty() && plotra_host::hasCppExtension(*path)) relativeSourcePaths.push_back(*path);
    } else if (size_t at = findAttribute(line, "PreprocessorDefinitions="); at != std::string::npos) {
      std::optional<std::string> list = quotedAfter(line, at);
      if (!list) continue;
      // Separated by semicolons or commas.
      plotra_host::forEachListPiece(plotra_host::decodeXmlReferences(*list), ";,",
                                    [this](const std::string& piece) { plotra_host::insertDefine(piece, defines); });
    } else if (size_t at = findAttribute(line, "AdditionalIncludeDirectories="); at != std::string::npos) {
      std::optional<std::string> list = quotedAfter(line, at);
      if (!list || !compilerTool) continue;
      plotra_host::forEachListPiece(
          plotra_host::decodeXmlReferences(*list), ";,",
          [this](const std::string& piece) { plotra_host::appendFolder(includeFolders, piece); },
          plotra_host::kFolderAround);
    }
  }
}
