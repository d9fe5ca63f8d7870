#!/usr/bin/env bash
# sheet read / sheet write: output form, escapes in both directions, exit statuses.
set -u
tool=$1
fixtures=$2
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

# Write with escapes and a first row, read back the same texts.
printf 'a\\tb\tc\\\\d\t中文\n\nx\\ny\t\\r\n' \
  | "$tool" write "$dir/out.xls" --sheet 批量转账文件 --cutoff 0 --first '2' 'tot\tal' \
  || fail "write"
"$tool" read "$dir/out.xls" 4 > "$dir/read" || fail "read exit status"
printf 'code=0 used=4\n1\t2\ttot\\tal\t\t\n2\ta\\tb\tc\\\\d\t中文\t\n3\t\t\t\t\n4\tx\\ny\t\\r\t\t\n' > "$dir/want"
cmp -s "$dir/read" "$dir/want" || { diff "$dir/want" "$dir/read"; fail "read back"; }

# Cut-off: only the first K-1 texts.
printf '1\t2\t3\n' | "$tool" write "$dir/cut.xls" --sheet s --cutoff 3 || fail "write cutoff"
[ "$("$tool" read "$dir/cut.xls" 3)" = "$(printf 'code=0 used=1\n1\t1\t2\t')" ] || fail "cutoff"

# Lines ended by CR LF.
printf 'p\tq\r\nr\r\n' | "$tool" write "$dir/crlf.xls" --sheet s --cutoff 0 || fail "write crlf"
[ "$("$tool" read "$dir/crlf.xls" 2)" = "$(printf 'code=0 used=2\n1\tp\tq\n2\tr\t')" ] || fail "crlf"

# A read code other than 0: status 1, the code and the message.
out=$("$tool" read "$fixtures/header_short.lo.xls" 2 2>"$dir/err") && fail "header_short status"
[ "$out" = "code=-4 used=7" ] || fail "header_short output: $out"
grep -q '不能有表头' "$dir/err" || fail "header_short message"
"$tool" read "$dir/missing.xls" 2 >/dev/null 2>&1 && fail "missing file status"

# Write failures: non-zero status and a message.
echo a | "$tool" write "$dir/no/such.xls" --sheet s --cutoff 0 2>"$dir/err" && fail "missing folder"
[ -s "$dir/err" ] || fail "no message for a missing folder"
echo a | "$tool" write "$dir/bad.xls" --sheet 'a/b' --cutoff 0 2>/dev/null && fail "bad sheet name"
echo 'a\q' | "$tool" write "$dir/esc.xls" --sheet s --cutoff 0 2>/dev/null && fail "bad escape"
[ -e "$dir/bad.xls" ] || [ -e "$dir/esc.xls" ] && fail "file left after a failure"

# Usage errors.
"$tool" >/dev/null 2>&1 && fail "no arguments"
"$tool" read "$dir/out.xls" >/dev/null 2>&1 && fail "read without N"
echo a | "$tool" write "$dir/u.xls" --sheet s >/dev/null 2>&1 && fail "write without --cutoff"
echo "sheet tool: ok"
