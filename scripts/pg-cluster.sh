#!/usr/bin/env bash
# A throwaway PostgreSQL 15 cluster for the tests: its own folder, 127.0.0.1 only, a free port.
#   scripts/pg-cluster.sh start DIR [--durable]   prints the shell lines that export PELDA_PG_*
#   scripts/pg-cluster.sh stop DIR
# The tests' cluster skips the disk flush of each commit (fsync=off), which a test never
# needs; --durable keeps it, as a shop's server does, for benchmarks whose figures count it.
set -euo pipefail

PGBIN=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)
cmd=${1:?start or stop}
dir=$(realpath -m "${2:?folder}")
case "${3:-}" in
  "") flush="-c fsync=off" ;;
  --durable) flush="" ;;
  *) echo "unknown option: $3" >&2; exit 2 ;;
esac
RUNAS=()
[ "$(id -u)" -eq 0 ] && RUNAS=(runuser -u postgres --)

free_port() {
  python3 - <<'PY'
import socket
s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1]); s.close()
PY
}

case "$cmd" in
start)
  [ -x "$PGBIN/initdb" ] || { echo "PostgreSQL server binaries not found" >&2; exit 1; }
  if [ -f "$dir/data/postmaster.pid" ]; then "${RUNAS[@]}" "$PGBIN/pg_ctl" -D "$dir/data" -m immediate -w stop >/dev/null 2>&1 || true; fi
  rm -rf "$dir"; mkdir -p "$dir"
  [ "$(id -u)" -eq 0 ] && chown postgres:postgres "$dir"
  # Every folder above must be passable for the server's user.
  [ "$(id -u)" -eq 0 ] && { d="$dir"; while [ "$d" != "/" ]; do d=$(dirname "$d"); chmod o+x "$d" 2>/dev/null || true; done; }
  port=$(free_port)
  "${RUNAS[@]}" "$PGBIN/initdb" -D "$dir/data" -U postgres -E UTF8 --locale=C.UTF-8 \
      --auth-local=trust --auth-host=scram-sha-256 >"$dir/initdb.log" 2>&1
  "${RUNAS[@]}" "$PGBIN/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w -t 60 \
      -o "-c listen_addresses=127.0.0.1 -p $port -k $dir $flush -c max_connections=200" start >/dev/null
  "${RUNAS[@]}" "$PGBIN/psql" -h "$dir" -p "$port" -U postgres -v ON_ERROR_STOP=1 -q \
      -c "CREATE ROLE pelda_test LOGIN CREATEDB PASSWORD 'pelda_test_pw'" >/dev/null
  echo "$port" >"$dir/port"
  echo "export PELDA_PG_HOST=127.0.0.1 PELDA_PG_PORT=$port PELDA_PG_USER=pelda_test PELDA_PG_PASSWORD=pelda_test_pw"
  ;;
stop)
  if [ -f "$dir/data/postmaster.pid" ]; then
    "${RUNAS[@]}" "$PGBIN/pg_ctl" -D "$dir/data" -m fast -w -t 30 stop >/dev/null 2>&1 || \
      "${RUNAS[@]}" "$PGBIN/pg_ctl" -D "$dir/data" -m immediate -w stop >/dev/null 2>&1 || true
  fi
  rm -rf "$dir"
  ;;
*) echo "usage: $0 start|stop DIR" >&2; exit 2 ;;
esac
