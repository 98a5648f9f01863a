#!/usr/bin/env bash
# Hostile and unlucky inputs, run against one or more builds side by side: a
# function far longer or deeper than written code or with a goto on every
# line, macro calls nested thousands deep, a huge plain C file, unreadable
# and special files where files are expected, sources too large to hold (a
# sparse 40 GB file, a 64 MB one under an address-space limit), a binary
# named .cpp, an include folder linked to itself, a macro chain 200,000
# deep, 100,000 nested namespaces, a 300 MB project name, settings stores
# that are another program's, cannot be saved, sit on a full disk or on a
# read-only file system, out-of-range option values, setting files too
# large, near the largest read, with old line ends or linked elsewhere, a
# supervisor killed outright,
# broken project files, a tool killed under the installer, a benchmark that
# cannot write, and a run stopped from outside. Each case runs in a folder
# of its own (its own TMPDIR, HOME and install copy) under a wall
# time limit, and prints one table row per build: exit code, wall seconds,
# peak memory of the largest process (/usr/bin/time), and the first words
# the programs printed, with what the case checks afterwards in brackets. A
# build of the address sanitizer preset adds a column of sanitizer reports.
#
#   bash bench/hostile_inputs.sh [--only CASE,...] [--limit S] BUILD [BUILD...]
#     BUILD: a build folder (build/default of a worktree), with plotra-headless,
#     model_bench, Tavex80 and Kelvor built; the source tree is two above it.
#     --limit: the longest a case may run, in seconds (default 300); a case
#     that hangs on a FIFO gets 20.
set -uo pipefail

only=""
limit=300
builds=()
while [ $# -gt 0 ]; do
  case "$1" in
    --only) only=",$2,"; shift 2 ;;
    --limit) limit="$2"; shift 2 ;;
    *) builds+=("$(cd "$1" && pwd)"); shift ;;
  esac
done
if [ ${#builds[@]} -eq 0 ]; then
  sed -n '2,/^set /p' "$0" | sed '$d' | sed 's/^# \{0,1\}//' >&2
  exit 2
fi

work="$(mktemp -d "${TMPDIR:-/tmp}/hostile.XXXXXX")"
trap 'rm -rf "$work"' EXIT
inputs="$work/inputs"
mkdir -p "$inputs"

repeat() {  # TEXT TIMES: the text that many times
  local text="$1" times="$2"
  awk -v t="$text" -v n="$times" 'BEGIN { for (i = 0; i < n; i++) printf "%s", t }'
}

{ echo "void f() {"; repeat "if (1) {} else " 120000; echo "{}"; echo "}"; } >"$inputs/chain120k.cpp"
{ echo "void f() {"; repeat "if (1) {} else " 50000; echo "{}"; echo "}"; } >"$inputs/chain50k.cpp"
levels=$(((1 << 20) / 9))
{ echo "void f(int a) {"; repeat "if (a) {" "$levels"; repeat "}" "$levels"; echo; echo "}"; } >"$inputs/nested.cpp"
awk 'BEGIN { for (i = 0; i < 560000; i++)
  printf "static int f%d(int a, int b) {\n  int c = a * b + %d;\n  if (c > 10) c -= a;\n  return c;\n}\n", i, i }' \
  >"$inputs/plain50m.c"
# Each goto to a label of its own, the labels after all the gotos.
awk 'BEGIN { n = 80000; print "void f(int x) {"
  for (i = 0; i < n; i++) printf "  if (x == %d) goto l%d;\n", i, n - 1 - i
  for (i = 0; i < n; i++) printf " l%d: x++;\n", i
  print "}" }' >"$inputs/gotos.c"
{ echo "#define ID(x) x"; printf "int v = "; repeat "ID(" 20000; printf 1; repeat ")" 20000; echo ";"
  echo "int after(void) { return 1; }"; } >"$inputs/nestedcalls.c"
# Each macro replaced by the one before it, the last used once.
awk 'BEGIN { n = 200000; print "#define M0 1"
  for (i = 1; i <= n; i++) printf "#define M%d M%d\n", i, i - 1
  printf "int deep = M%d;\nint after(void) { return 1; }\n", n }' >"$inputs/macrochain.c"
{ echo "int before();"; repeat "namespace n { " 100000; echo "int inner();"; repeat "} " 100000; echo; echo "int after();"; } \
  >"$inputs/namespaces.cpp"
