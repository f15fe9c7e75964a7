#!/usr/bin/env bash
# Time to recognise one 200-dpi A4 page: ferrowick-convert (PNG to plain text) against the
# tesseract command line on the same picture. The goal is ferrowick within 1.1x of tesseract.
#
#   bench/ocr_bench.sh [ROUNDS]    (default 5 timed rounds after one warm-up round)
#
# Needs a built tree (scripts/build), the `vips` command line (libvips-tools, installed with
# libvips-dev) to draw the page, and the `tesseract` program (Debian package tesseract-ocr).
# Each row prints the median wall-clock and CPU time of whole program runs, start-up
# included; FERROWICK_CONVERT names another ferrowick-convert binary to measure.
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
echo "page: $(vipsheader "$work/page.png")"

# Runs a command once and prints "wall-ms cpu-ms" (cpu = user + system of it and its
# children); the command's own output is discarded.
measure() {
    local TIMEFORMAT='%3R %3U %3S' timing
    timing=$({ time "$@" >/dev/null 2>&1; } 2>&1)
    awk '{printf "%d %d\n", $1 * 1000, ($2 + $3) * 1000}' <<<"$timing"
}

median() { sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }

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

# The four ways are measured in turn, round after round, so that a change in the machine's
# load during the bench affects them alike. One warm-up round first.
names=(ferrowick_default ferrowick_unlimited tesseract_default tesseract_one)
way() {
    case $1 in
        ferrowick_default) (unset OMP_THREAD_LIMIT; measure run_ferrowick) ;;
        ferrowick_unlimited) (export OMP_THREAD_LIMIT=$(nproc); measure run_ferrowick) ;;
        tesseract_default) (unset OMP_THREAD_LIMIT; measure run_tesseract) ;;
        tesseract_one) (export OMP_THREAD_LIMIT=1; measure run_tesseract) ;;
    esac
}
declare -A wall cpu
for name in "${names[@]}"; do way "$name" >/dev/null; done
for _ in $(seq "$runs"); do
    for name in "${names[@]}"; do
        read -r w c < <(way "$name")
        wall[$name]+="$w "
        cpu[$name]+="$c "
    done
done
for name in "${names[@]}"; do
    declare "${name}_wall=$(tr ' ' '\n' <<<"${wall[$name]}" | grep . | median)"
    declare "${name}_cpu=$(tr ' ' '\n' <<<"${cpu[$name]}" | grep . | median)"
done

row() { printf '%-60s %8s %8s\n' "$@"; }
printf '\nmedians of %s rounds on %s cores, load average %s\n' "$runs" "$(nproc)" \
    "$(cut -d' ' -f1-3 /proc/loadavg)"
row "" "wall ms" "cpu ms"
row "ferrowick-convert --to txt (starts with OMP_THREAD_LIMIT=1)" "$ferrowick_default_wall" "$ferrowick_default_cpu"
row "ferrowick-convert --to txt, OMP_THREAD_LIMIT=$(nproc)" "$ferrowick_unlimited_wall" "$ferrowick_unlimited_cpu"
row "tesseract page.png out -l eng --psm 3 (OpenMP default)" "$tesseract_default_wall" "$tesseract_default_cpu"
row "tesseract, OMP_THREAD_LIMIT=1" "$tesseract_one_wall" "$tesseract_one_cpu"
awk -v f="$ferrowick_default_wall" -v t="$tesseract_default_wall" -v o="$tesseract_one_wall" 'BEGIN {
    printf "\nwall time, ferrowick / tesseract (OpenMP default): %.2fx\n", f / t
    printf "wall time, ferrowick / tesseract (1 thread):       %.2fx   (goal: within 1.10x)\n", f / o
}'
