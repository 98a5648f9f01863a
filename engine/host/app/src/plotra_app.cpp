#include "host/plotra_app.h"

#include <cstring>

#include "host/active_view_engine.h"
#include "host/cpp_source_file.h"
#include "host/dialog_predefined_word.h"
#include "host/engine_options.h"
#include "functionviews/function_view_engine.h"
#include "host/magic_builder_view.h"
#include "host/clip_memory_dc.h"
#include "host/painter.h"
#include "macroviews/dialog_macro_setting.h"
#include "macroviews/macro_view_engine.h"
#include "platform/files.h"
#include "platform/gdi.h"
#include "platform/paths.h"
#include "platform/product.h"
#include "platform/window.h"

namespace {

// The element filter's list indices and the UnitKind each stands for.
constexpr int kDrawingContentsKinds[] = {3, 8, 60, 4, 5, 6, 57, 58};
constexpr int kDrawingContentsCount = 8;

constexpr COLORREF kWhite = 0xFFFFFF;
constexpr int kWelcomeStart = 1200;
constexpr int kWelcomeStep = 30;
constexpr int kWelcomeTextX = 20;
const char* const kWelcomeSlogans[] = {"Your code, drawn while you write it", "See the shape of your C++ code"};

int cappedChannel(int value) { return value > 255 ? 255 : value; }
COLORREF cappedRgb(int red, int green, int blue) {
  return RGB(cappedChannel(red), cappedChannel(green), cappedChannel(blue));
}

void drawText(HDC dc, int x, int y, const std::string& text) {
  TextOut(dc, x, y, text.data(), static_cast<int>(text.size()));
}

}  // namespace

CPlotraApp::CPlotraApp() : link_(std::make_shared<CEngineHostLink>(this)) {}

CPlotraApp::~CPlotraApp() {
  closing_ = true;
  destroyEngine(activeEngine_);
  closingPage_.closed[0] = true;
  refresh_ = true;
  destroyEngine(macroEngine_);
  closingPage_.closed[1] = true;
  refresh_ = true;
  destroyEngine(functionEngine_);
  closingPage_.closed[2] = true;
  refresh_ = true;
  delete builderView_;
  builderView_ = nullptr;
  closingPage_.closed[3] = true;
  refresh_ = true;
  // A worker left running must not reach this object once it is gone.
  link_->cut();
  if (options_) {
    // A bar that was never set up on a window still holds the rows it was
    // made with, not the stored ones.
    if (mainBar_.isCreated()) options_->showMainControl = mainBar_.rows;
    options_->activeType = activeType_;
  }
  options_.reset();
}

template <class Engine>
void CPlotraApp::destroyEngine(Engine*& engine) {
  if (engine != nullptr && engine->shutdown()) delete engine;
  engine = nullptr;
}

bool CPlotraApp::InitInstance() {
  totalWidth_ = 1;
  totalHeight_ = 1;
  options_ = std::make_unique<CEngineOptions>(platform::joinWindowsPath(platform::installFolder(), "Plotra.dll"));

  activeType_ = MACRO_PROJECT;
  activeEngine_ = new CActiveViewEngine(link_, this, &theme_, &fontSet_, *options_, engineParameter_);
  macroEngine_ = new CMacroViewEngine(link_, this, &theme_, &fontSet_, *options_);
  functionEngine_ = new CFunctionViewEngine(link_, *options_, engineParameter_);
  builderView_ = new CMagicBuilderView(this);

  activeType_ = options_->activeType;
  const int type = activeType_;
  if (type == ACTIVE_FILE)
    activeEngine_->setActiveFlag(true);
  else if (isMacroType(type))
    macroEngine_->setActive(true);
  else if (isFunctionType(type))
    functionEngine_->setActiveFlag(true);
  else if (type == DODIR_IVAREZU)
    builderView_->active = true;

  stoppedFont_.create("Arial", 20, true);
  welcomeFont_.create("Tahoma", 22, true);
  startTime_ = std::time(nullptr);
  setBuiltInMacroTheme(theme_);
  setBuiltInMacroFonts(fontSet_);

  startPage_.setFolder(options_->installFolder() + "\\CorvexaHelp\\");
  startPage_.load("start.xml");
  builderView_->setFolder(options_->installFolder() + "\\Builder\\");
  builderView_->loadCatalogue();

  // The default theme of the Color folder replaces the built-in one only
  // when it reads whole; the settings dialog, never shown here, reads it.
  CDialogMacroSetting reader;
  reader.theme = theme_;
  reader.fonts = fontSet_;
  if (reader.loadThemeXml(options_->installFolder() + "\\Color\\defaultMacro")) {
    theme_ = reader.theme;
    fontSet_ = reader.fonts;
  }
  return true;
}

