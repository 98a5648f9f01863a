#!/usr/bin/env bash
# The recall table: the share of the classes, structs, unions, enums,
# function definitions and namespaces that Universal Ctags finds in a folder
# of C/C++ files which the code model holds as well (same name, matching
# kind, same file), and every miss by cause: a conditional group the
# preprocessor did not take, a macro the analysis does not know, a construct
# the grammar does not know, or other. Each folder is analysed as one
# project, as the Macro Project view analyses one, with the include folders
# and predefined words its build uses; clang judges what ctags and the
# analysis disagree on (lines its preprocessor leaves out too are counted
# apart by condition, tags its syntax tree does not declare are ctags'
# mistakes). Each folder is analysed a second time without its include
# folders (its predefined words kept), as a view sees the files when their
# headers are not reached; that run's rows follow the first's, labelled
# "no -I". See bench/model/model_recall.cpp.
#
#   bash bench/recall.sh [--others N] [--no-referee] [--large] [CORPUS...]
#   CORPUS = FOLDER [-I FOLDER]... [-D NAME[=VALUE]]... [--c] [--label TEXT]
#
# --c takes the corpus' headers as C. By default: the GoogleTest sources,
# the C++ library headers with their configuration folder, as a large C code
# base the binary utilities of Debian's binutils-source (readelf, objdump,
# nm, ar, ...) unpacked under build/corpora with the binutils headers, the
# single-file C libraries of libstb-dev, and the header libraries fmt,
# nlohmann-json, spdlog, CLI11, range-v3 and Eigen, each with the system's
# include folders; --large adds the Boost headers (15,000 files). Eigen's
# headers under Eigen/src take their inline words from a header that only
# Eigen/Core includes first: they are predefined empty, as a user of the
# IDE sets them for those headers; GoogleTest's port header decides its
# platform by the words the compiler sets (__linux__, __GNUC__, __EXCEPTIONS),
# which its user predefines as well. Installs
# what is missing (Universal Ctags, clang and the corpora's packages),
# builds what it needs (preset default) and prints the tables as markdown;
# the misses go to the standard error stream, one a line.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
others=40
referee=1
large=0
args=()
while [ $# -gt 0 ]; do
  case "$1" in
    --others) others="${2:?how many}"; shift 2 ;;
    --no-referee) referee=0; shift ;;
    --large) large=1; shift ;;
    *) args+=("$1"); shift ;;
  esac
done
# shellcheck source=common/install.sh
source "$root/bench/common/install.sh"
# A folder from the package that holds it.
need() { [ -e "$1" ] || install "$2"; }
if ! ctags --version 2>/dev/null | grep -q "Universal Ctags"; then install universal-ctags; fi
if [ "$referee" = 1 ] && ! command -v clang++ > /dev/null; then install clang; fi

