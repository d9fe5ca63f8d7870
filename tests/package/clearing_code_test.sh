#!/usr/bin/env bash
# The deployment setting OWN_BANK_CLEARING_CODE: the configure-time check of its check digit
# (cmake/ClearingCode.cmake), and scripts/package refusing the placeholder before it installs or
# builds anything. scripts/package runs from a copy in an empty folder, so it finds neither an
# earlier build-package/ nor scripts/deps: getting past its checks shows as deps not found.
set -u
root=${1:?usage: clearing_code_test.sh SOURCE_DIR}
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

check() { # CODE -> exit code in $rc, output in $out
  out=$(cmake -DOWN_BANK_CLEARING_CODE="$1" -P "$root/cmake/ClearingCode.cmake" 2>&1)
  rc=$?
}
for code in 102100099996 102290019495 309653011012; do
  check "$code"
  [ "$rc" = 0 ] && [ -z "$out" ] || fail "$code: exit $rc, $out"
done
check 000000000000
[ "$rc" = 0 ] && grep -q "placeholder 000000000000" <<<"$out" || fail "placeholder: exit $rc, $out"
check 102100099997
[ "$rc" != 0 ] && grep -q "wrong check" <<<"$out" && grep -q "it is 6" <<<"$out" ||
  fail "wrong check digit: exit $rc, $out"
for code in 10210009999 1021000999961 10210009999a; do
  check "$code"
  [ "$rc" != 0 ] && grep -q "12 decimal digits" <<<"$out" || fail "$code: exit $rc, $out"
done

mkdir -p "$dir/copy/scripts" "$dir/copy/cmake"
cp "$root/scripts/package" "$dir/copy/scripts/"
cp "$root/cmake/ClearingCode.cmake" "$dir/copy/cmake/"
package() { out=$(cd "$dir/copy" && scripts/package "$@" 2>&1); rc=$?; }
package
[ "$rc" = 2 ] && grep -q "placeholder 000000000000" <<<"$out" || fail "package: exit $rc, $out"
package -DOWN_BANK_CLEARING_CODE=000000000000 -DCPACK_PACKAGE_CONTACT=x
[ "$rc" = 2 ] || fail "package with the placeholder given: exit $rc, $out"
package -DOWN_BANK_CLEARING_CODE=102100099997
[ "$rc" = 2 ] && grep -q "wrong check" <<<"$out" || fail "package, wrong digit: exit $rc, $out"
# Past the checks: a real code (also as "-D NAME:STRING=..."), or a test package.
for args in "-DOWN_BANK_CLEARING_CODE=102100099996" "-D OWN_BANK_CLEARING_CODE:STRING=102100099996" \
            "--test-package"; do
  # shellcheck disable=SC2086
  package $args
  grep -q "scripts/deps" <<<"$out" || fail "package $args: exit $rc, $out"
done
# The code build-package/ was configured with counts when none is given.
mkdir "$dir/copy/build-package"
echo "OWN_BANK_CLEARING_CODE:STRING=102100099996" >"$dir/copy/build-package/CMakeCache.txt"
package
grep -q "scripts/deps" <<<"$out" || fail "package, code of build-package: exit $rc, $out"
echo "OWN_BANK_CLEARING_CODE:STRING=000000000000" >"$dir/copy/build-package/CMakeCache.txt"
package
[ "$rc" = 2 ] || fail "package, placeholder of build-package: exit $rc, $out"
echo "clearing code: ok"
