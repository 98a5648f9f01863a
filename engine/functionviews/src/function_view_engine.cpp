#include "functionviews/function_view_engine.h"

#include <algorithm>
#include <chrono>
#include <climits>
#include <fstream>
#include <optional>

#include "analysis/analysis_manager.h"
#include "analysis/class_record.h"
#include "frontend/element_kinds.h"
#include "host/engine_options.h"
#include "functionviews/drawn_shapes.h"
#include "host/view_types.h"
#include "navigator_bitmaps.h"
#include "platform/engine_error.h"
#include "platform/gdi.h"
#include "platform/paths.h"
#include "platform/threads.h"

namespace {

// A function of more tokens than this is laid out by the layout thread: its
// diagram could take longer than a paint should.
constexpr int kLayoutLaterTokens = 60000;
// How long the layout thread waits between its tries at the analysis lock.
constexpr DWORD kLayoutLockRetryMs = 5;

// The line of a unit's first token, or -1 when it has none.
int firstLineOf(const CSourceUnit& unit) {
  if (unit.tokens.empty()) return -1;
  return unit.tokenAt(0).line;
}

// The line of a unit's last token; a unit without tokens answers the last
// token of its extent.
int lastLineOf(const CSourceUnit& unit) {
  if (!unit.tokens.empty()) return unit.tokenAt(static_cast<int>(unit.tokens.size()) - 1).line;
  const TokenVector& tokens = *unit.tokenVector;
  if (unit.lastToken >= 0 && unit.lastToken < static_cast<int>(tokens.size())) return tokens[unit.lastToken].line;
  return -1;
}

// The diagrams of a record, made empty on first use.
SFunctionDiagrams& diagramsOf(SFunctionRecord& record) {
  if (record.diagrams == nullptr) record.diagrams = std::make_unique<SFunctionDiagrams>();
  return *record.diagrams;
}

CFlowChart* flowChartOf(const SFunctionRecord* record) {
  return record != nullptr && record->diagrams != nullptr ? record->diagrams->flowChart.get() : nullptr;
}

SNSDHolder* nsdHolderOf(const SFunctionRecord* record) {
  return record != nullptr && record->diagrams != nullptr ? record->diagrams->nsdHolder.get() : nullptr;
}

// The units of the record's body, made on first use.
const UnitList& bodyOf(SFunctionRecord& record) {
  SFunctionDiagrams& diagrams = diagramsOf(record);
  if (diagrams.body == nullptr) diagrams.body = std::make_unique<CFunctionBody>(*record.unit);
  return diagrams.body->units();
}

// The line of the last token of the innermost last unit of a function's
// body; the function's own last token's for an empty body.
int lastLineOfBody(const CSourceUnit& function, const UnitList& body) {
  const CSourceUnit* last = body.empty() ? &function : &body.back();
  while (!last->children.empty()) last = &last->children.back();
  return lastLineOf(*last);
}

// Finds, once, what the block of the record's body reaches.
void reachBlock(SFunctionRecord& record) {
  if (record.blockLine != SFunctionRecord::kUnknown) return;
  const SBodyReach reach = functionBodyReach(*record.unit);
  record.blockLine = reach.latestLine;
  record.blockTokens = reach.tokens;
}

// The line of the last token of a unit's extent (a body's closing brace);
// -1 when the index lies outside the file.
int extentLastLine(const CSourceUnit& unit) {
  const TokenVector& tokens = *unit.tokenVector;
  return unit.lastToken >= 0 && unit.lastToken < static_cast<int>(tokens.size()) ? tokens[unit.lastToken].line : -1;
}

// The last line of a function's range: that of the brace that closes its
// body, the latest line its block reaches; a body the analysis split (or an
// old-style definition's) ends where the unit's extent or its last unit
// ends, whichever is later.
int closingLine(const CSourceUnit& function, int blockLine, const UnitList& body) {
  if (blockLine != INT_MAX) return blockLine;
  return std::max(extentLastLine(function), lastLineOfBody(function, body));
}

// Whether the caret line lies in the record's range, from its first line to
// the brace that closes its body. Only a body the analysis split is made
// for it; the lines found are kept.
bool holdsLine(SFunctionRecord& record, int line) {
  if (line < record.firstLine) return false;
  if (record.lastLine == SFunctionRecord::kUnknown) {
    if (record.unit->tokens.empty()) {
      record.lastLine = -1;
    } else {
      reachBlock(record);
      record.lastLine = record.blockLine != INT_MAX ? record.blockLine
                                                    : closingLine(*record.unit, INT_MAX, bodyOf(record));
    }
  }
  return line <= record.lastLine;
}

// Calls visit with every function the list shows: an element of a shown
// file with a definition, in the model's order.
template <class Visit>
void forEachListedFunction(const CClassRecord& element, const Visit& visit) {
  if (element.children == nullptr) return;
  for (const auto& child : *element.children) {
    if (child->kind == UNIT_FUNCTION && !child->definitions.empty() && child->shown) visit(*child);
    forEachListedFunction(*child, visit);
  }
}

// The name the list and the captions give a function: a member's with its
// classes (Catalog::Recover), so that two classes' functions of one name
// tell apart.
std::string listedName(const CClassRecord& function) {
  std::string name = function.name.str();
  for (const CClassRecord* scope = function.parent; scope != nullptr && scope->parent != nullptr; scope = scope->parent) {
    if (!elementKind(scope->kind).classLike) break;
    name = scope->name.str() + "::" + name;
  }
  return name;
}

}  // namespace

