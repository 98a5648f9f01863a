#!/usr/bin/env bash
# Real code opened as the IDE writes its projects, with the defines and
# include folders of the project file, in the headless host: what the views'
# model holds and what the first pass costs.
#
# Corpora (made under build/corpora/projects from Debian's packages, which it
# installs when missing):
#   juce   a JUCE application as its project generator writes it for Visual
#          Studio 2022 (a .sln and .vcxproj, its one configuration Release|x64:
#          the app's Main.cpp and 15 module sources, include folders
#          ..\..\JuceLibraryCode and ..\..\..\modules, its defines, C++17);
#          juce-modules-source
#   gtest  the GoogleTest and GoogleMock sources in a Visual Studio 2008
#          .vcproj with their include folders, its Debug and Release
#          configurations (_DEBUG or NDEBUG); googletest
#   gcc    GCC 12's compiler proper, 608 C++ sources of gcc/, cp/, c/,
#          c-family/ and config/i386/ in a Developer Studio .dsp with the
#          include folders and defines of its build, its Release and Debug
#          configurations (its generated headers are missing, as in a tree
#          not configured); gcc-12-source, without its test suite
#   folders  a project of 4,000 and one of 20,000 include folders (the
#          headers its sources include in the last of them): the first
#          pass's time of each, in paired runs, and their ratio
#
# For each corpus it opens the project in its default configuration, once
# as written, once without the compiler's predefined words (a settings
# store whose predefined.ini is empty), once with its defines and include
# folders taken out (what the views analysed before they were given them)
# and, with --baseline, once as written by another build; it writes the
# Macro views' model (--model) and prints a table row per run: the share
# of the classes, structs, unions, enums, functions and namespaces that
# Universal Ctags finds in the files the pass read which the model holds
# with the same kind and name (ctags reads every branch of an #if), the
# same against the compiler (clang's preprocessor with the configuration's
# defines, the compiler's words and the include folders, a header found
# nowhere empty, its output read by ctags: what the build compiles) and the
# share of the model's elements of those kinds the compiler has (precision),
# the namespaces named by a macro (an upper-case name), the classes and
# structs of the model, its elements, the includes the pass could not open
# and the files it read; and how many #if and #elif lines of the files
# read name _MSC_VER. Then, for the largest corpus, the first pass's cost:
# the CPU seconds and peak memory of the run from opening the project to
# the Macro Project view drawn, beside Universal Ctags' CPU seconds over the
# corpus' whole tree and the bytes the pass read; with --baseline, both
# builds in paired runs, alternating, and their ratio.
#
#   bash bench/project_settings.sh [--build DIR] [--baseline DIR] [CORPUS...]
#     --build: the build folder with plotra-headless (default build/default)
#     --baseline: another build folder to set beside it
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$root/build/default"
baseline=""
corpora=()
while [ $# -gt 0 ]; do
  case "$1" in
    --build) build="$(cd "$2" && pwd)"; shift 2 ;;
    --baseline) baseline="$(cd "$2" && pwd)"; shift 2 ;;
    *) corpora+=("$1"); shift ;;
  esac
