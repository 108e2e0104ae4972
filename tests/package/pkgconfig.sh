#!/bin/sh
# Builds the C consumer as a Makefile would, with pkg-config against an install prefix, and
# runs it: once against the shared library (varkesh) and once with the archive linked in
# (varkesh-static), which must then need no libvarkesh.so.
#   pkgconfig.sh PREFIX OUTPUT [compiler flags...]
set -eu
prefix=$1
output=$2
shift 2
PKG_CONFIG_PATH=$(dirname "$(find "$prefix" -name varkesh.pc)")
export PKG_CONFIG_PATH
libdir=$(pkg-config --variable=libdir varkesh)
case $libdir in
  */lib/*-linux-gnu) ;;
  *) echo "the library is not in the multiarch folder: $libdir"; exit 1 ;;
esac
# shellcheck disable=SC2046 # pkg-config's output is a list of words
cc "$@" "$(dirname "$0")/c_consumer.c" $(pkg-config --cflags --libs varkesh) \
  -Wl,-rpath,"$libdir" -o "$output"
"$output"
# shellcheck disable=SC2046
cc "$@" "$(dirname "$0")/c_consumer.c" $(pkg-config --cflags --libs varkesh-static) \
  -o "$output-static"
if readelf -d "$output-static" | grep -q 'NEEDED.*libvarkesh'; then
  echo "varkesh-static linked the shared library"
  exit 1
fi
"$output-static"
