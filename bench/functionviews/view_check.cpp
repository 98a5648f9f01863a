// The views' self-check over source files (see --help): it checks every
// function defined in each file (a folder: every C/C++ file below it, and
// below an include folder every file without an ending): its
// flow charts as flow_check does, the texts of its Nassi-Shneiderman
// diagrams at ratios 16, 4 and 1, with the simple if's mark and without
// (none outside its shape or over another),
// and where the views send the caret (each function's line range within its
// file and clear of the others', each cell's line inside its function), and
// no text of either chart wider than the style's text width nor a caption
// outside the part of its block a view shows; then the files of each
// argument as one project, as Macro Relation shows it at 1920, 1000 and 300
// pixels wide, its nodes closed and open: the lines of the relation graph
// against its node boxes, and each reference line against the class its
// member's type names in scope; and the boxes of Macro Project, Macro File
// and Active File (each file analysed alone as an editor first shows it),
// titles whole and boxes apart; and the shapes of both function views
// against the source: each text written at its lines, each decision and
// loop on a line that writes its keyword or a macro call, no stray ")" or
// ",". It also prints the widest flow chart at ratio 4 and the flow charts'
// decisions and loops beside the if and loop keywords of the functions. It
// prints one line for each
// fault, then the counts, and last "faults: N". The exit code is 0 without
// faults, 1 with faults and 2 for a wrong command line.
#include <cstdio>
#include <functional>
#include <filesystem>
#include <string>
#include <vector>

#include "analysis/analysis_manager.h"
#include "frontend/analysis_context.h"
#include "host/analyser.h"
#include "host/engine_options.h"
#include "host/font_set.h"
#include "frontend/unit_text.h"
#include "macroviews/box_check.h"
#include "macroviews/element_panels.h"
#include "macroviews/macro_arranger.h"
#include "macroviews/macro_theme.h"
#include "macroviews/relation_check.h"
#include "macroviews/relation_graph.h"
#include "parser_corpus/source_corpus.h"
#include "platform/paths.h"
#include "platform/program_options.h"
#include "platform/surface.h"
#include "view_check.h"

