#!/bin/sh
# stop-on-signal.sh SIGNAL STATUS COMMAND [ARGS...]: starts a run that would
# go on for ever, sends it SIGNAL once it has drawn its first frames, and passes
# when it ends by itself with STATUS and says why. The generous wait is a
# guard for a run that ignores the signal, not a speed check.
sig=$1 want=$2
shift 2
err=$(mktemp)
trap 'rm -f "$err"' EXIT
"$@" 2>"$err" >/dev/null &
pid=$!
sleep 2
kill "-$sig" "$pid"
i=0
while kill -0 "$pid" 2>/dev/null && [ $i -lt 120 ]; do sleep 0.5; i=$((i + 1)); done
if kill -0 "$pid" 2>/dev/null; then
  kill -KILL "$pid"
  echo "stop-on-signal: still running 60 s after SIG$sig" >&2
  exit 1
fi
wait "$pid"
got=$?
cat "$err"
[ "$got" -eq "$want" ] || { echo "stop-on-signal: exit status $got, expected $want" >&2; exit 1; }
grep -q "stopped by signal" "$err" || { echo "stop-on-signal: no 'stopped by signal' line" >&2; exit 1; }