cxx=(-I /usr/include/c++/12 -I /usr/include/x86_64-linux-gnu/c++/12 -I /usr/include/c++/12/backward)
c=(-I /usr/lib/gcc/x86_64-linux-gnu/12/include -I /usr/include/x86_64-linux-gnu -I /usr/include)
if [ ${#args[@]} -eq 0 ]; then
  need /usr/include/c++/12 libstdc++-12-dev
  need /usr/src/googletest googletest
  binutils=build/corpora/binutils-2.40
  if [ ! -d "$binutils/binutils" ] || [ ! -d "$binutils/include" ] || [ ! -d "$binutils/bfd" ]; then
    [ -f /usr/src/binutils/binutils-2.40.tar.xz ] || install binutils-source
    mkdir -p build/corpora
    tar -xJf /usr/src/binutils/binutils-2.40.tar.xz -C build/corpora \
      binutils-2.40/binutils binutils-2.40/include binutils-2.40/bfd
  fi
  need /usr/include/stb libstb-dev
  need /usr/include/fmt libfmt-dev
  need /usr/include/nlohmann nlohmann-json3-dev
  need /usr/include/spdlog libspdlog-dev
  need /usr/include/CLI libcli11-dev
  need /usr/include/range librange-v3-dev
  need /usr/include/eigen3 libeigen3-dev
  gtest=/usr/src/googletest
  args=(
    "$gtest" -I "$gtest/googletest/include" -I "$gtest/googletest" -I "$gtest/googlemock/include"
    -I "$gtest/googlemock" -D __linux__ -D __GNUC__=12 -D __EXCEPTIONS "${cxx[@]}" "${c[@]}"
    /usr/include/c++/12 "${cxx[@]}" "${c[@]}"
    "$binutils/binutils" --c -I "$binutils/binutils" -I "$binutils/include" -I "$binutils/bfd" "${c[@]}"
    /usr/include/stb --c "${c[@]}"
    /usr/include/fmt "${cxx[@]}" "${c[@]}"
    /usr/include/nlohmann "${cxx[@]}" "${c[@]}"
    /usr/include/spdlog -D SPDLOG_SHARED_LIB -D SPDLOG_COMPILED_LIB -D SPDLOG_FMT_EXTERNAL "${cxx[@]}" "${c[@]}"
    /usr/include/CLI "${cxx[@]}" "${c[@]}"
    /usr/include/range "${cxx[@]}" "${c[@]}"
    /usr/include/eigen3 -I /usr/include/eigen3 -D EIGEN_STRONG_INLINE -D EIGEN_ALWAYS_INLINE -D EIGEN_DEVICE_FUNC
    "${cxx[@]}" "${c[@]}"
  )
  if [ "$large" = 1 ]; then
    need /usr/include/boost libboost1.81-dev
    args+=(/usr/include/boost "${cxx[@]}" "${c[@]}")
  fi
fi

# The corpora: a folder, then its options.
folders=()
options=()
for ((i = 0; i < ${#args[@]}; i++)); do
  case "${args[$i]}" in
    -I | -D | --label)
      [ ${#folders[@]} -gt 0 ] || { echo "recall.sh: ${args[$i]} before a folder" >&2; exit 2; }
      options[${#folders[@]} - 1]+="${args[$i]}"$'\n'"${args[$i + 1]}"$'\n'
      i=$((i + 1)) ;;
    --c) options[${#folders[@]} - 1]+=$'--c\n' ;;
    *) folders+=("${args[$i]}"); options+=("") ;;
  esac
done

cmake --preset default > /dev/null
nice cmake --build --preset default --target model_recall >&2
recall=build/default/bin/model_recall
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
: > "$work/summary"

echo "| Files | Kind | ctags | Left out rightly | ctags' mistakes | Counted | Model holds | Share | Missed: #if | Unknown macro | Grammar | Other |"
echo "|---|---|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|"
for k in "${!folders[@]}"; do
  folder="${folders[$k]}"
  mapfile -t extra < <(printf '%s' "${options[$k]}")
  label=$(basename "$folder")
  # A version folder (c++/12) is named with its parent.
  case "$label" in *[!0-9.]*) ;; *) label="$(basename "$(dirname "$folder")")/$label" ;; esac
  "$recall" --list "$work/files" "$folder"
  : > "$work/tags"
  if [ -s "$work/files" ]; then
    # Files of a known extension by ctags' own languages; the rest (library
    # headers without an extension) as C++.
    known='\.(c|cc|cpp|cxx|c\+\+|h|hh|hpp|hxx|h\+\+)$'
    grep -iE "$known" "$work/files" > "$work/known" || true
    grep -viE "$known" "$work/files" > "$work/bare" || true
    format=$'%N\t%K\t%F\t%n\t%s\t%{scopeKind}'
    common=(-x --_xformat="$format" --languages=C,C++)
    if [ -s "$work/known" ]; then ctags "${common[@]}" -L "$work/known" >> "$work/tags" 2>/dev/null || true; fi
    if [ -s "$work/bare" ]; then
      ctags "${common[@]}" --language-force=C++ -L "$work/bare" >> "$work/tags" 2>/dev/null || true
    fi
  fi
  run=(--tags "$work/tags" --others "$others" --summary "$work/summary")
  [ "$referee" = 1 ] && run+=(--referee)
  "$recall" "${run[@]}" --label "$label" "${extra[@]}" "$folder"
  # The same files without their include folders, as a view sees them when
  # a header is not reached: the macros and types of the headers unknown.
  bare=()
  for ((j = 0; j < ${#extra[@]}; j++)); do
    case "${extra[$j]}" in
      -I) j=$((j + 1)) ;;
      --label) label="${extra[$j + 1]}"; j=$((j + 1)) ;;
      *) bare+=("${extra[$j]}") ;;
    esac
  done
  "$recall" "${run[@]}" --label "$label, no -I" "${bare[@]}" "$folder"
done
echo
echo "| Files | Grammar misses | Share of ctags' tags | Elements with an empty name | With a keyword for a name |"
echo "|---|---:|---:|---:|---:|"
cat "$work/summary"
