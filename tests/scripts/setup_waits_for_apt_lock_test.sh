#!/usr/bin/env bash
# scripts/setup on a machine that is still installing something else: apt's locks are held for a while.
# A fake apt-get on PATH plays apt's part (nothing is installed): it refuses an install at once unless
# told to wait for the lock (which the real one then does), and refuses a refresh of the package lists
# while their lock is "held" (the first HELD_UPDATES tries), as the real one does whatever it is told.
set -euo pipefail
src="$1"
scratch="$(mktemp -d /tmp/bandstage-setup-lock-XXXXXX)"
trap 'rm -rf "$scratch"' EXIT
fake="$scratch/bin"
mkdir -p "$fake"

cat >"$fake/dpkg-query" <<'STUB'
#!/usr/bin/env bash
# Nothing is installed, so setup has packages to install.
echo -n "unknown ok not-installed"
STUB
cat >"$fake/sudo" <<'STUB'
#!/usr/bin/env bash
exec "$@"
STUB
cat >"$fake/apt-get" <<'STUB'
#!/usr/bin/env bash
log="$FAKE_APT_DIR/calls"
echo "$*" >>"$log"
waits=0
case " $* " in *" DPkg::Lock::Timeout="[1-9]*) waits=1 ;; esac
case " $* " in
  *" update "*)
    tries=$(grep -cE '(^| )update( |$)' "$log")
    if [ "$tries" -le "$HELD_UPDATES" ]; then
      echo "E: Could not get lock /var/lib/apt/lists/lock. It is held by process 4242 (apt-get)" >&2
      echo "E: Unable to lock directory /var/lib/apt/lists/" >&2
      exit 100
    fi ;;
  *" install "*)
    if [ "$waits" -eq 0 ] && [ "$HELD_INSTALL" = 1 ]; then
      echo "E: Could not get lock /var/lib/dpkg/lock-frontend. It is held by process 4242 (apt-get)" >&2
      echo "E: Unable to acquire the dpkg frontend lock (/var/lib/dpkg/lock-frontend), is another process using it?" >&2
      exit 100
    fi ;;
esac
exit 0
STUB
chmod +x "$fake"/*

status=0
fail() { echo "FAIL: $*"; status=1; }
# Runs setup with the fake; its output lands in $scratch/out.
run_setup() {
  rm -f "$scratch/calls"
  env PATH="$fake:$PATH" FAKE_APT_DIR="$scratch" BS_APT_LOCK_RETRY_SECONDS=0.1 "$@" \
    bash "$src/scripts/setup" >"$scratch/out" 2>&1
}

# Another install holds both locks for a while: setup waits, then installs.
if ! run_setup HELD_UPDATES=3 HELD_INSTALL=1 BS_APT_LOCK_TIMEOUT=60; then
  fail "setup gave up while the other install held the locks:"; cat "$scratch/out"
fi
updates=$(grep -cE '(^| )update( |$)' "$scratch/calls" || true)
[ "$updates" -eq 4 ] || fail "expected three refused refreshes and a fourth that runs, saw $updates"
grep -E '(^| )install ' "$scratch/calls" | grep -q -- '-o DPkg::Lock::Timeout=60 ' ||
  fail "the install does not wait for the dpkg lock: $(grep -E '(^| )install ' "$scratch/calls" || echo 'no install')"
grep -E '(^| )update( |$)' "$scratch/calls" | grep -qv -- 'DPkg::Lock::Timeout=60' &&
  fail "a refresh without the lock time-out: $(cat "$scratch/calls")"
grep -q -- '--no-install-recommends.*cmake' "$scratch/calls" || fail "the missing packages were not asked for"

# The lists stay locked past the time-out: setup stops with a line saying so, and installs nothing.
if run_setup HELD_UPDATES=1000 HELD_INSTALL=1 BS_APT_LOCK_TIMEOUT=1; then
  fail "setup succeeded although the package lists never came free"
fi
grep -q 'stayed locked for 1 s' "$scratch/out" || { fail "no line saying why setup stopped:"; cat "$scratch/out"; }
grep -qE '(^| )install ' "$scratch/calls" && fail "installed after the refresh failed"

# A refresh that fails for another reason is not tried again.
cat >"$fake/apt-get.broken" <<'STUB'
#!/usr/bin/env bash
echo "$*" >>"$FAKE_APT_DIR/calls"
echo "E: The repository 'http://deb.example/debian x Release' does not have a Release file." >&2
exit 100
STUB
chmod +x "$fake/apt-get.broken"
mv "$fake/apt-get" "$fake/apt-get.locking" && mv "$fake/apt-get.broken" "$fake/apt-get"
if run_setup HELD_UPDATES=0 HELD_INSTALL=0 BS_APT_LOCK_TIMEOUT=60; then fail "setup hid a failed refresh"; fi
[ "$(grep -cE '(^| )update( |$)' "$scratch/calls")" -eq 1 ] || fail "a refresh that failed for another reason was retried"
grep -q 'Release file' "$scratch/out" || fail "apt's own reason was not shown"

[ $status -eq 0 ] && echo "setup waits for apt's locks, gives up after its time-out and shows other failures"
exit $status
