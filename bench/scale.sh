#!/usr/bin/env bash
# How the analysis scales with the size of a project, beside Universal Ctags:
# the GoogleTest sources (Debian's googletest) copied 1, 4 and 16 times, each
# copy in a folder of its own with its names made its own (its namespaces
# testing and testing::internal, its header folders gtest and gmock and the
# includes that name them), listed in one .vcproj whose include folders are
# every copy's, as a project is opened with its folders. Per row: the session
# of bench/session/session_bench.cpp (the project opened and Macro Project
# drawn, a small source saved there as it is and with a function added, a
# switch to Macro File and one back, the first switch to Macro Relation and,
# after one away, back to it, with nothing changed, each up to the last paint
# it brought; the saves and the switches their best of three, as the analysis
# they are set beside), the analysis of the saved source alone with the
# headers it includes (model_bench, its best of three), Universal Ctags over
# the same tree, in the same run, and the ratios: the first pass to Macro
# Project (its wall time less the open delay the engine waits before it) over
# Ctags' wall and CPU time, the peak memory over the bytes the tree holds, the
# row's time over the 1x row's, and each save over the saved file's own
# analysis. The saved source is a test of the last copy's samples: a few
# kilobytes that include the library's headers, as most sources of a project
# include some.
#
#   bash bench/scale.sh [--copies "1 4 16"] [--rounds N]
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
copies="1 4 16"
rounds=1
while [ $# -gt 0 ]; do
  case "$1" in
    --copies) copies="$2"; shift 2 ;;
    --rounds) rounds="$2"; shift 2 ;;
    *) sed -n '2,/^set /p' "$0" | sed '$d' | sed 's/^# \{0,1\}//' >&2; exit 2 ;;
  esac
done
# shellcheck source=common/install.sh
source "$root/bench/common/install.sh"
[ -d /usr/src/googletest ] || install googletest
ctags --version 2>/dev/null | grep -q "Universal Ctags" || install universal-ctags
command -v /usr/bin/time > /dev/null || install time
cmake --preset default > /dev/null
nice cmake --build --preset default --target session_bench model_bench plotra_content >&2
bin="$root/build/default/bin"
corpora="$root/build/corpora/scale"
mkdir -p "$corpora"

# One copy: the sources and headers of GoogleTest under copyN, named apart.
make_copy() {
  local n="$1" to="$corpora/copies/copy$1"
  [ -d "$to" ] && return
  mkdir -p "$to.part"
  (cd /usr/src/googletest && find googletest googlemock \( -name '*.cc' -o -name '*.h' \) | LC_ALL=C sort) |
    while IFS= read -r file; do
      local out="${file//\/gtest\//\/gtest$n\/}"
      out="${out//\/gmock\//\/gmock$n\/}"
      mkdir -p "$to.part/$(dirname "$out")"
      sed -e "s/\btesting\b/testing$n/g" -e "s#\"gtest/#\"gtest$n/#g" -e "s#\"gmock/#\"gmock$n/#g" \
        -e "s#<gtest/#<gtest$n/#g" -e "s#<gmock/#<gmock$n/#g" "/usr/src/googletest/$file" > "$to.part/$out"
    done
  mv "$to.part" "$to"
}

# The project of the first count copies: its sources (.cc) and include folders.
make_project() {
  local count="$1" dir="$corpora/x$1"
  [ -f "$dir/Scale.vcproj" ] && return
  rm -rf "$dir"
  mkdir -p "$dir"
  local folders=() n
  for n in $(seq 1 "$count"); do
    make_copy "$n"
    ln -s "../copies/copy$n" "$dir/copy$n"
    folders+=("copy$n\\googletest\\include" "copy$n\\googletest" "copy$n\\googlemock\\include" "copy$n\\googlemock")
  done
  local joined
  joined=$(IFS=';'; echo "${folders[*]}")
  {
    printf '<?xml version="1.0" encoding="Windows-1252"?>\r\n'
    printf '<VisualStudioProject\r\n\tProjectType="Visual C++"\r\n\tVersion="9.00"\r\n\tName="Scale"\r\n\t>\r\n'
    printf '\t<Platforms>\r\n\t\t<Platform\r\n\t\t\tName="Win32"\r\n\t\t/>\r\n\t</Platforms>\r\n'
    printf '\t<Configurations>\r\n\t\t<Configuration\r\n\t\t\tName="Debug|Win32"\r\n\t\t\tConfigurationType="1"\r\n\t\t\t>\r\n'
    printf '\t\t\t<Tool\r\n\t\t\t\tName="VCCLCompilerTool"\r\n\t\t\t\tAdditionalIncludeDirectories="%s"\r\n\t\t\t/>\r\n' "$joined"
    printf '\t\t</Configuration>\r\n\t</Configurations>\r\n'
    printf '\t<Files>\r\n\t\t<Filter\r\n\t\t\tName="Source Files"\r\n\t\t\t>\r\n'
    (cd "$dir" && find -L . -name '*.cc' | LC_ALL=C sort) | while IFS= read -r file; do
      file="${file#./}"
      printf '\t\t\t<File\r\n\t\t\t\tRelativePath=".\\%s"\r\n\t\t\t\t>\r\n\t\t\t</File>\r\n' "${file//\//\\}"
    done
    printf '\t\t</Filter>\r\n\t</Files>\r\n</VisualStudioProject>\r\n'
  } > "$dir/Scale.vcproj.part"
  mv "$dir/Scale.vcproj.part" "$dir/Scale.vcproj"
}

