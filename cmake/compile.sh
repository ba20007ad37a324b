#!/usr/bin/env bash
# compile.sh <ccache> <compiler> <arguments>...
# Every compile of the build goes through the compiler cache, except the one that makes a precompiled
# header. clang records in a precompiled header the path of every file it read and refuses the
# header once one is missing: a precompiled header handed out by the cache to another checkout
# names the first checkout's files, and breaks that checkout's build the day the first one is
# deleted. So the header is compiled here, by the compiler itself, from its text on standard input
# (which names no file), and beside it goes a checksum of what it is made of, with the checkout's
# own path taken out: the cache hashes that checksum in place of the precompiled header (its
# pch_external_checksum), so a file that uses it still hits in a checkout elsewhere.
set -euo pipefail
ccache=$1
shift
case " $* " in
  *" -emit-pch "*) ;;
  *) exec "$ccache" "$@" ;;
esac

compiler=$1
shift
arguments=() header="" output="" depfile=""
while [ $# -gt 0 ]; do
  if [ "$1" = -Xclang ] && [ "${2:-}" = -include ] && [ "${3:-}" = -Xclang ]; then
    header=$4  # read from standard input below
    shift 4
    continue
  fi
  case $1 in
    -c) shift 2; continue ;;  # the generated source that includes the header; standard input instead
    -o) output=$2 ;;
    -MF) depfile=$2 ;;
  esac
  arguments+=("$1")
  shift
done
if [ -z "$header" ] || [ -z "$output" ]; then
  echo "compile.sh: a precompiled header's compile without -Xclang -include or -o: $compiler $*" >&2
  exit 1
fi

rm -f "$output.sum"
# On standard input the header is the main file, where its "system header" pragma means nothing.
"$compiler" "${arguments[@]}" -Wno-pragma-system-header-outside-header -c - <"$header"

root=${CCACHE_BASEDIR:-/nonexistent}
{
  stat -L -c '%s %Y' "$(command -v "$compiler")"
  for argument in "$compiler" "${arguments[@]}"; do
    printf '%s\n' "${argument//"$root"/.}"
  done
  cat "$header"
  # The headers it read, by content: a header changed by an upgrade makes another checksum.
  if [ -n "$depfile" ]; then
    sed -e '1s/^[^:]*://' -e 's/\\$//' "$depfile" | tr -s ' \t' '\n\n' | sed '/^$/d' | sort -u |
      xargs -r -d '\n' sha256sum
  fi
} | sha256sum >"$output.sum.new"
mv "$output.sum.new" "$output.sum"
