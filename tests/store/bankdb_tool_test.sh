#!/usr/bin/env bash
# bankdb create: makes a database, refuses to replace it without --force, fails clearly (exit
# status 3: a file that cannot be used, as for every command).
set -u
tool=$1
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

"$tool" create "$dir/BankDB.db" >/dev/null || fail "create"
[ "$(sqlite3 "$dir/BankDB.db" 'select count(*) from sqlite_master where type="table";')" = 11 ] || fail "tables"
"$tool" create "$dir/BankDB.db" 2>"$dir/err"; rc=$?
[ "$rc" = 3 ] || fail "replaced without --force: exit $rc"
grep -q -- '--force' "$dir/err" || fail "message names --force"
"$tool" create "$dir/BankDB.db" --force >/dev/null || fail "--force"
"$tool" create "$dir/missing/BankDB.db" 2>/dev/null; rc=$?
[ "$rc" = 3 ] || fail "created in a missing folder: exit $rc"
"$tool" 2>/dev/null; rc=$?
[ "$rc" = 2 ] || fail "no arguments: exit $rc"
ls -A "$dir" | grep -q bankdb && fail "work folder left behind"
echo "bankdb tool: ok"