done
[ ${#corpora[@]} -gt 0 ] || corpora=(juce gtest gcc folders)
host="$build/bin/plotra-headless"
[ -x "$host" ] || { echo "no $host: build the default preset first" >&2; exit 2; }
base_host=""
if [ -n "$baseline" ]; then
  base_host="$baseline/bin/plotra-headless"
  [ -x "$base_host" ] || { echo "no $base_host" >&2; exit 2; }
fi
# shellcheck source=common/install.sh
source "$root/bench/common/install.sh"
command -v strace >/dev/null || install strace
ctags --version 2>/dev/null | grep -q "Universal Ctags" || install universal-ctags
command -v clang++ >/dev/null || install clang
projects="$root/build/corpora/projects"
mkdir -p "$projects"
work=$(mktemp -d)
[ -z "${KEEP_WORK:-}" ] || echo "work folder: $work" >&2
trap '[ -n "${KEEP_WORK:-}" ] || rm -rf "$work"' EXIT

# --- The corpora's projects --------------------------------------------------

make_juce() {
  [ -d /usr/share/juce/modules ] || install juce-modules-source
  local top="$projects/juce"
  [ -f "$top/.made-2" ] && return
  rm -rf "$top" && mkdir -p "$top/App/JuceLibraryCode" "$top/App/Source" "$top/App/Builds/VisualStudio2022"
  cp -r /usr/share/juce/modules "$top/modules"
  local app="$top/App" mods="$juce_modules"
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
  local defs
  defs=$(juce_defines)
  {
    printf '<?xml version="1.0" encoding="UTF-8"?>\r\n<Project DefaultTargets="Build" ToolsVersion="17.0">\r\n'
    printf '  <ItemGroup Label="ProjectConfigurations">\r\n    <ProjectConfiguration Include="Release|x64"/>\r\n  </ItemGroup>\r\n'
    printf '  <PropertyGroup Condition="'"'"'$(Configuration)|$(Platform)'"'"'=='"'"'Release|x64'"'"'" Label="Configuration">\r\n'
    printf '    <PlatformToolset>v143</PlatformToolset>\r\n  </PropertyGroup>\r\n'
    printf '  <ItemDefinitionGroup Condition="'"'"'$(Configuration)|$(Platform)'"'"'=='"'"'Release|x64'"'"'">\r\n    <ClCompile>\r\n'
    printf '      <AdditionalIncludeDirectories>..\\..\\JuceLibraryCode;..\\..\\..\\modules;%%(AdditionalIncludeDirectories)</AdditionalIncludeDirectories>\r\n'
    printf '      <PreprocessorDefinitions>%s;%%(PreprocessorDefinitions)</PreprocessorDefinitions>\r\n' "$defs"
    printf '      <LanguageStandard>stdcpp17</LanguageStandard>\r\n    </ClCompile>\r\n'

    printf '    <ResourceCompile>\r\n      <AdditionalIncludeDirectories>..\\..\\JuceLibraryCode;%%(AdditionalIncludeDirectories)</AdditionalIncludeDirectories>\r\n    </ResourceCompile>\r\n'
    printf '  </ItemDefinitionGroup>\r\n  <ItemGroup>\r\n    <ClCompile Include="..\\..\\Source\\Main.cpp"/>\r\n'
    for m in $mods; do printf '    <ClCompile Include="..\\..\\JuceLibraryCode\\include_%s.cpp"/>\r\n' "$m"; done
    printf '  </ItemGroup>\r\n</Project>\r\n'
  } >"$app/Builds/VisualStudio2022/Demo_App.vcxproj"
  printf 'Microsoft Visual Studio Solution File, Format Version 12.00\r\nProject("{8BC9CEB8-8B4A-11D0-8D11-00A0C91BC942}") = "Demo - App", "Demo_App.vcxproj", "{11111111-2222-3333-4444-555555555555}"\r\nEndProject\r\n' \
    >"$app/Builds/VisualStudio2022/Demo.sln"
  touch "$top/.made-2"
}

juce_modules="juce_core juce_events juce_data_structures juce_graphics juce_gui_basics juce_gui_extra
  juce_audio_basics juce_audio_devices juce_audio_formats juce_audio_processors juce_audio_utils juce_dsp
  juce_cryptography juce_opengl juce_osc"
juce_defines() {
  local defs='_CRT_SECURE_NO_WARNINGS;WIN32;_WINDOWS;NDEBUG;JUCE_DISPLAY_SPLASH_SCREEN=0;JUCE_PROJUCER_VERSION=0x70002'
  defs+=';JUCE_STANDALONE_APPLICATION=1;JUCE_APP_VERSION=1.0.0;JUCE_APP_VERSION_HEX=0x10000;JucePlugin_Build_VST=0'
  for m in $juce_modules; do defs+=";JUCE_MODULE_AVAILABLE_$m=1"; done
  echo "$defs"
}

make_gtest() {
  [ -d /usr/src/googletest ] || install googletest
  local top="$projects/gtest"
  [ -f "$top/.made-2" ] && return
  rm -rf "$top" && mkdir -p "$top" && cp -r /usr/src/googletest/googletest /usr/src/googletest/googlemock "$top/"
  {
    printf '<?xml version="1.0" encoding="Windows-1252"?>\r\n<VisualStudioProject ProjectType="Visual C++" Version="9.00" Name="gtest">\r\n'
    printf '\t<Configurations>\r\n'
    for configuration in "Debug _DEBUG" "Release NDEBUG"; do
      set -- $configuration
      printf '\t\t<Configuration Name="%s|Win32" ConfigurationType="4">\r\n' "$1"
      printf '\t\t\t<Tool\r\n\t\t\t\tName="VCCLCompilerTool"\r\n'
      printf '\t\t\t\tAdditionalIncludeDirectories="&quot;$(ProjectDir)googletest\\include&quot;;googletest;googlemock\\include;googlemock"\r\n'
      printf '\t\t\t\tPreprocessorDefinitions="WIN32;%s;_LIB;_VARIADIC_MAX=10"\r\n\t\t\t/>\r\n' "$2"
      printf '\t\t</Configuration>\r\n'
    done
    printf '\t</Configurations>\r\n\t<Files>\r\n'
    for f in "$top"/googletest/src/*.cc "$top"/googlemock/src/*.cc; do
      case "$f" in *-all.cc|*_main.cc) continue ;; esac
      printf '\t\t<File RelativePath=".\\%s">\r\n\t\t</File>\r\n' "$(realpath --relative-to="$top" "$f" | tr / '\\')"
    done
    printf '\t</Files>\r\n</VisualStudioProject>\r\n'
  } >"$top/gtest.vcproj"
  touch "$top/.made-2"
}

make_gcc() {
  local tarball=/usr/src/gcc-12/gcc-12.2.0-dfsg.tar.xz
  [ -f "$tarball" ] || install gcc-12-source
  local top="$projects/gcc"
  local src="$top/gcc-12.2.0/gcc"
  [ -f "$top/.made-2" ] && return
  if [ ! -d "$src" ]; then
    rm -rf "$top" && mkdir -p "$top"
    # The compiler's code without its test suite.
    tar -xJf "$tarball" -C "$top" --exclude=gcc-12.2.0/gcc/testsuite gcc-12.2.0/gcc gcc-12.2.0/include \
      gcc-12.2.0/libcpp gcc-12.2.0/libdecnumber gcc-12.2.0/libbacktrace
  fi
  {
    printf '# Microsoft Developer Studio Project File - Name="gcc" - Package Owner=<4>\r\n'
    printf '# Microsoft Developer Studio Generated Build File, Format Version 6.00\r\n'
    printf 'CFG=gcc - Win32 Release\r\n'
    for configuration in "Release NDEBUG" "Debug _DEBUG"; do
      set -- $configuration
      printf '!%sIF  "$(CFG)" == "gcc - Win32 %s"\r\n' "$([ "$1" = Release ] || echo ELSE)" "$1"
      printf '# ADD BASE CPP /nologo /W3 /GX /O2 /D "WIN32" /D "%s" /YX /FD /c\r\n' "$2"
      printf '# ADD CPP /nologo /W3 /GX /O2 /I "." /I "..\\include" /I "..\\libcpp\\include" /I "..\\libdecnumber" /I "..\\libdecnumber\\dpd" /I "..\\libbacktrace" /I "c-family" /I "config\\i386" /D "IN_GCC" /D "HAVE_CONFIG_H" /D "%s" /YX /FD /c\r\n' "$2"
    done
    printf '!ENDIF\r\n'
    printf '# Begin Target\r\n# Begin Group "Source Files"\r\n'
    (cd "$src" && LC_ALL=C ls ./*.cc cp/*.cc c/*.cc c-family/*.cc config/i386/*.cc) | while IFS= read -r f; do
      printf '# Begin Source File\r\n\r\nSOURCE=.\\%s\r\n# End Source File\r\n' "$(echo "${f#./}" | tr / '\\')"
    done
    printf '# End Group\r\n# End Target\r\n# End Project\r\n'
  } >"$src/gcc.dsp"
  touch "$top/.made-2"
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

# --- The compiler as referee -------------------------------------------------

tree_of() {
  case "$1" in
    juce) echo "$projects/juce" ;;
    gtest) echo "$projects/gtest" ;;
    gcc) echo "$projects/gcc/gcc-12.2.0" ;;
  esac
}

# The sources a corpus' project lists, full paths.
project_sources() {
  case "$1" in
    juce) ls "$projects/juce/App/Source/Main.cpp" "$projects/juce/App/JuceLibraryCode"/include_*.cpp ;;
    gtest) ls "$projects/gtest"/googletest/src/*.cc "$projects/gtest"/googlemock/src/*.cc | grep -vE -- '-all\.cc|_main\.cc' ;;
    gcc) (cd "$projects/gcc/gcc-12.2.0/gcc" && LC_ALL=C ls ./*.cc cp/*.cc c/*.cc c-family/*.cc config/i386/*.cc |
            sed "s#^\./##; s#^#$PWD/#") ;;
  esac
}

# What the build of a corpus' default configuration compiles with, as clang
# flags, one a line: the words the IDE's compiler predefines (as the views
# give them), the configuration's defines and its include folders.
referee_flags() {
  local words="-D__cplusplus=199711L -D_CPPUNWIND=1 -D_INTEGRAL_MAX_BITS=64 -D_MSC_EXTENSIONS=1 -D_WIN32=1"
  case "$1" in
    juce)
      words+=" -D_MSC_VER=1930 -D_MSVC_LANG=201703L -D_CPPRTTI=1 -D_WIN64=1 -D_M_X64=100 -D_M_AMD64=100"
      printf '%s\n' $words
      juce_defines | tr ';' '\n' | sed 's/^/-D/'
      printf '%s\n' "-I$projects/juce/App/JuceLibraryCode" "-I$projects/juce/modules" ;;
    gtest)
      words+=" -D_MSC_VER=1500 -D_CPPRTTI=1 -D_M_IX86=600"
      printf '%s\n' $words -DWIN32 -D_DEBUG -D_LIB -D_VARIADIC_MAX=10
      local top="$projects/gtest"
      printf '%s\n' "-I$top/googletest/include" "-I$top/googletest" "-I$top/googlemock/include" "-I$top/googlemock" ;;
    gcc)
      words+=" -D_MSC_VER=1200 -D_M_IX86=600"
      printf '%s\n' $words -DIN_GCC -DHAVE_CONFIG_H -DNDEBUG
      local src="$projects/gcc/gcc-12.2.0/gcc"
      for folder in . ../include ../libcpp/include ../libdecnumber ../libdecnumber/dpd ../libbacktrace c-family config/i386; do
        echo "-I$(realpath -m "$src/$folder")"
      done ;;
  esac
}

# The tags of what clang's preprocessor keeps of every source of a corpus,
# with its flags: a header found nowhere is an empty one, as the views take
# it. One "group name" a line, the kinds the model is compared in, with
# function prototypes ("declared").
referee() {
  local corpus="$1" out="$work/$corpus-referee"
  [ -f "$out/set" ] && return
  mkdir -p "$out/stubs"
  mapfile -t flags < <(referee_flags "$corpus")
  # A file for each source, which ctags reads on its own.
  mkdir -p "$out/pp"
  local n=0
  while IFS= read -r source; do
    n=$((n + 1))
    for _ in $(seq 40); do
      clang++ -x c++ -std=c++17 -E -undef -nostdinc -w -ferror-limit=0 "${flags[@]}" -I"$out/stubs" "$source" \
        >"$out/one" 2>"$out/err" || true
      missing=$(grep -oE "fatal error: '[^']+' file not found" "$out/err" | head -1 |
        sed -E "s/^fatal error: '//; s/' file not found$//" || true)
      if [ -z "$missing" ] || [[ "$missing" == *..* ]] || [[ "$missing" == /* ]]; then break; fi
      mkdir -p "$(dirname "$out/stubs/$missing")" && : >"$out/stubs/$missing"
    done
    mv "$out/one" "$out/pp/$n.ii"
  done < <(project_sources "$corpus")
  ls "$out/pp"/*.ii | ctags --languages=C++ --language-force=C++ --kinds-C++=cgnsufp --fields=+K -f "$out/tags" -L - 2>/dev/null
  # ctags names what has no name "__anon" and a number: left out.
  awk -F'\t' '!/^!_/ && $1 !~ /^__anon/ {
      kind = $4;
      for (i = 4; i <= NF; i++) if ($i ~ /^kind:/) kind = substr($i, 6);
      if (kind == "c" || kind == "s" || kind == "u" || kind == "class" || kind == "struct" || kind == "union") g = "class";
      else if (kind == "g" || kind == "enum") g = "enum";
      else if (kind == "n" || kind == "namespace") g = "namespace";
      else if (kind == "p" || kind == "prototype") g = "declared";
      else g = "function";
      print g " " $1;
    }' "$out/tags" | sort -u >"$out/set"
}

# --- The model against Universal Ctags and the compiler -----------------------

# One row: the project run with --model, its read files traced.
model_row() {
  local corpus="$1" label="$2" project="$3" tree="$4" run_host="${5:-$host}"
  shift 5 2>/dev/null || shift $#
  local out="$work/$corpus-$label"
  mkdir -p "$out"
  strace -f -qq -e trace=openat -e signal=none -o "$out/trace" \
    "$run_host" --solution "$project" --view "Macro Project" --out "$out/view.png" --model "$out/model.txt" \
    --timeout 3600 "$@" >"$out/stdout" 2>"$out/stderr" || { echo "| $corpus | $label | run failed: $(tail -1 "$out/stderr") |"; return; }
  # The C/C++ files of the corpus the pass opened.
  grep -v ENOENT "$out/trace" | grep -oE 'openat\([^"]*"[^"]+"' | sed -E 's/^[^"]*"//; s/"$//' |
    grep -F "$tree/" | grep -vE '\.(png|xml|dat|ini|db|sln|vcproj|vcxproj|dsp|txt)$' | sort -u >"$out/read"
  ctags --languages=C++ --language-force=C++ --kinds-C++=cgnsuf --fields=+K -f "$out/tags" -L "$out/read" 2>/dev/null
  awk -F'\t' -v model="$out/model.txt" -v referee="$work/$corpus-referee/set" '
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
      # The compiler: what it defines the model holds (recall), and what the
      # model holds that it defines or declares (precision).
      while ((getline line < referee) > 0) {
        split(line, f, " ");
        if (f[1] == "declared") { declared["function " f[2]] = 1; continue; }
        compiled[line] = 1;
        compiledCount++;
        if (line in held) compiledFound++;
      }
      for (k in held) {
        # The model names what has no name "Nameless" and a number.
        if (k !~ /^(class|enum|function|namespace) / || k ~ /^[a-z]+ Nameless /) continue;
        heldCount++;
        if ((k in compiled) || (k in declared)) heldCompiled++;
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
      printf "%.1f %% of %d | %.1f %% of %d | %.1f %% of %d | %d | %d | %d", tags ? 100.0 * found / tags : 0, tags,
        compiledCount ? 100.0 * compiledFound / compiledCount : 0, compiledCount,
        heldCount ? 100.0 * heldCompiled / heldCount : 0, heldCount, macroNamespaces, classes, elements;
    }' "$out/tags" >"$out/row"
  local missing msc
  missing=$(grep -oE 'Analysis: [0-9]+ includes? not found' "$out/stderr" | grep -oE '[0-9]+' | paste -sd+ | bc 2>/dev/null || true)
  msc=$(xargs -d '\n' grep -hcE '^[[:space:]]*#[[:space:]]*(el)?if.*_MSC_VER' <"$out/read" 2>/dev/null | paste -sd+ | bc || true)
  echo "| $corpus | $label | $(cat "$out/row") | ${missing:-0} | $(wc -l <"$out/read") | ${msc:-0} |"
}

# A settings store whose predefined.ini holds no word: the views without
# the compiler's words.
no_compiler_words="$work/no-compiler-words.db"
mkdir -p "$no_compiler_words.settings"
: >"$no_compiler_words.settings/predefined.ini"

model_corpora=()
for corpus in "${corpora[@]}"; do [ "$corpus" = folders ] || model_corpora+=("$corpus"); done
if [ ${#model_corpora[@]} -gt 0 ]; then
  echo "| corpus | project | recall against ctags | recall against the compiler | precision against the compiler | macro-named namespaces | classes and structs | elements | includes not found | files read | #if lines naming _MSC_VER |"
  echo "|---|---|---|---|---|---|---|---|---|---|---|"
fi
for corpus in "${model_corpora[@]}"; do
  "make_$corpus"
  project=$(project_of "$corpus")
  tree=$(tree_of "$corpus")
  referee "$corpus"
  model_row "$corpus" "without its settings" "$(bare_project "$project")" "$tree" "$host"
  [ -z "$base_host" ] || model_row "$corpus" "as written, the baseline build" "$project" "$tree" "$base_host"
  model_row "$corpus" "as written, without the compiler's words" "$project" "$tree" "$host" --registry "$no_compiler_words"
  model_row "$corpus" "as written" "$project" "$tree" "$host"
done

# --- Include folders --------------------------------------------------------

# A project of n include folders; its sources include headers of the last.
make_folders() {
  local n="$1" top="$work/folders-$1"
  mkdir -p "$top/src" "$top/proj"
  for i in $(seq 1 "$n"); do echo "inc/f$i"; done >"$top/list"
  (cd "$top" && xargs mkdir -p <list)
  for i in 1 2 3 4 5 6 7 8; do
    printf 'class Last%s { int v; };\n' "$i" >"$top/inc/f$n/last$i.h"
    printf '#include "last%s.h"\n#include <missing%s.h>\nint use%s() { return 0; }\n' "$i" "$i" "$i" >"$top/src/s$i.cpp"
  done
  {
    printf '<?xml version="1.0"?>\r\n<Project>\r\n  <ItemDefinitionGroup>\r\n    <ClCompile>\r\n'
    printf '      <AdditionalIncludeDirectories>'
    sed 's#/#\\#g; s#^#..\\#' "$top/list" | paste -sd';'
    printf '</AdditionalIncludeDirectories>\r\n    </ClCompile>\r\n  </ItemDefinitionGroup>\r\n  <ItemGroup>\r\n'
    for i in 1 2 3 4 5 6 7 8; do printf '    <ClCompile Include="..\\src\\s%s.cpp"/>\r\n' "$i"; done
    printf '  </ItemGroup>\r\n</Project>\r\n'
  } >"$top/proj/p.vcxproj"
  printf 'Project("{8BC9CEB8}") = "p", "proj\\p.vcxproj", "{1}"\r\nEndProject\r\n' >"$top/p.sln"
}

# The wall seconds of one run of a host from opening a project to the Macro
# Project view drawn.
pass_seconds() {
  local run_host="$1" project="$2" start end
  start=$(date +%s.%N)
  "$run_host" --solution "$project" --view "Macro Project" --out "$work/folders.png" --timeout 3600 >/dev/null 2>&1
  end=$(date +%s.%N)
  echo "$end - $start" | bc
}

median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

for corpus in "${corpora[@]}"; do
  [ "$corpus" = folders ] || continue
  make_folders 4000
  make_folders 20000
  echo
  echo "Include folders, from opening the project to the Macro Project view drawn (median of 5 paired runs):"
  printf '| build | 4,000 folders, s | 20,000 folders, s | ratio (goal at most 6x) |\n|---|---|---|---|\n'
  for run_host in $base_host "$host"; do
    label="this build"
    [ "$run_host" = "$host" ] || label="baseline ($baseline)"
    : >"$work/t4000"; : >"$work/t20000"
    # Paired: the two projects one after the other, five times.
    for _ in 1 2 3 4 5; do
      pass_seconds "$run_host" "$work/folders-4000/p.sln" >>"$work/t4000"
      pass_seconds "$run_host" "$work/folders-20000/p.sln" >>"$work/t20000"
    done
    small=$(median <"$work/t4000"); large=$(median <"$work/t20000")
    printf '| %s | %.2f | %.2f | %.2fx |\n' "$label" "$small" "$large" \
      "$(echo "$large / $small" | bc -l)"
  done
done

# --- The first pass's cost ---------------------------------------------------

[ ${#model_corpora[@]} -gt 0 ] || exit 0
last="${model_corpora[${#model_corpora[@]}-1]}"
project=$(project_of "$last")
tree=$(tree_of "$last")
read_bytes=$(xargs -d '\n' stat -c %s <"$work/$last-as written/read" | paste -sd+ | bc)
find "$tree" -type f \( -name '*.c' -o -name '*.cc' -o -name '*.cpp' -o -name '*.h' -o -name '*.hpp' -o -name '*.def' \) >"$work/all"
echo
echo "First pass of $last, from opening the project to the Macro Project view drawn (best of 3):"
# One run's CPU seconds and peak kilobytes.
first_pass() {
  /usr/bin/time -f '%U %S %M' -o "$work/time" "$1" --solution "$project" --view "Macro Project" \
    --out "$work/cost.png" --timeout 3600 >/dev/null 2>&1
  read -r user system peak <"$work/time"
  echo "$(echo "$user + $system" | bc) $peak"
}
best_cpu=""; best_peak=""; base_cpu=""
for _ in 1 2 3; do
  # With a baseline, paired: its run and this build's one after the other.
  if [ -n "$base_host" ]; then
    read -r cpu _ < <(first_pass "$base_host")
    if [ -z "$base_cpu" ] || [ "$(echo "$cpu < $base_cpu" | bc)" = 1 ]; then base_cpu=$cpu; fi
  fi
  read -r cpu peak < <(first_pass "$host")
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
[ -z "$base_host" ] || printf '| the pass, the baseline build | %s | | |\n' "$base_cpu"
printf 'ratios: CPU %.2fx ctags (goal at most 1.0x); peak memory %.2fx the bytes the pass read (goal at most 3x)\n' \
  "$(echo "$best_cpu / $best_ctags" | bc -l)" "$(echo "$best_peak * 1024 / $read_bytes" | bc -l)"
[ -z "$base_host" ] || printf 'CPU %.2fx the baseline build'"'"'s\n' "$(echo "$best_cpu / $base_cpu" | bc -l)"
