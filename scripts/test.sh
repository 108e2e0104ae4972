#!/usr/bin/env bash
# The whole test suite: installs what is missing, then builds and tests, warnings as errors:
# - on Linux, the release and the AddressSanitizer+UndefinedBehaviorSanitizer configurations;
# - the 64-bit Windows build under the native 64-bit Wine, on any x86-64 kernel: every Windows
#   suite (the dialogs, the plug-in's exports and file actions, the tool, its code pages and
#   file names, interoperability with the Linux tool);
# - the 32-bit Windows build, the plug-in authors install: what only it can get wrong (the
#   host's calling convention, a stack aligned to 4 bytes, 32-bit sizes, the format vectors
#   through its exports), under 32-bit Wine, or emulated where the kernel runs no 32-bit
#   programs (scripts/test-windows-32.sh);
# - the Debian package and the Windows zip, packed;
# - each fuzz target for a short while (clang, ASan+UBSan; scripts/fuzz.sh runs them longer).
# It ends with a table of the Windows suites and where they ran; any that failed or could not
# run fails the whole.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
scripts/check-format.sh

jobs=$(nproc)
for preset in release asan; do
  echo "== $preset"
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
  ctest --preset "$preset" -j "$jobs"
done
cmake --build --preset release --target package  # build/release/varkesh_<version>_<arch>.deb

reports=$PWD/build/windows-reports
rm -rf "$reports" build/mingw-i686/wineprefix build/mingw-x86_64/wineprefix
mkdir -p "$reports"
windows=0

echo "== mingw-i686: the plug-in and the tool as shipped, and the 32-bit program"
cmake --preset mingw-i686 -DVARKESH_WINDOWS_SUITES=OFF \
  -DVARKESH_WIN64_CLI="$PWD/build/mingw-x86_64/bin/varkesh.exe" >/dev/null
cmake --build --preset mingw-i686 -j "$jobs"

echo "== mingw-x86_64: every Windows suite, under the 64-bit Wine"
cmake --preset mingw-x86_64 -DVARKESH_NATIVE_CLI="$PWD/build/release/bin/varkesh" \
  -DVARKESH_WIN32_BIN="$PWD/build/mingw-i686/bin" >/dev/null
cmake --build --preset mingw-x86_64 -j "$jobs"
ctest --preset mingw-x86_64 -j "$jobs" --output-junit "$reports/lane64.xml" || windows=1
for prefix in build/mingw-x86_64/wineprefix*; do
  WINEPREFIX="$PWD/$prefix" wineserver -k 2>/dev/null || true
done

echo "== the 32-bit build's own risks"
ctest --preset mingw-i686 -LE windows32 --output-junit "$reports/static32.xml" || windows=1
scripts/test-windows-32.sh build/mingw-i686 | tee "$reports/stage32.log" || windows=1
cmake --build --preset mingw-i686 --target package  # build/mingw-i686/varkesh-<version>-win32.zip

echo "== fuzz"
scripts/fuzz.sh 20

scripts/windows-table.py "$reports/lane64.xml" "$reports/static32.xml" "$reports/stage32.log" ||
  windows=1
exit "$windows"
