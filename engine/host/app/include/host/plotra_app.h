// The engine library's application object. One lives from the library's
// loading to its unloading (see plotra_library.h); every export of the flat
// API is one call of one of its operations. It owns the options and the four
// views, routes every view operation to the view of the active type, keeps
// the run state's side effects, paints the tool window and carries the flags
// the connectors poll.
//
// Everything here runs on the IDE's user-interface thread; the engines'
// workers reach the object only through the host link (engine_host.h).
#pragma once

#include <array>
#include <atomic>
#include <ctime>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "frontend/analysis_context.h"
#include "host/closing_page.h"
#include "host/engine_host.h"
#include "host/font_set.h"
#include "host/font_spec.h"
#include "host/help_page.h"
#include "host/magic_builder_view.h"
#include "host/main_control_bar.h"
#include "host/plotra_api.h"
#include "host/project_loader.h"
#include "host/status_pages.h"
#include "host/view_commands.h"
#include "macroviews/macro_theme.h"
#include "platform/win32.h"

class CActiveViewEngine;
class CEngineOptions;
class CFunctionViewEngine;
class CMacroViewEngine;
class CViewEngine;

class CPlotraApp final : public IEngineHost, public IProjectTarget, public IBuilderHost, public IViewCommands {
 public:
  // What the library's static construction makes: no view, no options yet.
  CPlotraApp();
  // Unloading: the closing page, the views destroyed one by one (each ends
  // its worker first), the main bar's rows and the active type stored, the
  // options saved.
  ~CPlotraApp() override;
  CPlotraApp(const CPlotraApp&) = delete;
  CPlotraApp& operator=(const CPlotraApp&) = delete;

  // Start-up: the options from the install folder, the four views, the
  // stored active type, the theme and fonts, the start page, the catalogue
  // and the default Macro View theme.
  bool InitInstance();

  // Events.
  void solutionOpen();
  void solutionClose();
  void fileOpen(const std::string& path);
  void fileSave(const std::string& path);
  void fileActive(const std::string& path);
  void fileClose() { activeFilePath_.clear(); }

  // Window.
  void setHWnd(HWND* window);
  void drawByHDC(HDC dc, int scrollX, int scrollY, int width, int height);
  int mouseMove(int x, int y);
  int mouseLButtonDown(int x, int y);
  int mouseLButtonUp(int x, int y);
  int mouseLButtonDblClk(int x, int y);

  // Run state.
  void start();
  void pause();
  void stop();
  int getState() const;
  bool isRunning() const override;
  void buildStart();
  void buildEnd();

  // View control.
  int getActiveType() const override;
  void setActiveType(int type);
  void setDrawingContents(int index) override;
  int getDrawingContents() const override;
  void redrawSelectionOnly() override;
  void resizeWindows() override;
  void rollAll() override;
  void unrollAll() override;
  void rollMethods() override;
  void unrollMethods() override;
  // The element views' attribute sections (their bars' buttons).
  void rollAttributes() override;
  void unrollAttributes() override;
  void setRelationGrouping(bool value) override;
  void setRelationShowInheritance(bool value) override;
  void setRelationShowReference(bool value) override;

  // Queries.
  bool isAnalysis() const override;
  int getPercent() const;
  bool checkAnalysisRefresh();
  bool findContent(int x, int y, bool doubleClick);
  // Valid until the next call that changes the found content.
  const char* getContentPathName();
  int getContentLine() const;
  int getScrollDirection() const;
  bool isFunctionAutoMove() const;
  void setFunctionAutoMove(bool value);
  void setFunctionCurrentLine(int line);
  static bool isCPP(const std::string& path);
  // The header/source partner of a path, upper-cased, when one opens:
  // copied with its NUL into the caller's buffer of bufferSize bytes. False,
  // with the buffer untouched, when there is none or it does not fit.
  bool findPair(const std::string& path, char* buffer, size_t bufferSize);

  // The Dodir Ivarezu's results.
  const std::string& getBuilderCode() const;
  const std::string& getBuilderClassHeaderName() const;
  const std::string& getBuilderClassCPPName() const;
  void set20052008addin() { vs20052008_ = true; }
  // The file version of the install folder's Plotra.dll as "a.b.c.d", or
  // "1.0.0.0" when its version resource cannot be read.
  std::string getVersion() const;
  bool is20052008addin() const override { return vs20052008_; }

  // The modal "Predefined Word" dialog on the common or the project list,
  // owned by the calling thread's active window; the dialog writes the list
  // on OK.
  void runDefineDialog(bool common);

  // The flat API's word calls: empties a list, or adds a word to it.
  void clearDefined(bool common);
  void addDefined(bool common, const SPredefinedWord& word);
  // Hands the options' words and include folders to every analysing view;
  // a view whose analysis used others analyses again. Every change of them
  // (the project, the dialog, the word calls) ends with this.
  void settingsChanged();

  // The Macro views' model as text into a file (Windows path); false when
  // it cannot be written.
  bool writeMacroModel(const std::string& path);
  // The shapes of the function the active function view shows, as text
  // into a file (Windows path); false when none is shown or it cannot be
  // written.
  bool writeFunctionShapes(const std::string& path);

