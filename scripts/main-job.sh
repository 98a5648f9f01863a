#!/usr/bin/env bash
# The main job: installs what is missing, configures and builds the default
# preset's headless IDE host, and renders every view of the sample solution
# into out/views (arguments go on to the host; see --help).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
bash scripts/setup.sh
cmake --preset default
cmake --build --preset default --target plotra-headless
build/default/bin/plotra-headless "$@"