printf '/* a NUL \0 inside a comment */\nint before(void) { return 0; }\nint after(void) { return 1; }\n' \
  >"$inputs/nul.c"

# One case: NAME LIMIT COMMAND... run in $case_dir with the case's
# environment; CHECK (a shell snippet run in the folder afterwards) adds to
# what was printed.
check=""
run_case() {
  local name="$1" seconds="$2"
  shift 2
  local timing="$case_dir/.time" output="$case_dir/.output"
  (cd "$case_dir" && env TMPDIR="$case_dir/tmp" HOME="$case_dir/home" XDG_DATA_HOME="$case_dir/home" \
     PLOTRA_INSTALL_DIR="$case_dir/install" ${case_env:-} \
     /usr/bin/time -f "%x %e %M" -o "$timing" timeout -s KILL "$seconds" "$@" >"$output" 2>&1 </dev/null)
  local code wall peak
  read -r code wall peak < <(tail -n 1 "$timing")
  # /usr/bin/time gives KiB; the table gives megabytes of 10^6 bytes, as
  # the source sizes are given.
  peak="$((peak * 1024 / 1000000)) MB"
  # timeout ends its whole process group, itself included: the run's own
  # figures are then lost.
  if grep -q "terminated by signal 9" "$timing" &&
     [ "$(awk -v w="$wall" -v s="$seconds" 'BEGIN { print (w >= s - 0.5) }')" = 1 ]; then
    code="killed at the limit"
    peak="unknown"
  fi
  local said
  said="$(grep -v -E '^\s*$|^\s+(#|at |in )|^=+$|^SUMMARY|^Shadow|^  0x|^Address|^HINT|^Command being' "$output" |
    grep -v 'Sanitizer' | head -n 3 | sed "s|$case_dir/||g; s|$case_dir|.|g; s|$inputs/||g" | tr '\n' ' ' |
    tr -s ' ' | cut -c1-220)"
  [ -n "$check" ] && said="$said [$(cd "$case_dir" && eval "$check" 2>&1 | tr '\n' ' ' | sed 's/ *$//')]"
  said="$(printf '%s' "$said" | sed "s|$case_dir/||g; s|$case_dir|.|g")"
  said="${said//|/\\|}"
  local reports
  reports="$(grep -c -E 'ERROR: (Address|Leak|Thread|Undefined)Sanitizer|runtime error:' "$output")"
  printf '| %s | %s | %s | %s s | %s | %s | %s |\n' "$name" "$label" "$code" "$wall" "$peak" \
    "$reports" "$said"
  check=""
  case_env=""
}

new_case() {  # a fresh folder for the next case
  case_dir="$work/run/$RANDOM$RANDOM"
  mkdir -p "$case_dir/tmp" "$case_dir/home"
  cp -r "$source/content" "$case_dir/install"
}

wanted() { [ -z "$only" ] || [[ "$only" == *",$1,"* ]]; }

