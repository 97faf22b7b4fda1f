#!/bin/sh
# replay-stopped.sh HOW HOUSECAT SCRIPT DIR: plays SCRIPT (a level left
# running) in the data directory DIR and stops the game there: HOW "end" at
# the script's end, as a window closed; "TERM" by that signal once the script
# has printed what it prints, with the level still running. Passes when the
# run is kept as level 1's last (and not as its best), with nothing of the
# writing left beside it, and `housecat replay --check` plays it to where it
# stopped with every checkpoint matching. HOW "start-panel" stops as "end"
# does, then opens the level again and stops the game on its start panel,
# PLAY never pressed: the level's last run must still be the first one. The
# HOW "hidden" hides the window (minimised, as a browser tab put away) and
# then kills the game outright, as a page closed: the run as it stood when
# hidden must be kept all the same. The
# waits guard against a run that never gets going; they are no speed check.
how=$1 housecat=$2 script=$3 dir=$4
rm -rf "$dir" && mkdir -p "$dir" || exit 1
out=$dir/out
if [ "$how" = end ] || [ "$how" = start-panel ]; then
  "$housecat" --headless --data-dir "$dir/data" --script "$script" >"$out" || exit 1
  if [ "$how" = start-panel ]; then
    cp "$dir/data/replays/level-01-last.hcreplay" "$dir/first.hcreplay" || exit 1
    printf '%s\n' "set-pref sound 0" "ad fill never" "set LevelSelectionScript.selectedLevelIndex 0" \
      "load GamePlay" "wait-scene GamePlay" "frames 30" >"$dir/start-panel.scenario"
    "$housecat" --headless --data-dir "$dir/data" --script "$dir/start-panel.scenario" >"$out" || exit 1
    cmp "$dir/first.hcreplay" "$dir/data/replays/level-01-last.hcreplay" ||
      { echo "replay-stopped: a run left on the start panel took the level's last run's place" >&2; exit 1; }
  fi
else
  if [ "$how" = hidden ]; then
    { cat "$script"; echo "window minimize"; echo "frames 2"; echo "print LevelManager.timmer"; echo "wait 3600"; } >"$dir/long.scenario"
  else
    { cat "$script"; echo "wait 3600"; } >"$dir/long.scenario"
  fi
  "$housecat" --headless --data-dir "$dir/data" --script "$dir/long.scenario" >"$out" 2>"$dir/err" &
  pid=$!
  i=0
  printed=1
  [ "$how" = hidden ] && printed=2
  until [ "$(grep -c "LevelManager.timmer = " "$out")" -ge $printed ]; do
    if ! kill -0 "$pid" 2>/dev/null || [ $i -ge 600 ]; then
      kill -KILL "$pid" 2>/dev/null
      cat "$dir/err"
      echo "replay-stopped: the run never printed the clock" >&2
      exit 1
    fi
    sleep 0.1
    i=$((i + 1))
  done
  signal=$how want=143
  [ "$how" = hidden ] && signal=KILL want=137
  kill "-$signal" "$pid"
  wait "$pid"
  got=$?
  [ "$got" -eq $want ] || { cat "$dir/err"; echo "replay-stopped: exit status $got, expected $want" >&2; exit 1; }
fi
kept=$(ls "$dir/data/replays")
[ "$kept" = "level-01-last.hcreplay" ] || { echo "replay-stopped: replays/ holds '$kept'" >&2; exit 1; }
"$housecat" replay "$dir/data/replays/level-01-last.hcreplay" --check
