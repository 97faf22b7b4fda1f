#!/bin/sh
# expect-exit.sh STATUS TEXT COMMAND [ARGS...]: runs COMMAND and passes when it
# exits with STATUS and its standard error holds TEXT.
want=$1 text=$2
shift 2
err=$("$@" 2>&1 >/dev/null)
got=$?
printf '%s\n' "$err"
if [ "$got" -ne "$want" ]; then
  echo "expect-exit: exit status $got, expected $want" >&2
  exit 1
fi
case $err in
  *"$text"*) exit 0 ;;
esac
echo "expect-exit: standard error does not hold: $text" >&2
exit 1
