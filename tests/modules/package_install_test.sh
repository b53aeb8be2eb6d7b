#!/usr/bin/env bash
# Installs the client's Debian package, starts the installed client once as an unprivileged
# user on a virtual display, checks that it made its per-user folder with config.db there
# (its program folder under /opt is not writable), then removes the package.
# Usage: package_install_test.sh <build folder>. Needs root; exits 77 (skipped) otherwise.
set -euo pipefail
build=$1
package=$build/package/tervane_2.9.0_amd64.deb
user=nobody

if [ "$(id -u)" -ne 0 ]; then
    echo "skipped: installing a package needs root"
    exit 77
fi
for tool in dpkg setpriv Xvfb; do
    command -v $tool >/dev/null || { echo "skipped: $tool is missing"; exit 77; }
done
if dpkg-query -W -f='${Status}' tervane 2>/dev/null | grep -q "install ok installed"; then
    echo "skipped: a tervane package is installed on this machine already; not touching it"
    exit 77
fi

cmake --build "$build" --target tervane_package >/dev/null

work=$(mktemp -d)
chmod 755 "$work"
client_pid=
xvfb_pid=
cleanup() {
    [ -n "$client_pid" ] && kill "$client_pid" 2>/dev/null && wait "$client_pid" 2>/dev/null
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
    dpkg -r tervane >/dev/null 2>&1 || true
    rm -rf "$work"
}
trap cleanup EXIT

dpkg -i "$package" >"$work/dpkg.log" 2>&1 || { cat "$work/dpkg.log"; exit 1; }
test -x /opt/tervane/tervane
test -f /usr/share/applications/tervane.desktop
test -f /usr/share/icons/hicolor/64x64/apps/tervane.png

home=$work/home
runtime=$work/runtime
mkdir -p "$home" "$runtime"
chown "$user" "$home" "$runtime"
chmod 700 "$runtime"

# A display of our own: -displayfd picks a free number.
exec {display_fd}<> <(:)
Xvfb -displayfd "$display_fd" -nolisten tcp -ac -screen 0 1024x768x24 >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
display=
for _ in $(seq 1 100); do
    if read -r -t 0.1 -u "$display_fd" display && [ -n "$display" ]; then break; fi
done
[ -n "$display" ] || { echo "Xvfb did not start"; cat "$work/xvfb.log"; exit 1; }

env -i HOME="$home" XDG_RUNTIME_DIR="$runtime" DISPLAY=":$display" PATH=/usr/bin:/bin \
    setpriv --reuid="$user" --regid=nogroup --clear-groups /opt/tervane/tervane \
    >"$work/client.log" 2>&1 &
client_pid=$!

data=$home/.local/share/Tervane
for _ in $(seq 1 200); do
    [ -s "$data/config.db" ] && break
    kill -0 "$client_pid" 2>/dev/null || break
    sleep 0.1
done
if [ ! -s "$data/config.db" ]; then
    echo "the installed client made no $data/config.db"
    cat "$work/client.log"
    exit 1
fi
[ "$(stat -c %U "$data")" = "$user" ] || { echo "$data is not the user's"; exit 1; }
[ "$(stat -c %a "$data")" = 700 ] || { echo "$data is readable by others"; exit 1; }
[ "$(stat -c %a "$data/config.db")" = 600 ] || { echo "config.db is readable by others"; exit 1; }
[ ! -e /opt/tervane/config.db ] || { echo "the client wrote into its program folder"; exit 1; }
kill -0 "$client_pid" 2>/dev/null || { echo "the client ended early"; cat "$work/client.log"; exit 1; }

kill "$client_pid"
wait "$client_pid" 2>/dev/null || true
client_pid=
dpkg -r tervane >"$work/dpkg.log" 2>&1 || { cat "$work/dpkg.log"; exit 1; }
[ ! -e /opt/tervane/tervane ] || { echo "the package left its program behind"; exit 1; }
echo "installed, started as $user with its data in $data, removed"
