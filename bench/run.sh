#!/usr/bin/env bash
# The benchmark table: throughput and cost of scanning, preprocessing and
# splitting, parsing, the whole analysis and the model rebuild on the sample
# solution, the GoogleTest sources and the standard library headers, with
# Universal Ctags over the same files beside the whole analysis, and the
# paint time of each view at 1920x1080. Each figure is the median of several
# runs. Installs Universal Ctags when it is missing, builds what the table
# needs (preset default) and prints the table as markdown.
#
#   bash bench/run.sh [--runs N] [--ctags PROGRAM|none] [--pictures FOLDER]
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
if ! ctags --version 2>/dev/null | grep -q "Universal Ctags"; then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  $sudo apt-get install -y universal-ctags >&2
fi
cmake --preset default > /dev/null
nice cmake --build --preset default --target plotra_bench_table plotra_content >&2
exec build/default/bin/plotra_bench_table "$@"
