/*
 * Passes the host's events, paints, mouse input and option edits to the diagram view that the
 * active type selects, and hands back what that view answers. A view is held as a variant of
 * pointers, and a visitor with one lambda per view kind does what that kind supports. InitInstance
 * creates the options and the views and has to come before events, paints and setHWnd. The run
 * state kept in options_ decides whether file events count and whether a paint shows a view or the
 * start page. Edits to words, folders or compiler reach the engines through settingsChanged, and
 * refresh_ records that a repaint is wanted.
 */
#include "host/plotra_app.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <iostream>
#include <iterator>

#include "frontend/element_kinds.h"
#include "host/active_view_engine.h"
#include "host/cpp_source_file.h"
#include "host/dialog_predefined_word.h"
#include "host/engine_options.h"
#include "host/gdi_scope.h"
#include "functionviews/function_view_engine.h"
#include "host/magic_builder_view.h"
#include "host/setting_lines.h"
#include "host/clip_memory_dc.h"
#include "macroviews/dialog_macro_setting.h"
#include "macroviews/macro_view_engine.h"
#include "platform/files.h"
#include "platform/gdi.h"
#include "platform/paths.h"
#include "platform/window.h"

namespace {

constexpr COLORREF kWhite = 0xFFFFFF;

// The view family of each active type, in the order of ActiveType: the one
// place a type finds its view.
enum class ViewFamily { ActiveFile, Macro, Function, Builder };
// Indexed directly by the type number, so position is what matters: type 0 gives ActiveFile, type
// 3 gives Function, type 6 gives Macro. Several types share a family, which means that a change of
// type does not always change the view.
constexpr ViewFamily kViewFamilies[] = {ViewFamily::ActiveFile, ViewFamily::Macro,   ViewFamily::Macro,
                                        ViewFamily::Function,   ViewFamily::Function, ViewFamily::Builder,
                                        ViewFamily::Macro};
// Only the number of entries is checked here. A type inserted in the middle of ActiveType needs
// its entry at the same place in the table, or the later types find the wrong view.
static_assert(std::size(kViewFamilies) == kActiveTypeCount, "every active type has its view family");

// One operation per view: a visitor that must name each view it handles.
template <class... Routes>
struct ViewRoutes : Routes... {
  using Routes::operator()...;
};
// Lets ViewRoutes{lambda, lambda} take its template arguments from the lambdas themselves; C++17
// needs this guide spelled out for an aggregate.
template <class... Routes>
ViewRoutes(Routes...) -> ViewRoutes<Routes...>;

}  // namespace

// The link carries a pointer back to this object and is shared with the engines made in
// InitInstance. It can outlive the application object, which is why the destructor cuts it.
CPlotraApp::CPlotraApp() : link_(std::make_shared<CEngineHostLink>(this)) {}

CPlotraApp::~CPlotraApp() {
  // Set before a view goes: paintWindow tests this flag first, so a paint that arrives during the
  // closing draws the closing page and does not touch an engine already destroyed.
  closing_ = true;
  // The views go one by one, the closing page marking each as it goes.
  const std::function<void()> closeView[] = {[this] { destroyEngine(activeEngine_); },
                                             [this] { destroyEngine(macroEngine_); },
                                             [this] { destroyEngine(functionEngine_); },
                                             [this] { builderView_.reset(); }};
  // Ties the list above to the marks of the closing page: the loop below uses one index for both,
  // so a view added to one needs its place in the other.
  static_assert(std::size(closeView) == std::tuple_size_v<decltype(closingPage_.closed)>, "a closing mark per view");
  for (size_t view = 0; view < std::size(closeView); ++view) {
    closeView[view]();
    closingPage_.closed[view] = true;
    // Asks for a repaint after each view, so that the closing page can show the new mark.
    refresh_ = true;
  }
  // A worker left running must not reach this object once it is gone.
  link_->cut();
  // The options are null when InitInstance never ran; there is then nothing to store.
  if (options_) {
    // A bar that was never set up on a window still holds the rows it was
    // made with, not the stored ones.
    if (mainBar_.isCreated()) options_->showMainControl = mainBar_.rows;
    options_->activeType = activeType_;
  }
  // Both values above have to be in the options before they are released here.
  options_.reset();
}

// The range check comes before the table is indexed, and a type outside it gives monostate, which
// the visitors answer with nothing, zero or false. A view that has not been created comes back as
// a null pointer of its own kind, not as monostate, so callers that use the pointer need
// InitInstance to have run.
CPlotraApp::View CPlotraApp::viewOf(int type) const {
  if (type < ACTIVE_FILE || type > MACRO_RELATION) return std::monostate{};
  switch (kViewFamilies[type]) {
    case ViewFamily::ActiveFile:
      return activeEngine_.get();
    case ViewFamily::Macro:
      return macroEngine_.get();
    case ViewFamily::Function:
      return functionEngine_.get();
    case ViewFamily::Builder:
      return builderView_.get();
  }
  return std::monostate{};
}

