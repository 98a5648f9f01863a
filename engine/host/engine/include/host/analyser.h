// The analysis pipeline of one view engine: "Parsing files.", "Clearing null
// objects." and "Recomposition objects." run by the analysis manager over the
// engine's analysis context, each stage text shown as the context's status.
#pragma once

#include <functional>
#include <memory>
#include <string>

class CAnalysisContext;
class CAnalysisManager;

class CAnalyser {
 public:
  // Makes the manager on the context; the context is not owned.
  explicit CAnalyser(CAnalysisContext* context);
  ~CAnalyser();
  CAnalyser(const CAnalyser&) = delete;
  CAnalyser& operator=(const CAnalyser&) = delete;

  // Runs the three stages on the calling thread; diagramKind is the element
  // filter (a UnitKind) of the model rebuild, and beforeModel, when given,
  // runs just before it (the files are analysed by then). A stage that fails
  // leaves the rest to run: the pass always ends.
  void run(int diagramKind, const std::function<void()>& beforeModel = {});

  CAnalysisManager* manager() const { return manager_.get(); }

  // What the manager holds of a file of the project (the first one with
  // exactly this path): nothing, a file still to analyse, or its analysis.
  enum class FileState { None, NotAnalysed, Analysed };
  FileState projectFileState(const std::string& path) const;
  // Why the analysis skipped the project file (too large to read, out of
  // memory, ...); "" when it analysed it or does not hold it.
  std::string skippedReason(const std::string& path) const;
  // Rebuilds the model on the calling thread, which holds the engine's
  // analysis lock.
  void rebuildModel(int diagramKind);
  // The model stands as a rebuild with the filter would make it now (the
  // same files analysed and shown, nothing stopped its build).
  bool modelStands(int diagramKind) const;

 private:
  CAnalysisContext* context_;
  std::unique_ptr<CAnalysisManager> manager_;
};
