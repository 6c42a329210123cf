#!/usr/bin/env bash
# scripts/play then scripts/test must share one build folder configured the same way: if their options
# differ, every compile command differs and the second command rebuilds the whole tree. Both scripts
# configure a scratch folder here (BS_CONFIGURE_ONLY stops them before building), and the compile
# commands and the build-affecting cache entries must match. Every benchmark the build makes must
# also be run by the tests (as a smoke run), so the test command builds nothing it never runs.
set -euo pipefail
src="$1"
scratch="$(mktemp -d /tmp/bandstage-one-build-XXXXXX)"
trap 'rm -rf "$scratch"' EXIT
export BS_BUILD_DIR="$scratch/build" BS_CONFIGURE_ONLY=1

cache_flags() { grep -E '^(CMAKE_BUILD_TYPE|BS_[A-Z_]+|CMAKE_CXX_FLAGS[A-Z_]*):' "$BS_BUILD_DIR/CMakeCache.txt" | sort; }

bash "$src/scripts/play" >"$scratch/play.log" 2>&1 || { cat "$scratch/play.log"; exit 1; }
cp "$BS_BUILD_DIR/compile_commands.json" "$scratch/after-play.json"
cache_flags >"$scratch/after-play.cache"
bash "$src/scripts/test" >"$scratch/test.log" 2>&1 || { cat "$scratch/test.log"; exit 1; }
cache_flags >"$scratch/after-test.cache"

status=0
if ! diff -u "$scratch/after-play.cache" "$scratch/after-test.cache"; then
  echo "FAIL: scripts/test configures the build folder with other options than scripts/play"
  status=1
fi
if ! cmp -s "$scratch/after-play.json" "$BS_BUILD_DIR/compile_commands.json"; then
  diff <(tr ',' '\n' <"$scratch/after-play.json") <(tr ',' '\n' <"$BS_BUILD_DIR/compile_commands.json") | head -20 || true
  echo "FAIL: the compile commands change between scripts/play and scripts/test: everything would rebuild"
  status=1
fi

# Every benchmark program in the build is run by CTest.
benches=$( (grep -oE '^build bench/bench_[a-z_]+:' "$BS_BUILD_DIR/build.ninja" || true) | sed -E 's/^build bench\/(bench_[a-z_]+):/\1/' | sort -u)
tests=$( (ctest --test-dir "$BS_BUILD_DIR" -N -L bench | grep -oE 'bench_[a-z_]+\.smoke' || true) | sed 's/\.smoke$//' | sort -u)
if [ "$benches" != "$tests" ]; then
  echo "FAIL: benchmarks built but not run by the tests:"
  comm -23 <(echo "$benches") <(echo "$tests")
  status=1
fi
[ $status -eq 0 ] && echo "play and test share one identically configured build folder; $(echo "$benches" | wc -w) benchmarks run as smoke tests"
exit $status
