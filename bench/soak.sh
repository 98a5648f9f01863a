#!/usr/bin/env bash
# The soak run: builds plotra-soak under each preset and runs it on copies of
# the bundled sample solution, of the GoogleTest sources and of real C and
# C++ code of a few hundred files (GCC 12's libcpp, libdecnumber,
# libbacktrace, include, gcc/c and gcc/c-family: 207 files, from the tree
# bench/project_settings.sh gcc unpacks), each as one project (a Developer
# Studio project file written for the run), and of about 150 sources of
# real C++17 code with its include folders (JUCE's core, events, data
# structures, graphics and GUI extra modules: 143 sources, each a part of a
# module that begins with the module's header, in a .sln and .vcxproj as
# the IDE writes them; juce-modules-source), then
# prints the resident memory at cycles 20, 100, 200 and 300 (of those run:
# --cycles 300 for all four), how long each run took, and every sanitizer
# report found in its log.
#
#   bash bench/soak.sh [--cycles N] [--files-per-view K] [--sanitizer-cycles N]
#                      [--sanitizer-files-per-view K] [--presets "default asan tsan"]
#                      [--projects "sample googletest gcclibs juce"] [--keep]
#                      [--timeout SECONDS]
#
# --timeout bounds a whole run of the program (default 14400 s): on a busy
# machine 200 cycles of the real code take well over the program's own 300.
#
# Each run's log and, with --keep, the pictures of the views it kept are in
# the run's folder, which the script names at the end.
set -uo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cycles=200
files_per_view=2
sanitizer_cycles=""
sanitizer_files_per_view=1
presets="default asan tsan"
projects="sample googletest gcclibs juce"
keep=0
timeout_seconds=14400
googletest=/usr/src/googletest
gcc="$root/build/corpora/projects/gcc/gcc-12.2.0"
gcc_folders="libcpp libdecnumber libbacktrace include gcc/c gcc/c-family"
juce=/usr/share/juce/modules
juce_modules="juce_core juce_events juce_data_structures juce_graphics juce_gui_extra"
while [ $# -gt 0 ]; do
  case "$1" in
    --cycles) cycles="$2"; shift 2 ;;
    --files-per-view) files_per_view="$2"; shift 2 ;;
    --sanitizer-cycles) sanitizer_cycles="$2"; shift 2 ;;
    --sanitizer-files-per-view) sanitizer_files_per_view="$2"; shift 2 ;;
    --presets) presets="$2"; shift 2 ;;
    --projects) projects="$2"; shift 2 ;;
    --keep) keep=1; shift ;;
    --timeout) timeout_seconds="$2"; shift 2 ;;
    *) echo "soak.sh: unknown argument $1" >&2; exit 2 ;;
  esac
done
[ -n "$sanitizer_cycles" ] || sanitizer_cycles="$cycles"

work="$(mktemp -d "${TMPDIR:-/tmp}/plotra-soak-run-XXXXXX")"