void CPlotraApp::setViewActive(const View& view, bool active) {
  std::visit(ViewRoutes{[&](CActiveViewEngine* engine) { engine->setActiveFlag(active); },
                        [&](CMacroViewEngine* engine) { engine->setActive(active); },
                        [&](CFunctionViewEngine* engine) { engine->setActiveFlag(active); },
                        [&](CMagicBuilderView* builder) { builder->active = active; }, [](std::monostate) {}},
             view);
}

// A null engine is accepted, which covers an application that was never initialised. When shutdown
// reports success, reset frees the engine; when it does not, release has already emptied the
// pointer and reset has nothing to do.
template <class Engine>
void CPlotraApp::destroyEngine(std::unique_ptr<Engine>& engine) {
  // A worker still running uses the engine, which therefore leaks on
  // purpose: the pointer is let go unfreed.
  if (engine != nullptr && !engine->shutdown()) static_cast<void>(engine.release());
  engine.reset();
}

// The order matters here: the options come first because the views are built from them, and the
// views come before settingsChanged, which hands each engine its settings.
bool CPlotraApp::InitInstance() {
  totalWidth_ = 1;
  totalHeight_ = 1;
  options_ = std::make_unique<CEngineOptions>(platform::joinWindowsPath(platform::installFolder(), "Plotra.dll"));

  // Holds only until the stored type is read from the options a few lines below.
  activeType_ = MACRO_PROJECT;
  // The engines receive the addresses of theme_ and fontSet_. A theme read further down is
  // therefore assigned into these same two objects, which stay where they are.
  activeEngine_ = std::make_unique<CActiveViewEngine>(link_, this, &theme_, &fontSet_, *options_, engineParameter_);
  macroEngine_ = std::make_unique<CMacroViewEngine>(link_, this, &theme_, &fontSet_, *options_);
  functionEngine_ = std::make_unique<CFunctionViewEngine>(link_, *options_, engineParameter_);
  builderView_ = std::make_unique<CMagicBuilderView>(this);

  // settings_ is still null, so this call gets past the comparison in settingsChanged and builds
  // the first settings.
  settingsChanged();
  activeType_ = options_->activeType;
  // Only the view of the stored type is switched on. If the stored number lies outside the range,
  // the view is monostate and this does nothing.
  setViewActive(activeView(), true);

  welcomePage_.setStartTime(std::time(nullptr));
  setMacroThemeDefaults(kBuiltInMacroTheme, theme_, fontSet_);

  startPage_.setFolder(options_->installFolder() + "\\CorvexaHelp\\");
  startPage_.load("start.xml");
  builderView_->setFolder(options_->installFolder() + "\\Builder\\");
  builderView_->loadCatalogue();

  // The default theme of the Color folder replaces the built-in one only
  // when it reads whole; the settings dialog, never shown here, reads it.
  CDialogMacroSetting reader;
  // The dialog works on copies, so a file that fails part way leaves the built-in theme and fonts
  // untouched.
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

// The engines drop the solution first, then the remembered paths are cleared. The final
// settingsChanged builds new settings only if the revision or the include list has moved since the
// last build.
void CPlotraApp::solutionClose() {
  activeEngine_->solutionClose();
  macroEngine_->solutionClose(true);
  functionEngine_->solutionClose();
  builderView_->reset();
  activeFilePath_.clear();
  projectPath_.clear();
  settingsChanged();
}

// Ignored while paused or stopped. The path reaches only the view on show, so an engine in the
// background does not hear of the file from here.
void CPlotraApp::fileOpen(const std::string& path) {
  if (!isRunning()) return;
  std::visit(ViewRoutes{[&](CActiveViewEngine* engine) { engine->fileOpen(path); },
                        [&](CFunctionViewEngine* engine) { engine->fileOpen(path); },
                        // The Macro views read a file when it is saved or shown.
                        [](CMacroViewEngine*) {}, [](CMagicBuilderView*) {}, [](std::monostate) {}},
             activeView());
}

// The view on show handles the save itself. If that is not the Macro engine, the Macro engine is
// still told that something was saved, without the path.
void CPlotraApp::fileSave(const std::string& path) {
  if (!isRunning()) return;
  // The Macro views learn of it when they are shown next.
  if (!std::holds_alternative<CMacroViewEngine*>(activeView())) macroEngine_->noteSaved();
  std::visit(ViewRoutes{[&](CActiveViewEngine* engine) { engine->fileSave(path); },
                        [&](CMacroViewEngine* engine) { engine->fileSave(path); },
                        [&](CFunctionViewEngine* engine) { engine->fileSave(path); }, [](CMagicBuilderView*) {},
                        [](std::monostate) {}},
             activeView());
}

void CPlotraApp::fileActive(const std::string& path) {
  // A file of another kind leaves activeFilePath_ as it was: after a.cpp and then notes.txt, the
  // path is still a.cpp, and setActiveType uses it for the next view shown.
  if (!isRunning() || !isCPP(path)) return;
  activeFilePath_ = path;
  std::visit(ViewRoutes{[&](CActiveViewEngine* engine) { engine->fileActive(path); },
                        [&](CMacroViewEngine* engine) { engine->fileActive(path); },
                        [&](CFunctionViewEngine* engine) { engine->fileActive(path); },
                        [&](CMagicBuilderView* builder) { builder->noteActiveFile(path); }, [](std::monostate) {}},
             activeView());
}

// --- Window -----------------------------------------------------------------

void CPlotraApp::setHWnd(HWND* window) {
  window_ = window;
  startPage_.setWindow(window);
  HWND handle = window != nullptr ? *window : nullptr;
  // The rows as stored; a value the bar cannot show gives one row.
  mainBar_.rows = options_->showMainControl >= 0 && options_->showMainControl <= 2 ? options_->showMainControl : 1;
  // The rows are set just above so that the bar is created with the stored number, not with the
  // one it was made with.
  mainBar_.create(handle, this);
  activeEngine_->setHWnd(handle);
  macroEngine_->setHWnd(handle);
  functionEngine_->setHWnd(handle);
  builderView_->setHWnd(handle);
  // The first paint, and the welcome animation after it, need a repaint.
  refresh_ = true;
}

// Leaves the request standing while the welcome animation runs: each step of it is drawn by a
// paint, so clearing the request here would take away its next step.
void CPlotraApp::refreshed() {
  if (!welcomePage_.running()) refresh_ = false;
}

void CPlotraApp::drawByHDC(HDC dc, int scrollX, int scrollY, int width, int height) {
  // A window larger than a screen or two is painted in bands of rows, each
  // through a buffer of its own size, so that a paint never holds a buffer as
  // large as the window. The welcome animation steps at each paint and a
  // printer takes the whole page at once: those are painted in one go.
  constexpr int kBandPixels = 1 << 21;
  // The number of rows in one band. At a width of 1920 this is 2097152 / 1920 = 1092 rows, so a
  // window 3000 rows high takes bands of 1092, 1092 and 816. The inner max avoids a division by
  // zero at width 0, the outer one keeps at least one row for a very wide window.
  const int rows = welcomePage_.running() || platform::isPrinting(dc)
                       ? height
                       : std::max(1, kBandPixels / std::max(1, width));
  // Only the bands of the rows the DC lets through are painted; with none
  // (a window that keeps no pixels) the view is still painted once, onto no
  // rows, as a paint lays it out.
  int top = 0, bottom = height;
  RECT clip{0, 0, 0, 0};
  if (rows < height && GetClipBox(dc, &clip) != ERROR) {
    top = std::clamp(static_cast<int>(clip.top), 0, height);
    // The lower limit is top, not 0, so the range cannot turn negative. With a height of 3000 and
    // a clip from 500 to 900, one band of 400 rows is painted.
    bottom = std::clamp(static_cast<int>(clip.bottom), top, height);
  }
  // The test stands at the end so that an empty range still gets one pass, with a band of 0 rows.
  do {
    const int band = std::max(0, std::min(rows, bottom - top));
    // The buffer lives for one pass of the loop and is destroyed before the next one is made, so
    // two bands are never held at once.
    CClipMemoryDC memory(dc, scrollX, scrollY, width, height, top, band, kWhite);
    // Each band gets the full window geometry, not its own. The view lays out the same picture
    // every time, and the buffer picks out the rows.
    paintWindow(memory.hdc(), scrollX, scrollY, width, height);
    top += rows;
  } while (top < bottom);
}

// Called once per band by drawByHDC. The states are tested by rank: closing wins over the welcome
// page, the welcome page over the view, and the start page is left for the stopped state. A paused
// run still shows its view.
void CPlotraApp::paintWindow(HDC dc, int scrollX, int scrollY, int width, int height) {
  // Kept as members because clearBackground and paintStopped take the geometry from here and not
  // from arguments; they have to be set before either is called.
  scrollX_ = scrollX;
  scrollY_ = scrollY;
  paintWidth_ = width;
  paintHeight_ = height;
  // The views get only the height the bar leaves. A window of 600 with a bar of 40 gives them 560.
  viewHeight_ = height - mainBarHeight();
  if (closing_) {
    clearBackground(dc);
    closingPage_.paint(dc);
  } else if (welcomePage_.running()) {
    clearBackground(dc);
    welcomePage_.paint(dc, *options_, width);
  } else if (getState() != RUN_STOPPED) {
    // Reads the content size after the view has drawn, since drawing is what lays it out. The
    // bar's height is added so that the total covers the bar as well as the diagram.
    auto drawn = [&](auto* view) {
      totalWidth_ = view->contentWidth();
      totalHeight_ = view->contentHeight() + mainBarHeight();
    };
    auto draw = [&](auto* engine) {
      engine->draw(dc, scrollX, scrollY, width, viewHeight_);
      drawn(engine);
    };
    // The engines share one way of drawing, while the builder paints through a method of another
    // name; both end by recording their size.
    std::visit(ViewRoutes{[&](CActiveViewEngine* engine) { draw(engine); },
                          [&](CMacroViewEngine* engine) { draw(engine); },
                          [&](CFunctionViewEngine* engine) { draw(engine); },
                          [&](CMagicBuilderView* builder) {
                            builder->paint(dc, scrollX, scrollY, width, viewHeight_);
                            drawn(builder);
                          },
                          [](std::monostate) {}},
               activeView());
  } else {
    clearBackground(dc);
    paintStopped(dc);
  }
  // Painted last so that it lies on top of whatever the branch above drew.
  if (mainBar_.isCreated()) mainBar_.paint(dc, width, height, scrollX, scrollY);
}

void CPlotraApp::clearBackground(HDC dc) {
  // The visible part of the window, in diagram coordinates.
  const host_drawing::CScopedSelect pen = host_drawing::scopedPen(dc, PS_SOLID, 1, kWhite);
  const host_drawing::CScopedSelect brush = host_drawing::scopedBrush(dc, kWhite);
  // With scrollX_ at 100 and paintWidth_ at 800 this fills x from 100 to 900. The pen is as white
  // as the brush, so the rectangle shows no outline.
  Rectangle(dc, scrollX_, scrollY_, scrollX_ + paintWidth_, scrollY_ + paintHeight_);
}

std::string CPlotraApp::getVersion() const { return CEngineOptions::versionText(options_->libraryVersion()); }

void CPlotraApp::paintStopped(HDC dc) {
  stoppedPage_.paint(dc, paintWidth_);
  startPage_.setDC(dc);
  // The total size is taken over only when the page was laid out afresh; on other paints the
  // earlier size still holds.
  if (startPage_.layoutIfNeeded(dc)) {
    totalWidth_ = startPage_.contentWidth() + 20;
    totalHeight_ = startPage_.contentHeight() + mainBarHeight();
  }
  startPage_.paint(dc);
}

// The bar is asked first, then the start page when stopped, then the view. Of the views, only the
// Function engine has an answer of its own to return; the others give 0.
int CPlotraApp::mouseMove(int x, int y) {
  if (mainBar_.isCreated() && mainBar_.mouseMove(x, y)) return 0;
  if (getState() == RUN_STOPPED) {
    startPage_.mouseMove(x, y);
    return 0;
  }
  return std::visit(ViewRoutes{[&](CActiveViewEngine* engine) {
                                 engine->mouseMove(x, y);
                                 return 0;
                               },
                               [&](CMacroViewEngine* engine) {
                                 engine->mouseMove(x, y);
                                 return 0;
                               },
                               [&](CFunctionViewEngine* engine) { return engine->mouseMove(x, y); },
                               [](CMagicBuilderView*) { return 0; }, [](std::monostate) { return 0; }},
                    activeView());
}

int CPlotraApp::mouseLButtonDown(int x, int y) {
  // A positive answer means the bar took the press, and the view must not see it as well. Of the
  // bar's answers only 5 is passed to the caller; any other becomes 0.
  if (const int bar = mainBar_.isCreated() ? mainBar_.mouseDown(x, y) : 0; bar > 0) return bar == 5 ? 5 : 0;
  if (getState() == RUN_STOPPED) return startPage_.mouseDown(x, y) ? 1 : 0;
  return std::visit(ViewRoutes{[&](CActiveViewEngine* engine) { return engine->mouseLButtonDown(x, y); },
                               [&](CMacroViewEngine* engine) { return engine->mouseLButtonDown(x, y); },
                               [&](CFunctionViewEngine* engine) { return engine->mouseLButtonDown(x, y); },
                               [&](CMagicBuilderView* builder) { return builder->mouseDown(x, y); },
                               [](std::monostate) { return 0; }},
                    activeView());
}

int CPlotraApp::mouseLButtonUp(int x, int y) {
  // The bar's answers are translated for the caller: 2 becomes 1001, 3 becomes 1, and any other
  // positive one becomes 0. The release then stops here.
  if (const int bar = mainBar_.isCreated() ? mainBar_.mouseUp(x, y) : 0; bar > 0)
    return bar == 2 ? 1001 : bar == 3 ? 1 : 0;
  if (getState() == RUN_STOPPED) return 0;
  return std::visit(ViewRoutes{[&](CActiveViewEngine* engine) { return engine->mouseLButtonUp(x, y); },
                               [&](CMacroViewEngine* engine) { return engine->mouseLButtonUp(x, y); },
                               [&](CFunctionViewEngine* engine) { return engine->mouseLButtonUp(x, y); },
                               [](CMagicBuilderView*) { return 0; }, [](std::monostate) { return 0; }},
                    activeView());
}

int CPlotraApp::mouseLButtonDblClk(int x, int y) {
  if (mainBar_.isCreated() && mainBar_.mouseDoubleClick(x, y) > 0) return 5;
  // On the start page a double click counts as a plain press.
  if (getState() == RUN_STOPPED) return startPage_.mouseDown(x, y) ? 1 : 0;
  return std::visit(ViewRoutes{[&](CActiveViewEngine* engine) { return engine->mouseLButtonDblClk(x, y); },
                               [&](CMacroViewEngine* engine) { return engine->mouseLButtonDblClk(x, y); },
                               [&](CFunctionViewEngine* engine) { return engine->mouseLButtonDblClk(x, y); },
                               [](CMagicBuilderView*) { return 0; }, [](std::monostate) { return 0; }},
                    activeView());
}

// --- Run state ----------------------------------------------------------------

int CPlotraApp::getState() const { return options_->runState.load(); }

bool CPlotraApp::isRunning() const { return options_->runState.load() == RUN_RUNNING; }

// The state is stored before the view is told and before the workers wake, so that a worker that
// wakes at once already finds the run going. All three engines are woken, not just the one on
// show, because each may have work left over.
void CPlotraApp::start() {
  options_->runState = RUN_RUNNING;
  refresh_ = true;
  // A start or pause asked for during a build cancels the automatic restart: buildEnd finds the
  // flag down and does nothing.
  pausedByBuild_ = false;
  runStateChanged(RUN_RUNNING);
  // The workers sleep until given work; what was left while not running is
  // theirs now.
  activeEngine_->wakeWorker();
  macroEngine_->wakeWorker();
  functionEngine_->wakeWorker();
  Sleep(100);
}

void CPlotraApp::pause() {
  options_->runState = RUN_PAUSED;
  refresh_ = true;
  pausedByBuild_ = false;
  runStateChanged(RUN_PAUSED);
  Sleep(100);
}

// The start page is loaded again because paintWindow shows it for as long as the state is stopped.
void CPlotraApp::stop() {
  options_->runState = RUN_STOPPED;
  runStateChanged(RUN_STOPPED);
  startPage_.load("start.xml");
  refresh_ = true;
  pausedByBuild_ = false;
  Sleep(100);
}

// Tells only the view on show about the new state. The callers have already stored that state in
// the options, and not every view reacts to each one: only the Macro engine does something on a
// start.
void CPlotraApp::runStateChanged(int state) {
  std::visit(ViewRoutes{[&](CActiveViewEngine* engine) {
                          if (state == RUN_PAUSED) engine->pause();
                          if (state == RUN_STOPPED) engine->stop();
                        },
                        [&](CMacroViewEngine* engine) {
                          if (state == RUN_RUNNING) engine->invalidateLayout();
                          if (state == RUN_PAUSED) engine->pause();
                          if (state == RUN_STOPPED) engine->stop();
                        },
                        [&](CFunctionViewEngine* engine) {
                          if (state == RUN_PAUSED) engine->clearCurrentFile();
                          if (state == RUN_STOPPED) engine->stop();
                        },
                        [](CMagicBuilderView*) {}, [](std::monostate) {}},
             activeView());
  // Stopping the Active File or Function view forgets the project's words.
  settingsChanged();
}

// Acts only when the option is set and a run is going. A run the user had already paused leaves
// the flag down, so the end of the build does not start it.
void CPlotraApp::buildStart() {
  if (!options_->pauseOnBuild || !isRunning()) return;
  pause();
  // Has to follow pause, which clears this flag.
  pausedByBuild_ = true;
}

// Undoes only a pause made by buildStart; a build that paused nothing ends without effect.
void CPlotraApp::buildEnd() {
  if (!pausedByBuild_) return;
  start();
  pausedByBuild_ = false;
}

// --- View control -------------------------------------------------------------

int CPlotraApp::getActiveType() const {
  // Read once, so that the check and the answer use the same value. A number outside the range,
  // such as one taken from the stored options, is reported as ACTIVE_FILE.
  const int type = activeType_;
  return type >= ACTIVE_FILE && type <= MACRO_RELATION ? type : ACTIVE_FILE;
}

void CPlotraApp::setActiveType(int type) {
  // A type outside 0 to 6 would leave every view inactive: it changes
  // nothing at all.
  if (type < ACTIVE_FILE || type > MACRO_RELATION) return;
  const View view = viewOf(type);
  // Views are compared by kind and pointer, so moving between two Macro types does not switch the
  // Macro engine off in between.
  for (const View& other : {View(activeEngine_.get()), View(macroEngine_.get()), View(functionEngine_.get()),
                           View(builderView_.get())})
    if (other != view) setViewActive(other, false);

  // Changed before the view is switched on and asked to show its content; from here on
  // activeView() finds the new view, which the resizeWindows call at the end relies on.
  activeType_ = type;
  setViewActive(view, true);
  if (isRunning()) {
    // The new view is given the last C or C++ file that became active, since it heard nothing of
    // it while another view was on show.
    std::visit(ViewRoutes{[&](CActiveViewEngine* engine) { engine->fileActive(activeFilePath_); },
                          [&](CMacroViewEngine* engine) { engine->showType(activeFilePath_); },
                          [&](CFunctionViewEngine* engine) { engine->fileActive(activeFilePath_); },
                          [](CMagicBuilderView*) {}, [](std::monostate) {}},
               view);
  } else if (CMacroViewEngine* const* macro = std::get_if<CMacroViewEngine*>(&view)) {
    // No pass comes to build the new type's boxes: they are built from the
    // model the engine holds.
    (*macro)->showTypeFromModel(activeFilePath_);
  }
  // Keeps the bar's selection in step when the type was changed by a call and not by a click on
  // the bar.
  if (mainBar_.isCreated()) mainBar_.selectViewType(type);
  resizeWindows();
}

// Takes a position in the filter table but stores the element kind found there, so the option does
// not depend on the order of the table. An index outside the table changes nothing.
void CPlotraApp::setDrawingContents(int index) {
  if (index < 0 || index >= static_cast<int>(kElementFilterCount)) return;
  options_->drawingContents = kElementFilter[static_cast<size_t>(index)]->kind;
  activeEngine_->setDrawingContents(index);
  macroEngine_->setDrawingContents(index);
}

int CPlotraApp::getDrawingContents() const {
  // Turns the stored kind back into its position. A negative result, for a kind without a
  // position, becomes 0, the first entry.
  return std::max(elementFilterIndexOf(options_->drawingContents), 0);
}

void CPlotraApp::redrawSelectionOnly() {
  std::visit(ViewRoutes{[](CActiveViewEngine* engine) { engine->redrawSelectionOnly(); },
                        [](CMacroViewEngine* engine) { engine->redrawSelectionOnly(); },
                        [](CFunctionViewEngine* engine) { engine->redrawSelectionOnly(); },
                        [](CMagicBuilderView*) {}, [](std::monostate) {}},
             activeView());
}

// The engines have their own way of resizing. The builder only has its layout marked as out of
// date, so the repaint that lays it out again is asked for here.
void CPlotraApp::resizeWindows() {
  std::visit(ViewRoutes{[](CActiveViewEngine* engine) { engine->resizeWindows(); },
                        [](CMacroViewEngine* engine) { engine->resizeWindows(); },
                        [](CFunctionViewEngine* engine) { engine->resizeWindows(); },
                        [&](CMagicBuilderView* builder) {
                          builder->invalidateLayout();
                          refresh_ = true;
                        },
                        [](std::monostate) {}},
             activeView());
}

// Takes one member function for each of the two engines that can roll and calls the one that fits
// the view on show. The Function view and the builder ignore rolling.
void CPlotraApp::routeRoll(void (CActiveViewEngine::*active)(), void (CMacroViewEngine::*macro)()) {
  std::visit(ViewRoutes{[&](CActiveViewEngine* engine) { (engine->*active)(); },
                        [&](CMacroViewEngine* engine) { (engine->*macro)(); }, [](CFunctionViewEngine*) {},
                        [](CMagicBuilderView*) {}, [](std::monostate) {}},
             activeView());
}

void CPlotraApp::rollAll() { routeRoll(&CActiveViewEngine::rollAll, &CMacroViewEngine::rollAll); }
void CPlotraApp::unrollAll() { routeRoll(&CActiveViewEngine::unrollAll, &CMacroViewEngine::unrollAll); }
void CPlotraApp::rollMethods() { routeRoll(&CActiveViewEngine::rollMethods, &CMacroViewEngine::rollMethods); }
void CPlotraApp::unrollMethods() { routeRoll(&CActiveViewEngine::unrollMethods, &CMacroViewEngine::unrollMethods); }
void CPlotraApp::rollAttributes() { routeRoll(&CActiveViewEngine::rollAttributes, &CMacroViewEngine::rollAttributes); }
void CPlotraApp::unrollAttributes() {
  routeRoll(&CActiveViewEngine::unrollAttributes, &CMacroViewEngine::unrollAttributes);
}

// The setters below store their option in any case; the engine is told at once only while the
// relation view is on show and running.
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
  // Asked under the engines' link: the run state is read here, not through it.
  const bool running = isRunning();
  // Work that is merely due counts as busy only during a run: while paused or stopped no pass
  // comes to take it, and a caller waiting for the end would wait for good.
  const auto busy = [running](CViewEngine& engine) { return engine.isAnalysing() || (running && engine.isPassDue()); };
  return busy(*activeEngine_) || busy(*macroEngine_) || busy(*functionEngine_);
}