SBodyReach functionBodyReach(const CSourceUnit& function) {
  const int opening = CFunctionBody::opening(function);
  if (opening < 0) {
    int first = function.firstToken;
    int last = function.lastToken;
    if (!function.children.empty()) {
      first = std::min(first, function.children.front().firstToken);
      last = std::max(last, function.children.back().lastToken);
    }
    return {INT_MAX, last - first};
  }
  // The splitter takes a preprocessing line whole, from "#" to a line end
  // after anything but a backslash: its braces do not count.
  const TokenVector& tokens = *function.tokenVector;
  int latest = -1;
  int depth = 0;
  bool preprocessing = false;
  int previous = -1;
  size_t i = static_cast<size_t>(opening);
  for (; i < tokens.size(); ++i) {
    const SToken& token = tokens[i];
    latest = std::max(latest, static_cast<int>(token.line));
    const int type = token.type;
    if (type == LEXERROR) continue;
    if (preprocessing) {
      preprocessing = type != ENDLINE || previous == SLASH;
    } else if (type == SHARP) {
      preprocessing = true;
    } else if (type == LC) {
      ++depth;
    } else if (type == RC && --depth == 0) {
      break;
    }
    previous = type;
  }
  return {latest, static_cast<int>(std::min(i, tokens.size() - 1)) - opening};
}

std::pair<int, int> functionLineRange(const CSourceUnit& function) {
  const CFunctionBody body(function);
  return {firstLineOf(function), closingLine(function, functionBodyReach(function).latestLine, body.units())};
}

CFunctionViewEngine::CFunctionViewEngine(EngineHostLinkPtr link, CEngineOptions& options, int engineParameter)
    : CViewEngine(std::move(link), options) {
  // A style file that does not read leaves the built-in style.
  readFlowStyle(options_.installFolder() + "\\Color\\defaultflow", flowStyle_);
  readNSDStyle(options_.installFolder() + "\\Color\\defaultNSD", nsdStyle_);
  // The busy panel shows this engine's own pass texts, not the pipeline's
  // stages.
  keepStageTextsOut();
  // The views draw a statement written as a macro call as it is written.
  context_.recordMacroUses = true;
  startWorker();
}

CFunctionViewEngine::~CFunctionViewEngine() {
  shutdown();
  for (int i = 0; i < 9; ++i) {
    if (navigatorDcs_[i] != nullptr) {
      SelectObject(navigatorDcs_[i], navigatorOld_[i]);
      DeleteDC(navigatorDcs_[i]);
    }
    if (navigatorBitmaps_[i] != nullptr) DeleteObject(navigatorBitmaps_[i]);
  }
  options_.flowSequence = flowRatio_;
  options_.nsdRatio = nsdRatio_;
  options_.showFunctionFlowControl = flowBar_.shown;
  options_.showFunctionNsdControl = nsdBar_.shown;
}

void CFunctionViewEngine::setHWnd(HWND window) {
  window_ = window;
  windowPending_ = true;
  // A pass may be filling the lists: the bars are set up on them at the
  // next paint that holds the lock.
  platform::CTryLock lock(analysisLock_);
  if (lock.held())
    takeWindow();
  else
    requestRefresh();
}

