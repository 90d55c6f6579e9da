#!/usr/bin/env bash
# Every manual page formats without a single groff warning.
#   tests/install/check-man-pages.sh DIR
set -euo pipefail
dir=${1:?manual page directory}
status=0
count=0
for page in "$dir"/*.1; do
  count=$((count + 1))
  warnings=$(groff -man -ww -z "$page" 2>&1) || true
  if [ -n "$warnings" ]; then
    echo "$page:"
    echo "$warnings"
    status=1
  fi
  # Every page has the sections a reader looks for.
  for section in NAME SYNOPSIS DESCRIPTION OPTIONS ENVIRONMENT FILES "EXIT STATUS" EXAMPLES; do
    if ! grep -q "^\.SH \"\?$section\"\?$" "$page"; then
      echo "$page: no $section section"
      status=1
    fi
  done
done
[ "$count" -ge 4 ] || { echo "expected four manual pages in $dir, found $count"; status=1; }
exit $status
