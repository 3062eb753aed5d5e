#!/bin/sh
# `make run` in a fresh copy of the sources builds both programs, and the
# README's `cmake --install build --prefix DIR` works right after it.
# Usage: make_run_test.sh SOURCE_DIR. Exit 77 (skipped) outside a git
# checkout, where there is no list of the project's files to copy.
set -eu
src=$1
git -C "$src" rev-parse --git-dir >/dev/null 2>&1 || exit 77
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
mkdir "$tmp/src"
(cd "$src" && git ls-files -z --cached --others --exclude-standard |
  tar -cf - --null --ignore-failed-read -T - 2>/dev/null) | tar -xf - -C "$tmp/src"

# ARGS: mk52 prints its version and ends, so no terminal is needed.
make -C "$tmp/src" run ARGS=--version JOBS="${JOBS:-2}" >"$tmp/make.log" 2>&1 ||
  { cat "$tmp/make.log"; echo "make run failed"; exit 1; }
grep -qx 'mk52 [0-9.]*' "$tmp/make.log" || { cat "$tmp/make.log"; echo "mk52 did not run"; exit 1; }

cmake --install "$tmp/src/build" --prefix "$tmp/inst" >"$tmp/install.log" 2>&1 ||
  { cat "$tmp/install.log"; echo "the install after make run failed"; exit 1; }
"$tmp/inst/bin/mk52-prog" --version | grep -q '^mk52-prog ' || { echo "installed mk52-prog does not run"; exit 1; }
shown=$(cd "$tmp" && "$tmp/inst/bin/mk52" --keys '2 S 3 +')
[ "$shown" = " 5" ] || { echo "installed mk52 --keys '2 S 3 +' gave '$shown'"; exit 1; }
for f in share/man/man1/mk52.1 share/man/man1/mk52-prog.1 share/doc/mk52/README.md; do
  [ -f "$tmp/inst/$f" ] || { echo "not installed: $f"; exit 1; }
done
echo "make run built both programs; the install works"
