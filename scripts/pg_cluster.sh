#!/usr/bin/env bash
# A throwaway PostgreSQL 15 cluster for the tests and the benchmark: initdb into a folder of its own,
# reachable only through a Unix socket in that folder, run by an ordinary user (the server refuses
# to run as root, and CI runs as root).
#
#   scripts/pg_cluster.sh start   # init (first time) and start; prints the connection to export
#   scripts/pg_cluster.sh halt    # stop the server, keep its data (a test restarts it with start)
#   scripts/pg_cluster.sh stop    # stop the server and remove the folder
#   scripts/pg_cluster.sh conninfo
#
# The folder is $ZELMORAN_PG_DIR (default /tmp/zelmoran-pg-$UID). Tests connect as the role
# zelmoran_test, which owns the database zelmoran and nothing more: no superuser, so the tests see
# what a least-privilege office role sees. Only the socket's owner (and root) can reach it.
set -euo pipefail
cmd=${1:-}
dir=$(realpath -m "${ZELMORAN_PG_DIR:-/tmp/zelmoran-pg-$(id -u)}")
cd /   # the server's user may not enter the caller's folder
bin=${ZELMORAN_PG_BIN:-/usr/lib/postgresql/15/bin}
runner=zelmoran-pg   # the system user that runs the server when we are root

as_owner() {
  if [ "$(id -u)" -eq 0 ]; then
    runuser -u "$runner" -- "$@"
  else
    "$@"
  fi
}

conninfo() { echo "host=$dir/socket port=5432 dbname=zelmoran user=zelmoran_test"; }

case "$cmd" in
start)
  if [ ! -x "$bin/initdb" ]; then
    echo "pg_cluster: no PostgreSQL 15 server in $bin (install postgresql-15)" >&2
    exit 1
  fi
  if [ "$(id -u)" -eq 0 ] && ! id -u "$runner" >/dev/null 2>&1; then
    useradd --system --no-create-home --shell /usr/sbin/nologin "$runner"
  fi
  mkdir -p "$dir"
  [ "$(id -u)" -eq 0 ] && chown "$runner" "$dir"
  chmod 0700 "$dir"
  if [ ! -f "$dir/data/PG_VERSION" ]; then
    as_owner mkdir -p "$dir/socket"
    as_owner "$bin/initdb" -D "$dir/data" -U postgres --auth-local=trust --auth-host=reject \
      --encoding=UTF8 --locale=C.UTF-8 >"$dir/initdb.log" 2>&1 ||
      { cat "$dir/initdb.log" >&2; exit 1; }
    {
      echo "listen_addresses = ''"
      echo "unix_socket_directories = '$dir/socket'"
      echo "unix_socket_permissions = 0700"
      echo "port = 5432"
      echo "fsync = off"                # throwaway data: speed over durability
      echo "max_connections = 60"
    } | as_owner tee -a "$dir/data/postgresql.conf" >/dev/null
    fresh=1
  fi
  if ! as_owner "$bin/pg_ctl" -D "$dir/data" status >/dev/null 2>&1; then
    as_owner "$bin/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w -t 60 start >/dev/null
  fi
  if [ "${fresh:-0}" = 1 ]; then
    as_owner "$bin/psql" -q -X -v ON_ERROR_STOP=1 -h "$dir/socket" -U postgres -d postgres \
      -c "CREATE ROLE zelmoran_test LOGIN" -c "CREATE DATABASE zelmoran OWNER zelmoran_test" \
      -c "REVOKE ALL ON DATABASE zelmoran FROM PUBLIC" >/dev/null
  fi
  conninfo
  ;;
halt)
  as_owner "$bin/pg_ctl" -D "$dir/data" -m fast -w stop >/dev/null 2>&1 || true
  ;;
stop)
  if [ -d "$dir/data" ]; then
    as_owner "$bin/pg_ctl" -D "$dir/data" -m immediate -w stop >/dev/null 2>&1 || true
  fi
  rm -rf "$dir"
  ;;
conninfo)
  conninfo
  ;;
*)
  echo "usage: $0 start|halt|stop|conninfo" >&2
  exit 2
  ;;
esac
