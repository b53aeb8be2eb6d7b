#!/usr/bin/env bash
# Runs scripts/install-deps as on a fresh machine, with every package missing, against shims of
# apt-get, dpkg-query and sudo, so nothing is installed: once with the policy file already in
# place (it must stay) and once without (it is placed for the installation and removed after).
# Both runs must end with status 0.
set -uo pipefail
script=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/bin"
policy=$work/policy-rc.d
log=$work/apt.log

cat >"$work/bin/dpkg-query" <<'SHIM'
#!/bin/sh
exit 1
SHIM
cat >"$work/bin/apt-get" <<SHIM
#!/bin/sh
# What an installation would see: whether the policy file kept services from starting.
if [ -x "$policy" ]; then echo "apt-get \$1 policy" >>"$log"; else echo "apt-get \$1 none" >>"$log"; fi
SHIM
cat >"$work/bin/sudo" <<'SHIM'
#!/bin/sh
exec "$@"
SHIM
chmod +x "$work/bin/"*

failures=0
fail() {
    echo "FAIL: $*"
    cat "$work/out"
    failures=$((failures + 1))
}

run() {
    : >"$log"
    PATH="$work/bin:$PATH" INSTALL_DEPS_POLICY="$policy" bash "$script" >"$work/out" 2>&1
    status=$?
}

# Packages missing, policy file present.
printf '#!/bin/sh\nexit 101\n' >"$policy"
chmod +x "$policy"
run
[ "$status" -eq 0 ] || fail "with the policy file present the script ended with $status"
[ -e "$policy" ] || fail "the policy file that was there before is gone"
grep -q "apt-get install policy" "$log" || fail "apt-get install did not run under the policy"

# Packages missing, no policy file.
rm -f "$policy"
run
[ "$status" -eq 0 ] || fail "without a policy file the script ended with $status"
[ ! -e "$policy" ] || fail "the policy file placed for the installation was left behind"
grep -q "apt-get install policy" "$log" || fail "apt-get install ran without the policy file"

[ "$failures" -eq 0 ] && echo "install-deps: both states end with status 0"
exit "$failures"
