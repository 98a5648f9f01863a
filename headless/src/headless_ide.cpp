#include "headless/headless_ide.h"

#include <chrono>
#include <filesystem>
#include <ostream>

#include "connectors/flat_api_engine.h"
#include "host/plotra_api.h"
#include "observed_engine.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "platform/product.h"
#include "platform/window.h"

namespace headless {

namespace {

using Clock = std::chrono::steady_clock;

// Steps in a row with nothing analysed, nothing asked to repaint and
// nothing invalid before a view counts as painted.
constexpr int kQuietSteps = 3;
// How long past the engine's delay after opening a solution a view waits,
// quiet, for a pass that may not come.
constexpr int kLikelyPassGraceMs = 1500;

// A wait that lasts says so this often.
constexpr long kNoticeMs = 5000;

constexpr const char* kCaption = kProductName;

long msSince(Clock::time_point start) {
  return static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count());
}

bool endsWithNoCase(const std::string& text, const std::string& ending) {
  return text.size() >= ending.size() &&
         platform::equalsNoCase(text.substr(text.size() - ending.size()), ending);
}

// The project a Developer Studio workspace names first ("Project:
// "name"=.\path.dsp - Package Owner=<4>"), as a path beside the workspace;
// the IDE hands its active project's .dsp to the engine.
std::string firstWorkspaceProject(const std::string& hostPath) {
  std::optional<std::vector<std::string>> lines = platform::readTextLines(platform::toWindowsPath(hostPath));
  if (!lines) return "";
  for (const std::string& line : *lines) {
    if (line.rfind("Project:", 0) != 0) continue;
    const size_t equals = line.find("=", line.find('"', line.find('"') + 1));
    const size_t end = line.find(" - ", equals);
    if (equals == std::string::npos || end == std::string::npos) continue;
    std::string relative = line.substr(equals + 1, end - equals - 1);
    for (char& c : relative)
      if (c == '\\') c = '/';
    return (std::filesystem::path(hostPath).parent_path() / relative).lexically_normal().string();
  }
  return "";
}

}  // namespace

CHeadlessIde::CHeadlessIde(SSettings settings)
    : settings_(settings),
      library_(std::make_unique<CFlatApiEngine>()),
      engine_(std::make_unique<CObservedEngine>(*library_)),
      toolWindow_(*engine_, *this) {
  toolWindow_.create(nullptr, kCaption, WS_POPUP | WS_VISIBLE, 0, 0, settings_.width, settings_.height);
  caption_ = kCaption;
  platform::pumpMessages();
}

CHeadlessIde::~CHeadlessIde() = default;

CHeadlessIde::Family CHeadlessIde::familyOf(int type) {
  switch (type) {
    case 0:
      return ACTIVE_FAMILY;
    case 3:
    case 4:
      return FUNCTION_FAMILY;
    case 5:
      return BUILDER_FAMILY;
    default:
      return MACRO_FAMILY;
  }
}

bool CHeadlessIde::openSolution(const std::string& hostPath, std::string& error, const std::string& configuration) {
  const std::string path = platform::toWindowsPath(hostPath);
  std::string read = path;  // what the engine's reader is given
  if (endsWithNoCase(path, ".dsw")) {
    const std::string project = firstWorkspaceProject(hostPath);
    if (project.empty()) {
      error = "the workspace names no project: " + hostPath;
      return false;
    }
    read = platform::toWindowsPath(project);
  } else if (!endsWithNoCase(path, ".sln") && !endsWithNoCase(path, ".vcproj") && !endsWithNoCase(path, ".dsp")) {
    error = "not a solution or project the engine reads: " + hostPath;
    return false;
  }
  census_ = takeProjectCensus(read, configuration);
  if (!census_.missingConfiguration.empty()) {
    error = census_.missingConfiguration;
    return false;
  }
  PlotraSolutionOpen();
  setProjectConfiguration(configuration.c_str());
  if (endsWithNoCase(read, ".sln"))
    solutionToListAndDefine(read.c_str());
  else if (endsWithNoCase(read, ".vcproj"))
    vcprojToListAndDefine(read.c_str());
  else
    workspaceToListAndDefine(read.c_str());
  // What the engine read is the workspace's project, which the census names.
  if (read != path) census_.found = "names the project " + shownPath(read) + ", which " + census_.found;
  if (getCorvexaState() != RUN_RUNNING) startCorvexa();
  // The project's files wait for the Macro views' next pass.
  macroPassDue_ = true;
  return true;
}