# shellcheck source=common/session_table.sh
source "$root/bench/common/session_table.sh"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
echo "| copies | files | MB | first pass wall s | CPU s | Ctags wall s | CPU s | wall / Ctags | CPU / Ctags |" \
  "peak MB | peak / MB | wall / 1x | save wall s | own analysis wall s | save / own | save adding a function s |" \
  "adding / own | switch to Macro File s | switch back s | first switch to Macro Relation s | switch back to it s |"
echo "|--:|--:|--:|--:|--:|--:|--:|--:|--:|--:|--:|--:|--:|--:|--:|--:|--:|--:|--:|--:|--:|"
first=""
for count in $copies; do
  make_project "$count"
  dir="$corpora/x$count"
  (cd "$dir" && find -L . -type f \( -name '*.cc' -o -name '*.h' \) | LC_ALL=C sort | sed "s#^\.#$dir#") > "$work/files"
  files=$(wc -l < "$work/files")
  bytes=$(xargs -a "$work/files" -d '\n' cat | wc -c)
  megabytes=$(awk -v b="$bytes" 'BEGIN { printf "%.1f", b / 1e6 }')
  # A small source of the last copy, saved in the session.
  saved="$dir/copy$count/googletest/samples/sample1_unittest.cc"
  other="$dir/copy$count/googletest/samples/sample2.cc"
  "$bin/session_bench" --solution "$dir/Scale.vcproj" --file "$saved" --file "$other" --rounds "$rounds" \
    --saves 3 --switches 3 > "$work/session"
  # Ctags runs at the niceness of the engine's workers (below normal): on a
  # busy machine both then get the same share of the cores, as on an idle
  # one, where the niceness changes nothing.
  /usr/bin/time -f "%e %U %S" -o "$work/ctags.time" nice -n 5 ctags --languages=C++ --language-force=C++ --kinds-C++=+px \
    --excmd=number -f "$work/tags" -L "$work/files"
  includes=()
  for n in $(seq 1 "$count"); do
    includes+=(--include "$dir/copy$n/googletest/include" --include "$dir/copy$n/googletest"
      --include "$dir/copy$n/googlemock/include" --include "$dir/copy$n/googlemock")
  done
  "$bin/model_bench" --rounds 3 "${includes[@]}" "$saved" | awk '/^seconds:/ { print $2 }' > "$work/own.time"
  delay=$(awk '/^open delay/ { print $3 }' "$work/session")
  wall=$(awk -v w="$(step "$work/session" "open, Macro Project drawn" 4)" -v d="$delay" 'BEGIN { printf "%.4f", w - d }')
  cpu=$(step "$work/session" "open, Macro Project drawn" 3)
  save=$(step "$work/session" "save in Macro Project" 4)
  adding=$(step "$work/session" "save in Macro Project, a function added" 4)
  switch=$(step "$work/session" "switch to Macro File, nothing changed" 4)
  back=$(step "$work/session" "switch back to Macro Project, nothing changed" 4)
  relation=$(step "$work/session" "switch to Macro Relation, nothing changed" 4)
  relation_back=$(step "$work/session" "switch back to Macro Relation, nothing changed" 4)
  peak=$(awk '/^peak memory/ { print $3 }' "$work/session")
  read -r ctags_wall ctags_user ctags_system < "$work/ctags.time"
  ctags_cpu=$(awk -v u="$ctags_user" -v s="$ctags_system" 'BEGIN { print u + s }')
  own=$(cat "$work/own.time")
  [ -n "$first" ] || first="$wall"
  echo "| $count | $files | $megabytes | $wall | $cpu | $ctags_wall | $ctags_cpu | $(ratio "$wall" "$ctags_wall") |" \
    "$(ratio "$cpu" "$ctags_cpu") | $peak | $(ratio "$peak" "$megabytes") | $(ratio "$wall" "$first") | $save |" \
    "$own | $(ratio "$save" "$own") | $adding | $(ratio "$adding" "$own") | $switch | $back | $relation |" \
    "$relation_back |"
done
