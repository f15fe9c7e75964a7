#!/usr/bin/env bash
# Time to recognise one 200-dpi A4 page: ferrowick-convert (PNG to plain text) against the
# tesseract command line on the same picture. The goal is ferrowick within 1.1x of tesseract.
#
#   bench/ocr_bench.sh [RUNS]      (default 5 timed runs per row, after one warm-up run)
#
# Needs a built tree (scripts/build), the `vips` command line (libvips-tools, installed with
# libvips-dev) to draw the page, and the `tesseract` program (Debian package tesseract-ocr).
# Each row prints the median wall-clock time of whole program runs, start-up included.
#
# OpenMP: Tesseract parallelises with OpenMP, which on this kind of page costs more than it
# gains. ferrowick-convert starts itself with OMP_THREAD_LIMIT=1 unless the user chose a
# value, so the bench also shows it with the limit lifted, and tesseract both ways.
set -euo pipefail
cd "$(dirname "$0")/.."

runs=${1:-5}
convert_bin=${FERROWICK_CONVERT:-build/ferrowick-convert}
[[ -x "$convert_bin" ]] || { echo "ocr_bench: build first ($convert_bin missing)" >&2; exit 1; }
command -v tesseract >/dev/null || { echo "ocr_bench: install tesseract-ocr" >&2; exit 1; }
command -v vips >/dev/null || { echo "ocr_bench: install libvips-tools" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# ferrowick-convert keeps settings and history like the window does: keep them out of the
# user's own folders.
export XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" XDG_CACHE_HOME="$work/cache"
export XDG_DOCUMENTS_DIR="$work/documents"

# An A4 page at 200 dpi (1654 x 2339 pixels) of printed text, 11 pt serif, with margins.
paragraph="The committee met on Tuesday morning to review the budget for the coming year. \
After a long discussion about rising costs, the members agreed to postpone the purchase of \
new equipment until the spring. The treasurer presented a summary of last quarter's spending, \
which showed that travel expenses had fallen by twelve percent while printing costs had \
increased slightly. Several members asked whether the library could extend its opening hours \
on weekends; the chair promised to raise the question with the city council next month."
text=""
for _ in 1 2 3 4 5 6; do text+="$paragraph"$'\n\n'; done
vips text "$work/ink.v" "$text" --width 1414 --dpi 200 --font "DejaVu Serif 11"
vips embed "$work/ink.v" "$work/page.v" 120 120 1654 2339
vips invert "$work/page.v" "$work/page.png"
echo "page: $(vips header "$work/page.png")"

now_ms() { echo $(( $(date +%s%N) / 1000000 )); }

# Prints the median of the timed runs in milliseconds; the command's own output is discarded.
median_ms() {
    local times=() start
    "$@" >/dev/null 2>&1  # warm-up: libraries and language data in the page cache
    for _ in $(seq "$runs"); do
        start=$(now_ms)
        "$@" >/dev/null 2>&1
        times+=($(( $(now_ms) - start )))
    done
    printf '%s\n' "${times[@]}" | sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'
}

run_ferrowick() {
    local out="$work/out-$RANDOM$RANDOM"
    mkdir -p "$out"
    "$convert_bin" --to txt --output-dir "$out" "$work/page.png"
}

run_tesseract() {
    tesseract "$work/page.png" "$work/tesseract-out" -l eng --psm 3
}

# Both must have read the page; show how much each found.
run_ferrowick >/dev/null 2>&1 || { echo "ocr_bench: ferrowick-convert failed:" >&2; run_ferrowick >&2; exit 1; }
ours=$(cat "$work"/out-*/*.txt)
run_tesseract >/dev/null 2>&1
theirs=$(cat "$work/tesseract-out.txt")
echo "words found: ferrowick $(wc -w <<<"$ours"), tesseract $(wc -w <<<"$theirs")"

ferrowick_default=$(unset OMP_THREAD_LIMIT; median_ms run_ferrowick)
ferrowick_unlimited=$(export OMP_THREAD_LIMIT=$(nproc); median_ms run_ferrowick)
tesseract_default=$(unset OMP_THREAD_LIMIT; median_ms run_tesseract)
tesseract_one=$(export OMP_THREAD_LIMIT=1; median_ms run_tesseract)

printf '\n%-58s %8s\n' "median of $runs runs on $(nproc) cores" "ms"
printf '%-58s %8s\n' "ferrowick-convert --to txt (starts with OMP_THREAD_LIMIT=1)" "$ferrowick_default"
printf '%-58s %8s\n' "ferrowick-convert --to txt, OMP_THREAD_LIMIT=$(nproc)" "$ferrowick_unlimited"
printf '%-58s %8s\n' "tesseract page.png out -l eng --psm 3 (OpenMP default)" "$tesseract_default"
printf '%-58s %8s\n' "tesseract, OMP_THREAD_LIMIT=1" "$tesseract_one"
awk -v f="$ferrowick_default" -v t="$tesseract_default" -v o="$tesseract_one" 'BEGIN {
    printf "\nferrowick / tesseract (default): %.2fx\nferrowick / tesseract (1 thread): %.2fx   (goal: within 1.10x)\n", f / t, f / o
}'
