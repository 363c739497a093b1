#!/usr/bin/env bash
# Builds and runs the benchmarks on SQLite and on a throw-away PostgreSQL cluster.
#   bench/run.sh [repetitions]        (BUILD_DIR defaults to build/)
#   bench_banco_novo   the start-up's database work
#   bench_busca        the list searches on 200,000 patients and 5,000 companies
#   bench_atendimento  an exam attendance opened with 50 rows, 20 exam types added at once
#   bench_fechamentos  the bulk closings of 100,000 attendances, 1,000 companies, 50 doctors
#   bench_backup       backup and restore of 200,000 patients beside sqlite3 / pg_dump + pg_restore
set -euo pipefail
raiz=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$raiz/build}
repeticoes=${1:-5}

[ -f "$build/build.ninja" ] || cmake -S "$raiz" -B "$build" -G Ninja >/dev/null
ninja -C "$build" bench_banco_novo bench_busca bench_atendimento bench_fechamentos bench_backup >/dev/null
bench=$build/bin/bench_banco_novo
busca=$build/bin/bench_busca
fechamentos=$build/bin/bench_fechamentos

"$bench" --motor SQLite --repeticoes "$repeticoes"
echo
"$busca" --motor SQLite --repeticoes "$repeticoes"
echo
QT_QPA_PLATFORM=offscreen "$build/bin/bench_atendimento" --motor SQLite --repeticoes "$repeticoes"
echo
"$fechamentos" --motor SQLite --repeticoes "$repeticoes"
echo
"$build/bin/bench_backup" --motor SQLite --repeticoes "$repeticoes"
echo

cluster=$(mktemp -d /tmp/qvx-bench.XXXXXX)
trap '"$raiz/tests/support/pg_cluster.sh" stop "$cluster" >/dev/null 2>&1 || true; rm -rf "$cluster"' EXIT
"$raiz/tests/support/pg_cluster.sh" start "$cluster" >/dev/null
"$bench" --motor PostgreSQL --porta "$(cat "$cluster/port")" --repeticoes "$repeticoes"
echo
"$busca" --motor PostgreSQL --porta "$(cat "$cluster/port")" --repeticoes "$repeticoes"
echo
QT_QPA_PLATFORM=offscreen "$build/bin/bench_atendimento" --motor PostgreSQL --pg-dir "$cluster" --repeticoes "$repeticoes"
echo
"$fechamentos" --motor PostgreSQL --porta "$(cat "$cluster/port")" --repeticoes "$repeticoes"
echo
"$build/bin/bench_backup" --motor PostgreSQL --porta "$(cat "$cluster/port")" --repeticoes "$repeticoes"