# The projects, copied: the run changes and saves their sources.
make_projects() {
  mkdir -p "$work/projects"
  cp -r "$root/samples/Warehouse" "$work/projects/Warehouse"
  if [ -d "$googletest" ]; then
    mkdir -p "$work/projects/GoogleTest"
    cp -r "$googletest/googletest" "$googletest/googlemock" "$work/projects/GoogleTest/"
    (
      cd "$work/projects/GoogleTest"
      printf '# Microsoft Developer Studio Project File - Name="GoogleTest" - Package Owner=<4>\r\n'
      printf '# Begin Project\r\n# Begin Target\r\n'
      find googletest googlemock -type f \( -name '*.cc' -o -name '*.cpp' -o -name '*.h' \) | sort |
        while read -r file; do printf 'SOURCE=.\\%s\r\n' "${file//\//\\}"; done
      printf '# End Target\r\n# End Project\r\n'
    ) > "$work/projects/GoogleTest/GoogleTest.dsp"
  fi
  if [ -d "$gcc" ]; then
    mkdir -p "$work/projects/GccLibs"
    for folder in $gcc_folders; do
      mkdir -p "$work/projects/GccLibs/$(dirname "$folder")"
      cp -r "$gcc/$folder" "$work/projects/GccLibs/$folder"
    done
    (
      cd "$work/projects/GccLibs"
      printf '# Microsoft Developer Studio Project File - Name="GccLibs" - Package Owner=<4>\r\n'
      printf '# ADD CPP /nologo /I "include" /I "libcpp\\include" /I "libdecnumber" /I "gcc" /I "gcc\\c-family"'
      printf ' /D "IN_GCC" /D "HAVE_CONFIG_H" /c\r\n'
      printf '# Begin Project\r\n# Begin Target\r\n'
      # shellcheck disable=SC2086
      find $gcc_folders -type f \( -name '*.c' -o -name '*.cc' -o -name '*.h' \) | sort |
        while read -r file; do printf 'SOURCE=.\\%s\r\n' "${file//\//\\}"; done
      printf '# End Target\r\n# End Project\r\n'
    ) > "$work/projects/GccLibs/GccLibs.dsp"
  fi
  if [ -d "$juce" ]; then
    local top="$work/projects/Juce" modules=() defines="WIN32;_WINDOWS;NDEBUG;JUCE_GLOBAL_MODULE_SETTINGS_INCLUDED=1"
    mkdir -p "$top/modules" "$top/Builds/VisualStudio2022"
    for module in $juce_modules; do
      cp -r "$juce/$module" "$top/modules/$module"
      modules+=("..\\..\\modules\\$module")
      defines+=";JUCE_MODULE_AVAILABLE_$module=1"
    done
    (
      cd "$top/Builds/VisualStudio2022"
      printf '<?xml version="1.0" encoding="utf-8"?>\r\n<Project DefaultTargets="Build" ToolsVersion="17.0">\r\n'
      printf '  <ItemDefinitionGroup Condition="'"'"'$(Configuration)|$(Platform)'"'"'=='"'"'Release|x64'"'"'">\r\n'
      printf '    <ClCompile>\r\n      <LanguageStandard>stdcpp17</LanguageStandard>\r\n'
      printf '      <AdditionalIncludeDirectories>..\\..\\modules;%s;%%(AdditionalIncludeDirectories)</AdditionalIncludeDirectories>\r\n' \
        "$(IFS=';'; echo "${modules[*]}")"
      printf '      <PreprocessorDefinitions>%s;%%(PreprocessorDefinitions)</PreprocessorDefinitions>\r\n' "$defines"
      printf '    </ClCompile>\r\n  </ItemDefinitionGroup>\r\n  <ItemGroup>\r\n'
      # The modules' parts, without the module files that include them all
      # and without the other platforms' code.
      # shellcheck disable=SC2086
      (cd ../../modules && find $juce_modules -name '*.cpp' -not -path '*/native/*' | LC_ALL=C sort) |
        while read -r file; do
          case "$file" in */*/*) ;; *) continue ;; esac
          # Each part begins with its module's header, as a source of a
          # project built from the modules would.
          module="${file%%/*}"
          { printf '#include <%s/%s.h>\n\n' "$module" "$module"; cat "../../modules/$file"; } > "../../modules/$file.new" &&
            mv "../../modules/$file.new" "../../modules/$file"
          printf '    <ClCompile Include="..\\..\\modules\\%s" />\r\n' "${file//\//\\}"
        done
      printf '  </ItemGroup>\r\n</Project>\r\n'
    ) > "$top/Builds/VisualStudio2022/Juce.vcxproj"
    printf 'Microsoft Visual Studio Solution File, Format Version 12.00\r\n# Visual Studio Version 17\r\nProject("{8BC9CEB8-8B4A-11D0-8D11-00A0C91BC942}") = "Juce", "Juce.vcxproj", "{11111111-2222-3333-4444-555555555555}"\r\nEndProject\r\n' \
      > "$top/Builds/VisualStudio2022/Juce.sln"
  fi
}

project_arguments() {
  case "$1" in
    sample)
      local folder="$work/projects/Warehouse"
      echo "--solution $folder/Warehouse.sln --file $folder/src/inventory.cpp --file $folder/src/geometry.cpp" \
           "--file $folder/src/commands.cpp --file $folder/src/main.cpp" ;;
    googletest)
      local folder="$work/projects/GoogleTest"
      echo "--solution $folder/GoogleTest.dsp --file $folder/googletest/src/gtest.cc" \
           "--file $folder/googletest/src/gtest-port.cc --file $folder/googletest/src/gtest-filepath.cc" \
           "--file $folder/googlemock/src/gmock-spec-builders.cc" ;;
    gcclibs)
      local folder="$work/projects/GccLibs"
      echo "--solution $folder/GccLibs.dsp --file $folder/libcpp/macro.cc --file $folder/libcpp/lex.cc" \
           "--file $folder/libdecnumber/decNumber.c --file $folder/libbacktrace/dwarf.c" ;;
    juce)
      local folder="$work/projects/Juce"
      echo "--solution $folder/Builds/VisualStudio2022/Juce.sln --file $folder/modules/juce_core/text/juce_String.cpp" \
           "--file $folder/modules/juce_graphics/geometry/juce_Path.cpp" \
           "--file $folder/modules/juce_events/messages/juce_MessageManager.cpp" \
           "--file $folder/modules/juce_data_structures/values/juce_ValueTree.cpp" ;;
  esac
}

make_projects
summary=()
failed=0
for preset in $presets; do
  echo "=== building plotra-soak ($preset)"
  if ! { cmake --preset "$preset" > "$work/configure-$preset.log" 2>&1 &&
         cmake --build --preset "$preset" -j4 --target plotra-soak > "$work/build-$preset.log" 2>&1; }; then
    echo "soak.sh: the $preset build failed; see $work/build-$preset.log" >&2
    failed=1
    continue
  fi
  program="$root/build/$preset/bin/plotra-soak"
  run_cycles="$cycles"; run_files="$files_per_view"
  if [ "$preset" != default ]; then run_cycles="$sanitizer_cycles"; run_files="$sanitizer_files_per_view"; fi
  for project in $projects; do
    if [ "$project" = googletest ] && [ ! -d "$googletest" ]; then
      echo "soak.sh: $googletest is missing; the GoogleTest run is left out" >&2
      continue
    fi
    if [ "$project" = gcclibs ] && [ ! -d "$gcc" ]; then
      echo "soak.sh: $gcc is missing (bash bench/project_settings.sh gcc unpacks it); the gcclibs run is left out" >&2
      continue
    fi
    if [ "$project" = juce ] && [ ! -d "$juce" ]; then
      echo "soak.sh: $juce is missing (apt-get install juce-modules-source); the juce run is left out" >&2
      continue
    fi
    name="$preset-$project"
    pictures=()
    [ "$keep" = 1 ] && pictures=(--pictures "$work/pictures-$name")
    echo "=== $name: $run_cycles cycle(s), $run_files file(s) per view"
    start=$(date +%s)
    # shellcheck disable=SC2046
    # The address sanitizer holds freed memory back (256 MiB by default)
    # before it reuses it, which a run fills over its first cycles; a
    # smaller hold fills before cycle 20, so that the resident figures
    # compare what the program keeps.
    ASAN_OPTIONS="detect_leaks=1 quarantine_size_mb=64" \
    LSAN_OPTIONS="suppressions=$root/cmake/lsan-suppressions.txt" \
    UBSAN_OPTIONS="print_stacktrace=1" \
    TSAN_OPTIONS="halt_on_error=0 second_deadlock_stack=1 suppressions=$root/cmake/tsan-suppressions.txt" \
      "$program" $(project_arguments "$project") --cycles "$run_cycles" --files-per-view "$run_files" \
        --timeout "$timeout_seconds" \
        "${pictures[@]}" > "$work/$name.out" 2> "$work/$name.log"
    code=$?
    seconds=$(( $(date +%s) - start ))
    cat "$work/$name.out"
    reports=$(grep -cE 'WARNING: ThreadSanitizer|ERROR: AddressSanitizer|ERROR: LeakSanitizer|runtime error:' \
              "$work/$name.log")
    if [ "$reports" -gt 0 ]; then
      echo "--- sanitizer reports in $work/$name.log:"
      grep -E -A12 'WARNING: ThreadSanitizer|ERROR: AddressSanitizer|ERROR: LeakSanitizer|runtime error:' \
        "$work/$name.log" | head -80
    fi
    rss() { grep -oE "^cycle $1: VmRSS [0-9]+ KiB" "$work/$name.out" | grep -oE '[0-9]+ KiB' || echo "-"; }
    summary+=("$(printf '%-8s %-10s %6s %8ss %12s %12s %12s %12s %8s exit %s' "$preset" "$project" "$run_cycles" \
      "$seconds" "$(rss 20)" "$(rss 100)" "$(rss 200)" "$(rss 300)" "$reports" "$code")")
    [ "$code" -eq 0 ] && [ "$reports" -eq 0 ] || failed=1
  done
done

echo
printf '%-8s %-10s %6s %9s %12s %12s %12s %12s %8s\n' preset project cycles time "rss@20" "rss@100" "rss@200" \
  "rss@300" reports
for line in "${summary[@]}"; do echo "$line"; done
echo "logs in $work"
exit "$failed"
