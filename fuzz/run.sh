#!/usr/bin/env bash
# Runs one fuzz target for a time budget on a corpus directory, seeding an empty corpus with the module's real
# statements. Usage: fuzz/run.sh TARGET SECONDS [CORPUS_DIR] [libFuzzer options...]
#   TARGET: sql_scan | segments | translator | translator_tokens | search_predicate
# Builds build-fuzz/ with clang, libFuzzer, AddressSanitizer and UndefinedBehaviorSanitizer on first use.
set -euo pipefail
cd "$(dirname "$0")/.."
target=${1:?target}
seconds=${2:?seconds}
corpus=${3:-fuzz/corpus/$target}
shift $(($# < 3 ? $# : 3))
if [ ! -x build-fuzz/bin/fuzz_$target ]; then
  cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang \
    -DCMAKE_CXX_COMPILER=clang++ -DEST03_SANITIZE=ON -DEST03_FUZZ=ON > /dev/null
  cmake --build build-fuzz --target "fuzz_$target"
fi
mkdir -p "$corpus"
if [ -z "$(ls -A "$corpus")" ]; then
  statements=(fuzz/seeds/*.sql)
  for t in stock_report/templates/*.sql; do
    if [ -e "$t" ]; then statements+=("$t"); fi
  done
  for f in "${statements[@]}"; do
    if [ ! -e "$f" ]; then continue; fi  # a pattern that matched nothing
    case $target in
      segments)  # switch byte, the template's tags, the template
        tags=$({ grep -o '/\*[A-Z0-9_]*(I)\*/' "$f" || true; } | sed 's|/\*\(.*\)(I)\*/|\1|' | sort -u | paste -sd, -)
        { printf '\x00%s\n' "$tags"; cat "$f"; } > "$corpus/off_$(basename "$f")" ;;
      translator_tokens) ;;  # bytes pick tokens: libFuzzer starts from nothing
      search_predicate)  # operator, flags, column, operator text, typed text, statement (0x1F between fields)
        n=$(basename "$f" .sql)
        { printf '\x02\x25CODIGO_LINHA\x1f\x1f 10 \x1f'; cat "$f"; } > "$corpus/wrapped_$n"
        { printf '\x03\x39DESCRICAO\x1f\x1fO'"'"'Brien :x /*\x1f'; cat "$f"; } > "$corpus/ordered_$n"
        { printf '\x09\x22Desc "A"\x1fNOT LIKE\x1f%%\x1f'; cat "$f"; } > "$corpus/lines_$n" ;;
      *) cp "$f" "$corpus/" ;;
    esac
  done
fi
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:halt_on_error=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp:print_suppressions=0"
mkdir -p fuzz/findings
exec build-fuzz/bin/fuzz_$target -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
  -max_len=65536 -artifact_prefix="fuzz/findings/${target}_" -print_final_stats=1 "$@" "$corpus"
