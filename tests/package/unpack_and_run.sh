#!/usr/bin/env bash
# The Debian package as a user gets it: made with CPack from the build
# directory, unpacked with dpkg-deb -x into a temporary root, and both
# programs run from there; its files, its dependencies and lintian checked.
#   usage: unpack_and_run.sh BUILD_DIR VERSION WEB_PAGE EXAMPLES_DIR
# Exit 77 (skipped) when the package tools are missing (scripts/install-deps
# package installs them).
set -euo pipefail
build=$(realpath "$1")
version=$2
web_page=$3    # in the package when it has been built
examples=$4    # in the package when the folder exists

for tool in cpack dpkg-deb dpkg-shlibdeps file; do
  command -v "$tool" >/dev/null || { echo "skipped: no $tool (scripts/install-deps package)"; exit 77; }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

# A package directory of its own: a `make package` in build/ is left alone.
(cd "$build" && cpack -G DEB -B "$work/out" >"$work/cpack.log" 2>&1) || { cat "$work/cpack.log"; fail "cpack"; }
deb=$(ls "$work"/out/mk52_"$version"_*.deb 2>/dev/null | head -1 || true)
[ -n "$deb" ] || { ls "$work/out"; fail "no mk52_${version}_<arch>.deb"; }
arch=$(dpkg --print-architecture)
[ "$(basename "$deb")" = "mk52_${version}_${arch}.deb" ] || fail "named $(basename "$deb")"

root="$work/root"
dpkg-deb -x "$deb" "$root"
for f in usr/bin/mk52 usr/bin/mk52-prog usr/share/man/man1/mk52.1.gz usr/share/man/man1/mk52-prog.1.gz \
         usr/share/doc/mk52/README.md usr/share/doc/mk52/copyright usr/share/doc/mk52/changelog.gz \
         usr/share/applications/mk52.desktop usr/share/icons/hicolor/256x256/apps/mk52.png; do
  [ -e "$root/$f" ] || fail "no /$f in the package"
done
if [ -f "$web_page" ]; then
  cmp -s "$web_page" "$root/usr/share/mk52/mk52.html" || fail "the built web page is not /usr/share/mk52/mk52.html"
elif [ -e "$root/usr/share/mk52" ]; then
  fail "/usr/share/mk52 without a built web page"
fi
if [ -d "$examples" ]; then
  [ -n "$(ls "$root/usr/share/doc/mk52/examples" 2>/dev/null)" ] || fail "no examples in /usr/share/doc/mk52/examples"
  [ ! -e "$root/usr/share/doc/mk52/examples/CMakeLists.txt" ] || fail "the examples' build file is packaged"
fi
grep -qx 'Terminal=true' "$root/usr/share/applications/mk52.desktop" || fail "the desktop entry does not ask for a terminal"
grep -qx 'Exec=mk52' "$root/usr/share/applications/mk52.desktop" || fail "the desktop entry does not start mk52"

# The dependencies dpkg-shlibdeps found: the C and C++ runtimes, ncurses, ALSA.
depends=$(dpkg-deb -f "$deb" Depends)
for lib in libc6 libstdc++6 libncursesw6 libasound2; do
  case "$depends" in *"$lib"*) ;; *) fail "Depends lacks $lib: $depends" ;; esac
done

# Both programs from the unpacked root, with nothing of the build around.
cd "$work"
out=$("$root/usr/bin/mk52" --version) || fail "mk52 --version"
case "$out" in *"$version"*) ;; *) fail "mk52 --version said: $out" ;; esac
out=$("$root/usr/bin/mk52-prog" --version) || fail "mk52-prog --version"
case "$out" in *"$version"*) ;; *) fail "mk52-prog --version said: $out" ;; esac

# A listing built into a program file, listed back and run: 2 В↑ 3 + is 5.
printf '%s\n' '; 2 + 3' '2' 'В↑' '3' '+' 'С/П' > sum.lst
"$root/usr/bin/mk52-prog" build sum.lst -o SUM.MKC || fail "mk52-prog build"
"$root/usr/bin/mk52-prog" list SUM.MKC | grep -q '^003  10  +$' || fail "mk52-prog list: $("$root/usr/bin/mk52-prog" list SUM.MKC)"
result=$("$root/usr/bin/mk52-prog" run SUM.MKC) || fail "mk52-prog run"
echo "$result" | grep -Eq '^X +5$' || fail "mk52-prog run gave: $result"

if command -v lintian >/dev/null; then
  lintian --fail-on error "$deb" >"$work/lintian.log" 2>&1 || { cat "$work/lintian.log"; fail "lintian"; }
else
  echo "lintian not installed: not checked"
fi
echo "ok: $(basename "$deb") unpacked, both programs ran"
