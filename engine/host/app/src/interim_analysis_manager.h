// Stands in for the front end's analysis manager until it joins the build:
// the "Parsing files." stage loads each listed file (no preprocessing, no
// units), keeps unchanged files, honours the context's stop switch and
// reports progress; the other two stages have nothing to do yet. Only the
// analyser includes it, and only while the real manager's header is absent.
#pragma once

#include <iostream>
#include <list>
#include <map>
#include <string>

#include "frontend/analysis_context.h"
#include "frontend/log_prefix.h"
#include "frontend/source_object.h"
#include "platform/files.h"
#include "platform/paths.h"

class CAnalysisManager {
 public:
  explicit CAnalysisManager(CAnalysisContext* context) : context_(context) {}
  ~CAnalysisManager() {
    for (CProjectFile* file : projectFiles) delete file;
  }
  CAnalysisManager(const CAnalysisManager&) = delete;
  CAnalysisManager& operator=(const CAnalysisManager&) = delete;

  void parseFiles() {
    context_->setStatus("Eliminating duplicated analysis.");
    std::map<std::string, CProjectFile*> parked;
    for (CProjectFile* file : projectFiles) {
      std::optional<platform::FileStatus> status = platform::fileStatus(file->path);
      bool changed = status && (status->size != file->size || status->modified != file->modifiedTime);
      if (context_->files.count(file->path) == 0 || changed)
        delete file;
      else
        parked[file->path] = file;
    }
    projectFiles.clear();
    const size_t count = context_->files.size();
    size_t done = 0;
    for (const std::string& path : context_->files) {
      if (context_->stop.load()) {
        context_->progress = 0;
        for (auto& [unused, file] : parked) delete file;
        return;
      }
      if (context_->isAnalyseSet(path)) {
        context_->setStatus("Analyzing " + platform::fileNamePart(path));
        auto found = parked.find(path);
        if (found != parked.end()) {
          projectFiles.push_back(found->second);
          parked.erase(found);
        } else {
          auto* file = new CProjectFile(path, context_);
          file->load();
          file->analysed = true;
          projectFiles.push_back(file);
        }
      }
      context_->progress = static_cast<int>(100 * done / count);
      ++done;
    }
    for (auto& [unused, file] : parked) delete file;
    if (context_->console.load()) std::cout << (logPrefix(1) + ": " + logPrefix(8) + "\n") << std::flush;
  }
  void clearNullObjects() {}
  void rebuildModel(int) {}

  std::list<CProjectFile*> projectFiles;

 private:
  CAnalysisContext* context_;
};
