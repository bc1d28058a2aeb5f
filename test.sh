#!/usr/bin/env bash
# Installs what is needed, builds, starts a private PostgreSQL cluster and runs every test
# on SQLite and PostgreSQL. Exits non-zero on any failure.
set -euo pipefail
cd "$(dirname "$0")"
ROOT=$(pwd)
BUILD=${PELDA_BUILD_DIR:-$ROOT/build}

bash scripts/install-deps.sh
source scripts/build-env.sh
cmake -S . -B "$BUILD" -DCMAKE_BUILD_TYPE=RelWithDebInfo "${PELDA_LAUNCHER[@]}" >/dev/null
cmake --build "$BUILD" -j"$JOBS"

PGDIR="$BUILD/pgtest"
cleanup() { bash "$ROOT/scripts/pg-cluster.sh" stop "$PGDIR" || true; }
trap cleanup EXIT INT TERM
eval "$(bash scripts/pg-cluster.sh start "$PGDIR")"
export PELDA_PG_HOST PELDA_PG_PORT PELDA_PG_USER PELDA_PG_PASSWORD

cd "$BUILD"
ctest --output-on-failure -j"$JOBS" "$@"
