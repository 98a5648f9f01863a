#!/usr/bin/env bash
# Compares the pictures of two runs of the benchmark table with --pictures
# (before and after a change to painting): every picture of the first folder
# must be in the second with the same pixels. Prints each one missing or
# different and exits 1 when there is any.
#
#   bash bench/compare_pictures.sh BEFORE_FOLDER AFTER_FOLDER
set -euo pipefail
if [ $# -ne 2 ] || [ ! -d "$1" ] || [ ! -d "$2" ]; then
  echo "usage: $0 BEFORE_FOLDER AFTER_FOLDER" >&2
  exit 2
fi
count=0
faults=0
while IFS= read -r -d '' before; do
  name="${before#"$1"/}"
  count=$((count + 1))
  if [ ! -f "$2/$name" ]; then
    echo "missing: $name"
    faults=$((faults + 1))
  elif ! cmp -s "$before" "$2/$name"; then
    # The PNG encoder writes the same bytes for the same pixels.
    echo "different: $name"
    faults=$((faults + 1))
  fi
done < <(find "$1" -name '*.png' -print0 | sort -z)
echo "$count pictures compared, $faults missing or different"
[ "$faults" -eq 0 ]
