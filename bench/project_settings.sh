#!/usr/bin/env bash
# Real code opened as the IDE writes its projects, with the defines and
# include folders of the project file, in the headless host: what the views'
# model holds and what the first pass costs.
#
# Corpora (made under build/corpora/projects from Debian's packages, which it
# installs when missing):
#   juce   a JUCE application as its project generator writes it for Visual
#          Studio (a .sln and .vcxproj: the app's Main.cpp and 15 module
#          sources, include folders ..\..\JuceLibraryCode and ..\..\..\modules,
#          its defines); juce-modules-source
#   gtest  the GoogleTest and GoogleMock sources in a .vcproj with their
#          include folders; googletest
#   gcc    GCC 12's compiler proper, 608 C++ sources of gcc/, cp/, c/,
#          c-family/ and config/i386/ in a Developer Studio .dsp with the
#          include folders and defines of its build (its generated headers
#          are missing, as in a tree not configured); gcc-12-source, without
#          its test suite
#
# For each corpus it opens the project twice, once as written and once with
# its defines and include folders taken out (what the views analysed before
# they were given them), writes the Macro views' model (--model) and prints
# a table row per run: the share of the classes, structs, unions, enums,
# functions and namespaces that Universal Ctags finds in the files the pass
# read which the model holds with the same kind and name (ctags reads every
# branch of an #if, the pass only those the build takes: bench/recall.sh
# gives the compiler-refereed figures), the namespaces
# named by a macro (an upper-case name), the classes and structs of the
# model, its elements, and the includes the pass could not open. Then, for
# the largest corpus, the first pass's cost: the CPU seconds and peak memory
# of the run from opening the project to the Macro Project view drawn,
# beside Universal Ctags' CPU seconds over the corpus' whole tree and the
# bytes the pass read.
#
#   bash bench/project_settings.sh [--build DIR] [CORPUS...]
#     --build: the build folder with plotra-headless (default build/default)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$root/build/default"
corpora=()
while [ $# -gt 0 ]; do
  case "$1" in
    --build) build="$(cd "$2" && pwd)"; shift 2 ;;
    *) corpora+=("$1"); shift ;;
  esac