  // Projects. The readers take the configuration given last (its name as
  // the project file writes it; empty: each project's default).
  void setProjectConfiguration(const std::string& name) { projectConfiguration_ = name; }
  void vcprojToListAndDefine(const std::string& path);
  void solutionToListAndDefine(const std::string& path);
  void workspaceToListAndDefine(const std::string& path);
  std::string projectFolder() const;
  void openDebugFolder() { openOutputFolder("Debug"); }
  void openReleaseFolder() { openOutputFolder("Release"); }

  // The polled flags.
  bool refresh() const { return refresh_.load(); }
  // Keeps the flag set while the welcome animation runs.
  void refreshed();
  void setRefresh(bool value) override { refresh_ = value; }
  bool isResetScrollbar() const { return resetScrollbar_.load(); }
  void setResetScrollbar(bool value) override { resetScrollbar_ = value; }
  int getTotalSizeX() const { return totalWidth_; }
  // The horizontal scroll position a reset of the bars moves to.
  int getResetScrollX() const;
  int getTotalSizeY() const { return totalHeight_; }

  CEngineOptions& options() override { return *options_; }
  // The Active File view (tests look at its boxes).
  CActiveViewEngine* activeFileView() const { return activeEngine_.get(); }
  // The Macro views (tests and the picture tool look at its boxes and graph).
  CMacroViewEngine* macroView() const { return macroEngine_.get(); }
  // The function views (tests look at their function list).
  CFunctionViewEngine* functionView() const { return functionEngine_.get(); }
  CMacroTheme& theme() { return theme_; }
  CFontSet& fontSet() { return fontSet_; }

 private:
  // IProjectTarget: where the project readers hand their results.
  void setProjectPath(const std::string& path) override { projectPath_ = path; }
  void takeProjects(const std::vector<SProjectSettings>& projects, bool fresh, const std::string& builderPath) override;

  // The view of an active type, from the one table of view families;
  // none for a type outside the range. Every routed operation visits it and
  // names what each view does.
  using View = std::variant<std::monostate, CActiveViewEngine*, CMacroViewEngine*, CFunctionViewEngine*,
                            CMagicBuilderView*>;
  View viewOf(int type) const;
  View activeView() const { return viewOf(activeType_); }
  CViewEngine* activeAnalyser() const;
  static void setViewActive(const View& view, bool active);
  // The active view's part of starting, pausing or stopping.
  void runStateChanged(int state);
  // The steps of a paint, into the tool window's buffer in diagram
  // coordinates.
  void paintWindow(HDC dc, int scrollX, int scrollY, int width, int height);
  void clearBackground(HDC dc);
  void paintStopped(HDC dc);
  int mainBarHeight() const { return mainBar_.height(); }
  // A roll operation of the Active File or the Macro views, whichever is
  // active; the other types have none.
  void routeRoll(void (CActiveViewEngine::*active)(), void (CMacroViewEngine::*macro)());
  void relationOptionChanged();
  void openOutputFolder(const char* name);
  // Destroys an engine once its worker has ended; one left running is
  // never freed.
  template <class Engine>
  static void destroyEngine(std::unique_ptr<Engine>& engine);

  std::unique_ptr<CEngineOptions> options_;
  // The settings handed to the views last.
  std::shared_ptr<const CBuildSettings> settings_;
  // The options' revision and selected include-folder list settings_ were
  // made for.
  uint64_t settingsMadeFor_ = UINT64_MAX;
  int settingsListMadeFor_ = 0;
  EngineHostLinkPtr link_;
  CMacroTheme theme_;
  CFontSet fontSet_;
  CWelcomePage welcomePage_;
  CStoppedPage stoppedPage_;
  CHelpPage startPage_;
  CClosingPage closingPage_;
  CMainControlBar mainBar_;
  const int engineParameter_ = 1;
  std::atomic<bool> refresh_{false};
  std::atomic<bool> closing_{false};
  std::atomic<bool> resetScrollbar_{false};
  std::atomic<int> totalWidth_{1};
  std::atomic<int> totalHeight_{1};
  std::atomic<int> activeType_{0};
  HWND* window_ = nullptr;
  bool pausedByBuild_ = false;
  bool vs20052008_ = false;
  std::string builderContentPath_;
  std::string activeFilePath_;
  std::string projectPath_;
  std::string projectConfiguration_;
  std::string contentPath_;  // what getContentPathName handed out last
  // The paint in progress: the scroll position, the client size and the
  // height left to the view above the main bar.
  int scrollX_ = 0;
  int scrollY_ = 0;
  int paintWidth_ = 0;
  int paintHeight_ = 0;
  int viewHeight_ = 0;

  std::unique_ptr<CActiveViewEngine> activeEngine_;
  std::unique_ptr<CMacroViewEngine> macroEngine_;
  std::unique_ptr<CFunctionViewEngine> functionEngine_;
  std::unique_ptr<CMagicBuilderView> builderView_;
};
