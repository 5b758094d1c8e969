#!/bin/bash
# The start-up's arguments, run on the built programs: -h and --help, -V and --version,
# an unknown option, a missing directory, a file that is no directory, two directories,
# and a directory to start in, which the program then lists (the menu in tmux) or checks
# for the package files (the installer, scripted).
#   arguments_test.sh <build directory> <source directory>
set -u
build=$(cd "$1" && pwd)
source_dir=$(cd "$2" && pwd)
work=$(mktemp -d)
socket=arguments_test_$$
source "$source_dir/tests/support/e2e.sh"
cleanup() {
  tmux -L "$socket" kill-server 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
unset PC_DISPLAY DISPLAY WAYLAND_DISPLAY

mkdir "$work/songs" "$work/elsewhere"
python3 "$source_dir/tools/make_demo_songs.py" "$work/songs" >/dev/null
echo "plain text" >"$work/notes.txt"
cd "$work/elsewhere" || exit 1

# run PROGRAM ARGUMENTS...: sets status, out and err, with no terminal at all.
run() {
  local program=$1
  shift
  out=$("$build/$program" "$@" </dev/null 2>"$work/err")
  status=$?
  err=$(cat "$work/err")
}

# One row: the arguments (separated by commas), the exit status, then a pattern the
# first line of stdout or of stderr must match (the other stream stays empty).
table=(
  "-h|0|out|^Usage: PROGRAM \[-h \| -V\] \[DIRECTORY\]$"
  "--help|0|out|^Usage: PROGRAM \[-h \| -V\] \[DIRECTORY\]$"
  "-V|0|out|^PROGRAM VERSION$"
  "--version|0|out|^PROGRAM VERSION$"
  "songs,-V|0|out|^PROGRAM VERSION$"
  "-x|2|err|^PROGRAM: unknown option '-x'$"
  "--verbose,-h|2|err|^PROGRAM: unknown option '--verbose'$"
  "WORK/missing|2|err|^PROGRAM: cannot change to WORK/missing: No such file or directory$"
  "WORK/notes.txt|2|err|^PROGRAM: cannot change to WORK/notes.txt: Not a directory$"
  "WORK/songs,WORK/songs|2|err|^PROGRAM: one directory at most"
)
for program in songpick songpick-plain pulsinst; do
  for row in "${table[@]}"; do
    IFS='|' read -r arguments want stream pattern <<<"$row"
    pattern=${pattern//PROGRAM/$program}
    pattern=${pattern//VERSION/$version}
    IFS=',' read -r -a argv <<<"${arguments//WORK/$work}"
    pattern=${pattern//WORK/$work}
    run "$program" "${argv[@]}"
    shown="$program ${argv[*]}"
    [ "$status" = "$want" ] || fail "$shown: exit $status, not $want (stderr: $err)"
    if [ "$stream" = out ]; then
      first=$(head -1 <<<"$out")
      [ -z "$err" ] || fail "$shown wrote to stderr: $err"
    else
      first=$(head -1 <<<"$err")
      [ -z "$out" ] || fail "$shown wrote to stdout: $out"
      # A usage error ends with the usage line; a directory error is one line.
      if [ "$want" = 2 ] && [[ "$pattern" == *option* || "$pattern" == *"at most"* ]]; then
        [ "$(tail -1 <<<"$err")" = "Usage: $program [-h | -V] [DIRECTORY]" ] ||
          fail "$shown: no usage line: $err"
      else
        [ "$(wc -l <<<"$err")" = 1 ] || fail "$shown: more than one line: $err"
      fi
    fi
    grep -qE -- "$pattern" <<<"$first" || fail "$shown: '$first' does not match '$pattern'"
  done
  # Platform messages start with the command's own name.
  if [ "$program" != pulsinst ]; then
    run "$program"
    [ "$status" = 1 ] || fail "$program without a terminal: exit $status"
    [[ "$err" == "$program: needs a terminal"* ]] || fail "$program without a terminal says: $err"
  fi
done

# A directory that cannot be read, for a user the permissions hold for.
if command -v setpriv >/dev/null && [ "$(id -u)" = 0 ]; then
  mkdir -m 711 "$work/closed"
  chmod 755 "$work"
  out=$(cd / && setpriv --reuid=nobody --regid=nogroup --clear-groups \
    "$build/pulsinst" "$work/closed" </dev/null 2>&1)
  status=$?
  [ "$status" = 2 ] || fail "an unreadable directory: exit $status ($out)"
  [ "$out" = "pulsinst: cannot read $work/closed: Permission denied" ] ||
    fail "an unreadable directory: $out"
fi

# --- The directory is where the program runs ----------------------------------------------
# The installer finds the package's seven files in the directory it is given (and none in
# the current one); the end of its scripted input is Ctrl-Break.
mkdir "$work/kit"
for file in puls.dat pulsinst.exe readme liesmich neuerung.txt demo.bat unveiled.mod; do
  : >"$work/kit/$file"
done
for directory in kit "$work/kit"; do
  (cd "$work" && printf ' ' | "$build/pulsinst" "$directory" >"$work/out" 2>&1)
  status=$?
  grep -q 'Files missing' "$work/out" && fail "pulsinst $directory did not find the package files"
  [ "$status" = 255 ] || fail "pulsinst $directory: exit $status: $(cat "$work/out")"
done
printf ' ' | "$build/pulsinst" >"$work/out" 2>&1
grep -q 'Files missing' "$work/out" || fail "pulsinst found package files in an empty directory"

# The menus list the songs of the directory given, started from another one.
for program in songpick songpick-plain; do
  rm -f "$work/status"
  tmux -L "$socket" -f /dev/null new-session -d -x 100 -y 30 -c "$work/elsewhere" \
    "TERM=xterm-256color PC_DISPLAY=colour '$build/$program' ../songs; echo \$? >'$work/status'; sleep 30"
  screen=
  for _ in $(seq 100); do
    screen=$(tmux -L "$socket" capture-pane -p 2>/dev/null)
    grep -qi 'lagoon' <<<"$screen" && break
    sleep 0.1
  done
  for song in COPPER HARBOUR LAGOON; do
    grep -qi "$song" <<<"$screen" || fail "$program ../songs does not list $song: $screen"
  done
  quit_tmux_menu "$program ../songs"
done

finish "arguments"
