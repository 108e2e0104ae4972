#!/usr/bin/env bash
# The 32-bit Windows build's own risks, in one program (tests/windows/abi32_test.cpp and the
# calling convention): under Wine's 32-bit loader where the kernel runs 32-bit programs, else
# under qemu's user-mode emulation, registered with binfmt_misc for 32-bit x86 programs only
# while this script runs. Every suite the two builds share runs in the 64-bit Windows build.
#   scripts/test-windows-32.sh BUILD-DIR
# Its last line says where the program ran ("32-bit Wine" or "emulated"), for scripts/test.sh.
#
# Under the emulator (qemu 7.2) the program takes about a minute to start, and the emulated
# Wine crashes at random addresses once it runs a second copy of a DLL, or one it unloaded and
# loaded again. So there the plug-in is loaded once per start, and the check of every
# processor path gets a start per path (VARKESH_CPU) instead of a copy of the plug-in per path;
# a start that ends without GoogleTest's summary is followed by one that runs the tests not yet
# finished, and a test cut short twice fails. A failed test is never retried. qemu 7.2 also
# computes the vector AES instructions wrongly (our Linux suites show it under qemu-x86_64), so
# they are masked there. About 5 minutes in all, 2 of them making the Wine prefix.
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(realpath "$1")
program=$build/bin/test_windows32.exe
[[ -f $program ]] || { echo "$program is missing: build the 32-bit Windows build first" >&2; exit 2; }

binfmt=/proc/sys/fs/binfmt_misc
entry=$binfmt/varkesh-i386
prefix=$build/wineprefix
where="32-bit Wine"
mounted=
cleanup() {
  WINEPREFIX=$prefix wineserver -k 2>/dev/null || true
  [[ ! -e $entry ]] || echo -1 >"$entry"
  [[ -z $mounted ]] || umount "$binfmt" 2>/dev/null || true
}
trap cleanup EXIT
trap 'exit 129' HUP
trap 'exit 130' INT
trap 'exit 143' TERM
[[ ! -e $entry ]] || echo -1 >"$entry" # left by a run that was killed outright
if grep -qs 'interpreter .*qemu-i386' "$binfmt"/* 2>/dev/null; then
  where=emulated # someone else's registration: 32-bit programs already run under qemu
elif ! wine --version >/dev/null 2>&1; then
  dpkg-query -W -f='${Status}' qemu-user-static 2>/dev/null | grep -q "ok installed" ||
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends qemu-user-static
  if [[ ! -e $binfmt/register ]]; then
    mount -t binfmt_misc binfmt_misc "$binfmt" && mounted=1
  fi
  [[ -w $binfmt/register ]] || { echo "binfmt_misc is not writable here: cannot emulate" >&2; exit 2; }
  # The ELF header of a 32-bit x86 executable or shared object, and the bits that must match.
  echo ':varkesh-i386:M::\x7fELF\x01\x01\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x02\x00\x03\x00:\xff\xff\xff\xff\xff\xfe\xfe\x00\xff\xff\xff\xff\xff\xff\xff\xff\xfe\xff\xff\xff:/usr/bin/qemu-i386-static:F' \
    >"$binfmt/register"
  where=emulated
fi

starts=1
finished=() # tests that passed or failed, and those run otherwise
if [[ $where == emulated ]]; then
  export VARKESH_CPU=-vaes VARKESH_WINE_TIMEOUT=300
  starts=4
  # The emulated Wine runs a second copy of a DLL, or one unloaded and loaded again, wrongly
  # (it crashes at random addresses). The check of each processor path loads a copy of the
  # plug-in per path, so here each path gets a start of its own instead (below).
  finished+=('CpuPaths/HostStack.*')
fi

log=$(mktemp)
all=$(mktemp) # every start's output
trap 'rm -f "$log" "$all"; cleanup' EXIT
declare -A cut=()
status=1
for ((start = 1; start <= starts; ++start)); do
  filter=
  ((${#finished[@]} == 0)) || filter=--gtest_filter=-$(IFS=:; echo "${finished[*]}")
  run=0
  scripts/wine-run.sh "$prefix" "$program" $filter >"$log" 2>&1 || run=$?
  tee -a "$all" <"$log"
  if grep -qa '^\[  PASSED  \]\|^\[  FAILED  \] [0-9]* tests\?, listed below' "$log"; then
    status=$run
    break
  fi
  # Cut short: keep what finished, and run the rest again.
  while read -r name; do finished+=("$name"); done < <(
    grep -aoE '^\[       OK \] [A-Za-z0-9_./]+' "$log" | cut -c14-)
  while read -r name; do finished+=("$name"); echo "$name" >>"$log.failed"; done < <(
    grep -aoE '^\[  FAILED  \] [A-Za-z0-9_./]+ \(' "$log" | cut -c14- | tr -d ' (')
  current=$(grep -aoE '^\[ RUN      \] [A-Za-z0-9_./]+' "$log" | tail -1 | cut -c14-)
  echo "!! the emulated program ended early (status $run) during ${current:-its start}"
  if [[ -n $current ]]; then
    cut[$current]=$((${cut[$current]:-0} + 1))
    if ((cut[$current] == 2)); then
      echo "!! $current was cut short twice: counted as failed"
      finished+=("$current")
      echo "$current" >>"$log.failed"
    fi
  fi
done
# Under the emulator, the plug-in on each processor path but the best one (which ran above), a
# start each: every export and kernel from a misaligned stack, giving the same results.
if [[ $where == emulated && $status == 0 ]]; then
  reference=$(grep -ao '^results digest: [0-9A-F]*' "$all" | head -1)
  mapfile -t paths < <(grep -ao '^cpu path: .*' "$all" | cut -c11- | tr -d '\r' | sort -u)
  best=$(grep -ao '^cpu path: .*' "$all" | tail -1 | cut -c11- | tr -d '\r')
  for features in "${paths[@]}"; do
    [[ $features != "$best" ]] || continue
    name="CpuPaths/HostStack.EveryExportAndKernelRunsFromAnyFourByteBoundary/$features"
    for attempt in 1 2; do
      run=0
      VARKESH_CPU=$features scripts/wine-run.sh "$prefix" "$program" \
        --gtest_filter='HostStackDefault.*' >"$log" 2>&1 || run=$?
      grep -qa '^\[  PASSED  \]\|^\[  FAILED  \]' "$log" && break
      echo "!! the emulated program ended early (status $run) on path $features"
    done
    grep -a '^\[  FAILED\|Failure\|^results digest' "$log" || true
    if [[ $run == 0 ]] && grep -qa "^$reference" "$log"; then
      echo "[       OK ] $name (a start of its own)"
    else
      echo "[  FAILED  ] $name (a start of its own)"
      echo "$name" >>"$log.failed"
    fi
  done
fi
if [[ -s $log.failed ]]; then
  echo "!! failed in an earlier start: $(tr '\n' ' ' <"$log.failed")"
  status=1
fi
rm -f "$log.failed"
if ((start > starts)); then
  echo "!! no start of the program ran to its end"
  status=1
fi
echo "$where"
exit "$status"
