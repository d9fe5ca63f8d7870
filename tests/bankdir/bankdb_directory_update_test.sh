#!/usr/bin/env bash
# bankdb directory-update DB FILE: the file rules and faults of the directory update, without a
# window. Each case starts from a fresh delivered database.
set -u
tool=$1
dir=$(mktemp -d)
chmod 755 "$dir" # the read-only case runs the tool as another user under root
lockpid=
cleanup() {
  [ -n "$lockpid" ] && kill "$lockpid" 2>/dev/null
  rm -rf "$dir"
}
trap cleanup EXIT
fail() { echo "FAIL: $*"; exit 1; }

db=$dir/work/BankDB.db
fresh() {
  rm -rf "$dir/work"
  mkdir "$dir/work" && chmod 755 "$dir/work"
  "$tool" create "$db" >/dev/null || fail "create"
}
# The banks added after the delivered ones, and the delivered bank 102100000021.
banks() { sqlite3 "$db" "select BANKNO||'|'||BANKTYPE||'|'||CITYCODE||'|'||BANKNAME||'|'||SIT from UnionPayBankInf where rowid > 209 order by rowid;"; }
known() { sqlite3 "$db" "select BANKNO||'|'||BANKTYPE||'|'||CITYCODE||'|'||BANKNAME||'|'||SIT from UnionPayBankInf where BANKNO='102100000021';"; }
gbk() { printf "$1" | iconv -f UTF-8 -t CP936; }
# run FILE: the tool's exit code in $rc, its output in $out.
run() { out=$("$tool" directory-update "$db" "$1" 2>"$dir/err"); rc=$?; }

# A known bank is updated, two are added; CR LF, blank lines, spaces at the ends, four and seven
# fields, a comma inside a name, a last line without line end; the counts are printed.
fresh
gbk '102100000021,105,1100,云杉银行新华支行,S1\r\n\n  990000000013,102,1000,甲银行,A  \r\n   \n990000000021,1,2,B,S,X,Y\n990000000030,1,2,甲,乙银行,S\n\t990000000048,1,2,D' >"$dir/d.txt"
run "$dir/d.txt"
[ "$rc" = 0 ] || fail "update: exit $rc"
# The tab leaves "\t990000000048" in field 1: no clearing number, counted and stored all the same.
[ "$out" = "added=4 updated=1 check-failed=1" ] || fail "update: printed '$out'"
grep -q "lines 7$" "$dir/err" || fail "update: $(cat "$dir/err")"
[ "$(known)" = "102100000021|105|1100|云杉银行新华支行|S1" ] || fail "update: $(known)"
expected="990000000013|102|1000|甲银行|A
990000000021|1|2|B|S
990000000030|1|2|甲|乙银行
	990000000048|1|2|D|"
[ "$(banks)" = "$expected" ] || fail "update: stored $(banks)"
# The reference tables stay as delivered.
[ "$(sqlite3 "$db" 'select count(*) from BankType; select count(*) from ProvinceInfo; select count(*) from CityInfo;' | tr '\n' ' ')" = "92 31 2175 " ] || fail "reference tables"

# The UTF-8 mark: the file is UTF-8, the mark is not part of the number.
fresh
printf '\xEF\xBB\xBF990000000013,1,2,甲银行,\n' >"$dir/u.txt"
run "$dir/u.txt"
[ "$rc" = 0 ] && [ "$out" = "added=1 updated=0" ] || fail "utf-8: exit $rc, '$out'"
[ "$(banks)" = "990000000013|1|2|甲银行|" ] || fail "utf-8: stored $(banks)"

# Bank numbers whose check digit is wrong are stored and counted, the first twenty line numbers
# named (of 990000000110 to 990000000134 only those of lines 1 and 19 are right); a good file
# says nothing of them.
fresh
{
  for i in $(seq 10 34); do printf '9900000001%s,1,2,B%s,\n' "$i" "$i"; done
  printf '102100099996,1,2,G,\n'
} >"$dir/c.txt"
run "$dir/c.txt"
[ "$rc" = 0 ] && [ "$out" = "added=26 updated=0 check-failed=23" ] || fail "check digits: exit $rc, '$out'"
[ "$(banks | wc -l)" = 26 ] || fail "check digits: stored $(banks | wc -l)"
grep -q "23 stored lines have a bank number whose check digit is wrong.*: lines 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 20, 21, 22, \.\.\.$" "$dir/err" ||
  fail "check digits: $(cat "$dir/err")"
fresh
printf '990000000013,1,2,A,\n102100099996,1,2,G,\n' >"$dir/g.txt"
run "$dir/g.txt"
[ "$rc" = 0 ] && [ "$out" = "added=2 updated=0" ] && [ ! -s "$dir/err" ] || fail "good file: exit $rc, '$out'"

# Empty file, blank lines only: nothing changes.
fresh
: >"$dir/e.txt"
printf '\n  \r\n' >"$dir/b.txt"
for f in e b; do
  run "$dir/$f.txt"
  [ "$rc" = 0 ] && [ "$out" = "added=0 updated=0" ] || fail "$f: exit $rc, '$out'"
done
[ -z "$(banks )" ] || fail "empty files stored something"