bool CHeadlessIde::showView(int type, const std::string& hostFile, int caretLine, std::string& error) {
  SExpected expected;
  const Family family = familyOf(type);
  const bool running = getCorvexaState() == RUN_RUNNING;
  caretLine_ = caretLine;
  if (getActiveType() != type) {
    setActiveType(type);
    toolWindow_.updateCaption();
    // The application hands its active file on to the family the switch
    // made active; a Macro type analyses the project again only when a file
    // was saved or the project opened since its last pass.
    if (running && !activeDocument_.empty() && family != BUILDER_FAMILY && familyFile_[family] != activeDocument_) {
      familyFile_[family] = activeDocument_;
      expected.shown = family != MACRO_FAMILY || type == MACRO_FILE;
    }
  }
  if (running && family == MACRO_FAMILY && macroPassDue_) expected.pass = true;
  // Signs from before this point belong to what came before.
  engine_->checkAnalysisRefresh();
  engine_->clearSigns();

  if (!hostFile.empty()) {
    std::string path = platform::toWindowsPath(hostFile);
    PlotraFileOpen(path.data());
    PlotraFileActive(path.data());
    if (running && isCPP(path.data())) {
      activeDocument_ = path;
      // Only the Macro File type shows the file it is given.
      if (family != BUILDER_FAMILY && familyFile_[family] != path && (family != MACRO_FAMILY || type == MACRO_FILE))
        expected.shown = true;
      familyFile_[family] = path;
    }
    toolWindow_.updateCaption(platform::fileNamePart(path));
  }
  if (!waitFor(expected, error)) return false;
  if (family == MACRO_FAMILY) macroPassDue_ = false;

  if (running && family == FUNCTION_FAMILY && caretLine > 0) {
    setFunctionCurrentLine(caretLine);
    return waitUntilQuiet(error);
  }
  return true;
}

bool CHeadlessIde::waitUntilQuiet(std::string& error) { return waitFor(SExpected{}, error); }

bool CHeadlessIde::saveFile(const std::string& hostFile, std::string& error) {
  engine_->checkAnalysisRefresh();
  engine_->clearSigns();
  std::string path = platform::toWindowsPath(hostFile);
  PlotraFileSave(path.data());
  // The builder view analyses nothing; a stopped or paused engine ignores
  // the save.
  SExpected expected;
  expected.pass = getCorvexaState() == RUN_RUNNING && familyOf(getActiveType()) != BUILDER_FAMILY;
  // The Macro views analyse it when they are shown next.
  if (getCorvexaState() == RUN_RUNNING && familyOf(getActiveType()) != MACRO_FAMILY) macroPassDue_ = true;
  if (!waitFor(expected, error)) return false;
  // The pass made the function views forget which function holds the caret;
  // the window tells them again at a later tick, the host at once.
  if (expected.pass && familyOf(getActiveType()) == FUNCTION_FAMILY && caretLine_ > 0) {
    setFunctionCurrentLine(caretLine_);
    return waitUntilQuiet(error);
  }
  return true;
}

void CHeadlessIde::pause() {
  pauseCorvexa();
  familyFile_[familyOf(getActiveType())].clear();
  toolWindow_.updateCaption();
}

void CHeadlessIde::start() {
  startCorvexa();
  toolWindow_.updateCaption();
}