// The analysing engine of the active type; none for the Dodir Ivarezu and
// for a type outside the range.
CViewEngine* CPlotraApp::activeAnalyser() const {
  // One lambda serves the three engines, because their pointers convert to the common base
  // CViewEngine.
  return std::visit(ViewRoutes{[](CViewEngine* engine) { return engine; },
                               [](CMagicBuilderView*) -> CViewEngine* { return nullptr; },
                               [](std::monostate) -> CViewEngine* { return nullptr; }},
                    activeView());
}

int CPlotraApp::getPercent() const {
  const CViewEngine* engine = activeAnalyser();
  // A view without an analysing engine has nothing to wait for and reports itself complete.
  return engine != nullptr ? engine->getPercent() : 100;
}

bool CPlotraApp::checkAnalysisRefresh() {
  CViewEngine* engine = activeAnalyser();
  return engine != nullptr && engine->checkAnalysisRefresh();
}

bool CPlotraApp::findContent(int x, int y, bool doubleClick) {
  return std::visit(ViewRoutes{[&](CActiveViewEngine* engine) { return engine->findContent(x, y, doubleClick); },
                               [&](CMacroViewEngine* engine) { return engine->findContent(x, y, doubleClick); },
                               [](CFunctionViewEngine*) { return false; }, [](CMagicBuilderView*) { return false; },
                               [](std::monostate) { return false; }},
                    activeView());
}