void CFunctionViewEngine::takeWindow() {
  if (!windowPending_) return;
  windowPending_ = false;
  const HWND window = window_;
  flowRatio_ = options_.flowSequence;
  nsdRatio_ = options_.nsdRatio;
  flowBar_.setup(window, this, options_.showFunctionFlowControl);
  nsdBar_.setup(window, this, options_.showFunctionNsdControl);
  flowBar_.setRatio(flowRatio_);
  nsdBar_.setRatio(nsdRatio_);
  fillLists();
  for (int direction = 0; direction < 9; ++direction) {
    if (navigatorBitmaps_[direction] == nullptr) navigatorBitmaps_[direction] = loadNavigatorBitmap(direction);
  }
  BITMAP info{};
  if (navigatorBitmaps_[0] != nullptr && GetObject(navigatorBitmaps_[0], sizeof info, &info) != 0) {
    navigatorWidth_ = info.bmWidth;
    navigatorHeight_ = info.bmHeight;
  }
}

// --- The function list ------------------------------------------------------

int CFunctionViewEngine::preparePass() {
  const int fileCount = CViewEngine::preparePass();
  // The analysis of this view writes none of its diagnostics to the
  // console (the files just added have reported their count).
  context_.console = false;
  return fileCount;
}

void CFunctionViewEngine::passFinished() {
  phaseProgress_ = 90;
  rebuildFunctionList();
}

void CFunctionViewEngine::onFileShown() {
  rebuildFunctionList();
  setContent("", 0);
}

void CFunctionViewEngine::endOwnThreads() {
  if (layoutThread_.joinable()) layoutThread_.join();
}

void CFunctionViewEngine::clearModelState() {
  // The records point into the model and the units that go now.
  records_.clear();
  ++listGeneration_;
  flowBar_.clearFunctions();
  nsdBar_.clearFunctions();
  lastCaretLine_ = -1;
}

void CFunctionViewEngine::rebuildFunctionList() {
  // A list of its own size: a file may hold hundreds of thousands.
  std::vector<SFunctionRecord>().swap(records_);
  ++listGeneration_;
  const CAnalysisManager* manager = analyser_ != nullptr ? analyser_->manager() : nullptr;
  if (manager != nullptr && manager->root != nullptr) {
    size_t count = 0;
    forEachListedFunction(*manager->root, [&](const CClassRecord&) { ++count; });
    records_.reserve(count);
    forEachListedFunction(*manager->root, [&](const CClassRecord& function) {
      SFunctionRecord& record = records_.emplace_back();
      record.element = &function;
      record.unit = function.definitions.front();
      record.firstLine = firstLineOf(*record.unit);
    });
  }
  fillLists();
  lastCaretLine_ = -1;
}

void CFunctionViewEngine::fillLists() {
  flowBar_.clearFunctions();
  nsdBar_.clearFunctions();
  for (const SFunctionRecord& record : records_) {
    const std::string name = listedName(*record.element);
    flowBar_.functionList().addItem(name);
    nsdBar_.functionList().addItem(name);
  }
}

SFunctionRecord* CFunctionViewEngine::selectedRecord() {
  const int selection = currentBar().selection();
  if (selection <= 0 || selection > static_cast<int>(records_.size())) return nullptr;
  return &records_[static_cast<size_t>(selection - 1)];
}

std::vector<std::string> CFunctionViewEngine::functionNames() {
  platform::CTryLock lock(analysisLock_);
  std::vector<std::string> names;
  if (!lock.held()) return names;
  for (const SFunctionRecord& record : records_) names.push_back(listedName(*record.element));
  return names;
}

SNSDHolder* CFunctionViewEngine::selectedNsd() {
  platform::CTryLock lock(analysisLock_);
  if (!lock.held()) return nullptr;
  const int selection = nsdBar_.selection();
  if (selection <= 0 || selection > static_cast<int>(records_.size())) return nullptr;
  return nsdHolderOf(&records_[static_cast<size_t>(selection - 1)]);
}

