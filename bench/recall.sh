#!/usr/bin/env bash
# The recall table: the share of the classes, structs, unions, enums,
# function definitions and namespaces that Universal Ctags finds in a folder
# of C/C++ files which the code model holds as well (same name, matching
# kind, same file), and every miss by cause: a conditional group the
# preprocessor did not take, a macro the analysis does not know, a construct
# the grammar does not know, or other (listed on the standard error stream,
# one a line). Each folder is analysed as one project, as the Macro Project
# view analyses one; see bench/model/model_recall.cpp.
#
#   bash bench/recall.sh [--others N] [folder...]
#
# By default: the GoogleTest sources, the C++ library headers, as a large C
# code base the binary utilities of Debian's binutils-source (readelf,
# objdump, nm, ar, ...), unpacked under build/corpora, and the single-file C
# libraries of libstb-dev. Installs Universal Ctags, binutils-source and
# libstb-dev when they are missing; builds what it needs (preset default)
# and prints the table as markdown.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
others=40
folders=()
while [ $# -gt 0 ]; do
  case "$1" in
    --others) others="${2:?how many}"; shift 2 ;;
    *) folders+=("$1"); shift ;;
  esac
done
install() {
  local sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  $sudo apt-get install -y "$@" >&2
}
if ! ctags --version 2>/dev/null | grep -q "Universal Ctags"; then install universal-ctags; fi
if [ ${#folders[@]} -eq 0 ]; then
  binutils=build/corpora/binutils-2.40/binutils
  if [ ! -d "$binutils" ]; then
    [ -f /usr/src/binutils/binutils-2.40.tar.xz ] || install binutils-source
    mkdir -p build/corpora
    tar -xJf /usr/src/binutils/binutils-2.40.tar.xz -C build/corpora binutils-2.40/binutils
  fi
  [ -d /usr/include/stb ] || install libstb-dev
  folders=(/usr/src/googletest /usr/include/c++/12 "$binutils" /usr/include/stb)
fi
cmake --preset default > /dev/null
nice cmake --build --preset default --target model_recall >&2
recall=build/default/bin/model_recall
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

echo "| Files | Kind | ctags | Model holds | Share | Missed: #if not taken | Unknown macro | Grammar | Other |"
echo "|---|---|---:|---:|---:|---:|---:|---:|---:|"
for folder in "${folders[@]}"; do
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
  "$recall" --tags "$work/tags" --label "$label" --others "$others" "$folder"
done