// --- Events ---------------------------------------------------------------

void CPlotraApp::solutionOpen() {
  activeEngine_->raiseOpenDelay();
  macroEngine_->raiseOpenDelay();
  functionEngine_->raiseOpenDelay();
}

void CPlotraApp::solutionClose() {
  activeEngine_->solutionClose();
  macroEngine_->solutionClose(true);
  functionEngine_->solutionClose();
  builderView_->reset();
  activeFilePath_.clear();
  projectPath_.clear();
}

void CPlotraApp::fileOpen(const std::string& path) {
  if (!isRunning()) return;
  const int type = activeType_;
  if (type == ACTIVE_FILE)
    activeEngine_->fileOpen(path);
  else if (isFunctionType(type))
    functionEngine_->fileOpen(path);
}

void CPlotraApp::fileSave(const std::string& path) {
  if (!isRunning()) return;
  const int type = activeType_;
  if (type == ACTIVE_FILE)
    activeEngine_->fileSave(path);
  else if (isMacroType(type))
    macroEngine_->fileSave(path);
  else if (isFunctionType(type))
    functionEngine_->fileSave(path);
}

void CPlotraApp::fileActive(const std::string& path) {
  if (!isRunning() || !isCPP(path)) return;
  activeFilePath_ = path;
  const int type = activeType_;
  if (type == ACTIVE_FILE)
    activeEngine_->fileActive(path);
  else if (isMacroType(type))
    macroEngine_->fileActive(path);
  else if (isFunctionType(type))
    functionEngine_->fileActive(path);
  else if (type == DODIR_IVAREZU)
    builderView_->noteActiveFile(path);
}

// --- Window -----------------------------------------------------------------

void CPlotraApp::setHWnd(HWND* window) {
  window_ = window;
  startPage_.setWindow(window);
  HWND handle = window != nullptr ? *window : nullptr;
  // The rows as stored; a value the bar cannot show gives one row.
  mainBar_.rows = options_->showMainControl >= 0 && options_->showMainControl <= 2 ? options_->showMainControl : 1;
  mainBar_.create(handle, this);
  activeEngine_->setHWnd(handle);
  macroEngine_->setHWnd(handle);
  functionEngine_->setHWnd(handle);
  builderView_->setHWnd(handle);
  // The first paint, and the welcome animation after it, need a repaint.
  refresh_ = true;
}

void CPlotraApp::refreshed() {
  if (welcomeCounter_ <= 0) refresh_ = false;
}

void CPlotraApp::drawByHDC(HDC dc, int scrollX, int scrollY, int width, int height) {
  CClipMemoryDC memory(dc, scrollX, scrollY, width, height, kWhite);
  paintWindow(memory.hdc(), scrollX, scrollY, width, height);
}

