#!/usr/bin/env bash
# The Debian package as a user gets it: packed from the build tree, unpacked into a scratch root,
# after which the tool runs, `man varkesh` shows its page and bash finds its completion.
#   deb_test.sh <build tree> <version> [python|no-python]
set -euo pipefail
build=$1
version=$2
python=${3:-python}
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

cpack --config "$build/CPackConfig.cmake" -G DEB -B "$scratch/out" >/dev/null
deb=$(ls "$scratch"/out/varkesh_"$version"_*.deb)
dpkg-deb --field "$deb" Package Version Depends
dpkg-deb --field "$deb" Depends | grep -q libc6 || { echo "no dependency on libc6"; exit 1; }
dpkg-deb --field "$deb" Recommends | grep -q bash-completion || { echo "bash-completion not recommended"; exit 1; }

root=$scratch/root
dpkg-deb -x "$deb" "$root"
test "$("$root/usr/bin/varkesh" --version)" = "varkesh $version"
MANPATH=$root/usr/share/man MANWIDTH=80 man -P cat varkesh 2>/dev/null > "$scratch/man.txt"
grep -q 'varkesh encrypt' "$scratch/man.txt"
grep -q -- '--code-page' "$scratch/man.txt"
test -f "$root/usr/share/bash-completion/completions/varkesh"
test -f "$root/usr/include/varkesh/formats.h"
multiarch=$(dpkg-architecture -qDEB_HOST_MULTIARCH)
test -f "$root/usr/lib/$multiarch/pkgconfig/varkesh.pc"
test -f "$root/usr/lib/$multiarch/libvarkesh.so.2"
grep -q '^Copyright:' "$root/usr/share/doc/varkesh/copyright"
# The Python module for the system's python3, on the library beside it.
test -f "$root/usr/lib/python3/dist-packages/varkesh/__init__.py"
[[ $python == no-python ]] || (cd "$scratch" && PYTHONPATH=$root/usr/lib/python3/dist-packages \
  VARKESH_LIBRARY=$root/usr/lib/$multiarch/libvarkesh.so.2 /usr/bin/python3 -c '
import varkesh
assert varkesh.hash_string("a", "md5") == "0CC175B9C0F1B6A831C399E269772661"
assert varkesh._native.lib._name.startswith(varkesh.__path__[0].split("/usr/")[0])')

# The completion offers the names an option takes.
_init_completion() {
  words=("${COMP_WORDS[@]}") cword=$COMP_CWORD
  cur=${words[cword]} prev=${words[cword - 1]}
}
_filedir() { :; }
complete() { :; }
# shellcheck source=/dev/null
source "$root/usr/share/bash-completion/completions/varkesh"
completions() {
  COMP_WORDS=("$@") COMP_CWORD=$(($# - 1)) COMPREPLY=()
  _varkesh
  echo "${COMPREPLY[*]}"
}
test "$(completions varkesh encrypt -c thi)" = thinice
test "$(completions varkesh hash --code-page koi)" = koi8-r
test "$(completions varkesh de)" = decrypt
echo "package $(basename "$deb") installs and works"
