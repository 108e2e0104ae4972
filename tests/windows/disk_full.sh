#!/usr/bin/env bash
# disk_full.sh WINE_RUN PREFIX HOST_EXE PLUGIN
# The plug-in's file action under Wine on a disk that fills up halfway: the action fails with
# the system's message, the destination keeps its old bytes, and no temporary file is left.
# The small disk is a tmpfs, mounted as root or in a user namespace of this script's own.
set -euo pipefail
if [[ $(id -u) -ne 0 && -z ${VARKESH_IN_NAMESPACE:-} ]]; then
  VARKESH_IN_NAMESPACE=1 exec unshare -rm "$0" "$@"
fi
wine_run=$1 prefix=$2 host=$3 plugin=$4
work=$(mktemp -d)
small=$work/small
mkdir "$small"
trap 'umount "$small" 2>/dev/null || true; rm -rf "$work"' EXIT
mount -t tmpfs -o size=512k tmpfs "$small"

win() { printf 'Z:%s' "${1//\//\\}"; }
head -c $((2 * 1024 * 1024)) /dev/urandom >"$work/source"
printf 'the old contents' >"$small/destination"
out=$("$wine_run" "$prefix" "$host" --plugin "$(win "$plugin")" exec 1 "$(win "$work/source")" \
  "$(win "$small/destination")" "pass" 0 0 0 2>&1 || true)
failures=0
fail() {
  echo "FAIL: $1"
  failures=$((failures + 1))
}
echo "$out"
grep -q '^result: false' <<<"$out" || fail "the action did not fail: $out"
grep -qi 'disk\|диск' <<<"$out" || fail "no word of the full disk: $out"
[[ $(cat "$small/destination") == 'the old contents' ]] || fail "the destination changed"
leftovers=$(ls -A "$small" | grep -vx destination || true)
[[ -z $leftovers ]] || fail "left behind: $leftovers"
echo "$((4 - failures)) passed, $failures failed"
((failures == 0))
