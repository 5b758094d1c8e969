#!/bin/bash
# pulsinst.exe of the kit, copied to a folder of songs: the build tree's finds the
# pulsinst of its build without it on the PATH, the installed one the pulsinst beside it
# or the installed command, and without any it says what to run.
#   pulsinst_exe_test.sh <build tree kit> <installed kit copy of pulsinst.exe>
set -u
kit=$1 installed=$2
source "$(dirname "$0")/../support/e2e.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
path=/usr/bin:/bin  # no pulsinst on it

mkdir "$work/songs"
cp "$kit"/* "$work/songs/"
(cd "$work/songs" && printf ' nnnh' | PATH=$path ./pulsinst.exe >/dev/null) ||
  fail "the build tree's pulsinst.exe did not run the built pulsinst"
[ -f "$work/songs/puls.exe" ] || fail "no puls.exe after the build tree's pulsinst.exe"

mkdir "$work/alone"
cp "$installed" "$work/alone/pulsinst.exe"
message=$(cd "$work/alone" && PATH=$path ./pulsinst.exe 2>&1)
[ $? = 127 ] || fail "the installed pulsinst.exe without pulsinst: not 127"
case $message in *"pulsinst command is not installed"*"run pulsinst"*) ;;
  *) fail "message: $message" ;; esac

printf '#!/bin/sh\necho "beside: $*"\n' >"$work/alone/pulsinst"
chmod +x "$work/alone/pulsinst"
out=$(cd "$work/alone" && PATH=$path ./pulsinst.exe one two)
[ "$out" = "beside: one two" ] || fail "the pulsinst beside it: '$out'"
finish pulsinst_exe_test
