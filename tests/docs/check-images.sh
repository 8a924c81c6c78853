#!/usr/bin/env bash
# docs/images holds the pictures the guides show, and only those: every picture the
# README or a guide names is there, and every picture there is named by one.
#   check-images.sh SOURCE_DIR
set -euo pipefail
ROOT="$1"
status=0
mapfile -t named < <(grep -ohE 'images/[A-Za-z0-9._-]+\.(png|jpg|gif|svg)' \
  "$ROOT/README.md" "$ROOT"/docs/*.md | sed 's|^images/||' | sort -u)
for picture in "${named[@]}"; do
  if [ ! -f "$ROOT/docs/images/$picture" ]; then
    echo "docs/images/$picture is named by a guide but missing" >&2
    status=1
  fi
done
for file in "$ROOT"/docs/images/*; do
  picture="$(basename "$file")"
  if ! printf '%s\n' "${named[@]}" | grep -qxF "$picture"; then
    echo "docs/images/$picture is shown by no guide" >&2
    status=1
  fi
done
[ "$status" -eq 0 ] && echo "${#named[@]} pictures, each shown by a guide"
exit "$status"
