#!/usr/bin/env bash
# Starts or stops the throw-away PostgreSQL cluster of the test suite.
#   pg_cluster.sh start DIR   -> DIR/port holds the port, DIR/data the cluster folder
#   pg_cluster.sh stop DIR
# The cluster lives under /tmp, listens on 127.0.0.1 only and trusts local logins,
# except those of one role of its own, which is not a superuser and logs in with a
# password (scram-sha-256), as a clinic's role does on a real server:
#   DIR/role holds its name, DIR/role_password its password.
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
  papel=qvx_clinica
  senha=$(od -An -N12 -tx1 /dev/urandom | tr -d ' \n')
  # The first matching line decides: the role's password line goes ahead of the trust lines.
  hba="$base/db/pg_hba.conf"
  { echo "host all $papel 127.0.0.1/32 scram-sha-256"; cat "$hba"; } >"$hba.novo"
  cat "$hba.novo" >"$hba" && rm -f "$hba.novo"
  como_postgres "$bin/pg_ctl" -D "$base/db" -w -l "$base/server.log" \
    -o "-c listen_addresses=127.0.0.1 -p $porta -c unix_socket_directories=$base -c fsync=off -c synchronous_commit=off -c full_page_writes=off -c max_connections=200" start >/dev/null
  como_postgres "$bin/psql" -q -X -h "$base" -p "$porta" -U postgres -d postgres -v ON_ERROR_STOP=1 \
    -c "create role $papel login nosuperuser nocreatedb nocreaterole password '$senha'" >/dev/null
  echo "$papel" >"$dir/role"
  echo "$senha" >"$dir/role_password"
  chmod 600 "$dir/role_password"
  echo "$porta" >"$dir/port"
  echo "$base" >"$dir/data"
  echo "PostgreSQL test cluster on 127.0.0.1:$porta"
  ;;
stop)
  [ -f "$dir/data" ] || exit 0
  base=$(cat "$dir/data")
  como_postgres "$bin/pg_ctl" -D "$base/db" -m fast -w stop >/dev/null || true
  rm -rf "$base" "$dir/data" "$dir/port" "$dir/role" "$dir/role_password"
  ;;
*)
  echo "usage: $0 start|stop DIR" >&2
  exit 2
  ;;
esac