bool CHeadlessIde::closeSolution(std::string& error) {
  PlotraSolutionClose();
  activeDocument_.clear();
  for (std::string& file : familyFile_) file.clear();
  macroPassDue_ = false;
  toolWindow_.updateCaption();
  return waitUntilQuiet(error);
}

void CHeadlessIde::step() {
  // The host ticks the window once per step besides its 100 ms timer, so
  // the welcome animation and the repaints run at the pace of the message
  // loop; the engine's workers still take the time they need.
  platform::pumpMessagesFor(settings_.stepMs);
  if (HWND handle = window(); handle != nullptr) SendMessage(handle, WM_TIMER, toolWindow_.timerId(), 0);
  platform::pumpMessages();
}

std::chrono::steady_clock::time_point CHeadlessIde::lastPaintEnded() const { return engine_->lastPaintEnded; }

bool CHeadlessIde::waitFor(SExpected expected, std::string& error) {
  const auto start = Clock::now();
  auto quietSince = Clock::now();
  int quietSteps = 0;
  long nextNotice = kNoticeMs;
  lastPercent_ = -1;
  for (;;) {
    if (msSince(settings_.started) > settings_.timeoutMs) {
      const long limit = settings_.timeoutMs;
      const bool analysing = engine_->isAnalysis();
      error = "timed out after " + (limit % 1000 == 0 ? std::to_string(limit / 1000) + " s" : std::to_string(limit) + " ms");
      if (analysing && engine_->layoutSign)
        error += " while the view was being laid out";
      else
        error += " waiting for the " +
                 (analysing ? "analysis (" + std::to_string(getPercent()) + "%)" : std::string("view")) +
                 (expected.shown && !engine_->shownSign ? " to show the file" : "");
      if (settings_.progress != nullptr && lastPercent_ >= 0) *settings_.progress << "\n";
      return false;
    }
    step();
    if (settings_.progress != nullptr && msSince(start) >= nextNotice) {
      *settings_.progress << "waiting for the view\u2026 " << nextNotice / 1000 << " s\n" << std::flush;
      nextNotice += kNoticeMs;
    }
    const bool analysing = engine_->isAnalysis();
    // A change of progress asks for the repaint the window's tick would.
    if (engine_->checkAnalysisRefresh() && analysing) RedrawWindow(window(), nullptr, nullptr, RDW_INVALIDATE);
    engine_->isResetScrollbar();
    reportProgress(analysing);
    RECT invalid{};
    const bool quiet = !analysing && !engine_->refresh() && GetUpdateRect(window(), &invalid, FALSE) == 0;
    if (!quiet) {
      quietSteps = 0;
      quietSince = Clock::now();
      continue;
    }
    if (++quietSteps < kQuietSteps) continue;
    if (expected.shown && !engine_->shownSign) continue;
    if (expected.pass && !engine_->passSign && msSince(quietSince) < getOpenDelay() + kLikelyPassGraceMs) continue;
    break;
  }
  if (settings_.progress != nullptr && lastPercent_ >= 0) *settings_.progress << "analysis done\n" << std::flush;
  return true;
}

void CHeadlessIde::reportProgress(bool analysing) {
  if (settings_.progress == nullptr || !analysing) return;
  const int percent = getPercent();
  if (percent == lastPercent_) return;
  lastPercent_ = percent;
  *settings_.progress << "analysing\u2026 " << percent << "%\n" << std::flush;
}

bool CHeadlessIde::savePicture(const std::string& hostPath, std::string& error) {
  std::error_code ignored;
  std::filesystem::create_directories(std::filesystem::path(hostPath).parent_path(), ignored);
  if (!platform::writeWindowPng(window(), platform::toWindowsPath(hostPath))) {
    error = "cannot write " + hostPath;
    return false;
  }
  return true;
}