CFlowChart* CFunctionViewEngine::selectedFlowChart() {
  platform::CTryLock lock(analysisLock_);
  if (!lock.held()) return nullptr;
  const int selection = flowBar_.selection();
  if (selection <= 0 || selection > static_cast<int>(records_.size())) return nullptr;
  return flowChartOf(&records_[static_cast<size_t>(selection - 1)]);
}

bool CFunctionViewEngine::writeShapesText(const std::string& path, bool flow) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  platform::CTryLock lock(analysisLock_, [&] { return std::chrono::steady_clock::now() >= until; }, 50);
  if (!lock.held()) return false;
  const int selection = (flow ? flowBar_ : nsdBar_).selection();
  if (selection <= 0 || selection > static_cast<int>(records_.size())) return false;
  const SFunctionRecord* record = &records_[static_cast<size_t>(selection - 1)];
  std::vector<SDrawnShape> shapes;
  if (flow) {
    CFlowChart* chart = flowChartOf(record);
    if (chart == nullptr) return false;
    shapes = flowShapes(*chart);
  } else {
    SNSDHolder* holder = nsdHolderOf(record);
    if (holder == nullptr || holder->diagram == nullptr) return false;
    shapes = holder->diagram->drawnShapes();
  }
  const std::optional<std::string> host = platform::toHostPath(path);
  std::ofstream out(host.value_or(path), std::ios::binary);
  out << formatShapes(shapes);
  out.close();
  return static_cast<bool>(out);
}

// --- Selection and the caret -------------------------------------------------

void CFunctionViewEngine::resetScrollOrigin() {
  scrollX_ = 0;
  scrollY_ = 0;
  link_->setResetScrollbar(true);
}

void CFunctionViewEngine::contentFromSelection() {
  const SFunctionRecord* record = selectedRecord();
  if (record == nullptr) {
    setContent("", 0);
    requestRefresh();
    return;
  }
  setContent(record->unit->filePath(), firstLineOf(*record->unit));
}

void CFunctionViewEngine::selectFromList() {
  if (isAnalysing()) return;
  resetScrollOrigin();
  contentFromSelection();
}

void CFunctionViewEngine::setFunctionCurrentLine(int line) {
  if (isAnalysing() || stop_ || line == lastCaretLine_) return;
  platform::CTryLock lock(analysisLock_);
  // Tried again at the next tick.
  if (!lock.held()) return;
  lastCaretLine_ = line;
  // Where a closing brace shares its line with the next function's head,
  // the caret takes the function that begins later.
  int index = 0;
  int start = INT_MIN;
  for (size_t i = 0; i < records_.size(); ++i)
    if (records_[i].firstLine > start && holdsLine(records_[i], line)) {
      index = static_cast<int>(i) + 1;
      start = records_[i].firstLine;
    }
  if (index == 0) return;
  const bool already = currentBar().selection() == index;
  nsdBar_.functionList().setSelection(index);
  flowBar_.functionList().setSelection(index);
  if (already) return;
  resetScrollOrigin();
  contentFromSelection();
  requestRefresh();
}

void CFunctionViewEngine::setFunctionAutoMove(bool value) {
  options_.functionAutoMove = value;
  flowBar_.setAutoMove(value);
  nsdBar_.setAutoMove(value);
}

bool CFunctionViewEngine::isFunctionAutoMove() const { return options_.functionAutoMove; }

void CFunctionViewEngine::setFlowFull(bool value) {
  options_.flowFull = value;
  flowBar_.setFlowFull(value);
}

void CFunctionViewEngine::setZoomRatio(int ratio) {
  if (isFlowType()) {
    flowRatio_ = ratio;
    flowBar_.setRatio(ratio);
  } else {
    nsdRatio_ = ratio;
    nsdBar_.setRatio(ratio);
  }
}

void CFunctionViewEngine::markNsdRebuild() {
  if (link_->activeType() != FUNCTION_FLOW) nsdRebuild_ = true;
}

void CFunctionViewEngine::solutionClose() {
  closeSolution(true);
  scrollX_ = scrollY_ = 0;
  setContent("", 0);
  lastCaretLine_ = -1;
}

void CFunctionViewEngine::stop() {
  solutionClose();
  setShownFile("");
}

// --- Painting ----------------------------------------------------------------

