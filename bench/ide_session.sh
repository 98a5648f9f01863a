#!/usr/bin/env bash
# The IDE session of a 1,000-file project, run against one or more builds
# side by side: the first thousand C files of binutils 2.40 (Debian's
# binutils-source; the folders bfd, opcodes, gas, libiberty, binutils,
# libctf, zlib, gprof, intl, gprofng and ld, each in byte order of its
# paths), 55 MB, listed in one .vcproj, opened in the headless host, which
# activates bfd/archive.c in the Macro Project view, waits for the whole
# analysis and writes the window. Each run prints one table row per build,
# the builds taking turns: wall, user and system seconds and the peak memory
# of the largest process (/usr/bin/time), and the picture's checksum, which
# must be the same for every build whose views did not change.
#
#   bash bench/ide_session.sh [--runs N] BUILD [BUILD...]
#     BUILD: a build folder with plotra-headless built (build/default of a
#     worktree). --runs: the rounds over all builds (default 2).
set -uo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
runs=2
builds=()
while [ $# -gt 0 ]; do
  case "$1" in
    --runs) runs="$2"; shift 2 ;;
    *) builds+=("$(cd "$1" && pwd)"); shift ;;
  esac
done
if [ ${#builds[@]} -eq 0 ]; then
  sed -n '2,/^set /p' "$0" | sed '$d' | sed 's/^# \{0,1\}//' >&2
  exit 2
fi

tarball=/usr/src/binutils/binutils-2.40.tar.xz
if [ ! -f "$tarball" ]; then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  $sudo apt-get install -y binutils-source >&2
fi
project="$root/build/corpora/ide-session"
tree="$project/binutils-2.40"
if [ ! -f "$project/Big.vcproj" ]; then
  rm -rf "$project"
  mkdir -p "$project"
  tar -xJf "$tarball" -C "$project"
  (
    export LC_ALL=C
    cd "$tree"
    for folder in bfd opcodes gas libiberty binutils libctf zlib gprof intl gprofng ld; do
      find "$folder" -name '*.c' | sort
    done | head -n 1000
  ) >"$project/files.txt"
  {
    printf '<?xml version="1.0" encoding="Windows-1252"?>\r\n'
    printf '<VisualStudioProject\r\n\tProjectType="Visual C++"\r\n\tVersion="9.00"\r\n\tName="Big"\r\n\t>\r\n'
    printf '\t<Platforms>\r\n\t\t<Platform\r\n\t\t\tName="Win32"\r\n\t\t/>\r\n\t</Platforms>\r\n'
    printf '\t<Configurations>\r\n\t\t<Configuration\r\n\t\t\tName="Debug|Win32"\r\n\t\t\tConfigurationType="1"\r\n\t\t\t>\r\n'
    printf '\t\t\t<Tool\r\n\t\t\t\tName="VCCLCompilerTool"\r\n\t\t\t\tAdditionalIncludeDirectories="include;bfd"\r\n\t\t\t/>\r\n'
    printf '\t\t</Configuration>\r\n\t</Configurations>\r\n'
    printf '\t<Files>\r\n\t\t<Filter\r\n\t\t\tName="Source Files"\r\n\t\t\t>\r\n'
    while IFS= read -r file; do
      printf '\t\t\t<File\r\n\t\t\t\tRelativePath=".\\%s"\r\n\t\t\t\t>\r\n\t\t\t</File>\r\n' "${file//\//\\}"
    done <"$project/files.txt"
    printf '\t\t</Filter>\r\n\t</Files>\r\n</VisualStudioProject>\r\n'
  } >"$tree/Big.vcproj.part"
  mv "$tree/Big.vcproj.part" "$tree/Big.vcproj"
  touch "$project/Big.vcproj"
fi

work="$(mktemp -d "${TMPDIR:-/tmp}/ide-session.XXXXXX")"
trap 'rm -rf "$work"' EXIT
echo "| run | build | exit | wall s | user s | sys s | peak MB | picture |"
echo "|---|---|---|---|---|---|---|---|"
for ((run = 1; run <= runs; run++)); do
  for build in "${builds[@]}"; do
    commit="$(git -C "$build/../.." rev-parse --short HEAD 2>/dev/null || echo "?")"
    picture="$work/view.png"
    rm -f "$picture"
    /usr/bin/time -f "%e %U %S %M" -o "$work/time" "$build/bin/plotra-headless" --solution "$tree/Big.vcproj" \
      --view "Macro Project" --file "$tree/bfd/archive.c" --out "$picture" --timeout 900 >"$work/output" 2>&1
    code=$?
    read -r wall user system peak < <(tail -n 1 "$work/time")
    sum="none"
    [ -f "$picture" ] && sum="$(sha256sum "$picture" | cut -c1-12)"
    echo "| $run | $commit | $code | $wall | $user | $system | $((peak * 1024 / 1000000)) | $sum |"
  done
done
