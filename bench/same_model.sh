#!/usr/bin/env bash
# Whether a pass whose files the analysis workers analyse side by side
# leaves the same analysis every time, and the same as one thread leaves:
# the GoogleTest sources (Debian's googletest) analysed as one project with
# its include folders, and the range-v3 headers (librange-v3-dev, whose
# headers open and close their macros through headers without a guard)
# with the system's include folders (not with --same-name-files, which
# reads every header again wherever it is included: there the range-v3
# headers take minutes and nothing is taken over), each by analysis_dump
# (the console lines, every file's include list, macros, tokens and units,
# the model and the function index), once with one worker and then N times
# with one per core; each dump is compared byte for byte with the first.
# Prints one line per run and exits with 1 at the first that differs.
#
#   bash bench/same_model.sh [--runs N] [--same-name-files]
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
runs=20
options=()
while [ $# -gt 0 ]; do
  case "$1" in
    --runs) runs="$2"; shift 2 ;;
    --same-name-files) options+=(--same-name-files); shift ;;
    *) sed -n '2,/^set /p' "$0" | sed '$d' | sed 's/^# \{0,1\}//' >&2; exit 2 ;;
  esac
done
need() {
  [ -e "$1" ] && return
  local sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  $sudo apt-get install -y "$2" >&2
}
need /usr/src/googletest googletest
need /usr/include/range librange-v3-dev
cmake --preset default > /dev/null
nice cmake --build --preset default --target analysis_dump >&2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
find /usr/src/googletest -name '*.cc' | LC_ALL=C sort > "$work/list"
find /usr/include/range -type f | LC_ALL=C sort > "$work/range"
folders=()
for folder in googletest/include googletest googlemock/include googlemock; do
  folders+=(--angle-include "/usr/src/googletest/$folder")
done
system=()
for folder in /usr/include/c++/12 /usr/include/x86_64-linux-gnu/c++/12 /usr/include/c++/12/backward \
  /usr/lib/gcc/x86_64-linux-gnu/12/include /usr/include/x86_64-linux-gnu /usr/include; do
  system+=(--angle-include "$folder")
done
dump() {
  build/default/bin/analysis_dump "${folders[@]}" "${options[@]}" "$@" "$work/list"
  [ ${#options[@]} -gt 0 ] || build/default/bin/analysis_dump "${system[@]}" "$@" "$work/range"
}
dump --workers 1 | sha256sum > "$work/alone"
echo "one worker: $(cut -c1-16 "$work/alone")"
for run in $(seq 1 "$runs"); do
  dump | sha256sum > "$work/run"
  if ! cmp -s "$work/alone" "$work/run"; then
    echo "run $run with one worker per core: $(cut -c1-16 "$work/run") differs"
    exit 1
  fi
  echo "run $run with one worker per core: the same"
done
echo "the same analysis over $runs runs"
