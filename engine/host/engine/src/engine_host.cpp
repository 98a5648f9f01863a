/*
 * Passes an engine's questions and requests on to its host for as long as the host is attached.
 * Each call holds the mutex while it uses the host; after cut, questions get a neutral answer and
 * requests are dropped.
 */
#include "host/engine_host.h"

#include <algorithm>

#include "host/engine_options.h"

// Waits for a call already inside the host, so once this returns no thread is using the host
// through this link.
void CEngineHostLink::cut() {
  std::lock_guard<std::mutex> lock(mutex_);
  host_ = nullptr;
}

bool CEngineHostLink::isRunning() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return host_ != nullptr && host_->isRunning();
}

bool CEngineHostLink::isAnalysis() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return host_ != nullptr && host_->isAnalysis();
}

// Gives -1 once the host is gone.
int CEngineHostLink::activeType() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return host_ != nullptr ? host_->getActiveType() : -1;
}

void CEngineHostLink::setRefresh(bool value) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (host_ != nullptr) host_->setRefresh(value);
}

void CEngineHostLink::setResetScrollbar(bool value) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (host_ != nullptr) host_->setResetScrollbar(value);
}

int CEngineHostLink::openDelay() const {
  std::lock_guard<std::mutex> lock(mutex_);
  // The option is stored as it was set; a negative delay waits not at all.
  return host_ != nullptr ? std::max(0, host_->options().openDelay.load()) : 0;
}

bool CEngineHostLink::preprocessingSameNameFile() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return host_ != nullptr && host_->options().preprocessingSameNameFile.load();
}