void CPlotraApp::paintWindow(HDC dc, int scrollX, int scrollY, int width, int height) {
  scrollX_ = scrollX;
  scrollY_ = scrollY;
  paintWidth_ = width;
  paintHeight_ = height;
  viewHeight_ = height - mainBarHeight();
  if (closing_) {
    clearBackground(dc);
    closingPage_.paint(dc);
  } else if (welcomeCounter_ > 0) {
    clearBackground(dc);
    paintWelcome(dc);
  } else if (getState() != RUN_STOPPED) {
    const int type = activeType_;
    int contentWidth = 0;
    int contentHeight = 0;
    bool drawn = true;
    if (type == ACTIVE_FILE) {
      activeEngine_->draw(dc, scrollX, scrollY, width, viewHeight_);
      contentWidth = activeEngine_->contentWidth();
      contentHeight = activeEngine_->contentHeight();
    } else if (isMacroType(type)) {
      macroEngine_->draw(dc, scrollX, scrollY, width, viewHeight_);
      contentWidth = macroEngine_->contentWidth();
      contentHeight = macroEngine_->contentHeight();
    } else if (isFunctionType(type)) {
      functionEngine_->draw(dc, scrollX, scrollY, width, viewHeight_);
      contentWidth = functionEngine_->contentWidth();
      contentHeight = functionEngine_->contentHeight();
    } else if (type == DODIR_IVAREZU) {
      builderView_->paint(dc, scrollX, scrollY, width, viewHeight_);
      contentWidth = builderView_->contentWidth();
      contentHeight = builderView_->contentHeight();
    } else {
      drawn = false;
    }
    if (drawn) {
      totalWidth_ = contentWidth;
      totalHeight_ = contentHeight + mainBarHeight();
    }
  } else {
    clearBackground(dc);
    paintStopped(dc);
  }
  if (mainBar_.isCreated()) mainBar_.paint(dc, width, height, scrollX, scrollY);
}

void CPlotraApp::clearBackground(HDC dc) {
  // The visible part of the window, in diagram coordinates.
  HPEN pen = CreatePen(PS_SOLID, 1, kWhite);
  HBRUSH brush = CreateSolidBrush(kWhite);
  HGDIOBJ oldPen = SelectObject(dc, pen);
  HGDIOBJ oldBrush = SelectObject(dc, brush);
  Rectangle(dc, scrollX_, scrollY_, scrollX_ + paintWidth_, scrollY_ + paintHeight_);
  SelectObject(dc, oldBrush);
  SelectObject(dc, oldPen);
  DeleteObject(brush);
  DeleteObject(pen);
}

std::string CPlotraApp::welcomeVersion() {
  // Made on first use from the library's version resource, and kept.
  if (welcomeVersion_.empty()) welcomeVersion_ = CEngineOptions::welcomeVersionText(options_->libraryVersion());
  return welcomeVersion_;
}

std::string CPlotraApp::getVersion() const { return CEngineOptions::versionText(options_->libraryVersion()); }

void CPlotraApp::paintWelcome(HDC dc) {
  const int n = welcomeCounter_;
  std::string text;
  int y = 10;
  COLORREF color = kWhite;
  if (n > 900) {
    const int t = (n - 900) / 3;
    text = "Welcome to";
    y = (n - 900) / 5 + 10;
    color = cappedRgb((205 * t + 5000) / 100, 85 * (t + 200) / 100, 255 * t / 100);
  } else if (n > 600) {
    const int t = (n - 600) / 3;
    text = kProductName;
    y = (n - 600) / 5 + 10;
    color = cappedRgb((205 * t + 5000) / 100, 85 * (t + 200) / 100, 255 * t / 100);
  } else if (n > 100) {
    const long pick = static_cast<long>(startTime_ % 3);
    text = pick == 0 ? "Version " + welcomeVersion() : kWelcomeSlogans[pick - 1];
    const int t = n > 300 ? (n - 300) / 3 : (300 - n) / 2;
    y = n > 300 ? (n - 300) / 5 + 10 : 10;
    color = cappedRgb(255 * t / 100, (127 * t + 12800) / 100, 255);
  }
  if (!text.empty()) {
    welcomeFont_.dc = dc;
    welcomeFont_.select();
    const int oldMode = SetBkMode(dc, TRANSPARENT);
    const COLORREF oldColor = SetTextColor(dc, color);
    drawText(dc, kWelcomeTextX, y, text);
    SetTextColor(dc, oldColor);
    SetBkMode(dc, oldMode);
    welcomeFont_.unselect();
  }
  welcomeCounter_ = n - kWelcomeStep;
}

