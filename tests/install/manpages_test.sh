#!/usr/bin/env bash
# The manual pages: each renders without a warning from man, and names every option its
# program's --help lists (isamtool's page also every command), so that the two cannot drift.
# Arguments: the folder of the pages, then larkadmin, larkpost and isamtool as built.
set -uo pipefail
pages=$1
shift
failed=0
fail() { echo "FAIL: $*"; failed=1; }

for program in "$@"; do
  name=$(basename "$program")
  page=$pages/$name.1
  [ -f "$page" ] || { fail "no page $page"; continue; }
  warnings=$(MANWIDTH=80 LC_ALL=C.UTF-8 man --warnings -l "$page" 2>&1 >/dev/null)
  [ -z "$warnings" ] || fail "$name.1: $warnings"
  text=$(MANWIDTH=80 LC_ALL=C.UTF-8 man -l "$page" 2>/dev/null)
  options=$(sed -n '/^OPTIONS/,/^[A-Z]/p' <<<"$text")
  help=$("$program" --help) || fail "$name --help exits with $?"
  listed=$(grep -oE '(^|[[ ])--[a-z][a-z-]*' <<<"$help" | grep -oE -- '--[a-z][a-z-]*' | sort -u)
  [ -n "$listed" ] || fail "$name --help lists no option"
  for option in $listed; do
    grep -qE -- "^ *$option( |$)" <<<"$options" || fail "$name.1 does not explain $option"
  done
  if [ "$name" = isamtool ]; then
    commands=$(sed -n '/^COMMANDS/,/^[A-Z]/p' <<<"$text")
    listed=$(sed -n '/^COMMANDS/,/^[A-Z]/p' <<<"$help" | grep -oE '^    [a-z]+ BASE' | awk '{print $1}')
    [ "$(wc -w <<<"$listed")" -ge 9 ] || fail "isamtool --help lists only: $listed"
    for command in $listed; do
      grep -qE "^ *$command BASE" <<<"$commands" || fail "isamtool.1 does not explain $command"
    done
  fi
  for section in NAME SYNOPSIS DESCRIPTION OPTIONS FILES "EXIT STATUS" EXAMPLES; do
    grep -q "^$section" <<<"$text" || fail "$name.1 has no section $section"
  done
done
[ $failed = 0 ] && echo "pages render cleanly and match --help"
exit $failed
