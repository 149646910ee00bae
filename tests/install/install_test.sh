#!/usr/bin/env bash
# Installs the build into a fresh prefix as a user would (`cmake --install`), checks what the
# desktop reads (the launcher entry and the AppStream description, with the validators desktops
# use) and that the installed program starts from the prefix and draws its window: its app module
# is the prefix's, not the build folder's.
#   install_test.sh BUILD_DIR
set -euo pipefail
build="$1"
work="$(mktemp -d -t veltaro-install-XXXXXX)"
xvfb="" app=""
cleanup() {
  if [ -n "$app" ]; then kill "$app" 2>/dev/null || true; wait "$app" 2>/dev/null || true; fi
  if [ -n "$xvfb" ]; then kill "$xvfb" 2>/dev/null || true; wait "$xvfb" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "install test: $*" >&2; exit 1; }

prefix="$work/prefix"
cmake --install "$build" --prefix "$prefix" >"$work/install.log" || {
  cat "$work/install.log"
  fail "cmake --install failed"
}

id=app.zembrak.veltaro
desktop-file-validate "$prefix/share/applications/$id.desktop" || fail "launcher entry not valid"
appstreamcli validate --no-net --pedantic "$prefix/share/metainfo/$id.metainfo.xml" ||
  fail "AppStream description not valid"
for f in bin/veltaro lib/veltaro/veltaro lib/veltaro/lib/libappmodule.so \
  lib/veltaro/lib/libveltaro_engine.so lib/veltaro/assets/images/veltaro_logo.png \
  lib/veltaro/assets/svg lib/veltaro/assets/tray share/icons/hicolor/512x512/apps/$id.png; do
  [ -e "$prefix/$f" ] || fail "$f not installed"
done
[ "$(readlink -f "$prefix/bin/veltaro")" = "$(readlink -f "$prefix/lib/veltaro/veltaro")" ] ||
  fail "bin/veltaro does not lead to the program"
grep -q "^Exec=veltaro$" "$prefix/share/applications/$id.desktop" || fail "Exec is not the program"

# The installed program, on a display of its own, with a data folder of its own.
exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp -noreset >/dev/null 2>&1 &
xvfb=$!
for _ in $(seq 1 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || fail "Xvfb did not start"
display=":$(head -n1 "$work/display")"

probe="$work/window.txt"
(
  cd "$work"
  export PATH="$prefix/bin:/usr/bin:/bin" DISPLAY="$display" VELTARO_UI_PROBE="$probe"
  export ASAN_OPTIONS=detect_leaks=0
  unset VELTARO_ASSET_DIR VELTARO_BACKEND_URL VELTARO_DATA_DIR
  exec veltaro --backend-url=http://127.0.0.1:9 --data-dir="$work/data"
) >"$work/veltaro.log" 2>&1 &
app=$!
drawn=0
for _ in $(seq 1 240); do
  kill -0 "$app" 2>/dev/null || { cat "$work/veltaro.log"; fail "the installed program ended"; }
  kill -WINCH "$app" 2>/dev/null || true
  sleep 0.5
  # Mapped, with the app's own words on screen (past the engine's loading box).
  if grep -q "^window.*mapped" "$probe" 2>/dev/null &&
    awk -F'\t' '$2 ~ /Label/ && $8 != "" { found = 1 } END { exit !found }' "$probe"; then
    drawn=1
    break
  fi
done
[ "$drawn" = 1 ] || { cat "$work/veltaro.log"; fail "the installed program drew no window"; }
grep -q "$prefix/lib/veltaro/lib/libappmodule.so" "/proc/$app/maps" ||
  fail "the app module was not loaded from the prefix"
echo "install test: installed to a prefix, validated and started from it"
