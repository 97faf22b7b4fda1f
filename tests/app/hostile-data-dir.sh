#!/bin/sh
# hostile-data-dir.sh CASE HOUSECAT: starts the game on a data directory (or
# assets) holding something a player's machine may hold in a file's place,
# and passes when the game neither hangs nor follows it, says so on standard
# error, and leaves the thing as it was. The generous time-out only guards
# against a hang; it is not a speed check.
case=$1 game=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
data=$work/data out=$work/outside
mkdir -p "$data" "$out"
fail() { echo "hostile-data-dir $case: $*" >&2; cat "$work/err" >&2; exit 1; }
run() {  # run EXPECTED-STATUS ARGS...: the game for 30 frames of the Demo room
  want=$1
  shift
  timeout 120 "$game" --headless --scene Demo --data-dir "$data" --frames 30 "$@" >/dev/null 2>"$work/err"
  got=$?
  [ "$got" -ne 124 ] || fail "still running after 120 s"
  [ "$got" -eq "$want" ] || fail "exit status $got, expected $want"
}
says() { grep -qF -- "$1" "$work/err" || fail "standard error does not say: $1"; }

case $case in
  fifo-log)
    mkfifo "$data/housecat.log"
    run 0
    says "housecat.log (a FIFO, not a regular file)"
    [ -p "$data/housecat.log" ] || fail "the FIFO is gone" ;;
  fifo-settings | dir-settings)
    if [ "$case" = fifo-settings ]; then mkfifo "$data/settings.db"; else mkdir "$data/settings.db"; fi
    run 0
    says "settings.db: not a regular file"
    [ -p "$data/settings.db" ] || [ -d "$data/settings.db" ] || fail "settings.db was replaced" ;;
  device-settings)
    # A character device inside the directory (only root may make one).
    mknod "$data/settings.db" c 1 5 2>/dev/null || { echo "hostile-data-dir: cannot make a device here; skipped"; exit 0; }
    run 0
    says "settings.db: not a regular file"
    [ -c "$data/settings.db" ] || fail "the device was replaced" ;;
  fifo-save)
    mkfifo "$data/io.housecat.game.dat"
    run 0
    says "cannot be read (not a regular file)"
    [ -p "$data/io.housecat.game.dat.unreadable" ] || fail "the FIFO is not kept aside"
    [ -f "$data/io.housecat.game.dat" ] || fail "no fresh save was written"
    # Said before the log file opened, it is still in it, escaped as it left.
    grep -q "error save file .*io.housecat.game.dat cannot be read" "$data/housecat.log" ||
      fail "housecat.log does not hold the storage's start-up message" ;;
  link-out-log | link-out-settings)
    name=housecat.log
    [ "$case" = link-out-settings ] && name=settings.db
    ln -s "$out/$name" "$data/$name"  # dangling: following it would create the file out there
    run 0
    says "$name is a symbolic link leading outside the data directory"
    [ ! -e "$out/$name" ] || fail "a file was made outside the data directory" ;;
  link-in-settings)
    mkdir "$data/kept"
    ln -s kept/settings.db "$data/settings.db"
    run 0
    [ -f "$data/kept/settings.db" ] && [ -L "$data/settings.db" ] || fail "the link inside was not followed" ;;
  fifo-scene)
    # The game's own assets, with a FIFO in place of the scene it starts in.
    assets=$work/assets
    mkdir -p "$assets/scenes"
    for d in "$HOUSECAT_ASSETS"/*; do [ "$(basename "$d")" = scenes ] || ln -s "$d" "$assets/"; done
    for f in "$HOUSECAT_ASSETS"/scenes/*; do ln -s "$f" "$assets/scenes/"; done
    rm "$assets/scenes/Demo.json"
    mkfifo "$assets/scenes/Demo.json"
    HOUSECAT_ASSETS=$assets run 1
    says "Demo.json: cannot be read (a FIFO, not a regular file)"
    [ "$(grep -c "could not be loaded" "$work/err")" -eq 1 ] || fail "the error is not printed exactly once" ;;
  two-copies)
    "$game" --headless --scene Demo --data-dir "$data" >/dev/null 2>"$work/first" &
    first=$!
    i=0
    while [ ! -f "$data/io.housecat.game.dat" ] && [ $i -lt 240 ]; do sleep 0.5; i=$((i + 1)); done
    sleep 1
    save=$(cksum <"$data/io.housecat.game.dat")
    run 0
    kill -TERM "$first"
    wait "$first"
    says "another copy of the game is using $data"
    says "changes will not be kept"
    [ "$(cksum <"$data/io.housecat.game.dat")" = "$save" ] || fail "the second copy wrote the save" ;;
  *) fail "no such case" ;;
esac
exit 0
