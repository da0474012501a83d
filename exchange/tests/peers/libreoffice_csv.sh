#!/usr/bin/env bash
# Opens a spreadsheet CSV file in LibreOffice Calc (headless), every column as text, and saves
# the cells again as CSV (UTF-8, ";", '"'), printed as csv_read.py prints a file: so a test can
# compare the cells LibreOffice saw with those we wrote. Usage: libreoffice_csv.sh FILE.csv
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
input=$(realpath "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
columns=$(seq -s / 1 17 | sed 's|\([0-9]*\)|\1/2|g')  # 1/2/2/2/...: every column as text
export HOME="$work/home"
soffice --headless --norestore "-env:UserInstallation=file://$work/profile" \
  "--infilter=CSV:59,34,76,1,$columns" \
  --convert-to 'csv:Text - txt - csv (StarCalc):59,34,76,1' --outdir "$work/out" "$input" \
  >"$work/log" 2>&1 || { cat "$work/log" >&2; exit 1; }
/usr/bin/python3 "$here/csv_read.py" "$work/out/$(basename "$input")"