// The text is copied into contentPath_ so that the returned pointer does not dangle. It holds
// until the next call, which may overwrite the member.
const char* CPlotraApp::getContentPathName() {
  if (const CViewEngine* engine = activeAnalyser())
    contentPath_ = engine->getContentPathName();
  else if (std::holds_alternative<CMagicBuilderView*>(activeView()))
    contentPath_ = builderContentPath_;
  else
    contentPath_.clear();
  return contentPath_.c_str();
}

int CPlotraApp::getContentLine() const {
  const CViewEngine* engine = activeAnalyser();
  return engine != nullptr ? engine->getContentLine() : 0;
}

int CPlotraApp::getScrollDirection() const {
  const View view = activeView();
  return std::holds_alternative<CFunctionViewEngine*>(view) ? std::get<CFunctionViewEngine*>(view)->getScrollDirection()
                                                            : 0;
}

int CPlotraApp::getResetScrollX() const {
  const View view = activeView();
  // Only the Function view asks for the horizontal scroll to be reset; for the other views the
  // answer is 0.
  return std::holds_alternative<CFunctionViewEngine*>(view) ? std::get<CFunctionViewEngine*>(view)->resetScrollX() : 0;
}

bool CPlotraApp::isFunctionAutoMove() const { return options_->functionAutoMove; }

