#!/usr/bin/env bash
# Fuzz targets of the readers of outside input (clang, libFuzzer).
#   scripts/fuzz.sh replay               run every target once over its seed corpus
#   scripts/fuzz.sh run SECONDS [NAME..] fuzz each target (or the named ones) for
#                                        SECONDS, new inputs kept in build/fuzz/corpus
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
mode="${1:-replay}"
cmake --preset fuzz > /dev/null
cmake --build --preset fuzz
manifest=build/fuzz/fuzz_targets.txt
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
case "$mode" in
  replay)
    while read -r name corpus; do
      [ -z "$name" ] && continue
      echo "=== $name over $(ls "$corpus" | wc -l) seeds"
      "build/fuzz/bin/$name" -runs=0 "$corpus"
    done < "$manifest"
    ;;
  run)
    seconds="${2:?how many seconds per target}"
    shift 2
    while read -r name corpus; do
      [ -z "$name" ] && continue
      if [ $# -gt 0 ] && ! printf '%s\n' "$@" | grep -qx "$name"; then continue; fi
      work="build/fuzz/corpus/$name"
      mkdir -p "$work" "build/fuzz/crashes/$name"
      echo "=== $name for ${seconds}s"
      "build/fuzz/bin/$name" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=4096 \
        -artifact_prefix="build/fuzz/crashes/$name/" -print_final_stats=1 "$work" "$corpus"
    done < "$manifest"
    ;;
  *)
    echo "usage: scripts/fuzz.sh replay | run SECONDS [NAME...]" >&2
    exit 2
    ;;
esac
