#!/usr/bin/env bash
# The wheel as a user installs it: into a fresh virtual environment (no system packages, no
# network), where `import varkesh` finds the library the wheel carries and reads a string and a
# file the plug-in wrote with a Cyrillic pass phrase.
#   wheel_test.sh PYTHON WHEEL VARKESH_HOST
set -euo pipefail
python=$1
wheel=$2
host=$3
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

"$python" -m venv "$scratch/env"
"$scratch/env/bin/pip" install --quiet --no-index --disable-pip-version-check "$wheel"
cd "$scratch"
head -c 100000 /dev/urandom > plain
"$host" exec 1 plain report.enc 'пароль' 16 8 0 >/dev/null
string=$("$host" exec 2 'Привет из плагина' V 'пароль' 16 8 0 | sed -n 's/^V=//p')
env -u VARKESH_LIBRARY -u PYTHONPATH "$scratch/env/bin/python" - "$string" <<'PY'
import sys
import varkesh

assert varkesh._native.lib._name.startswith(varkesh.__path__[0]), varkesh._native.lib._name
assert varkesh.decrypt_string(sys.argv[1], "пароль", cipher="serpent", key_hash="sha512") == \
    "Привет из плагина"
varkesh.decrypt_file("report.enc", "report", "пароль", cipher=16, key_hash=8)
assert open("report", "rb").read() == open("plain", "rb").read()
PY
echo "$(basename "$wheel") installs and works"
