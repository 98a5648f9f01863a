#include "host/analyser.h"

#include <iostream>

#include "frontend/analysis_context.h"
#include "frontend/log_prefix.h"
#include "platform/engine_error.h"

#include "analysis/analysis_manager.h"

CAnalyser::CAnalyser(CAnalysisContext* context)
    : context_(context), manager_(std::make_unique<CAnalysisManager>(context)) {}

CAnalyser::~CAnalyser() = default;

void CAnalyser::run(int diagramKind, const std::function<void()>& beforeModel) {
  // The front end reports its own failures on the console and keeps going;
  // whatever still escapes a stage is logged, must not end the worker
  // thread, and the pass ends as it always does.
  try {
    context_->setStatus("Parsing files.");
    manager_->modelFilterAhead = diagramKind;
    manager_->parseFiles();
    context_->setStatus("Clearing null objects.");
    manager_->clearNullObjects();
    context_->setStatus("Recomposition objects.");
    if (beforeModel) beforeModel();
    if (manager_) manager_->rebuildModel(diagramKind);
  } catch (...) {
    logCaught(logPrefix(1));
  }
  if (context_->stop.load()) std::cout << (logPrefix(1) + ": " + logPrefix(11) + "\n") << std::flush;
}

CAnalyser::FileState CAnalyser::projectFileState(const std::string& path) const {
  for (const auto& file : manager_->projectFiles)
    if (file->path == path) return file->analysed ? FileState::Analysed : FileState::NotAnalysed;
  return FileState::None;
}

std::string CAnalyser::skippedReason(const std::string& path) const {
  for (const auto& file : manager_->projectFiles)
    if (file->path == path) return file->skipped;
  return "";
}

void CAnalyser::rebuildModel(int diagramKind) { manager_->rebuildModel(diagramKind); }

bool CAnalyser::modelStands(int diagramKind) const { return manager_->modelStands(diagramKind); }
