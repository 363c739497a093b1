#!/usr/bin/env bash
# Starts or stops the throw-away PostgreSQL cluster of the test suite.
#   pg_cluster.sh start DIR   -> DIR/port holds the port, DIR/data the cluster folder
#   pg_cluster.sh stop DIR
# The cluster lives under /tmp, listens on 127.0.0.1 only and trusts local logins.
set -euo pipefail
acao=$1
dir=$2
bin=/usr/lib/postgresql/15/bin

como_postgres() {
  if [ "$(id -u)" = 0 ]; then runuser -u postgres -- "$@"; else "$@"; fi
}

case "$acao" in
start)
  if [ -f "$dir/data" ]; then "$0" stop "$dir" || true; fi
  mkdir -p "$dir"
  base=$(mktemp -d /tmp/qvx-pg.XXXXXX)
  chmod 755 "$base"
  [ "$(id -u)" = 0 ] && chown postgres "$base"
  porta=
  for p in $(seq $((54000 + RANDOM % 2000)) 56999); do
    if ! (exec 3<>/dev/tcp/127.0.0.1/$p) 2>/dev/null; then porta=$p; break; fi
  done
  como_postgres "$bin/initdb" -D "$base/db" -U postgres --auth=trust --locale=C.UTF-8 -E UTF8 >"$base/initdb.log"
  como_postgres "$bin/pg_ctl" -D "$base/db" -w -l "$base/server.log" \
    -o "-c listen_addresses=127.0.0.1 -p $porta -c unix_socket_directories=$base -c fsync=off -c synchronous_commit=off -c full_page_writes=off -c max_connections=200" start >/dev/null
  echo "$porta" >"$dir/port"
  echo "$base" >"$dir/data"
  echo "PostgreSQL test cluster on 127.0.0.1:$porta"
  ;;
stop)
  [ -f "$dir/data" ] || exit 0
  base=$(cat "$dir/data")
  como_postgres "$bin/pg_ctl" -D "$base/db" -m fast -w stop >/dev/null || true
  rm -rf "$base" "$dir/data" "$dir/port"
  ;;
*)
  echo "usage: $0 start|stop DIR" >&2
  exit 2
  ;;
esac