void CPlotraApp::paintStopped(HDC dc) {
  CPainter painter(dc, kShadingRightBrighten, kWhite);
  painter.fillGradient(20, 17, 15, 15, 0x0000C8);
  const std::string text = "Corvexa Stopped.";
  stoppedFont_.dc = dc;
  stoppedFont_.select();
  const int oldMode = SetBkMode(dc, TRANSPARENT);
  const bool shaded = GetDeviceCaps(dc, BITSPIXEL) >= 16;
  const COLORREF oldColor = SetTextColor(dc, shaded ? kShadingMaskColor : 0xD20A0A);
  drawText(dc, 41, 10, text);
  const SIZE extent = stoppedFont_.textExtent(text);
  SetTextColor(dc, oldColor);
  SetBkMode(dc, oldMode);
  stoppedFont_.unselect();
  if (shaded) painter.shadeShape(41, 10, extent.cx, extent.cy, 0xC80000);
  painter.drawStyledLine(0, 50, paintWidth_, 50, 0x646464, 1, PS_SOLID);

  startPage_.setDC(dc);
  if (startPage_.layoutIfNeeded(dc)) {
    totalWidth_ = startPage_.contentWidth() + 20;
    totalHeight_ = startPage_.contentHeight() + mainBarHeight();
  }
  startPage_.paint(dc);
}

int CPlotraApp::mouseMove(int x, int y) {
  if (mainBar_.isCreated() && mainBar_.mouseMove(x, y)) return 0;
  if (getState() == RUN_STOPPED) {
    startPage_.mouseMove(x, y);
    return 0;
  }
  const int type = activeType_;
  if (isFunctionType(type)) return functionEngine_->mouseMove(x, y);
  if (type == ACTIVE_FILE)
    activeEngine_->mouseMove(x, y);
  else if (isMacroType(type))
    macroEngine_->mouseMove(x, y);
  return 0;
}

int CPlotraApp::mouseLButtonDown(int x, int y) {
  if (const int bar = mainBar_.isCreated() ? mainBar_.mouseDown(x, y) : 0; bar > 0) return bar == 5 ? 5 : 0;
  if (getState() == RUN_STOPPED) return startPage_.mouseDown(x, y) ? 1 : 0;
  const int type = activeType_;
  if (type == ACTIVE_FILE) return activeEngine_->mouseLButtonDown(x, y);
  if (isMacroType(type)) return macroEngine_->mouseLButtonDown(x, y);
  if (isFunctionType(type)) return functionEngine_->mouseLButtonDown(x, y);
  if (type == DODIR_IVAREZU) return builderView_->mouseDown(x, y);
  return 0;
}

int CPlotraApp::mouseLButtonUp(int x, int y) {
  if (const int bar = mainBar_.isCreated() ? mainBar_.mouseUp(x, y) : 0; bar > 0)
    return bar == 2 ? 1001 : bar == 3 ? 1 : 0;
  if (getState() == RUN_STOPPED) return 0;
  const int type = activeType_;
  if (type == ACTIVE_FILE) return activeEngine_->mouseLButtonUp(x, y);
  if (isMacroType(type)) return macroEngine_->mouseLButtonUp(x, y);
  if (isFunctionType(type)) return functionEngine_->mouseLButtonUp(x, y);
  return 0;
}

int CPlotraApp::mouseLButtonDblClk(int x, int y) {
  if (mainBar_.isCreated() && mainBar_.mouseDoubleClick(x, y) > 0) return 5;
  if (getState() == RUN_STOPPED) return startPage_.mouseDown(x, y) ? 1 : 0;
  const int type = activeType_;
  if (type == ACTIVE_FILE) return activeEngine_->mouseLButtonDblClk(x, y);
  if (isMacroType(type)) return macroEngine_->mouseLButtonDblClk(x, y);
  if (isFunctionType(type)) return functionEngine_->mouseLButtonDblClk(x, y);
  return 0;
}

// --- Run state ----------------------------------------------------------------

