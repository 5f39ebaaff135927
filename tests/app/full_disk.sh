#!/usr/bin/env bash
# A full disk: the commands that write fail with a non-zero exit code and name the system's
# reason ("No space left on device") and the file they could not write. The database lies on a
# small memory file system (mounted in a private mount namespace) that a filler file has filled.
# Exit 77 (skipped) where the machine allows no such mount.
# full_disk.sh SOURCE_DIR BUILD_DIR
set -uo pipefail
source_dir=$1
build_dir=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export LC_ALL=C.UTF-8
unset DISPLAY WAYLAND_DISPLAY

if ! unshare -rm sh -c "mount -t tmpfs -o size=1m tmpfs '$work'" 2>/dev/null; then
  echo "SKIP: no private mount namespace on this machine"
  exit 77
fi

demo=$work/demo
VAXOL_DEMO_DIR=$demo VAXOL_BUILD_DIR=$build_dir bash "$source_dir/scripts/demo.sh" >/dev/null || {
  echo "FAIL: the demo installation could not be prepared"
  exit 1
}
ctl=$build_dir/bin/vaxolctl
export VAXOL_INI=$demo/Vaxol.ini XDG_CONFIG_HOME=$demo/config
store=$demo/db/2024/STOCKS/12

# Inside the namespace: the store folder moves onto a memory file system of its own size plus a
# little, and a filler takes the rest. Each command's exit code and error output are kept.
unshare -rm bash -s -- "$store" "$ctl" "$work" <<'INNER'
set -u
store=$1 ctl=$2 work=$3
size_kb=$(( $(du -sk "$store" | cut -f1) + 2048 ))
cp -a "$store" "$work/store-copy"
mount -t tmpfs -o "size=${size_kb}k" tmpfs "$store" || exit 77
cp -a "$work/store-copy/." "$store/"
dd if=/dev/zero of="$store/filler" bs=64k 2>/dev/null
"$ctl" summaries --ini "$VAXOL_INI" --year 2024 --store 12 >"$work/summaries.out" 2>"$work/summaries.err"
echo $? >"$work/summaries.rc"
"$ctl" query --dir "$store" "select * from Pohyby.db" --xlsx "$store/pohyby.xlsx" >/dev/null 2>"$work/xlsx.err"
echo $? >"$work/xlsx.rc"
INNER
inner=$?
[ "$inner" -eq 77 ] && { echo "SKIP: no memory file system in the namespace"; exit 77; }

failed=0
check() { # name, a pattern that one line of the error output must match
  local name=$1 pattern=$2
  if [ "$(cat "$work/$name.rc")" -eq 0 ]; then
    echo "FAIL: $name on a full disk exited 0"; failed=1
  fi
  if ! grep -Eq "$pattern" "$work/$name.err"; then
    echo "FAIL: $name does not name the file and the system's reason ($pattern):"; cat "$work/$name.err"; failed=1
  fi
}
check summaries "No space left on device.*Sumar\.db"
check xlsx "^Zošit .*pohyby\.xlsx sa nepodarilo zapísať: No space left on device"
if grep -q "sú vytvorené" "$work/summaries.out"; then
  echo "FAIL: summaries reported success on a full disk"; failed=1
fi

# Standard output on a full device.
"$ctl" query --dir "$store" "select count(*) from Pohyby.db" >/dev/full 2>"$work/stdout.err"
if [ $? -eq 0 ] || ! grep -q "No space left on device" "$work/stdout.err"; then
  echo "FAIL: output to a full device:"; cat "$work/stdout.err"; failed=1
fi
[ "$failed" -eq 0 ] && echo "ok: every command failed on the full disk and named the reason and the file"
exit "$failed"
