#!/bin/sh
# stop-on-signal.sh SIGNAL STATUS READY COMMAND [ARGS...]: starts a run that
# would go on for ever, sends it SIGNAL once its standard error shows READY (a
# line it logs only after frames have run), and passes when it ends by itself
# with STATUS and says why. The generous waits guard against a run that never
# gets going or ignores the signal; they are no speed check.
sig=$1 want=$2 ready=$3
shift 3
err=$(mktemp)
trap 'rm -f "$err"' EXIT
"$@" 2>"$err" >/dev/null &
pid=$!
i=0
until grep -q -- "$ready" "$err"; do
  if ! kill -0 "$pid" 2>/dev/null; then
    cat "$err"
    echo "stop-on-signal: the run ended before it logged '$ready'" >&2
    exit 1
  fi
  if [ $i -ge 600 ]; then
    kill -KILL "$pid"
    echo "stop-on-signal: no '$ready' line within 60 s" >&2
    exit 1
  fi
  sleep 0.1
  i=$((i + 1))
done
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