std::vector<std::string> CHeadlessIde::click(int x, int y) {
  const size_t before = requests_.size();
  engine_->lastClickCode = 0;
  // A mouse comes to the point before it presses: the views that open what
  // the pointer hovers (the NSD) see it there first.
  platform::postMouseMessage(window(), WM_MOUSEMOVE, x, y, 0);
  platform::pumpMessages();
  platform::postMouseMessage(window(), WM_LBUTTONDOWN, x, y, MK_LBUTTON);
  platform::pumpMessages();
  platform::postMouseMessage(window(), WM_LBUTTONUP, x, y, 0);
  platform::pumpMessages();
  std::vector<std::string> made(requests_.begin() + static_cast<long>(before), requests_.end());
  if (made.empty()) {
    // 0: the view is busy; 3: nothing there to open; other codes act inside
    // the window (a bar button, a list, a roll marker).
    const int code = engine_->lastClickCode;
    const std::string where = "the click at " + std::to_string(x) + "," + std::to_string(y);
    made.push_back(code == 0 || code == 3 ? where + " opens nothing"
                                          : where + " acts inside the tool window (code " + std::to_string(code) + ")");
  }
  return made;
}

void CHeadlessIde::resize(int width, int height) {
  MoveWindow(window(), 0, 0, width, height, TRUE);
  platform::pumpMessages();
}

int CHeadlessIde::viewStartX() { return engine_->getResetScrollX(); }

std::string CHeadlessIde::shownPath(const std::string& windowsPath) const {
  // The engine may name a file in other case than the file system does
  // (the partner of a file comes upper-cased).
  std::optional<std::string> host = platform::resolveHostPath(windowsPath);
  if (!host) host = platform::toHostPath(windowsPath);
  return host ? *host : windowsPath;
}

void CHeadlessIde::request(const std::string& text) { requests_.push_back(text); }

void CHeadlessIde::openSourceLine(const std::string& path, int line, bool jumpFirst) {
  lastOpened_ = SOpenRequest{path, line};
  request("open " + shownPath(path) + ":" + std::to_string(line));
}

void CHeadlessIde::openPartnerFile() {
  if (activeDocument_.empty()) {
    request("open the partner file: no document is active");
    return;
  }
  std::string document = activeDocument_;
  char partner[260] = {};
  char* target = partner;
  if (findPair(document.data(), &target))
    request("open the partner file " + shownPath(partner));
  else
    request("open the partner file: " + shownPath(document) + " has none");
}

void CHeadlessIde::insertBuilderCode() {
  auto code = std::make_unique<SBuilderData>();
  getBuilderCode(code.get());
  const std::string text(code->text);
  int lines = 0;
  for (char c : text) lines += c == '\n' ? 1 : 0;
  request("insert the builder's code at the caret (" + std::to_string(lines) + " lines)");
}

void CHeadlessIde::addBuilderFiles() {
  auto header = std::make_unique<SBuilderData>();
  auto source = std::make_unique<SBuilderData>();
  getBuilderClassHeaderName(header.get());
  getBuilderClassCPPName(source.get());
  request("add to the project: " + shownPath(header->text) + ", " + shownPath(source->text));
}

std::optional<std::string> CHeadlessIde::activeDocumentName() {
  if (activeDocument_.empty()) return std::nullopt;
  return platform::fileNamePart(activeDocument_);
}

void CHeadlessIde::setCaption(const std::string& caption) {
  caption_ = caption;
  SetWindowText(window(), caption.c_str());
}

std::optional<int> CHeadlessIde::caretLine() {
  if (caretLine_ <= 0) return std::nullopt;
  return caretLine_;
}

void CHeadlessIde::refreshElementUi(int drawingContents) { request("show element filter " + std::to_string(drawingContents)); }

void CHeadlessIde::refreshViewTypeUi(int activeType) { request("show view type " + std::to_string(activeType)); }

void CHeadlessIde::refreshRunStateUi(int runState) { request("show run state " + std::to_string(runState)); }

}  // namespace headless
