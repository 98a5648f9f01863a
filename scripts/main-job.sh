#!/usr/bin/env bash
# The main job: installs what is missing, configures and builds the default
# preset's headless IDE host, and renders every view of the sample solution
# into out/views (arguments go on to the host; see --help). The function
# views draw at ratio 16 with their cells widened to their texts, so that
# every shape carries its text; a --ratio among the arguments wins.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
bash scripts/setup.sh
cmake --preset default
cmake --build --preset default --target plotra-headless
build/default/bin/plotra-headless --ratio 16 "$@"