# A line that stops the update: its number is printed, the lines before it are stored.
long2047=$(printf '990000000021,1,2,%02030d' 0)
long2048=$(printf '990000000030,1,2,%02031d' 0)
check_stop() { # name file line reason stored-numbers
  fresh
  run "$2"
  [ "$rc" = 1 ] || fail "$1: exit $rc"
  [ "$out" = "added=$(echo $5 | wc -w) updated=0
stopped=$3 reason=$4" ] || fail "$1: printed '$out'"
  grep -q "line $3:.*the lines before it are stored" "$dir/err" || fail "$1: message $(cat "$dir/err")"
  [ "$(banks  | cut -d'|' -f1 | tr '\n' ' ')" = "$5" ] || fail "$1: stored $(banks)"
}
printf '990000000013,1,2,A,\n%s\r\n%s\n990000000048,1,2,D,\n' "$long2047" "$long2048" >"$dir/l.txt"
check_stop "2048 bytes" "$dir/l.txt" 3 line-too-long "990000000013 990000000021 "
printf '990000000013,1,2,A,\n\n990000000021,1,2,\x81\x20B,\n990000000030,1,2,C,\n' >"$dir/i.txt"
check_stop "invalid GBK" "$dir/i.txt" 3 invalid-bytes "990000000013 "
printf '\xEF\xBB\xBF990000000013,1,2,A,\n990000000021,1,2,\xC0\xAF,\n' >"$dir/iu.txt"
check_stop "invalid UTF-8" "$dir/iu.txt" 2 invalid-bytes "990000000013 "

# Locked by another program for the whole update: nothing is written, line 1 stops it.
fresh
printf '990000000013,1,2,A,\n990000000021,1,2,B,\n' >"$dir/k.txt"
mkfifo "$dir/fifo"
sqlite3 "$db" <"$dir/fifo" >/dev/null 2>&1 &
lockpid=$!
exec 3>"$dir/fifo"
echo "begin exclusive;" >&3
for _ in $(seq 100); do
  sqlite3 "$db" 'begin immediate; rollback;' >/dev/null 2>&1 || break
  sleep 0.1
done
run "$dir/k.txt"
exec 3>&-
wait "$lockpid"
lockpid=
[ "$rc" = 1 ] && [ "$out" = "added=0 updated=0
stopped=1 reason=busy" ] || fail "locked: exit $rc, '$out'"
[ -z "$(banks )" ] || fail "locked: stored $(banks)"

# Another program reads the database for a long time: the update writes its batch but cannot
# commit it; a busy store is no fault of a line, so it stops after one wait, as busy.
fresh
mkfifo "$dir/rfifo"
sqlite3 "$db" <"$dir/rfifo" >/dev/null 2>&1 &
lockpid=$!
exec 3>"$dir/rfifo"
echo "begin; select count(*) from UnionPayBankInf;" >&3
for _ in $(seq 100); do
  sqlite3 "$db" 'begin exclusive; rollback;' >/dev/null 2>&1 || break
  sleep 0.1
done
run "$dir/k.txt"
exec 3>&-
wait "$lockpid"
lockpid=
[ "$rc" = 1 ] && [ "$out" = "added=0 updated=0
stopped=1 reason=busy" ] || fail "read held: exit $rc, '$out'"
grep -q "another program holds the database" "$dir/err" || fail "read held: $(cat "$dir/err")"
[ -z "$(banks )" ] || fail "read held: stored $(banks)"

# A read-only database (under root the tool runs as nobody, who cannot write it).
fresh
if [ "$(id -u)" = 0 ]; then
  chmod 644 "$dir/k.txt"
  out=$(setpriv --reuid=65534 --regid=65534 --clear-groups "$tool" directory-update "$db" "$dir/k.txt" 2>"$dir/err"); rc=$?
else
  chmod 444 "$db"; chmod 555 "$dir/work"
  run "$dir/k.txt"
  chmod 755 "$dir/work"; chmod 644 "$db"
fi
[ "$rc" = 1 ] && [ "$out" = "added=0 updated=0
stopped=1 reason=not-written" ] || fail "read-only: exit $rc, '$out'"
[ -z "$(banks )" ] || fail "read-only: stored $(banks)"

# A file that cannot be opened, a database that is not there (never created), bad usage.
fresh
run "$dir/missing.txt"
[ "$rc" = 1 ] && grep -q "missing.txt: no such file" "$dir/err" || fail "missing file: exit $rc"
# No regular file: refused at once, saying what it is (a FIFO would wait for a writer for ever).
mkfifo "$dir/pipe.txt"
for what in "$dir/work:is a folder" "$dir/pipe.txt:is a FIFO" "/dev/null:is a device"; do
  path=${what%%:*}
  out=$(timeout 20 "$tool" directory-update "$db" "$path" 2>"$dir/err"); rc=$?
  [ "$rc" = 1 ] && grep -q "$path: ${what#*:}" "$dir/err" || fail "$path: exit $rc, $(cat "$dir/err")"
done
[ -z "$(banks )" ] || fail "no regular file: stored $(banks)"
"$tool" directory-update "$dir/work/none.db" "$dir/k.txt" 2>/dev/null && fail "missing database accepted"
[ -e "$dir/work/none.db" ] && fail "missing database created"
"$tool" directory-update "$db" 2>/dev/null; [ $? = 2 ] || fail "usage"
echo "bankdb directory-update: ok"
