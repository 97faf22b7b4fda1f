#!/bin/sh
# replay-edited.sh EDIT HOUSECAT RUN OUT: changes one input of the recorded
# RUN (EDIT --input says at which frame, and the step the change must show
# at) and passes when `housecat replay OUT --check` exits 1 naming that step.
edit=$1 housecat=$2 run=$3 out=$4
said=$("$edit" "$run" "$out" --input) || exit 1
echo "$said"
step=${said##*expect step }
exec "$(dirname "$0")/expect-exit.sh" 1 "the state differs at step $step (" "$housecat" replay "$out" --check