echo "| input | build | exit | wall | peak | sanitizer reports | printed |"
echo "|---|---|---|---|---|---|---|"
for build in "${builds[@]}"; do
  source="$(cd "$build/../.." && pwd)"
  label="$(git -C "$source" rev-parse --short HEAD)$(grep -q -i 'fsanitize=address' "$build/CMakeCache.txt" && echo ' asan')"
  bin="$build/bin"
  headless="$bin/plotra-headless"
  sample="$source/samples/Warehouse"

  # The Function Flow view of a generated function: CASE LABEL FILE [OPTION...]
  flow_case() {
    wanted "$1" || return 0
    new_case
    check='test -s flow.png && echo picture written || echo no picture'
    run_case "$2" "$limit" "$headless" --view 3 --file "$inputs/$3" --line 2 --out flow.png "${@:4}"
  }
  flow_case chain120k "120,000-link else-if chain" chain120k.cpp
  flow_case chain50k "50,000-link chain, --timeout 10" chain50k.cpp --timeout 10
  flow_case nested "1 MB of nested if (a) {" nested.cpp
  flow_case gotos "80,000 gotos to as many labels" gotos.c
  if wanted plain50m; then
    new_case
    # The host's own time limit (120 s unless told) is raised to the case's:
    # a sanitizer build takes several times as long as a plain one.
    run_case "50 MB of plain C (Active File)" "$limit" "$headless" --view 0 --file "$inputs/plain50m.c" --out a.png \
      --timeout "$limit"
  fi
  if wanted nestedcalls; then
    new_case
    check='test -s a.png && echo picture written || echo no picture'
    run_case "20,000 macro calls nested in arguments (Active File)" "$limit" "$headless" --view 0 \
      --file "$inputs/nestedcalls.c" --out a.png
  fi
  if wanted unreadable; then
    new_case
    ln -s /proc/self/mem "$case_dir/broken.cpp"
    run_case "unreadable --file" "$limit" "$headless" --view 0 --file broken.cpp --out a.png
  fi
  if wanted passwd; then
    new_case
    cp /etc/passwd "$case_dir/passwd"
    check='ls -d passwd.settings >/dev/null 2>&1 && echo passwd.settings made || echo nothing made beside;
           cmp -s passwd /etc/passwd && echo passwd unchanged || echo passwd changed'
    run_case "--registry a copy of /etc/passwd" "$limit" "$headless" --view 0 --file "$sample/src/geometry.cpp" \
      --registry passwd --out a.png
  fi
  if wanted fifo; then
    new_case
    mkfifo "$case_dir/fifo"
    run_case "--registry a FIFO" 20 "$headless" --view 0 --file "$sample/src/geometry.cpp" --registry fifo --out a.png
  fi
  if wanted panel-fifo; then
    new_case
    mkfifo "$case_dir/fifo"
    case_env="PLOTRA_REGISTRY=$case_dir/fifo"
    run_case "control panel, PLOTRA_REGISTRY a FIFO" 20 "$bin/Kelvor"
  fi
  if wanted timeout; then
    new_case
    run_case "--timeout 2147484" "$limit" "$headless" --view 0 --file "$sample/src/geometry.cpp" --timeout 2147484 \
      --out a.png
  fi
  if wanted out; then
    new_case
    check='test -d out/views && echo out/views written || echo no out/views'
    run_case "--out \"\"" "$limit" "$headless" --view 0 --file "$sample/src/geometry.cpp" --out ""
  fi
  if wanted nul; then
    new_case
    check='grep -c -w -E "before|after" model.txt | sed "s/^/functions in the model: /"'
    run_case "NUL inside a block comment (model_bench)" "$limit" "$bin/model_bench" --model model.txt "$inputs/nul.c"
  fi
  if wanted dsw; then
    new_case
    printf 'Microsoft Developer Studio Workspace File, Format Version 6.00\r\nProject: "App"=.\\App\\App.dsp - Package Owner=<4>\r\n' \
      >"$case_dir/W.dsw"
    run_case ".dsw naming a missing .dsp" "$limit" "$headless" --solution W.dsw --view 5 --out b.png
  fi
  if wanted installer; then
    new_case
    mkdir -p "$case_dir/pkg"
    cp "$bin/Tavex80" "$case_dir/pkg/"
    printf '#!/bin/sh\nkill -9 $$\n' >"$case_dir/pkg/regit.exe"
    chmod +x "$case_dir/pkg/regit.exe"
    run_case "installer, its tool killed" "$limit" "$case_dir/pkg/Tavex80" Install
  fi
  if wanted console; then
    new_case
    mkdir -p "$case_dir/App"
    echo 'int used(void) { return 0; }' >"$case_dir/App/present.c"
    printf '# Microsoft Developer Studio Project File - Name="App" - Package Owner=<4>\r\n# Begin Project\r\n# Begin Target\r\n# Begin Source File\r\nSOURCE=.\\present.c\r\n# End Source File\r\n# Begin Source File\r\nSOURCE=.\\missing.c\r\n# End Source File\r\n# End Target\r\n# End Project\r\n' \
      >"$case_dir/App/App.dsp"
    check='printf "%s blank lines, " "$(grep -c "^\s*$" .output)"; grep -m1 missing .output'
    run_case "console lines (.dsp with a missing source)" "$limit" "$headless" --solution App/App.dsp --view 2 \
      --out m.png
  fi
  if wanted vcxproj; then
    new_case
    printf '<?xml version="1.0" encoding="utf-8"?>\n<Project DefaultTargets="Build" ToolsVersion="4.0" xmlns="http://schemas.microsoft.com/developer/msbuild/2003">\n  <!-- a comment -->\n  <ItemGroup>\n    <ClCompile Include="a.c" />\n  </ItemGroup>\n  <![CDATA[ x ]]>\n</Project>\n' \
      >"$case_dir/App.vcxproj"
    echo 'int a(void) { return 0; }' >"$case_dir/a.c"
    printf '\xef\xbb\xbf\r\nMicrosoft Visual Studio Solution File, Format Version 11.00\r\n# Visual Studio 2010\r\nProject("{8BC9CEB8-8B4A-11D0-8D11-00A0C91BC942}") = "App", "App.vcxproj", "{7A1C2E44-5B3D-4F61-9A28-0C6E3D5B8F12}"\r\nEndProject\r\n' \
      >"$case_dir/App.sln"
    run_case "XML comment and CDATA in a .vcxproj" "$limit" "$headless" --solution App.sln --view 2 --out m.png
  fi
  if wanted model-bench; then
    new_case
    run_case "model_bench cannot write its model" "$limit" "$bin/model_bench" --model /nonexistent/model.txt \
      "$inputs/nul.c"
  fi
  # A listed source that cannot be held: a 40 GB sparse file beside a good
  # one, in a project and as the active file; a 3 GB one (read only to its
  # size now); a 64 MB one under a 600 MB address-space limit (not under the
  # address sanitizer, whose shadow memory needs more than that).
  project_of() {  # FOLDER NAME...: a .dsp listing the files
    { printf '# Microsoft Developer Studio Project File - Name="P" - Package Owner=<4>\r\n# Begin Project\r\n# Begin Target\r\n'
      for name in "${@:2}"; do printf 'SOURCE=.\\%s\r\n' "$name"; done
      printf '# End Target\r\n# End Project\r\n'; } >"$1/P.dsp"
    echo 'class Good { int a; }; void good() {}' >"$1/good.cpp"
  }
  if wanted sparse; then
    new_case
    truncate -s 40G "$case_dir/big.cpp"
    project_of "$case_dir" big.cpp good.cpp
    check='grep -c "Good" model.txt | sed "s/^/Good in the model: /"'
    run_case "40 GB sparse source beside a good one (Macro Project)" "$limit" "$headless" --solution P.dsp --view 2 \
      --model model.txt --out m.png
    new_case
    truncate -s 40G "$case_dir/big.cpp"
    check='test -s a.png && echo picture written || echo no picture'
    run_case "40 GB sparse source (Active File)" "$limit" "$headless" --view 0 --file big.cpp --out a.png
    new_case
    truncate -s 40G "$case_dir/big.cpp"
    run_case "40 GB sparse source (Function Flow at line 1)" "$limit" "$headless" --view 3 --file big.cpp --line 1 \
      --out f.png
    new_case
    truncate -s 3G "$case_dir/big.cpp"
    check='test -s a.png && echo picture written || echo no picture'
    run_case "3 GB sparse source (Active File)" "$limit" "$headless" --view 0 --file big.cpp --out a.png
  fi
  if wanted memlimit; then
    new_case
    awk 'BEGIN { for (i = 0; i < 700000; i++) printf "static int f%d(int a, int b) {\n  int c = a * b + %d;\n  if (c > 10) c -= a;\n  return c;\n}\n", i, i }' \
      >"$case_dir/mid.cpp"
    project_of "$case_dir" mid.cpp good.cpp
    if [[ "$label" == *asan* ]]; then
      printf '| %s | %s | n/a | | | | the address sanitizer cannot start under the limit |\n' \
        "64 MB source under a 600 MB address-space limit" "$label"
    else
      check='grep -c "Good" model.txt | sed "s/^/Good in the model: /"'
      run_case "64 MB source under a 600 MB address-space limit (Macro Project)" "$limit" \
        prlimit --as=629145600 "$headless" --solution P.dsp --view 2 --model model.txt --out m.png
    fi
  fi
  if wanted binary; then
    new_case
    head -c 44000000 /dev/urandom >"$case_dir/bin.cpp"
    check='printf "%s bytes on the console" "$(wc -c <.output)"'
    run_case "44 MB of random bytes as a .cpp (Active File)" "$limit" "$headless" --view 0 --file bin.cpp --out a.png
  fi
  if wanted selflink; then
    new_case
    mkdir -p "$case_dir/inc"
    ln -s . "$case_dir/inc/self"
    printf '#include "self/a.h"\n#include "self/b.h"\nint fa();\n' >"$case_dir/inc/a.h"
    printf '#include "self/a.h"\n#include "self/b.h"\nint fb();\n' >"$case_dir/inc/b.h"
    printf '#include "inc/a.h"\nint main() { return 0; }\n' >"$case_dir/m.cpp"
    # "Preprocessing Same Name File" on, in a registry of the case's own.
    (cd "$case_dir" && "$headless" --view 0 --file m.cpp --registry r.db --out first.png >/dev/null 2>&1)
    sqlite3 "$case_dir/r.db" "UPDATE vals SET data = X'01000000' WHERE name = 'Preprocessing Same Name File'"
    check='printf "%s bytes on the console; " "$(wc -c <.output)"; grep -c -w -E "fa|fb|main" model.txt | sed "s/^/functions in the model: /"'
    run_case "include folder linked to itself, same-name files on" "$limit" "$headless" --view 0 --file m.cpp \
      --registry r.db --model model.txt --out a.png
  fi
  if wanted settings; then
    new_case
    check='cp r.db copy.db; printf "copy holds %s values, log beside: %s" "$(sqlite3 copy.db "SELECT count(*) FROM vals")" "$(test -s r.db-wal && echo yes || echo none)"'
    run_case "--registry r.db, then a copy of r.db alone" "$limit" "$headless" --view 0 \
      --file "$sample/src/geometry.cpp" --registry r.db --out a.png
    new_case
    sqlite3 "$case_dir/r.db" "CREATE TABLE keys(k TEXT); CREATE TABLE vals(v TEXT)"
    check='printf "journal mode after: %s" "$(sqlite3 r.db "PRAGMA journal_mode")"'
    run_case "--registry of another program's keys and vals tables" "$limit" "$headless" --view 0 \
      --file "$sample/src/geometry.cpp" --registry r.db --out a.png
    new_case
    echo "not a folder" >"$case_dir/r.db.settings"
    run_case "--registry whose setting files cannot be saved" "$limit" "$headless" --view 0 \
      --file "$sample/src/geometry.cpp" --registry r.db --out a.png
  fi
  if wanted macrochain; then
    new_case
    check='test -s a.png && echo picture written || echo no picture'
    run_case "200,000 macros, each replaced by the one before (Active File)" "$limit" "$headless" --view 0 \
      --file "$inputs/macrochain.c" --out a.png --timeout "$limit"
  fi
  if wanted namespaces; then
    new_case
    cp "$inputs/namespaces.cpp" "$case_dir/"
    project_of "$case_dir" namespaces.cpp
    check='grep -c -w -E "before|after" model.txt | sed "s/^/before and after in the model: /"; grep -o "blocks nested deeper than [0-9]*" .output'
    run_case "100,000 nested namespaces (Macro Project)" "$limit" "$headless" --solution P.dsp --view 2 \
      --model model.txt --out m.png --timeout "$limit"
  fi
  if wanted longname; then
    new_case
    { printf 'Microsoft Visual Studio Solution File, Format Version 9.00\r\nProject("{8BC9CEB8-8B4A-11D0-8D11-00A0C91BC942}") = "App", "'
      repeat aaaaaaaaaa 30000000
      printf '.vcproj", "{7A1C2E44-5B3D-4F61-9A28-0C6E3D5B8F12}"\r\nEndProject\r\n'; } >"$case_dir/W.sln"
    check='printf "%s bytes on the console" "$(wc -c <.output)"'
    run_case "a project named by 300 MB in a .sln" "$limit" "$headless" --solution W.sln --view 2 --out m.png
  fi
  # Stores on a full and on a read-only file system, mounted in a user and
  # mount namespace of the case's own (skipped where that is not allowed).
  if wanted fullstore && unshare -rm true 2>/dev/null; then
    new_case
    (cd "$case_dir" && "$headless" --view 0 --file "$sample/src/geometry.cpp" --registry good.db --out g.png \
      >/dev/null 2>&1)
    mkdir -p "$case_dir/full"
    run_case "--registry on a full disk" "$limit" unshare -rm sh -c \
      'mount -t tmpfs -o size=64k tmpfs full && cp good.db full/ && (head -c 1000000 /dev/zero >full/filler 2>/dev/null || true) &&
       exec "$0" --view 0 --file "$1" --registry full/good.db --out a.png' "$headless" "$sample/src/geometry.cpp"
    new_case
    (cd "$case_dir" && "$headless" --view 0 --file "$sample/src/geometry.cpp" --registry good.db --out g.png \
      >/dev/null 2>&1)
    mkdir -p "$case_dir/ro"
    run_case "--registry on a read-only file system" "$limit" unshare -rm sh -c \
      'mount -t tmpfs -o size=1m tmpfs ro && cp good.db ro/ && mount -o remount,ro ro &&
       exec "$0" --view 0 --file "$1" --registry ro/good.db --out a.png' "$headless" "$sample/src/geometry.cpp"
  fi
  # Setting files beside a named registry: too large to be setting files,
  # near the largest size read (reading is linear: compare the 1 MB and
  # 4 MB rows), with old Mac line ends, linked elsewhere; each is left as
  # it was unless the run changed it.
  if wanted settingfiles; then
    words() {  # BYTES: predefined.ini lines of about that many bytes
      awk -v n="$1" 'BEGIN { for (i = 0; t < n; i++) { l = sprintf("WORD_%d\n%d\n", i, i); t += length(l); printf "%s", l } }'
    }
    folders() {  # BYTES: an Include.ini of one list of about that many bytes
      awk -v n="$1" 'BEGIN { c = int(n / 24); printf "%d\n", c; for (i = 0; i < c; i++) printf "Z:\\src\\folder%09d\n", i;
        print 0; print 0; print 0 }'
    }
    same='test "$(md5sum <r.db.settings/$f)" = "$(cat before.md5)" && echo "$f left as it was" || echo "$f CHANGED"'
    settings_case() {  # LABEL FILE: the run on r.db with the file made in r.db.settings
      f="$2"
      md5sum <"$case_dir/r.db.settings/$f" >"$case_dir/before.md5"
      check="$same"
      run_case "$1" "$limit" "$headless" --view 0 --file "$sample/src/geometry.cpp" --registry r.db --out a.png
    }
    for size in 65000000 4000000 1000000; do
      new_case
      mkdir -p "$case_dir/r.db.settings"
      words "$size" >"$case_dir/r.db.settings/predefined.ini"
      settings_case "predefined.ini of $((size / 1000000)) MB" predefined.ini
    done
    for size in 150000000 4000000 1000000; do
      new_case
      mkdir -p "$case_dir/r.db.settings"
      folders "$size" >"$case_dir/r.db.settings/Include.ini"
      settings_case "Include.ini of $((size / 1000000)) MB" Include.ini
    done
    new_case
    mkdir -p "$case_dir/r.db.settings"
    printf 'FIRST\r1\rLAST\r' >"$case_dir/r.db.settings/predefined.ini"
    settings_case "predefined.ini with CR line ends" predefined.ini
    new_case
    mkdir -p "$case_dir/r.db.settings" "$case_dir/elsewhere"
    printf '1\r\nZ:\\inc\r\n0\r\n0\r\n0\r\n' >"$case_dir/elsewhere/Include.ini"
    ln -s ../elsewhere/Include.ini "$case_dir/r.db.settings/Include.ini"
    check='test -L r.db.settings/Include.ini && echo "still a link" || echo "link REPLACED"'
    run_case "Include.ini a link" "$limit" "$headless" --view 0 --file "$sample/src/geometry.cpp" \
      --registry r.db --out a.png
    new_case
    check='sleep 2; printf "%s processes left, %s files left in TMPDIR" "$(pgrep -c -f "^$headless" || true)" "$(find tmp -mindepth 1 | wc -l)"'
    run_case "headless supervisor alone killed by SIGKILL after 2 s" "$limit" sh -c '"$0" & sleep 2; kill -KILL $!; wait' \
      "$headless"
    # timeout kills its whole process group: the run goes with its supervisor,
    # and a run started once they are gone removes their folder.
    new_case
    check='printf "%s files left in TMPDIR" "$(find tmp -mindepth 1 | wc -l)"'
    run_case "supervisor and run killed together after 2 s, then a run" "$limit" sh -c \
      'timeout -s KILL 2 "$0"; sleep 1; "$0" --view 0 --file "$1" --out a.png' "$headless" "$sample/src/geometry.cpp"
  fi
  if wanted interrupted; then
    new_case
    check='printf "%s files left in TMPDIR" "$(find tmp -mindepth 1 | wc -l)"'
    run_case "headless run stopped by SIGINT after 2 s" "$limit" timeout --preserve-status -s INT 2 "$headless"
  fi
done
