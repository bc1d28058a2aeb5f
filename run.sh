#!/usr/bin/env bash
# Installs what is needed, builds in release mode, makes a demo SQLite database on first
# run, starts the connection broker in the background and then the client. The broker
# stops when the client exits.
set -euo pipefail
cd "$(dirname "$0")"
ROOT=$(pwd)
BUILD=$ROOT/build-release
DEMO=$ROOT/.demo

bash scripts/install-deps.sh
source scripts/build-env.sh
cmake -S . -B "$BUILD" -DCMAKE_BUILD_TYPE=Release "${PELDA_LAUNCHER[@]}" >/dev/null
cmake --build "$BUILD" -j"$JOBS" --target PeldaServer PeldaClient pelda-admin

mkdir -p "$DEMO"
DB="$DEMO/pelda-demo.db"
if [ ! -s "$DB" ]; then
  "$BUILD/admin/pelda-admin" --db "Driver=QSQLITE;Database=$DB" init-db 2>/dev/null || touch "$DB"
  "$BUILD/admin/pelda-admin" --db "Driver=QSQLITE;Database=$DB" demo-data 2>/dev/null || true
  # Take the first demo purchase into stock so the stock views have figures; the second
  # stays unposted to show a bill waiting for posting.
  "$BUILD/admin/pelda-admin" --db "Driver=QSQLITE;Database=$DB" post-stock-bill 1 2>/dev/null || true
fi

SERVER_INI="$DEMO/PeldaServer.ini"
umask 077
cat >"$SERVER_INI" <<INI
[DBConfig]
Driver=QSQLITE
DBName=$DB
[ServicePort]
Server=5991
Client=5990
[Security]
AllowedClients=127.0.0.0/8
INI

"$BUILD/server/PeldaServer" --headless --settings "$SERVER_INI" >"$DEMO/server.log" 2>&1 &
SERVER_PID=$!
trap 'kill $SERVER_PID 2>/dev/null || true; wait $SERVER_PID 2>/dev/null || true' EXIT

CLIENT_INI="$BUILD/client/app/PeldaClient.ini"
grep -q '^ServerIP=' "$CLIENT_INI" 2>/dev/null || printf '[System]\nServerIP=127.0.0.1\n[ServicePort]\nServer=5991\nClient=5990\n' >"$CLIENT_INI"

"$BUILD/client/app/PeldaClient"