void CFunctionViewEngine::draw(HDC dc, int x, int y, int width, int height) {
  platform::CTryLock lock(analysisLock_);
  if (!lock.held()) {
    paintBusy(dc, width);
    return;
  }
  finishClose();
  takeWindow();
  scrollX_ = x;
  scrollY_ = y;
  clientWidth_ = width;
  clientHeight_ = height;
  // Nothing selected, nothing drawn: no content size is left over from the
  // other view or another function.
  contentWidth_ = contentHeight_ = 0;
  resetScrollX_ = 0;
  // A diagram that cannot be built or drawn is left out; the bar still
  // shows, so another function can be chosen.
  try {
    if (isFlowType())
      drawFlowChart(dc);
    else
      drawNsd(dc);
  } catch (...) {
    logCaught("Drawing the function view");
  }
  // A file the analysis skipped lists no function: the view says why.
  if (selectedRecord() == nullptr) {
    if (const std::string note = skippedNote(); !note.empty()) {
      SetBkMode(dc, TRANSPARENT);
      TextOut(dc, x + 8, y + originY() + 8, note.c_str(), static_cast<int>(note.size()));
    }
  }
  currentBar().paint(dc, width, height, x, y);
  if (navigatorActive_) drawNavigator(dc);
}

void CFunctionViewEngine::buildFlowChart(SFunctionRecord& record, HDC dc, int ratio, bool full) {
  SFunctionDiagrams& diagrams = diagramsOf(record);
  diagrams.flowChart.reset();
  diagrams.flowTree = std::make_unique<CStatementTree>(bodyOf(record));
  diagrams.flowTree->normaliseFunctionBody(record.unit, STATEMENT_TREE_FLOW);
  diagrams.flowChart = std::make_unique<CFlowChart>(dc, diagrams.flowTree->root, &flowStyle_, ratio);
  diagrams.flowFull = full;
  CFlowChart& chart = *diagrams.flowChart;
  chart.setDC(dc);
  if (chart.ratioStyle->ShowText && full) chart.fitCellsToText();
  chart.layout();
}

void CFunctionViewEngine::buildNsd(SFunctionRecord& record, HDC dc, int ratio, int originY) {
  SFunctionDiagrams& diagrams = diagramsOf(record);
  if (diagrams.nsdTree == nullptr || diagrams.nsdHolder == nullptr) {
    diagrams.nsdHolder.reset();
    diagrams.nsdTree = std::make_unique<CStatementTree>(bodyOf(record));
    diagrams.nsdTree->normaliseFunctionBody(record.unit, STATEMENT_TREE_NSD);
    diagrams.nsdHolder = std::make_unique<SNSDHolder>();
  }
  SNSDHolder& holder = *diagrams.nsdHolder;
  holder.create(diagrams.nsdTree->root, nsdStyle_, listedName(*record.element), ratio, originX(), originY);
  diagrams.nsdOriginY = originY;
  holder.setDC(dc);
  holder.layout();
  nsdRebuild_ = false;
}

bool CFunctionViewEngine::layOutLater(HDC dc, SFunctionRecord& record, bool flow, int ratio, bool full, int originY) {
  reachBlock(record);
  if (record.blockTokens <= kLayoutLaterTokens) return false;
  if (!layingOut_.exchange(true)) {
    if (layoutThread_.joinable()) layoutThread_.join();
    statusBeforeLayout_ = statusText();
    setStatus(flow ? "Laying out the flow chart." : "Laying out the diagram.");
    phaseProgress_ = 50;
    analysing_ = true;
    const size_t index = static_cast<size_t>(&record - records_.data());
    layoutThread_ = std::thread(&CFunctionViewEngine::layOut, this, index, flow, ratio, full, originY, listGeneration_);
  }
  paintBusy(dc, clientWidth_);
  return true;
}

void CFunctionViewEngine::layOut(size_t index, bool flow, int ratio, bool full, int originY, unsigned generation) {
  {
    // The paint that started the thread holds the lock until it ends; an
    // engine being destroyed stops the wait.
    platform::CTryLock lock(analysisLock_, [this] { return stop_.load(); }, kLayoutLockRetryMs);
    if (!lock.held()) {
      analysing_ = false;
      layingOut_ = false;
      return;
    }
    try {
      finishClose();
    } catch (...) {
      logCaught("Closing the solution");
    }
    analysing_ = true;
    // A pass or a close since the paint made another list: the next paint
    // asks again.
    if (generation == listGeneration_ && index < records_.size()) {
      HDC dc = CreateCompatibleDC(nullptr);
      try {
        if (flow)
          buildFlowChart(records_[index], dc, ratio, full);
        else
          buildNsd(records_[index], dc, ratio, originY);
      } catch (...) {
        logCaught("Laying out the function view");
      }
      // The paints give the diagram their own DC.
      DeleteDC(dc);
    }
    setStatus(statusBeforeLayout_);
    phaseProgress_ = 0;
    analysing_ = false;
    layingOut_ = false;
  }
  requestRefresh();
}

