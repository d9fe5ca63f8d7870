#!/usr/bin/env bash
# bankdb kept DB / bankdb restore DB ID, run as processes: the list of kept copies, a restore,
# and the exit codes of an unknown ID, a bad ID, a missing and a busy database.
set -u
tool=$1
dir=$(mktemp -d)
lockpid=
cleanup() {
  [ -n "$lockpid" ] && kill "$lockpid" 2>/dev/null
  rm -rf "$dir"
}
trap cleanup EXIT
fail() { echo "FAIL: $*"; exit 1; }
db=$dir/BankDB.db
"$tool" create "$db" >/dev/null || fail "create"
directory() { sqlite3 "$db" "select group_concat(BANKNO||'|'||BANKNAME, ';') from (select * from UnionPayBankInf order by rowid);"; }
before=$(directory)

# No copy yet: an empty list.
out=$("$tool" kept "$db"); rc=$?
[ "$rc" = 0 ] && [ -z "$out" ] || fail "empty list: exit $rc, '$out'"

# A directory update keeps the directory as it was.
printf '102100000021,1,2,NEW NAME,\n990000000013,1,2,A,\n' >"$dir/d.txt"
"$tool" directory-update "$db" "$dir/d.txt" >/dev/null || fail "update"
[ "$(directory)" != "$before" ] || fail "update changed nothing"
out=$("$tool" kept "$db"); rc=$?
[ "$rc" = 0 ] || fail "kept: exit $rc"
IFS=$'\t' read -r id time table step rows <<<"$out"
[ "$id" = 1 ] && [ "$table" = UnionPayBankInf ] && [ "$step" = directory-update ] && [ "$rows" = 209 ] ||
  fail "kept: '$out'"
[[ "$time" =~ ^[0-9]{4}-[0-9]{2}-[0-9]{2}\ [0-9]{2}:[0-9]{2}:[0-9]{2}$ ]] || fail "time '$time'"
[ "$(stat -c %a "$dir/BankDB.kept")" = "$(stat -c %a "$db")" ] || fail "kept file mode"

# The restore puts the directory back and keeps what it replaced, newest first.
out=$("$tool" restore "$db" 1); rc=$?
[ "$rc" = 0 ] && [ "$out" = "restored=1 table=UnionPayBankInf" ] || fail "restore: exit $rc, '$out'"
[ "$(directory)" = "$before" ] || fail "restore: directory not as before"
"$tool" kept "$db" | cut -f1,3,4,5 | tr '\t\n' ' ;' >"$dir/list"
[ "$(cat "$dir/list")" = "2 UnionPayBankInf restore 210;1 UnionPayBankInf directory-update 209;" ] ||
  fail "after restore: $(cat "$dir/list")"

# An unknown ID, no ID, no database.
"$tool" restore "$db" 99 2>"$dir/err"; rc=$?
[ "$rc" = 1 ] && grep -q "no kept copy 99" "$dir/err" || fail "unknown id: exit $rc"
"$tool" restore "$db" x 2>/dev/null; rc=$?
[ "$rc" = 2 ] || fail "bad id: exit $rc"
"$tool" restore "$dir/none.db" 1 2>/dev/null; rc=$?
[ "$rc" = 4 ] && [ ! -e "$dir/none.db" ] || fail "missing database: exit $rc"
"$tool" kept "$dir/none.db" 2>/dev/null; rc=$?
[ "$rc" = 4 ] || fail "kept of a missing database: exit $rc"

# Another program holds the database: nothing restored, exit 4 after the wait.
mkfifo "$dir/fifo"
sqlite3 "$db" <"$dir/fifo" >/dev/null 2>&1 &
lockpid=$!
exec 3>"$dir/fifo"
echo "begin exclusive;" >&3
for _ in $(seq 100); do
  sqlite3 "$db" 'begin immediate; rollback;' >/dev/null 2>&1 || break
  sleep 0.1
done
"$tool" restore "$db" 2 2>"$dir/err"; rc=$?
exec 3>&-
wait "$lockpid"
lockpid=
[ "$rc" = 4 ] && grep -q "another program holds the database" "$dir/err" || fail "busy: exit $rc, $(cat "$dir/err")"
[ "$(directory)" = "$before" ] || fail "busy: directory changed"
echo "bankdb kept: ok"
