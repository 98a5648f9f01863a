#!/usr/bin/env bash
# The benchmark table: throughput and cost of scanning, preprocessing and
# splitting, parsing, the whole analysis and the model rebuild on the sample
# solution, the GoogleTest sources, the standard library headers and a large
# single C file, with Universal Ctags over the same files beside the whole
# analysis, and the paint time of each view at 1920x1080 over the sample, the
# GoogleTest sources and the largest library header (with its ratio to the
# sample's). The Boost headers, when installed, add a row of their whole
# analysis with the system's include folders. Each figure is the median of several runs. The large C file is
# the C files of binutils' programs and of its 32-bit ELF back ends (Debian's
# binutils-source) one after another, made under build/corpora. Installs
# Universal Ctags and binutils-source when they are missing, builds what the
# table needs (preset default) and prints the table as markdown.
#
#   bash bench/run.sh [--runs N] [--ctags PROGRAM|none] [--pictures FOLDER] [--paint-only]
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
if ! ctags --version 2>/dev/null | grep -q "Universal Ctags"; then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  $sudo apt-get install -y universal-ctags >&2
fi
large=build/corpora/binutils-amalgamation.c
if [ ! -f "$large" ]; then
  if [ ! -f /usr/src/binutils/binutils-2.40.tar.xz ]; then
    sudo=""
    [ "$(id -u)" -eq 0 ] || sudo="sudo"
    $sudo apt-get install -y binutils-source >&2
  fi
  # Unpacked apart from bench/recall.sh's copy, which needs the headers too.
  parts=build/corpora/amalgamation-parts
  mkdir -p "$parts"
  tar -xJf /usr/src/binutils/binutils-2.40.tar.xz -C "$parts" --wildcards \
    'binutils-2.40/binutils/*.c' 'binutils-2.40/bfd/elf32*.c'
  # In byte order of their names, whatever the locale.
  (export LC_ALL=C && cd "$parts/binutils-2.40" && cat binutils/*.c bfd/elf32*.c) > "$large.part"
  mv "$large.part" "$large"
  rm -rf "$parts"
fi
cmake --preset default > /dev/null
nice cmake --build --preset default --target plotra_bench_table plotra_content >&2
exec build/default/bin/plotra_bench_table "$@"
