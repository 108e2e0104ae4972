#!/usr/bin/env bash
# Prints the Wine loader for a Windows program: the 64-bit one for an x86-64 program, which any
# x86-64 kernel runs natively, else Wine's 32-bit one, which needs a kernel that runs 32-bit
# programs (or an emulator registered for them, as scripts/test-windows-32.sh does).
#   wine-loader.sh PROGRAM.exe
set -euo pipefail
wine64=/usr/lib/wine/wine64
# The PE header's offset sits at 0x3C; its machine field follows the signature.
offset=$(od -An -tu4 -j60 -N4 "$1" 2>/dev/null | tr -d ' ' || true)
machine=
[[ -z $offset ]] || machine=$(od -An -tx2 -j$((offset + 4)) -N2 "$1" 2>/dev/null | tr -d ' ')
if [[ $machine == 8664 && -x $wine64 ]]; then
  echo "$wine64"
else
  echo wine
fi
