// How fast the XML reader takes a document of the size and shape that
// project files and catalogues have: many elements with attributes and short
// text content, a few levels deep.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "common/benchmark_main.h"
#include "host/xml_document.h"
#include "platform/files.h"
#include "platform/paths.h"

namespace {

// Builds the same text for the same group count, so runs are comparable. Each group adds one
// ItemDefinitionGroup and one ItemGroup of eight ClCompile elements; 0 groups leave an empty
// Project element.
std::string makeDocument(int groups) {
  std::string text = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<Project DefaultTargets=\"Build\">\r\n";
  for (int g = 0; g < groups; ++g) {
    text += "  <ItemDefinitionGroup Condition=\"'$(Configuration)|$(Platform)'=='Debug|Win32'\">\r\n";
    text += "    <ClCompile>\r\n      <PreprocessorDefinitions>WIN32;_DEBUG;_LIB;%(PreprocessorDefinitions)"
            "</PreprocessorDefinitions>\r\n      <WarningLevel>Level3</WarningLevel>\r\n    </ClCompile>\r\n";
    text += "  </ItemDefinitionGroup>\r\n  <ItemGroup>\r\n";
    // The number runs on across groups, so no path repeats: group 0 names file0 to file7, group 1
    // starts at file8.
    for (int i = 0; i < 8; ++i) text += "    <ClCompile Include=\"src\\file" + std::to_string(g * 8 + i) + ".cpp\" />\r\n";
    text += "  </ItemGroup>\r\n";
  }
  return text + "</Project>\r\n";
}

void parseText(benchmark::State& state) {
  const std::string text = makeDocument(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    // A new document for each pass puts building and freeing the tree inside the measured time and
    // keeps one pass from reusing another's nodes.
    CXmlDocument document;
    document.parse(text);
    // Using the result keeps the compiler from dropping the parse as dead code.
    benchmark::DoNotOptimize(document.root.children.size());
  }
  // Bytes per pass times passes gives the throughput; it is set after the loop, when the pass
  // count is final.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
// 10 and 1000 groups make 80 and 8000 ClCompile elements, which shows whether the time grows in
// step with the size.
BENCHMARK(parseText)->Arg(10)->Arg(1000);

void loadFile(benchmark::State& state) {
  const std::string text = makeDocument(static_cast<int>(state.range(0)));
  const std::string host = "/tmp/plotra-xml-bench.xml";
  // Binary mode keeps the \r\n pairs as they are, so the file holds the text.size() bytes counted
  // below. Closing it flushes the text before the first load.
  if (FILE* file = std::fopen(host.c_str(), "wb")) {
    std::fwrite(text.data(), 1, text.size(), file);
    std::fclose(file);
  }
  // The reader is given the Windows form of the path, while fopen and remove use the host form.
  const std::string path = platform::toWindowsPath(host);
  for (auto _ : state) {
    CXmlDocument document;
    document.load(path);
    benchmark::DoNotOptimize(document.root.children.size());
  }
  // Writing and removing the file both stay outside the timed loop.
  std::remove(host.c_str());
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(loadFile)->Arg(1000);

}  // namespace

int main(int argc, char** argv) {
  return bench::runBenchmarks({"host_xml_bench", "",
      "How fast the XML reader takes a document of the size and shape that\n"
      "project files and catalogues have, on text and through the file reader.", {}, ""},
      argc, argv);
}
