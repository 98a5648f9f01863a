#include "frontend/analysis_context.h"

#include <cstring>

#include "frontend/console_line.h"
#include "frontend/log_prefix.h"
#include "frontend/unit_text.h"
#include "platform/files.h"
#include "platform/paths.h"

CAnalysisContext::CAnalysisContext(bool searchAngleFolders) : searchAngleFolders(searchAngleFolders) {}

void CAnalysisContext::setStatus(const std::string& text) {
  std::lock_guard<std::mutex> hold(statusLock_);
  if (statusText_ == nullptr) return;
  std::memset(statusText_, 0, kStatusSize);
  std::memcpy(statusText_, text.data(), std::min<size_t>(text.size(), kStatusSize - 1));
}

std::string CAnalysisContext::statusSnapshot() const {
  std::lock_guard<std::mutex> hold(statusLock_);
  if (statusText_ == nullptr) return {};
  return std::string(statusText_, strnlen(statusText_, kStatusSize));
}

void CAnalysisContext::attachStatusBuffer(char* buffer) {
  std::lock_guard<std::mutex> hold(statusLock_);
  statusText_ = buffer;
}

void CAnalysisContext::addFile(const std::string& path, bool analyse, bool show) {
  size_t before = fileFlags.size();
  if (fileFlags.count(path) == 0) {
    files.insert(path);
    fileFlags[path] = SFileFlags{analyse, show};
  }
  if (console)
    writeConsoleLine(
        logPrefix(1) + ": " + consolePath(path) +
        (fileFlags.size() > before ? " added to the files to analyse (" : " already among the files to analyse (") +
        std::to_string(before) + " -> " + std::to_string(fileFlags.size()) + ")");
}

void CAnalysisContext::addFiles(const std::vector<std::string>& paths) {
  for (const std::string& path : paths) addFile(path, true, true);
}

bool CAnalysisContext::knowsFile(const std::string& path) const { return files.count(path) != 0; }

bool CAnalysisContext::isAnalyseSet(const std::string& path) const {
  auto found = fileFlags.find(path);
  return found != fileFlags.end() && found->second.analyse;
}

bool CAnalysisContext::isShowSet(const std::string& path) const {
  auto found = fileFlags.find(path);
  return found != fileFlags.end() && found->second.show;
}

void CAnalysisContext::setShown(const std::string& path, bool value) {
  auto found = fileFlags.find(path);
  if (found != fileFlags.end()) found->second.show = value;
}

void CAnalysisContext::setAllShown(bool value) {
  for (auto& [path, flags] : fileFlags) flags.show = value;
}

void CAnalysisContext::clearFiles() {
  files.clear();
  fileFlags.clear();
  builtNames.clear();
}

void CAnalysisContext::markBuilt(const std::string& path) { builtNames.insert(toLowerCopy(path)); }

bool CAnalysisContext::isBuilt(const std::string& path) const { return builtNames.count(toLowerCopy(path)) != 0; }

int CAnalysisContext::addFileNumber(const std::string& path) {
  auto [at, inserted] = fileNumbers.emplace(path, static_cast<int>(fileNumbers.size()));
  return at->second;
}

int CAnalysisContext::fileNumber(const std::string& path) const {
  auto found = fileNumbers.find(path);
  return found != fileNumbers.end() ? found->second : -1;
}

bool CAnalysisContext::includePathExists(const std::string& path) {
  auto found = pathLookups_.find(path);
  if (found == pathLookups_.end()) {
    // Nothing lies in a folder that is not there: the answer for the folder,
    // asked once a pass, spares a case-blind search of the disk for every
    // header named under it.
    const std::string folder = platform::folderPart(path);
    const bool drive = folder.size() == 2 && folder[1] == ':';
    const bool exists = (folder.empty() || drive || includeFolderExists(folder)) && platform::pathExists(path);
    found = pathLookups_.emplace(path, exists).first;
  }
  return found->second;
}

bool CAnalysisContext::includeFolderExists(const std::string& path) {
  auto found = folderLookups_.find(path);
  if (found == folderLookups_.end()) found = folderLookups_.emplace(path, platform::folderExists(path)).first;
  return found->second;
}

void CAnalysisContext::forgetIncludeLookups() {
  pathLookups_.clear();
  folderLookups_.clear();
}