void CPlotraApp::setFunctionAutoMove(bool value) { functionEngine_->setFunctionAutoMove(value); }

void CPlotraApp::setFunctionCurrentLine(int line) { functionEngine_->setFunctionCurrentLine(line); }

bool CPlotraApp::isCPP(const std::string& path) { return isCppSourceFile(path); }

// Finds the header of a source file or the source of a header by trying endings on disk. For
// c:\src\list.cpp the base becomes C:\SRC\LIST, then .H and .HPP are tried in that order. The
// partner is returned in upper case, and false is returned when the ending is unknown or no
// candidate opens.
bool CPlotraApp::findPair(const std::string& path, char* buffer, size_t bufferSize) {
  const std::string upper = platform::toUpperAscii(path);
  auto endsWith = [&](const std::string& ending) {
    // The size test comes first because the subtraction would wrap round for a path shorter than
    // the ending.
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
  // An empty candidate list means the path had no source ending, so the header endings are tried.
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
    // Opening the file is the test for its existence. The order of the candidates decides when
    // several exist: .CPP is taken before .C.
    if (!platform::ReadFile(partner).isOpen()) continue;
    // The caller's buffer is the limit: a partner that does not fit is
    // reported as none rather than written past its end.
    if (buffer == nullptr || partner.size() + 1 > bufferSize) return false;
    // The extra byte is the closing zero, which the size check above has counted: a partner of 20
    // characters needs a buffer of 21.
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
  // The loader is a temporary that lives for this one call and works on this object and the chosen
  // configuration; the two methods below do the same.
  CProjectLoader(*this, projectConfiguration_).vcprojToListAndDefine(path);
}

void CPlotraApp::solutionToListAndDefine(const std::string& path) {
  CProjectLoader(*this, projectConfiguration_).solutionToListAndDefine(path);
}

void CPlotraApp::workspaceToListAndDefine(const std::string& path) {
  CProjectLoader(*this, projectConfiguration_).workspaceToListAndDefine(path);
}

void CPlotraApp::takeProjects(const std::vector<SProjectSettings>& projects, bool fresh,
                              const std::string& builderPath) {
  // Without fresh, the words and folders of the projects are added to those already held.
  if (fresh) options_->clearProjectSettings();
  // The projects' words and folders reach the views before their files; a
  // name defined by two projects keeps the first one's word. The compiler
  // is the first project's that could be read.
  bool compiler = false;
  for (const SProjectSettings& project : projects) {
    // A project that could not be read adds no words or folders and cannot supply the compiler. If
    // the first of three failed, the second one's compiler is used.
    if (!project.problem.empty()) continue;
    options_->addProjectWords(project.defines);
    options_->addProjectIncludeFolders(project.includeFolders);
    if (!compiler) options_->setProjectCompiler(project.compiler);
    compiler = true;
  }
  // Called once after the loop and not per project, so the engines receive one settings object
  // with all the words in it before the files arrive.
  settingsChanged();
  for (const SProjectSettings& project : projects) macroEngine_->setProjectFiles(project.sources);
  builderView_->setProjectPath(builderPath);
}

// Can be called after any change, since it returns early when nothing has moved. It does nothing
// before the options exist.
void CPlotraApp::settingsChanged() {
  if (!options_) return;
  // Made again only when the options moved since: each engine takes the
  // object it is given, and a new one is analysed with anew.
  if (settings_ != nullptr && options_->settingsRevision() == settingsMadeFor_ &&
      options_->includeDirectory == settingsListMadeFor_)
    return;
  // Both marks are taken together with the build, so the next call compares against exactly the
  // state these settings were made from.
  settingsMadeFor_ = options_->settingsRevision();
  settingsListMadeFor_ = options_->includeDirectory;
  settings_ = options_->buildSettings();
  activeEngine_->setAnalysisSettings(settings_);
  macroEngine_->setAnalysisSettings(settings_);
  functionEngine_->setAnalysisSettings(settings_);
}

bool CPlotraApp::writeMacroModel(const std::string& path) { return macroEngine_->writeModelText(path); }

bool CPlotraApp::writeFunctionShapes(const std::string& path) {
  // Only the two Function types have shapes to write. The flag passed below tells them apart: true
  // for the flow type, false for the other.
  if (activeType_ != FUNCTION_FLOW && activeType_ != FUNCTION_NSD) return false;
  return functionEngine_->writeShapesText(path, activeType_ == FUNCTION_FLOW);
}

void CPlotraApp::clearDefined(bool common) {
  PredefinedWordSet& words = common ? options_->commonPredefinedWords : options_->projectPredefinedWords;
  // Clearing an empty set is no edit; returning here spares the engines new settings and with them
  // a new analysis.
  if (words.empty()) return;
  words.clear();
  // The edit is noted before settingsChanged, which compares revisions and would otherwise keep
  // the settings it has.
  options_->noteSettingsEdited();
  settingsChanged();
}

void CPlotraApp::addDefined(bool common, const SPredefinedWord& word) {
  // A word the files cannot hold, or the views cannot take, is refused here,
  // where it enters, with what is wrong.
  if (const std::string problem = plotra_settings::wordProblem(word.name, word.value); !problem.empty()) {
    std::cerr << ("Settings: " + problem + "; it is not added\n") << std::flush;
    return;
  }
  // A name already in the set is left as it is: adding X with value 2 while X has value 1 keeps 1,
  // and no new settings are made.
  if (!(common ? options_->commonPredefinedWords : options_->projectPredefinedWords).insert(word).second) return;
  options_->noteSettingsEdited();
  settingsChanged();
}


// Keeps the closing backslash so that a name can be appended directly: C:\Work\App.sln gives
// C:\Work\. A path without a backslash gives an empty string.
std::string CPlotraApp::projectFolder() const {
  size_t separator = projectPath_.find_last_of('\\');
  return separator == std::string::npos ? std::string() : projectPath_.substr(0, separator + 1);
}

void CPlotraApp::runDefineDialog(bool common) {
  if (!options_) return;
  PredefinedWordSet& words = common ? options_->commonPredefinedWords : options_->projectPredefinedWords;
  // Owned by the active window (CDialog takes it when no parent is given);
  // the result is not needed: OK has already written the list.
  const PredefinedWordSet before = words;
  CDialogPredefinedWord dialog(words, common);
  dialog.DoModal();
  // The set keeps one word a name: a word changed in value compares unequal.
  auto same = [](const SPredefinedWord& a, const SPredefinedWord& b) { return a == b; };
  // Both ends are given, so sets of different length compare unequal. A dialog closed without a
  // change stops here and causes no new analysis.
  if (std::equal(before.begin(), before.end(), words.begin(), words.end(), same)) return;
  options_->noteSettingsEdited();
  settingsChanged();
}

void CPlotraApp::openOutputFolder(const char* name) {
  std::string folder = projectFolder() + name;
  // When the named folder does not exist, Explorer is opened on the project's own folder instead.
  if (!platform::folderExists(folder)) folder = projectFolder();
  ShellExecute(nullptr, "open", "explorer", folder.c_str(), nullptr, SW_SHOWNORMAL);
}
