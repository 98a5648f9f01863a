#!/usr/bin/env bash
# The function views on real code written with statement macros (asserts,
# logging, test assertions, loop heads such as FOR_EACH_BB_FN): view_check
# over each corpus with the include folders its build uses, and a markdown
# row per corpus with the faults of the shape checks (a text the source does
# not write at the shape's lines, a decision or loop on lines with neither
# its keyword nor a macro call, a stray ")" or ",") and the flow charts'
# decisions and loops beside the functions' if and loop keywords (a macro
# that may return, or writes a loop head, is one decision or loop of its
# own; a statement macro drawn as its expansion shows as many more).
#
# Corpora (unpacked under build/corpora from Debian's packages, which it
# installs when missing):
#   gtest     GoogleTest's own tests (ASSERT_*, EXPECT_*); googletest
#   gcc       15 files of GCC 12's middle end (gcc_assert, FOR_EACH_BB_FN,
#             FOR_EACH_EDGE, EXECUTE_IF_SET_IN_BITMAP); gcc-12-source
#   binutils  the binary utilities of binutils 2.40; binutils-source
#
#   bash bench/function_views.sh [--build DIR] [CORPUS...]
#     --build: the build folder with view_check (default build/default)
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
[ ${#corpora[@]} -gt 0 ] || corpora=(gtest gcc binutils)
check="$build/bin/view_check"
[ -x "$check" ] || { echo "no $check: build the default preset first" >&2; exit 2; }
# shellcheck source=common/install.sh
source "$root/bench/common/install.sh"
top="$root/build/corpora"
mkdir -p "$top"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

gtest_run() {
  [ -d /usr/src/googletest/googletest/test ] || install googletest
  local g=/usr/src/googletest/googletest
  "$check" -I "$g/include" -I "$g" "$g/test"
}
gcc_run() {
  local tree="$top/gcc-12.2.0"
  if [ ! -f "$tree/gcc/tree-ssa-dce.cc" ]; then
    [ -f /usr/src/gcc-12/gcc-12.2.0-dfsg.tar.xz ] || install gcc-12-source
    tar -xJf /usr/src/gcc-12/gcc-12.2.0-dfsg.tar.xz -C "$top" --wildcards 'gcc-12.2.0/gcc/*.cc' \
      'gcc-12.2.0/gcc/*.h' 'gcc-12.2.0/gcc/*.def' 'gcc-12.2.0/include/*' 'gcc-12.2.0/libcpp/include/*'
  fi
  local files=()
  for f in tree-ssa-dce tree-ssa-dse tree-ssa-sink tree-ssa-copy tree-ssa-phiopt tree-ssa-forwprop \
    tree-ssa-math-opts tree-ssa-loop-ch tree-ssa-ifcombine tree-ssa-tail-merge cfgloop cfgcleanup dominance \
    bitmap gimple-fold; do files+=("$tree/gcc/$f.cc"); done
  "$check" -I "$tree/gcc" -I "$tree/include" -I "$tree/libcpp/include" "${files[@]}"
}
binutils_run() {
  local tree="$top/binutils-2.40"
  if [ ! -d "$tree/binutils" ] || [ ! -d "$tree/include" ] || [ ! -d "$tree/bfd" ]; then
    [ -f /usr/src/binutils/binutils-2.40.tar.xz ] || install binutils-source
    tar -xJf /usr/src/binutils/binutils-2.40.tar.xz -C "$top" binutils-2.40/binutils binutils-2.40/include \
      binutils-2.40/bfd
  fi
  "$check" -I "$tree/binutils" -I "$tree/include" -I "$tree/bfd" "$tree/binutils"
}

echo "| corpus | files | functions | texts not written | no keyword nor call | stray | decisions / if keywords | loops / loop keywords |"
echo "|---|---:|---:|---:|---:|---:|---:|---:|"
for corpus in "${corpora[@]}"; do
  case "$corpus" in
    gtest | gcc | binutils) ;;
    *) echo "unknown corpus: $corpus (gtest, gcc, binutils)" >&2; exit 2 ;;
  esac
  out="$work/$corpus.txt"
  "${corpus}_run" > "$out" 2>&1 || true
  files=$(sed -n 's/^files: \([0-9]*\), functions: \([0-9]*\).*/\1/p' "$out")
  functions=$(sed -n 's/^files: [0-9]*, functions: \([0-9]*\).*/\1/p' "$out")
  counts=$(sed -n 's/^flow chart decisions: \([0-9]*\) for \([0-9]*\) if keywords; loops: \([0-9]*\) for \([0-9]*\) loop keywords/\1 \/ \2 | \3 \/ \4/p' "$out")
  written=$(grep -c 'which its lines do not write' "$out" || true)
  keyword=$(grep -c 'neither its keyword nor a macro call' "$out" || true)
  stray=$(grep -c 'reads a stray' "$out" || true)
  echo "| $corpus | $files | $functions | $written | $keyword | $stray | $counts |"
done