void CFunctionViewEngine::drawFlowChart(HDC dc) {
  SFunctionRecord* record = selectedRecord();
  if (record == nullptr) return;
  const bool full = options_.flowFull;
  // A chart is kept while its ratio and "Flow Full" are the ones it was
  // built with.
  const SFunctionDiagrams& diagrams = diagramsOf(*record);
  if (diagrams.flowTree == nullptr || diagrams.flowChart == nullptr || diagrams.flowChart->zoomRatio != flowRatio_ ||
      diagrams.flowFull != full) {
    if (layOutLater(dc, *record, true, flowRatio_, full, originY())) return;
    buildFlowChart(*record, dc, flowRatio_, full);
  }
  CFlowChart& chart = *diagrams.flowChart;
  contentWidth_ = chart.contentWidth;
  contentHeight_ = chart.contentHeight;
  if (contentWidth_ > 0 && contentHeight_ > 0) {
    contentWidth_ += originX();
    contentHeight_ += originY();
  }
  resetScrollX_ = std::max(0, originX() + chart.start.x + chart.start.width / 2 - clientWidth_ / 2);
  chart.setDC(dc);
  chart.paint(originX(), originY());
  chart.paintDetails(false);
}

void CFunctionViewEngine::drawNsd(HDC dc) {
  // The diagram's ground is the style's background colour, as the flow
  // chart's back buffer is.
  RECT visible;
  GetClipBox(dc, &visible);
  HBRUSH ground = CreateSolidBrush(nsdStyle_.BackGroundColor);
  FillRect(dc, &visible, ground);
  DeleteObject(ground);
  SFunctionRecord* record = selectedRecord();
  if (record == nullptr) return;
  // The diagram carries the ratio and the origin it was made with: it is
  // made again when either changed since (a ratio button, the bar folded),
  // for whichever function is shown, and when a rebuild was asked.
  const SFunctionDiagrams& diagrams = diagramsOf(*record);
  const bool current = diagrams.nsdTree != nullptr && diagrams.nsdHolder != nullptr &&
                       diagrams.nsdHolder->diagram != nullptr && diagrams.nsdHolder->zoomRatio == nsdRatio_ &&
                       diagrams.nsdOriginY == originY();
  if (!current || nsdRebuild_) {
    if (layOutLater(dc, *record, false, nsdRatio_, false, originY())) return;
    buildNsd(*record, dc, nsdRatio_, originY());
  }
  SNSDHolder& holder = *diagrams.nsdHolder;
  const SIZE size = holder.contentSize();
  contentWidth_ = size.cx;
  contentHeight_ = size.cy;
  holder.setDC(dc);
  holder.paint();
  if (nsdHover_.x != 0 || nsdHover_.y != 0) holder.paintDetails(nsdHover_.x, nsdHover_.y);
}

void CFunctionViewEngine::drawNavigator(HDC dc) {
  const int direction = direction_;
  if (navigatorBitmaps_[direction] == nullptr) return;
  if (navigatorDcs_[direction] == nullptr) {
    navigatorDcs_[direction] = CreateCompatibleDC(dc);
    navigatorOld_[direction] = SelectObject(navigatorDcs_[direction], navigatorBitmaps_[direction]);
  }
  BitBlt(dc, scrollX_ + clientWidth_ - navigatorWidth_, scrollY_ + kNavigatorTop, navigatorWidth_, navigatorHeight_,
         navigatorDcs_[direction], 0, 0, SRCAND);
}

// --- The mouse -----------------------------------------------------------------

void CFunctionViewEngine::repaint(bool lockHeld) {
  // Under the lock the repaint is asked at once; while a pass holds it, the
  // pass's end repaints anyway.
  if (lockHeld) requestRefresh();
}

