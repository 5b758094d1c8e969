#!/usr/bin/env bash
# Builds everything and runs every test: once plainly (warnings as errors), once more
# under AddressSanitizer and UndefinedBehaviorSanitizer; the player's tests also under
# ThreadSanitizer. As root it also builds the
# Debian package, installs it with apt-get, runs it and purges it again.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup-deps.sh test
jobs=$(nproc)

# The C++ sources follow .clang-format (scripts/check-format.sh --fix formats them).
scripts/check-format.sh

cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DWARNINGS_AS_ERRORS=ON -DBUILD_TESTING=ON >/dev/null
cmake --build build -j"$jobs"
ctest --test-dir build --output-on-failure --no-tests=error -j"$jobs"

# The package, from the plain build (skipped, exit 77, when not root or when a songpick
# package is installed already).
status=0
tests/install/deb_test.sh build || status=$?
[ "$status" = 0 ] || [ "$status" = 77 ] || exit "$status"

cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=Debug -DSANITIZE=ON -DWARNINGS_AS_ERRORS=ON \
  -DBUILD_TESTING=ON >/dev/null
cmake --build build-sanitize -j"$jobs"
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir build-sanitize --output-on-failure --no-tests=error -j"$jobs" -LE no-sanitize

# The player's tests under ThreadSanitizer: its sound path fills from a device thread
# (SDL's, libpulse's) while the program's thread reads what is heard and steers. Only the
# player's test programs are built here.
cmake -S . -B build-tsan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSANITIZE_THREAD=ON \
  -DWARNINGS_AS_ERRORS=ON -DBUILD_TESTING=ON >/dev/null
cmake --build build-tsan -j"$jobs" --target player_sound_tests player_tests
export TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 suppressions=$PWD/tests/player/sound/tsan.supp"
build-tsan/player_sound_tests
build-tsan/player_tests

# The libFuzzer targets: a clang build of them alone (every library instrumented, see
# cmake/fuzz.cmake), then each target for a short time over its corpus and fresh inputs.
# A crash, a sanitizer report, a timeout or a failed check fails the run.
cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang \
  -DCMAKE_CXX_COMPILER=clang++ -DFUZZ=ON -DBUILD_TESTING=ON >/dev/null
cmake --build build-fuzz --target fuzz_targets -j"$jobs"
tests/fuzz/run_fuzz_targets.sh build-fuzz 20