int CPlotraApp::getState() const { return options_->runState.load(); }

bool CPlotraApp::isRunning() const { return options_->runState.load() == RUN_RUNNING; }

void CPlotraApp::start() {
  options_->runState = RUN_RUNNING;
  refresh_ = true;
  pausedByBuild_ = false;
  if (isMacroType(activeType_)) macroEngine_->invalidateLayout();
  Sleep(100);
}

void CPlotraApp::pause() {
  options_->runState = RUN_PAUSED;
  refresh_ = true;
  pausedByBuild_ = false;
  const int type = activeType_;
  if (type == ACTIVE_FILE)
    activeEngine_->pause();
  else if (isMacroType(type))
    macroEngine_->pause();
  else if (isFunctionType(type))
    functionEngine_->clearCurrentFile();
  Sleep(100);
}

void CPlotraApp::stop() {
  options_->runState = RUN_STOPPED;
  const int type = activeType_;
  if (type == ACTIVE_FILE)
    activeEngine_->stop();
  else if (isMacroType(type))
    macroEngine_->stop();
  else if (isFunctionType(type))
    functionEngine_->stop();
  startPage_.load("start.xml");
  refresh_ = true;
  pausedByBuild_ = false;
  Sleep(100);
}

void CPlotraApp::buildStart() {
  if (!options_->pauseOnBuild || !isRunning()) return;
  pause();
  pausedByBuild_ = true;
}

void CPlotraApp::buildEnd() {
  if (!pausedByBuild_) return;
  start();
  pausedByBuild_ = false;
}

// --- View control -------------------------------------------------------------

int CPlotraApp::getActiveType() const {
  const int type = activeType_;
  return type >= ACTIVE_FILE && type <= MACRO_RELATION ? type : ACTIVE_FILE;
}

void CPlotraApp::setActiveType(int type) {
  // A type outside 0 to 6 would leave every view inactive: it changes
  // nothing at all.
  if (type < ACTIVE_FILE || type > MACRO_RELATION) return;
  if (type != ACTIVE_FILE) activeEngine_->setActiveFlag(false);
  if (!isMacroType(type)) macroEngine_->setActive(false);
  if (!isFunctionType(type)) functionEngine_->setActiveFlag(false);
  if (type != DODIR_IVAREZU) builderView_->active = false;

  activeType_ = type;
  const bool running = isRunning();
  if (type == ACTIVE_FILE) {
    activeEngine_->setActiveFlag(true);
    if (running) activeEngine_->fileActive(activeFilePath_);
  } else if (isMacroType(type)) {
    macroEngine_->setActive(true);
    if (running) {
      macroEngine_->invalidateLayout();
      macroEngine_->fileActive(activeFilePath_);
    }
  } else if (isFunctionType(type)) {
    functionEngine_->setActiveFlag(true);
    if (running) functionEngine_->fileActive(activeFilePath_);
  } else {
    builderView_->active = true;
  }
  if (mainBar_.isCreated()) mainBar_.selectViewType(type);
  resizeWindows();
}

void CPlotraApp::setDrawingContents(int index) {
  if (index < 0 || index >= kDrawingContentsCount) return;
  options_->drawingContents = kDrawingContentsKinds[index];
  activeEngine_->setDrawingContents(index);
  macroEngine_->setDrawingContents(index);
}

int CPlotraApp::getDrawingContents() const {
  const int kind = options_->drawingContents;
  for (int index = 0; index < kDrawingContentsCount; ++index)
    if (kDrawingContentsKinds[index] == kind) return index;
  return 0;
}

void CPlotraApp::redrawSelectionOnly() {
  const int type = activeType_;
  if (type == ACTIVE_FILE)
    activeEngine_->redrawSelectionOnly();
  else if (isMacroType(type))
    macroEngine_->redrawSelectionOnly();
  else if (isFunctionType(type))
    functionEngine_->redrawSelectionOnly();
}

