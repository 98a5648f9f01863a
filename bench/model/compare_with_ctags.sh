#!/usr/bin/env bash
# Runs the model benchmark and Universal Ctags over the same files and prints
# both programs' times, peak memory and counts, for each folder given (by
# default the GoogleTest sources and the standard library headers).
#
# Usage: compare_with_ctags.sh <model_bench program> [folder...]
set -euo pipefail
bench=${1:?the model_bench program}
shift
folders=("$@")
[ ${#folders[@]} -gt 0 ] || folders=(/usr/src/googletest /usr/include/c++/12)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

for folder in "${folders[@]}"; do
  echo "== $folder"
  # A fresh process, as ctags is: its first pass, then the best of three.
  /usr/bin/time -f "model_bench process: %e s, %M KB peak" \
    "$bench" --rounds 3 --list "$work/files" --model "$work/model" "$folder" 2>&1 >"$work/out" | tail -1
  grep -vE "Unkonwn Token|is not Allowed|^<" "$work/out" || true
  /usr/bin/time -f "ctags process: %e s, %M KB peak" \
    ctags --languages=C++ --language-force=C++ --kinds-C++=+px --excmd=number -f "$work/tags" -L "$work/files" 2>&1 | tail -1
  echo "ctags tags by kind (c class, s struct, u union, g enum, n namespace, f function, p prototype, m member, v variable, x extern):"
  awk -F'\t' '!/^!_/ { kind[$4]++ } END { for (k in kind) printf "  %s %d\n", k, kind[k] }' "$work/tags" | sort
  echo "model elements written: $(wc -l < "$work/model")"
done
