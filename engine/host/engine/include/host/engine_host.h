// What the view engines need of the application object that owns them, and
// the link through which their worker threads reach it.
//
// A worker that does not stop when its engine is destroyed is left running,
// detached (a thread cannot be ended safely here). It must then never reach
// the application, which goes on to unload. So the workers reach it only
// through a CEngineHostLink, which the application cuts before it frees
// itself; a cut link answers as a stopped library would.
#pragma once

#include <memory>
#include <mutex>
#include <string>

class CEngineOptions;

class IEngineHost {
 public:
  virtual ~IEngineHost() = default;
  virtual bool isRunning() const = 0;   // run state 2
  virtual bool isAnalysis() const = 0;  // any analysing engine runs a pass
  virtual int getActiveType() const = 0;
  virtual void setRefresh(bool value) = 0;
  virtual void setResetScrollbar(bool value) = 0;
  virtual CEngineOptions& options() = 0;
};

class CEngineHostLink {
 public:
  explicit CEngineHostLink(IEngineHost* host) : host_(host) {}
  CEngineHostLink(const CEngineHostLink&) = delete;
  CEngineHostLink& operator=(const CEngineHostLink&) = delete;

  // From now on nothing reaches the host; waits for a call in progress.
  void cut();

  bool isRunning() const;
  // Asks every engine: for the user-interface thread (mouse handlers), never
  // a worker, which could meet an engine being destroyed.
  bool isAnalysis() const;
  int activeType() const;  // -1 once cut
  void setRefresh(bool value);
  void setResetScrollbar(bool value);
  // The option values that the workers read.
  int openDelay() const;  // milliseconds, never below 0
  bool preprocessingSameNameFile() const;

 private:
  mutable std::mutex mutex_;
  IEngineHost* host_;
};

using EngineHostLinkPtr = std::shared_ptr<CEngineHostLink>;
