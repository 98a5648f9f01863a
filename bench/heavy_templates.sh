#!/usr/bin/env bash
# What the views pay for a project that includes a heavy template library,
# beside Universal Ctags: four small sources that include Eigen's dense
# module (Debian's libeigen3-dev) through the project's include folder, four
# that include its sparse module likewise, and
# three that include <regex> with the C++ library headers (GCC 12's, with
# their configuration folder) as project folders, each a C++17 project of a
# .sln and .vcxproj opened with its folders. Per project: the session of
# bench/session/session_bench.cpp (the project opened and Macro Project
# drawn, a save there, switches to Macro File, back and to Macro Relation,
# the Active File view showing a first and a second source, a save there),
# each step's CPU over Ctags' CPU on the files the Macro pass read (the
# sources and the headers they reach, as model_bench lists them), and the
# longest of the stops made during the first pass of the Macro views and of
# the Active File view.
#
#   bash bench/heavy_templates.sh [--rounds N] [--stops N] [--projects "eigen eigen-sparse regex"]
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
rounds=1
stops=3
projects="eigen eigen-sparse regex"
while [ $# -gt 0 ]; do
  case "$1" in
    --rounds) rounds="$2"; shift 2 ;;
    --stops) stops="$2"; shift 2 ;;
    --projects) projects="$2"; shift 2 ;;
    *) sed -n '2,/^set /p' "$0" | sed '$d' | sed 's/^# \{0,1\}//' >&2; exit 2 ;;
  esac
done
# shellcheck source=common/install.sh
source "$root/bench/common/install.sh"
[ -f /usr/include/eigen3/Eigen/Dense ] || install libeigen3-dev
[ -f /usr/include/c++/12/regex ] || install libstdc++-12-dev
ctags --version 2>/dev/null | grep -q "Universal Ctags" || install universal-ctags
command -v /usr/bin/time > /dev/null || install time
cmake --preset default > /dev/null
nice cmake --build --preset default --target session_bench model_bench plotra_content >&2
bin="$root/build/default/bin"
corpora="$root/build/corpora/heavy"

# A project: its folder links (name=target), its sources (name, include line).
make_project() {
  local name="$1" dir="$corpora/$1" header="$2" body="$3"
  shift 3
  [ -f "$dir/$name.sln" ] && return
  rm -rf "$dir"
  mkdir -p "$dir/src"
  local folders=() link
  for link in "$@"; do
    ln -s "${link#*=}" "$dir/${link%%=*}"
    folders+=("${link%%=*}")
  done
  local n
  for n in 1 2 3 4; do
    [ "$name" = regex ] && [ "$n" = 4 ] && break
    {
      printf '#include %s\n\n' "$header"
      printf '%s\n' "$body" | sed "s/@/$n/g"
    } > "$dir/src/part$n.cpp"
  done
  # A C++17 project of Visual Studio 2022 whose compiler reports the
  # standard in __cplusplus, as the libraries' headers ask of it.
  {
    printf '<?xml version="1.0" encoding="utf-8"?>\r\n<Project DefaultTargets="Build" ToolsVersion="17.0">\r\n'
    printf '  <ItemDefinitionGroup Condition="'"'"'$(Configuration)|$(Platform)'"'"'=='"'"'Release|x64'"'"'">\r\n'
    printf '    <ClCompile>\r\n      <LanguageStandard>stdcpp17</LanguageStandard>\r\n'
    printf '      <AdditionalOptions>/Zc:__cplusplus %%(AdditionalOptions)</AdditionalOptions>\r\n'
    printf '      <AdditionalIncludeDirectories>%s;%%(AdditionalIncludeDirectories)</AdditionalIncludeDirectories>\r\n' \
      "$(IFS=';'; echo "${folders[*]}")"
    printf '    </ClCompile>\r\n  </ItemDefinitionGroup>\r\n  <ItemGroup>\r\n'
    (cd "$dir" && find src -name '*.cpp' | LC_ALL=C sort) | while IFS= read -r file; do
      printf '    <ClCompile Include="%s" />\r\n' "${file//\//\\}"
    done
    printf '  </ItemGroup>\r\n</Project>\r\n'
  } > "$dir/$name.vcxproj"
  printf 'Microsoft Visual Studio Solution File, Format Version 12.00\r\n# Visual Studio Version 17\r\nProject("{8BC9CEB8-8B4A-11D0-8D11-00A0C91BC942}") = "%s", "%s.vcxproj", "{11111111-2222-3333-4444-555555555555}"\r\nEndProject\r\n' \
    "$name" "$name" > "$dir/$name.sln"
}

# Small sources of the kind that include such a library: a class or two
# over its types and a function that uses them (@ is the source's number).
eigen_body='namespace geometry@ {

