#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test (UI tests on the offscreen platform).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
build=${ZELMORAN_BUILD_DIR:-build}
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$build" -j"$(nproc)"
export QT_QPA_PLATFORM=offscreen
# A throwaway PostgreSQL 15 cluster for the tests of the PostgreSQL driver, stopped also when tests
# fail. In CI it must start (its tests fail without it); elsewhere they are skipped.
ZELMORAN_PG_DIR=$(mktemp -d /tmp/zelmoran-pg-XXXXXX)
export ZELMORAN_PG_DIR
trap 'bash scripts/pg_cluster.sh stop' EXIT
if conninfo=$(bash scripts/pg_cluster.sh start); then
  export ZELMORAN_TEST_PG=$conninfo
elif [ -n "${CI:-}" ]; then
  echo "test: the PostgreSQL cluster did not start" >&2
  exit 1
else
  echo "test: no PostgreSQL cluster; its tests are skipped" >&2
fi
ctest --test-dir "$build" --output-on-failure -j"$(nproc)" --timeout 600
