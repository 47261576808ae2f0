#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test (UI tests on the offscreen platform).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
build=${ZELMORAN_BUILD_DIR:-build}
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$build" -j"$(nproc)"
export QT_QPA_PLATFORM=offscreen
# A throwaway PostgreSQL 15 cluster for the tests of the PostgreSQL driver, stopped also when tests fail.
export ZELMORAN_PG_DIR=$(mktemp -d /tmp/zelmoran-pg-XXXXXX)
trap 'bash scripts/pg_cluster.sh stop' EXIT
export ZELMORAN_TEST_PG=$(bash scripts/pg_cluster.sh start)
ctest --test-dir "$build" --output-on-failure -j"$(nproc)" --timeout 600