namespace {

// The relation graph of the files as one project, at each width with its
// nodes closed and open; answers the faults and adds the classes shown.
int checkRelationGraph(const std::string& label, const std::vector<std::string>& files,
                       const std::function<void(const std::string&)>& report, int& classes) {
  CAnalysisContext context(false);
  context.console = false;
  std::vector<std::string> paths;
  for (const std::string& file : files)
    paths.push_back(platform::toWindowsPath(std::filesystem::absolute(file).string()));
  context.addFiles(paths);
  CAnalyser analyser(&context);
  analyser.run(3);
  const CClassRecord* root = analyser.manager()->root.get();
  if (root == nullptr) return 0;
  CEngineOptions options(platform::toWindowsPath(std::filesystem::temp_directory_path().string()) + "\\",
                         CEngineOptions::kNotStored);
  CMacroTheme theme;
  CFontSet fonts;
  setMacroThemeDefaults(kBuiltInMacroTheme, theme, fonts);
  platform::CSurface surface(16, 16, 0xFFFFFF);
  HDC dc = platform::createSurfaceDC(surface);
  int faults = 0;
  for (bool open : {false, true}) {
    CMacroRelationGraph graph(&options);
    graph.setModelRoot(root);
    graph.build();
    graph.setStyle(2, &theme, &fonts);
    if (open) graph.setAllRolled(false);
    graph.arrangeGroups();
    graph.setTop(28);
    graph.measureAll(dc);
    if (!open) {
      classes += static_cast<int>(graph.nodes().size());
      for (const std::string& fault : checkReferenceTargets(graph)) {
        report(label + " Macro Relation: " + fault);
        ++faults;
      }
    }
    for (int width : {1920, 1000, 300}) {
      graph.placeNodes(width - 16);
      for (const std::string& fault : checkRelationRoutes(graph)) {
        report(label + " Macro Relation " + std::to_string(width) + " px" + (open ? " open" : "") + ": " + fault);
        ++faults;
      }
    }
  }
  // The Macro Project view's boxes, and each file's Macro File boxes, at
  // each width, open and rolled.
  for (bool roll : {false, true}) {
    CElementPanels project("( Contents of The Project )", "");
    project.buildWhole(root, 3, roll);
    project.measure(dc, fonts, theme);
    for (int width : {1920, 1000, 300}) {
      SArrangeSettings settings;
      settings.unitSpace = theme.UnitSpace;
      project.place(settings, width - 16, 28);
      for (const std::string& fault : checkElementBoxes(project.tree(0))) {
        report(label + " Macro Project " + std::to_string(width) + " px" + (roll ? " rolled" : "") + ": " + fault);
        ++faults;
      }
    }
  }
  for (const std::string& path : paths) {
    CElementPanels file("( Contents of Active C++ file )", "( Contents of Referenced file )");
    file.buildByFile(root, 3, false, toLowerCopy(path));
    file.measure(dc, fonts, theme);
    SArrangeSettings settings;
    settings.unitSpace = theme.UnitSpace;
    file.place(settings, 1000 - 16, 28);
    for (int panel : {0, 1})
      for (const std::string& fault : checkElementBoxes(file.tree(panel))) {
        report(path + " Macro File 1000 px: " + fault);
        ++faults;
      }
  }
  // The Active File view of each file as an editor shows it when the file is
  // the first it activates: the file analysed alone, its boxes in the
  // contents and references panels at 1000 and 300 pixels.
  for (const std::string& path : paths) {
    CAnalysisContext alone(false);
    alone.console = false;
    alone.addFiles({path});
    CAnalyser active(&alone);
    active.run(3);
    alone.setAllShown(false);
    alone.setShown(path);
    active.rebuildModel(3);
    CElementPanels panels("( Contents of Active C++ file )", "( References of Active C++ file )");
    panels.buildShown(active.manager()->root.get(), 3, false);
    panels.measure(dc, fonts, theme);
    for (int width : {1000, 300}) {
      SArrangeSettings settings;
      settings.unitSpace = theme.UnitSpace;
      panels.place(settings, width - 16, 28);
      for (int panel : {0, 1})
        for (const std::string& fault : checkElementBoxes(panels.tree(panel))) {
          report(path + " Active File " + std::to_string(width) + " px: " + fault);
          ++faults;
        }
    }
  }
  DeleteDC(dc);
  return faults;
}

const platform::SProgramUsage kUsage{
    "view_check",
    "FILE|FOLDER...",
    "The views' self-check: checks every function defined in each FILE (a\n"
    "FOLDER: every C/C++ file below it, and below an include folder every file\n"
    "without an ending): its flow charts as flow_check does, the texts of its\n"
    "Nassi-Shneiderman diagrams at ratios 16, 4 and 1, where the views send\n"
    "the caret, and the shapes of both function views against the source (each\n"
    "text written at its lines, each decision and loop on a line that writes\n"
    "its keyword or a macro call, no stray \")\" or \",\"); then the files of\n"
    "each argument as one project, as Macro Relation shows it at 1920, 1000 and\n"
    "300 pixels wide, its nodes closed and open: the lines of the relation graph\n"
    "against its node boxes; and the boxes of Macro Project, of Macro File and\n"
    "of Active File (each file analysed alone): titles whole, boxes apart. It\n"
    "prints one line for each fault, then the counts, and last \"faults: N\".",
    {{"-I", "FOLDER", "an include folder the function views' analysis searches (repeatable)"},
     {"-D", "NAME[=VALUE]", "a predefined word of that analysis (repeatable)"}},
    "The exit code is 0 without faults, 1 with faults and 2 for a wrong command\n"
    "line."};

}  // namespace

int main(int argc, char** argv) {
  platform::CProgramArguments arguments;
  if (const std::optional<int> end = platform::readProgramArguments(kUsage, argc, argv, arguments)) return *end;
  if (arguments.operands().empty()) return platform::usageError(kUsage.name, "needs a FILE or FOLDER");
  if (const std::optional<int> end = platform::refuseMissingPaths(kUsage.name, arguments.operands())) return *end;
  const auto print = [](const std::string& line) { std::printf("%s\n", line.c_str()); };
  int faults = 0;
  int functions = 0;
  int classes = 0;
  size_t fileCount = 0;
  SWidestChart widest;
  SShapeCounts shapes;
  SCheckSettings settings{arguments.values("-I"), arguments.values("-D")};
  for (const std::string& path : arguments.operands()) {
    std::vector<std::string> files;
    std::error_code error;
    if (std::filesystem::is_directory(path, error))
      files = CSourceCorpus::findFiles({path});
    else
      files.push_back(path);
    fileCount += files.size();
    for (const std::string& file : files) faults += checkFunctionViews(file, print, &functions, &widest, &shapes, settings);
    faults += checkRelationGraph(path, files, print, classes);
  }
  std::printf("files: %zu, functions: %d, classes: %d\n", fileCount, functions, classes);
  if (widest.width > 0) std::printf("widest flow chart at ratio 4: %d px, %s\n", widest.width, widest.where.c_str());
  std::printf("flow chart decisions: %d for %d if keywords; loops: %d for %d loop keywords\n", shapes.decisions,
              shapes.ifKeywords, shapes.loops, shapes.loopKeywords);
  std::printf("faults: %d\n", faults);
  return platform::finishOutput(kUsage.name, faults == 0 ? 0 : 1);
}