class CSolver@ {
 public:
  explicit CSolver@(const Eigen::Matrix3d& system) : system_(system) {}
  Eigen::Vector3d solve(const Eigen::Vector3d& right) const { return system_.colPivHouseholderQr().solve(right); }
  double determinant() const { return system_.determinant(); }

 private:
  Eigen::Matrix3d system_;
};

struct SFrame@ {
  Eigen::Matrix4f pose = Eigen::Matrix4f::Identity();
  Eigen::VectorXd weights;
};

double residual@(const CSolver@& solver, const Eigen::Vector3d& right) {
  Eigen::Vector3d x = solver.solve(right);
  for (int i = 0; i < 3; ++i) {
    if (x(i) < 0) x(i) = -x(i);
  }
  return x.norm();
}

}  // namespace geometry@'
sparse_body='namespace network@ {

class CGrid@ {
 public:
  explicit CGrid@(int nodes) : links_(nodes, nodes) {}
  void link(int from, int to, double weight) { links_.insert(from, to) = weight; }
  Eigen::VectorXd flow(const Eigen::VectorXd& demand) const {
    Eigen::SimplicialLDLT<Eigen::SparseMatrix<double>> solver(links_);
    return solver.solve(demand);
  }

 private:
  Eigen::SparseMatrix<double> links_;
};

int nonZeros@(const CGrid@& grid) { return 0; }

}  // namespace network@'
regex_body='namespace scan@ {

class CMatcher@ {
 public:
  explicit CMatcher@(const std::string& pattern) : pattern_(pattern) {}
  bool matches(const std::string& text) const { return std::regex_search(text, pattern_); }
  std::string replaced(const std::string& text, const std::string& with) const {
    return std::regex_replace(text, pattern_, with);
  }

 private:
  std::regex pattern_;
};

int count@(const std::string& text, const std::string& pattern) {
  const std::regex expression(pattern);
  int found = 0;
  for (std::sregex_iterator it(text.begin(), text.end(), expression), end; it != end; ++it) ++found;
  return found;
}

}  // namespace scan@'

# shellcheck source=common/session_table.sh
source "$root/bench/common/session_table.sh"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for project in $projects; do
  case "$project" in
    eigen) make_project eigen '<Eigen/Dense>' "$eigen_body" eigen3=/usr/include/eigen3 ;;
    eigen-sparse) make_project eigen-sparse '<Eigen/Sparse>' "$sparse_body" eigen3=/usr/include/eigen3 ;;
    regex) make_project regex '<regex>' "$regex_body" cxx=/usr/include/c++/12 \
             cxxconfig=/usr/include/x86_64-linux-gnu/c++/12 ;;
    *) echo "heavy_templates.sh: unknown project $project" >&2; exit 2 ;;
  esac
  dir="$corpora/$project"
  includes=()
  for link in "$dir"/*; do [ -L "$link" ] && includes+=(--include "$link"); done
  # The files the Macro pass reads: the sources, then the headers they reach.
  "$bin/model_bench" "${includes[@]}" --list "$work/files" "$dir/src" > "$work/model"
  /usr/bin/time -f "%e %U %S" -o "$work/ctags.time" ctags --languages=C++ --language-force=C++ --kinds-C++=+px \
    --excmd=number -f "$work/tags" -L "$work/files"
  read -r ctags_wall ctags_user ctags_system < "$work/ctags.time"
  ctags_cpu=$(awk -v u="$ctags_user" -v s="$ctags_system" 'BEGIN { print u + s }')
  files=$(wc -l < "$work/files")
  megabytes=$(xargs -a "$work/files" -d '\n' cat | wc -c | awk '{ printf "%.1f", $1 / 1e6 }')
  "$bin/session_bench" --solution "$dir/$project.sln" --file "$dir/src/part1.cpp" --file "$dir/src/part2.cpp" \
    --rounds "$rounds" --stops "$stops" > "$work/session"
  echo "### $project: $files files read, $megabytes MB; Ctags over them: $ctags_cpu s CPU, $ctags_wall s wall"
  echo
  echo "| step | CPU s | wall s | CPU / Ctags CPU |"
  echo "|---|--:|--:|--:|"
  grep '^| [a-zA-Z]' "$work/session" | grep -v '^| step' | while IFS= read -r line; do
    name=$(echo "$line" | awk -F'|' '{ sub(/^ /, "", $2); sub(/ $/, "", $2); print $2 }')
    cpu=$(step "$work/session" "$name" 3)
    wall=$(step "$work/session" "$name" 4)
    echo "| $name | $cpu | $wall | $(ratio "$cpu" "$ctags_cpu") |"
  done
  echo
  grep -E '^(peak memory|longest stop)' "$work/session"
  echo
done
