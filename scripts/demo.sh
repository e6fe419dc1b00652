#!/usr/bin/env bash
# The main job on the embedded demo database: installs what is missing, builds, creates the demo plant
# (build/demo.db) when it is missing, and writes the stock by product line as a PDF report
# (build/estoque_por_linha.pdf). With a display and the demo host built, it then opens the report window in the
# demo host.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build -G Ninja > /dev/null
cmake --build build -j"$(nproc)" --target est03 est03-demo-db est03-report est03-host
db=build/demo.db
[ -f "$db" ] || build/bin/est03-demo-db --out "$db"
build/bin/est03-report --db "$db" --quebra 0 --pdf build/estoque_por_linha.pdf
echo "build/estoque_por_linha.pdf"
if [ -n "${DISPLAY:-}" ] && [ -x build/bin/est03-host ]; then
  build/bin/est03-host --db "$db"
fi
