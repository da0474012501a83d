#!/bin/sh
# Counts the fsync and fdatasync calls of every store and phase of bench_durability with strace,
# ours and SQLite's alike: file syncs, folder syncs, and both per commit (the close counts with
# phase 7; "all" weighs the phases by their commits). Needs strace.
# Usage (from the source folder, after building bench_durability): bench/count_syncs.sh [N] [seed]
set -eu
n=${1:-2000}
trace=$(mktemp)
trap 'rm -f "$trace"' EXIT
strace -f -y -e trace=fsync,fdatasync,access,faccessat,faccessat2 -o "$trace" \
  build/bench/bench_durability "$@"
echo
awk -v n="$n" '
  function commits(p) { return p == "1" ? n : p == "6" ? int(n / 10) : int(n / 2) }
  match($0, /"\/venra-bench-phase\/[^"]*"/) {
    split(substr($0, RSTART + 20, RLENGTH - 21), part, "/")
    store = part[1]; phase = part[2]
    if (phase != "end" && !((store, phase) in seen)) {
      seen[store, phase] = 1; rows[++count] = store SUBSEP phase
    }
    next
  }
  /f(data)?sync\(/ && phase != "" && phase != "end" {
    path = $0; sub(/^[^<]*</, "", path); sub(/>.*$/, "", path)
    if (path ~ /\.(dt|nx[0-9]|jn|sqlite)$|-(journal|wal)$/) files[store, phase]++
    else folders[store, phase]++
  }
  END {
    printf "%-32s %6s %8s %8s %8s %10s\n", "store", "phase", "commits", "files", "folder", "per commit"
    for (i = 1; i <= count; ++i) {
      split(rows[i], key, SUBSEP); s = key[1]; p = key[2]; c = commits(p)
      f = files[s, p] + 0; d = folders[s, p] + 0
      printf "%-32s %6s %8d %8d %8d %10.3f\n", s, p, c, f, d, (c > 0 ? (f + d) / c : 0)
      allSyncs[s] += f + d; allCommits[s] += c
      if (p == "7") printf "%-32s %6s %8d %8s %8s %10.3f\n", s, "all", allCommits[s], "", "", (allSyncs[s] / allCommits[s])
    }
  }' "$trace"
