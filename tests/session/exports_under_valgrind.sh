#!/usr/bin/env bash
# The session exports called from a C host, under valgrind: no invalid access, no leak that is
# definitely lost, on SQLite and (when COBRANCA_TEST_PG is set) on PostgreSQL.
set -euo pipefail
c_host=$1 library=$2 cobranca=$3
command -v valgrind >/dev/null || { echo "valgrind missing"; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$cobranca" init-db --db "$work/erp" >/dev/null
run() {
  valgrind --quiet --error-exitcode=3 --leak-check=full --errors-for-leak-kinds=definite \
    --show-leak-kinds=definite "$c_host" "$library" "$1"
}
run "$(printf 'DRIVER NAME=SQLite\nSERVER NAME=%s\nDEFAULT COMPANY=1' "$work/erp")"
echo "SQLite: clean"
if [ -n "${COBRANCA_TEST_PG:-}" ]; then
  run "$(printf 'DRIVER NAME=PG\nSERVER NAME=%s\nDEFAULT COMPANY=1' "$COBRANCA_TEST_PG")"
  echo "PostgreSQL: clean"
fi