int CFunctionViewEngine::mouseLButtonDown(int x, int y) {
  if (link_->isAnalysis()) return 0;
  if (navigatorActive_) return 101;
  platform::CTryLock lock(analysisLock_);
  if (!lock.held()) return 0;
  const int code = currentBar().mouseDown(x, y);
  if (code > 0) return code;
  SFunctionRecord* record = selectedRecord();
  if (isFlowType()) {
    if (flowChartOf(record) == nullptr) return 0;
    CFlowChart& chart = *flowChartOf(record);
    if (!chart.hitTest(x - originX(), y - originY(), 1)) return 0;
    const SFlowCell* cell = chart.hoveredCell();
    if (cell != nullptr && !cell->units.empty()) {
      setContent(cell->units.front()->filePath(), firstLineOf(*cell->units.front()));
      return 202;
    }
    setContent("", 0);
    return 0;
  }
  // The NSD answers with the block the last move hovered, in the file the
  // selection named; without one the line is 0.
  const SNSDHolder* holder = nsdHolderOf(record);
  const CSourceUnit* unit = holder != nullptr ? holder->hoveredUnit() : nullptr;
  if (unit != nullptr && !unit->tokens.empty()) {
    setContent(getContentPathName(), firstLineOf(*unit));
    return 202;
  }
  setContent(getContentPathName(), 0);
  return 0;
}

int CFunctionViewEngine::mouseLButtonUp(int x, int y) {
  if (link_->isAnalysis()) return 0;
  platform::CTryLock lock(analysisLock_);
  if (lock.held()) currentBar().mouseUp(x, y);
  return 0;
}

int CFunctionViewEngine::mouseLButtonDblClk(int x, int y) {
  if (link_->isAnalysis()) return 0;
  platform::CTryLock lock(analysisLock_);
  if (!lock.held()) return 0;
  return currentBar().mouseDoubleClick(x, y);
}

int CFunctionViewEngine::mouseMove(int x, int y) {
  bool held = false;
  {
    platform::CTryLock lock(analysisLock_);
    held = lock.held();
    if (held) {
      currentBar().mouseMove(x, y);
      SFunctionRecord* record = selectedRecord();
      if (isFlowType()) {
        if (flowChartOf(record) != nullptr && flowChartOf(record)->hitTest(x - originX(), y - originY(), 0))
          requestRefresh();
      } else {
        // The details box follows the mouse: a repaint on every move.
        nsdHover_ = {0, 0};
        if (SNSDHolder* holder = nsdHolderOf(record)) {
          holder->hover(x, y);
          nsdHover_ = {x, y};
          requestRefresh();
        }
      }
    }
  }
  trackNavigator(x, y, held);
  return 0;
}

void CFunctionViewEngine::trackNavigator(int x, int y, bool lockHeld) {
  const int px = x - scrollX_;
  const int py = y - scrollY_;
  const int w = navigatorWidth_;
  const int h = navigatorHeight_;
  const int left = clientWidth_ - w;
  if (!navigatorActive_) {
    // It wakes in the upper right quarter of its box.
    if (px > clientWidth_ - w / 2 && kNavigatorTop < py && py < kNavigatorTop + h / 2) {
      navigatorActive_ = true;
      direction_ = SCROLL_NONE;
      repaint(lockHeld);
    }
    return;
  }
  if (px < left || px >= clientWidth_ || py < kNavigatorTop || py >= kNavigatorTop + h) {
    navigatorActive_ = false;
    repaint(lockHeld);
    return;
  }
  const int rx = px - left;
  const int ry = py - kNavigatorTop;
  int direction;
  if (rx < w / 3)
    direction = ry < h / 3 ? SCROLL_UP_LEFT : ry < 2 * h / 3 ? SCROLL_LEFT : SCROLL_DOWN_LEFT;
  else if (rx < 2 * w / 3)
    direction = ry < h / 3 ? SCROLL_UP : ry > 2 * h / 3 ? SCROLL_DOWN : SCROLL_NONE;
  else
    direction = ry < h / 3 ? SCROLL_UP_RIGHT : ry >= 2 * h / 3 ? SCROLL_DOWN_RIGHT : SCROLL_RIGHT;
  if (direction != direction_) {
    direction_ = direction;
    repaint(lockHeld);
  }
}