done
[ ${#corpora[@]} -gt 0 ] || corpora=(juce gtest gcc)
host="$build/bin/plotra-headless"
[ -x "$host" ] || { echo "no $host: build the default preset first" >&2; exit 2; }
install() {
  local sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  $sudo apt-get install -y -q "$@" >&2 || { $sudo apt-get update -q >&2 && $sudo apt-get install -y -q "$@" >&2; }
}
command -v strace >/dev/null || install strace
ctags --version 2>/dev/null | grep -q "Universal Ctags" || install universal-ctags
projects="$root/build/corpora/projects"
mkdir -p "$projects"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# --- The corpora's projects --------------------------------------------------

make_juce() {
  [ -d /usr/share/juce/modules ] || install juce-modules-source
  local top="$projects/juce"
  [ -f "$top/App/Builds/VisualStudio2022/Demo.sln" ] && return
  rm -rf "$top" && mkdir -p "$top/App/JuceLibraryCode" "$top/App/Source" "$top/App/Builds/VisualStudio2022"
  cp -r /usr/share/juce/modules "$top/modules"
  local app="$top/App" mods="juce_core juce_events juce_data_structures juce_graphics juce_gui_basics juce_gui_extra
    juce_audio_basics juce_audio_devices juce_audio_formats juce_audio_processors juce_audio_utils juce_dsp
    juce_cryptography juce_opengl juce_osc"
  {
    printf '#pragma once\n\n#include "AppConfig.h"\n\n'
    for m in $mods; do printf '#include <%s/%s.h>\n' "$m" "$m"; done
    printf '\nnamespace ProjectInfo\n{\n    const char* const projectName = "Demo";\n}\n'
  } >"$app/JuceLibraryCode/JuceHeader.h"
  printf '#pragma once\n#define JUCE_GLOBAL_MODULE_SETTINGS_INCLUDED 1\n' >"$app/JuceLibraryCode/AppConfig.h"
  for m in $mods; do printf '#include "AppConfig.h"\n#include <%s/%s.cpp>\n' "$m" "$m" >"$app/JuceLibraryCode/include_$m.cpp"; done
  cat >"$app/Source/Main.cpp" <<'EOF'
#include <JuceHeader.h>

class MainComponent : public juce::Component
{
public:
    MainComponent() { setSize (600, 400); }
    void paint (juce::Graphics& g) override
    {
        g.fillAll (juce::Colours::black);
        if (getWidth() > 100)
            g.drawText ("Hello", getLocalBounds(), juce::Justification::centred, true);
    }
};

class DemoApplication : public juce::JUCEApplication
{
public:
    const juce::String getApplicationName() override { return ProjectInfo::projectName; }
    const juce::String getApplicationVersion() override { return "1.0.0"; }
    void initialise (const juce::String&) override { window.reset (new juce::DocumentWindow ("Demo", juce::Colours::black, 7)); }
    void shutdown() override { window = nullptr; }
private:
    std::unique_ptr<juce::DocumentWindow> window;
};

START_JUCE_APPLICATION (DemoApplication)
EOF
  local defs='_CRT_SECURE_NO_WARNINGS;WIN32;_WINDOWS;NDEBUG;JUCE_DISPLAY_SPLASH_SCREEN=0;JUCE_PROJUCER_VERSION=0x70002'
  defs+=';JUCE_STANDALONE_APPLICATION=1;JUCE_APP_VERSION=1.0.0;JUCE_APP_VERSION_HEX=0x10000;JucePlugin_Build_VST=0'
  for m in $mods; do defs+=";JUCE_MODULE_AVAILABLE_$m=1"; done
  {
    printf '<?xml version="1.0" encoding="UTF-8"?>\r\n<Project DefaultTargets="Build" ToolsVersion="17.0">\r\n'
    printf '  <ItemDefinitionGroup Condition="'"'"'$(Configuration)|$(Platform)'"'"'=='"'"'Release|x64'"'"'">\r\n    <ClCompile>\r\n'
    printf '      <AdditionalIncludeDirectories>..\\..\\JuceLibraryCode;..\\..\\..\\modules;%%(AdditionalIncludeDirectories)</AdditionalIncludeDirectories>\r\n'
    printf '      <PreprocessorDefinitions>%s;%%(PreprocessorDefinitions)</PreprocessorDefinitions>\r\n    </ClCompile>\r\n' "$defs"
    printf '    <ResourceCompile>\r\n      <AdditionalIncludeDirectories>..\\..\\JuceLibraryCode;%%(AdditionalIncludeDirectories)</AdditionalIncludeDirectories>\r\n    </ResourceCompile>\r\n'
    printf '  </ItemDefinitionGroup>\r\n  <ItemGroup>\r\n    <ClCompile Include="..\\..\\Source\\Main.cpp"/>\r\n'
    for m in $mods; do printf '    <ClCompile Include="..\\..\\JuceLibraryCode\\include_%s.cpp"/>\r\n' "$m"; done
    printf '  </ItemGroup>\r\n</Project>\r\n'
  } >"$app/Builds/VisualStudio2022/Demo_App.vcxproj"
  printf 'Microsoft Visual Studio Solution File, Format Version 12.00\r\nProject("{8BC9CEB8-8B4A-11D0-8D11-00A0C91BC942}") = "Demo - App", "Demo_App.vcxproj", "{11111111-2222-3333-4444-555555555555}"\r\nEndProject\r\n' \
    >"$app/Builds/VisualStudio2022/Demo.sln"
}

make_gtest() {
  [ -d /usr/src/googletest ] || install googletest
  local top="$projects/gtest"
  [ -f "$top/gtest.vcproj" ] && return
  rm -rf "$top" && mkdir -p "$top" && cp -r /usr/src/googletest/googletest /usr/src/googletest/googlemock "$top/"
  {
    printf '<?xml version="1.0" encoding="Windows-1252"?>\r\n<VisualStudioProject ProjectType="Visual C++" Version="9.00" Name="gtest">\r\n'
    printf '\t<Configurations>\r\n\t\t<Configuration Name="Release|Win32" ConfigurationType="4">\r\n'
    printf '\t\t\t<Tool\r\n\t\t\t\tName="VCCLCompilerTool"\r\n'
    printf '\t\t\t\tAdditionalIncludeDirectories="&quot;$(ProjectDir)googletest\\include&quot;;googletest;googlemock\\include;googlemock"\r\n'
    printf '\t\t\t\tPreprocessorDefinitions="WIN32;NDEBUG;_LIB;_VARIADIC_MAX=10"\r\n\t\t\t/>\r\n'
    printf '\t\t</Configuration>\r\n\t</Configurations>\r\n\t<Files>\r\n'
    for f in "$top"/googletest/src/*.cc "$top"/googlemock/src/*.cc; do
      case "$f" in *-all.cc|*_main.cc) continue ;; esac
      printf '\t\t<File RelativePath=".\\%s">\r\n\t\t</File>\r\n' "$(realpath --relative-to="$top" "$f" | tr / '\\')"
    done
    printf '\t</Files>\r\n</VisualStudioProject>\r\n'
  } >"$top/gtest.vcproj"
}

make_gcc() {
  local tarball=/usr/src/gcc-12/gcc-12.2.0-dfsg.tar.xz
  [ -f "$tarball" ] || install gcc-12-source
  local top="$projects/gcc"
  [ -f "$top/gcc-12.2.0/gcc/gcc.dsp" ] && return
  rm -rf "$top" && mkdir -p "$top"
  # The compiler's code without its test suite.
  tar -xJf "$tarball" -C "$top" --exclude=gcc-12.2.0/gcc/testsuite gcc-12.2.0/gcc gcc-12.2.0/include \
    gcc-12.2.0/libcpp gcc-12.2.0/libdecnumber gcc-12.2.0/libbacktrace
  local src="$top/gcc-12.2.0/gcc"
  {
    printf '# Microsoft Developer Studio Project File - Name="gcc" - Package Owner=<4>\r\n'
    printf '# ADD CPP /nologo /W3 /GX /O2 /I "." /I "..\\include" /I "..\\libcpp\\include" /I "..\\libdecnumber" /I "..\\libdecnumber\\dpd" /I "..\\libbacktrace" /I "c-family" /I "config\\i386" /D "IN_GCC" /D "HAVE_CONFIG_H" /D "NDEBUG" /YX /FD /c\r\n'
    printf '# Begin Target\r\n# Begin Group "Source Files"\r\n'
    (cd "$src" && LC_ALL=C ls ./*.cc cp/*.cc c/*.cc c-family/*.cc config/i386/*.cc) | while IFS= read -r f; do
      printf '# Begin Source File\r\n\r\nSOURCE=.\\%s\r\n# End Source File\r\n' "$(echo "${f#./}" | tr / '\\')"
    done
    printf '# End Group\r\n# End Target\r\n# End Project\r\n'
  } >"$src/gcc.dsp"
}

project_of() {
  case "$1" in
    juce) echo "$projects/juce/App/Builds/VisualStudio2022/Demo.sln" ;;
    gtest) echo "$projects/gtest/gtest.vcproj" ;;
    gcc) echo "$projects/gcc/gcc-12.2.0/gcc/gcc.dsp" ;;
  esac
}

# The project file with its defines and include folders taken out, beside
# it ("<name>.bare.<ext>"; a solution's projects too).
bare_project() {
  local project="$1" dir name
  dir=$(dirname "$project")
  name=$(basename "$project")
  case "$name" in
    *.sln)
      for p in "$dir"/*.vcxproj; do
        case "$p" in *.bare.vcxproj) continue ;; esac
        sed -E 's#<(PreprocessorDefinitions|AdditionalIncludeDirectories)>[^<]*</#<\1></#' "$p" >"${p%.vcxproj}.bare.vcxproj"
      done
      sed -E 's#([A-Za-z_]+)\.vcxproj"#\1.bare.vcxproj"#' "$project" >"$dir/${name%.sln}.bare.sln" ;;
    *.vcproj) sed -E 's#(PreprocessorDefinitions|AdditionalIncludeDirectories)="[^"]*"#\1=""#' "$project" >"$dir/${name%.vcproj}.bare.vcproj" ;;
    *.dsp) sed -E 's#/(I|D) "[^"]*"##g' "$project" >"$dir/${name%.dsp}.bare.dsp" ;;
  esac
  echo "$dir/$(echo "$name" | sed -E 's/\.([a-z]+)$/.bare.\1/')"
}

# --- The model against Universal Ctags ---------------------------------------

# One row: the project run with --model, its read files traced.
model_row() {
  local corpus="$1" label="$2" project="$3" tree="$4"
  local out="$work/$corpus-$label"
  mkdir -p "$out"
  strace -f -qq -e trace=openat -e signal=none -o "$out/trace" \
    "$host" --solution "$project" --view "Macro Project" --out "$out/view.png" --model "$out/model.txt" \
    --timeout 3600 >"$out/stdout" 2>"$out/stderr" || { echo "| $corpus | $label | run failed: $(tail -1 "$out/stderr") |"; return; }
  # The C/C++ files of the corpus the pass opened.
  grep -v ENOENT "$out/trace" | grep -oE 'openat\([^"]*"[^"]+"' | sed -E 's/^[^"]*"//; s/"$//' |
    grep -F "$tree/" | grep -vE '\.(png|xml|dat|ini|db|sln|vcproj|vcxproj|dsp|txt)$' | sort -u >"$out/read"
  ctags --languages=C++ --language-force=C++ --kinds-C++=cgnsuf --fields=+K -f "$out/tags" -L "$out/read" 2>/dev/null
  awk -F'\t' -v model="$out/model.txt" '
    function group(kind) {
      if (kind == "class" || kind == "struct" || kind == "union") return "class";
      return kind;
    }
    BEGIN {
      while ((getline line < model) > 0) {
        split(line, f, "\t");
        n = split(f[2], parts, "::");
        held[group(f[1]) " " parts[n]] = 1;
        elements++;
        if (f[1] == "class" || f[1] == "struct") classes++;
        if (f[1] == "namespace" && parts[n] ~ /^[A-Z][A-Z0-9_]+$/) macroNamespaces++;
      }
    }
    !/^!_/ {
      kind = $4;
      for (i = 4; i <= NF; i++) if ($i ~ /^kind:/) kind = substr($i, 6);
      if (kind == "f") kind = "function"; else if (kind == "c") kind = "class"; else if (kind == "s") kind = "struct";
      else if (kind == "u") kind = "union"; else if (kind == "g") kind = "enum"; else if (kind == "n") kind = "namespace";
      tags++;
      if ((group(kind) " " $1) in held) found++;
    }
    END {
      printf "%.1f %% of %d | %d | %d | %d", tags ? 100.0 * found / tags : 0, tags, macroNamespaces, classes, elements;
    }' "$out/tags" >"$out/row"
  local missing
  missing=$(grep -oE 'Analysis: [0-9]+ includes? not found' "$out/stderr" | grep -oE '[0-9]+' | paste -sd+ | bc 2>/dev/null || true)
  echo "| $corpus | $label | $(cat "$out/row") | ${missing:-0} | $(wc -l <"$out/read") |"
}

tree_of() {
  case "$1" in
    juce) echo "$projects/juce" ;;
    gtest) echo "$projects/gtest" ;;
    gcc) echo "$projects/gcc/gcc-12.2.0" ;;
  esac
}

echo "| corpus | project | recall (kind and name) | macro-named namespaces | classes and structs | elements | includes not found | files read |"
echo "|---|---|---|---|---|---|---|---|"
for corpus in "${corpora[@]}"; do
  "make_$corpus"
  project=$(project_of "$corpus")
  model_row "$corpus" "without its settings" "$(bare_project "$project")" "$(tree_of "$corpus")"
  model_row "$corpus" "as written" "$project" "$(tree_of "$corpus")"
done

# --- The first pass's cost ---------------------------------------------------

last="${corpora[${#corpora[@]}-1]}"
project=$(project_of "$last")
tree=$(tree_of "$last")
read_bytes=$(xargs -d '\n' stat -c %s <"$work/$last-as written/read" | paste -sd+ | bc)
find "$tree" -type f \( -name '*.c' -o -name '*.cc' -o -name '*.cpp' -o -name '*.h' -o -name '*.hpp' -o -name '*.def' \) >"$work/all"
echo
echo "First pass of $last, from opening the project to the Macro Project view drawn (best of 3):"
best_cpu=""; best_peak=""
for _ in 1 2 3; do
  /usr/bin/time -f '%U %S %M' -o "$work/time" "$host" --solution "$project" --view "Macro Project" \
    --out "$work/cost.png" --timeout 3600 >/dev/null 2>&1
  read -r user system peak <"$work/time"
  cpu=$(echo "$user + $system" | bc)
  if [ -z "$best_cpu" ] || [ "$(echo "$cpu < $best_cpu" | bc)" = 1 ]; then best_cpu=$cpu; best_peak=$peak; fi
done
best_ctags=""
for _ in 1 2 3; do
  /usr/bin/time -f '%U %S' -o "$work/time" ctags --languages=C,C++ -f "$work/all.tags" -L "$work/all" >/dev/null 2>&1
  read -r user system <"$work/time"
  cpu=$(echo "$user + $system" | bc)
  if [ -z "$best_ctags" ] || [ "$(echo "$cpu < $best_ctags" | bc)" = 1 ]; then best_ctags=$cpu; fi
done
all_bytes=$(xargs -d '\n' stat -c %s <"$work/all" | paste -sd+ | bc)
printf '| | CPU s | peak MB | MB read |\n|---|---|---|---|\n'
printf '| the pass | %s | %.1f | %.1f |\n' "$best_cpu" "$(echo "$best_peak / 1024" | bc -l)" "$(echo "$read_bytes / 1000000" | bc -l)"
printf '| Universal Ctags over the whole tree (%s files) | %s | | %.1f |\n' "$(wc -l <"$work/all")" "$best_ctags" \
  "$(echo "$all_bytes / 1000000" | bc -l)"
printf 'ratios: CPU %.2fx ctags (goal at most 1.0x); peak memory %.2fx the bytes the pass read (goal at most 3x)\n' \
  "$(echo "$best_cpu / $best_ctags" | bc -l)" "$(echo "$best_peak * 1024 / $read_bytes" | bc -l)"