void CPlotraApp::resizeWindows() {
  const int type = activeType_;
  if (type == ACTIVE_FILE)
    activeEngine_->resizeWindows();
  else if (isMacroType(type))
    macroEngine_->resizeWindows();
  else if (isFunctionType(type))
    functionEngine_->resizeWindows();
  else if (type == DODIR_IVAREZU) {
    builderView_->invalidateLayout();
    refresh_ = true;
  }
}

void CPlotraApp::routeRoll(void (CActiveViewEngine::*active)(), void (CMacroViewEngine::*macro)()) {
  if (activeType_ == ACTIVE_FILE)
    (activeEngine_->*active)();
  else if (isMacroType(activeType_))
    (macroEngine_->*macro)();
}

void CPlotraApp::rollAll() { routeRoll(&CActiveViewEngine::rollAll, &CMacroViewEngine::rollAll); }
void CPlotraApp::unrollAll() { routeRoll(&CActiveViewEngine::unrollAll, &CMacroViewEngine::unrollAll); }
void CPlotraApp::rollMethods() { routeRoll(&CActiveViewEngine::rollMethods, &CMacroViewEngine::rollMethods); }
void CPlotraApp::unrollMethods() { routeRoll(&CActiveViewEngine::unrollMethods, &CMacroViewEngine::unrollMethods); }
void CPlotraApp::rollAttributes() { routeRoll(&CActiveViewEngine::rollAttributes, &CMacroViewEngine::rollAttributes); }
void CPlotraApp::unrollAttributes() {
  routeRoll(&CActiveViewEngine::unrollAttributes, &CMacroViewEngine::unrollAttributes);
}

void CPlotraApp::relationOptionChanged() {
  if (isRunning() && activeType_ == MACRO_RELATION) macroEngine_->relationSettingsChanged();
}

void CPlotraApp::setRelationGrouping(bool value) {
  options_->relationGrouping = value;
  relationOptionChanged();
}

void CPlotraApp::setRelationShowInheritance(bool value) {
  options_->relationShowInheritance = value;
  relationOptionChanged();
}

void CPlotraApp::setRelationShowReference(bool value) {
  options_->relationShowReference = value;
  relationOptionChanged();
}

// --- Queries --------------------------------------------------------------------

bool CPlotraApp::isAnalysis() const {
  return activeEngine_->isAnalysing() || macroEngine_->isAnalysing() || functionEngine_->isAnalysing();
}

int CPlotraApp::getPercent() const {
  const int type = activeType_;
  if (type == ACTIVE_FILE) return activeEngine_->getPercent();
  if (isMacroType(type)) return macroEngine_->getPercent();
  if (isFunctionType(type)) return functionEngine_->getPercent();
  return 100;
}

bool CPlotraApp::checkAnalysisRefresh() {
  const int type = activeType_;
  if (type == ACTIVE_FILE) return activeEngine_->checkAnalysisRefresh();
  if (isMacroType(type)) return macroEngine_->checkAnalysisRefresh();
  if (isFunctionType(type)) return functionEngine_->checkAnalysisRefresh();
  return false;
}

bool CPlotraApp::findContent(int x, int y, bool doubleClick) {
  if (activeType_ == ACTIVE_FILE) return activeEngine_->findContent(x, y, doubleClick);
  if (isMacroType(activeType_)) return macroEngine_->findContent(x, y, doubleClick);
  return false;
}

const char* CPlotraApp::getContentPathName() {
  const int type = activeType_;
  if (type == ACTIVE_FILE)
    contentPath_ = activeEngine_->getContentPathName();
  else if (isMacroType(type))
    contentPath_ = macroEngine_->getContentPathName();
  else if (isFunctionType(type))
    contentPath_ = functionEngine_->getContentPathName();
  else if (type == DODIR_IVAREZU)
    contentPath_ = builderContentPath_;
  else
    contentPath_.clear();
  return contentPath_.c_str();
}

int CPlotraApp::getContentLine() const {
  const int type = activeType_;
  if (type == ACTIVE_FILE) return activeEngine_->getContentLine();
  if (isMacroType(type)) return macroEngine_->getContentLine();
  if (isFunctionType(type)) return functionEngine_->getContentLine();
  return 0;
}

