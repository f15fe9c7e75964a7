#!/usr/bin/env bash
# Compares ferrowick-convert with the `vips` command line and ImageMagick's `convert` on the
# jobs people give an image converter: one 24-megapixel photo to PNG, to WebP and to JPEG at
# 50 %, and a batch of 200 small photos to PNG. Prints the median wall time and the peak
# memory (largest resident set of any process of the job, from /usr/bin/time -v) side by side.
#
#   bench/image_bench.sh [runs]      (default 5 runs of each job)
#
# Needs the `vips` program (Debian libvips-tools) and ImageMagick (Debian imagemagick) besides
# Ferrowick's own build; generates every input itself. Goals: within 1.2x of vips on the single
# photo, within 1.5x on the batch, faster than ImageMagick everywhere.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/build >/dev/null
runs=${1:-5}
cli=$PWD/build/ferrowick-convert

# ImageMagick's own program, even where something else named `convert` comes first on PATH.
magick=""
for candidate in /usr/bin/convert-im6.q16 /usr/bin/convert-im6 /usr/bin/convert; do
    if [[ -x $candidate ]]; then magick=$candidate; break; fi
done
command -v vips >/dev/null || { echo "image_bench: the vips program is missing (libvips-tools)" >&2; exit 1; }
[[ -n $magick ]] || { echo "image_bench: ImageMagick's convert is missing (imagemagick)" >&2; exit 1; }
[[ -x /usr/bin/time ]] || { echo "image_bench: /usr/bin/time is missing (time)" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# Ferrowick keeps settings and history under the home folder: give it a scratch one.
export HOME=$work/home XDG_CONFIG_HOME=$work/home/.config XDG_DATA_HOME=$work/home/.local/share \
    XDG_CACHE_HOME=$work/home/.cache VIPS_WARNING=0
mkdir -p "$HOME" "$work/batch"

# A photo-like 6000 x 4000 picture: smooth gradients with sensor-like noise, quality 90.
vips xyz "$work/xy.v" 6000 4000
vips extract_band "$work/xy.v" "$work/x.v" 0
vips extract_band "$work/xy.v" "$work/y.v" 1
vips linear "$work/x.v" "$work/r.v" 0.0425 0
vips linear "$work/y.v" "$work/g.v" 0.06375 0
vips gaussnoise "$work/n.v" 6000 4000 --sigma 14 --mean 128
vips bandjoin "$work/r.v $work/g.v $work/n.v" "$work/rgb.v"
vips cast "$work/rgb.v" "$work/rgb8.v" uchar
vips copy "$work/rgb8.v" "$work/photo.jpg[Q=90]" --interpretation srgb
vips resize "$work/photo.jpg" "$work/small.v" 0.1067
for i in $(seq -w 1 200); do
    vips copy "$work/small.v" "$work/batch/p$i.jpg[Q=90]"
done
rm -f "$work"/*.v

# One run of a job: "<seconds> <peak KiB>", after emptying the output folder.
measure() {
    rm -rf "$work/out"
    mkdir -p "$work/out"
    /usr/bin/time -v -o "$work/time.txt" bash -c "$1" >/dev/null 2>&1
    awk -F': ' '
        /Elapsed \(wall clock\)/ { n = split($2, p, ":"); s = 0; for (i = 1; i <= n; i++) s = s * 60 + p[i] }
        /Maximum resident set size/ { kb = $2 }
        END { printf "%.3f %d\n", s, kb }' "$work/time.txt"
}

median() { sort -n | awk '{ a[NR] = $1 } END { print a[int((NR + 1) / 2)] }'; }

# Median time and median peak memory of `runs` runs.
job() {
    local results
    results=$(for _ in $(seq "$runs"); do measure "$1"; done)
    echo "$(cut -d' ' -f1 <<<"$results" | median) $(cut -d' ' -f2 <<<"$results" | median)"
}

row() {
    local label=$1 ours vips_ im
    ours=$(job "$2")
    vips_=$(job "$3")
    im=$(job "$4")
    awk -v l="$label" -v o="$ours" -v v="$vips_" -v m="$im" 'BEGIN {
        split(o, a, " "); split(v, b, " "); split(m, c, " ")
        printf "%-24s %8.2f s %6.0f MB | %8.2f s %6.0f MB | %8.2f s %6.0f MB | %5.2fx %5.2fx\n",
            l, a[1], a[2] / 1024, b[1], b[2] / 1024, c[1], c[2] / 1024, a[1] / b[1], a[1] / c[1]
    }'
}

echo "$runs runs each; median wall time and peak resident memory"
printf "%-24s %20s | %20s | %20s | %s\n" "job" "ferrowick-convert" "vips" "ImageMagick" "vs vips, vs IM"
photo=$work/photo.jpg
row "24 MP JPEG -> PNG" \
    "$cli --to png --output-dir $work/out $photo" \
    "vips copy $photo $work/out/photo.png" \
    "$magick $photo $work/out/photo.png"
row "24 MP JPEG -> WebP" \
    "$cli --to webp --output-dir $work/out $photo" \
    "vips copy $photo $work/out/photo.webp[Q=85]" \
    "$magick $photo -quality 85 $work/out/photo.webp"
row "24 MP JPEG -> JPEG 50 %" \
    "$cli --to jpg --options '{\"kind\":\"image\",\"resizeMode\":\"percent\",\"percent\":50}' --output-dir $work/out $photo" \
    "vips resize $photo $work/out/photo.jpg[Q=85] 0.5" \
    "$magick $photo -resize 50% -quality 85 $work/out/photo.jpg"
row "200 small JPEG -> PNG" \
    "$cli --to png --output-dir $work/out $work/batch/*.jpg" \
    "for f in $work/batch/*.jpg; do vips copy \$f $work/out/\$(basename \$f .jpg).png; done" \
    "for f in $work/batch/*.jpg; do $magick \$f $work/out/\$(basename \$f .jpg).png; done"