int CPlotraApp::getScrollDirection() const {
  return isFunctionType(activeType_) ? functionEngine_->getScrollDirection() : 0;
}

bool CPlotraApp::isFunctionAutoMove() const { return options_->functionAutoMove; }

void CPlotraApp::setFunctionAutoMove(bool value) { functionEngine_->setFunctionAutoMove(value); }

void CPlotraApp::setFunctionCurrentLine(int line) { functionEngine_->setFunctionCurrentLine(line); }

bool CPlotraApp::isCPP(const std::string& path) { return isCppSourceFile(path); }

bool CPlotraApp::findPair(const std::string& path, char* buffer, size_t bufferSize) {
  const std::string upper = platform::toUpperAscii(path);
  auto endsWith = [&](const std::string& ending) {
    return upper.size() >= ending.size() && upper.compare(upper.size() - ending.size(), ending.size(), ending) == 0;
  };
  std::string base;
  std::vector<const char*> candidates;
  for (const char* ending : {".CPP", ".CC", ".C"}) {
    if (endsWith(ending)) {
      base = upper.substr(0, upper.size() - std::strlen(ending));
      candidates = {".H", ".HPP"};
      break;
    }
  }
  if (candidates.empty()) {
    for (const char* ending : {".H", ".HPP"}) {
      if (endsWith(ending)) {
        base = upper.substr(0, upper.size() - std::strlen(ending));
        candidates = {".CPP", ".C", ".CC"};
        break;
      }
    }
  }
  for (const char* ending : candidates) {
    const std::string partner = base + ending;
    if (!platform::ReadFile(partner).isOpen()) continue;
    // The caller's buffer is the limit: a partner that does not fit is
    // reported as none rather than written past its end.
    if (buffer == nullptr || partner.size() + 1 > bufferSize) return false;
    std::memcpy(buffer, partner.c_str(), partner.size() + 1);
    return true;
  }
  return false;
}

// --- Results of the Dodir Ivarezu ------------------------------------------------

const std::string& CPlotraApp::getBuilderCode() const { return builderView_->code; }
const std::string& CPlotraApp::getBuilderClassHeaderName() const { return builderView_->classHeaderPath; }
const std::string& CPlotraApp::getBuilderClassCPPName() const { return builderView_->classSourcePath; }

// --- Projects ---------------------------------------------------------------------

void CPlotraApp::vcprojToListAndDefine(const std::string& path) {
  CProjectLoader(*options_, *this).vcprojToListAndDefine(path);
}

void CPlotraApp::solutionToListAndDefine(const std::string& path) {
  CProjectLoader(*options_, *this).solutionToListAndDefine(path);
}

void CPlotraApp::workspaceToListAndDefine(const std::string& path) {
  CProjectLoader(*options_, *this).workspaceToListAndDefine(path);
}

void CPlotraApp::setProjectFiles(const std::vector<std::string>& paths) { macroEngine_->setProjectFiles(paths); }

void CPlotraApp::setBuilderProjectPath(const std::string& path) { builderView_->setProjectPath(path); }

std::string CPlotraApp::projectFolder() const {
  size_t separator = projectPath_.find_last_of('\\');
  return separator == std::string::npos ? std::string() : projectPath_.substr(0, separator + 1);
}

void CPlotraApp::runDefineDialog(bool common) {
  if (!options_) return;
  PredefinedWordSet& words = common ? options_->commonPredefinedWords : options_->projectPredefinedWords;
  // Owned by the active window (CDialog takes it when no parent is given);
  // the result is not needed: OK has already written the list.
  CDialogPredefinedWord dialog(words, common);
  dialog.DoModal();
}

void CPlotraApp::openOutputFolder(const char* name) {
  std::string folder = projectFolder() + name;
  if (!platform::folderExists(folder)) folder = projectFolder();
  ShellExecute(nullptr, "open", "explorer", folder.c_str(), nullptr, SW_SHOWNORMAL);
}
