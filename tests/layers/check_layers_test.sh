#!/usr/bin/env bash
# scripts/check-layers on small trees: each include below is allowed or refused as the layer
# table says, and the tree itself passes.
set -uo pipefail
check=$1
source=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

"$check" "$source" || fail "the source tree breaks the layer table (above)"

# source file | header it includes | 0 allowed, 1 refused
cases=(
    "windows/w.cpp|shell/shell.h|0"
    "shell/s.cpp|windows/mailwindows.h|1"
    "shell/s.cpp|engine/isam.h|1"
    "windows/w.cpp|engine/isam.h|1"
    "mailstore/m.cpp|engine/isam.h|0"
    "mailstore/m.cpp|shell/shell.h|1"
    "engine/e.cpp|platform/platform.h|1"
    "platform/core/c.cpp|platform/terminal/terminal.h|1"
    "platform/terminal/t.cpp|platform/platform.h|0"
    "shell/s.cpp|platform/terminal/terminal.h|1"
    "programs/p.cpp|platform/terminal/terminal.h|0"
    "resources/r.cpp|mailstore/mailstore.h|1"
    "mailstore/m.cpp|resources/stringids.h|0"
    "mailstore/m.cpp|resources/menus.h|1"
    "resources/stringids.h|resources/menus.h|1"
)
for c in "${cases[@]}"; do
    IFS='|' read -r src header want <<<"$c"
    tree=$work/tree
    rm -rf "$tree"
    mkdir -p "$tree/$(dirname "$src")" "$tree/$(dirname "$header")"
    touch "$tree/$header"
    printf '#include <string>\n#include "%s"\n' "${header##*/}" >"$tree/$src"
    out=$("$check" "$tree" 2>&1)
    got=$?
    [[ $got == "$want" ]] || fail "$src including $header: exit $got, expected $want: $out"
    if [[ $want == 1 && $out != *"$src:2: includes $header"* ]]; then fail "no line names $src:2: $out"; fi
done

# The engine named in code: refused in the shell and the windows, not in a comment, not below them.
# source file | its line | 0 allowed, 1 refused
calls=(
    "windows/w.cpp|int r = isamfind(db, ix, key);|1"
    "shell/s.cpp|isamerrno = 0;|1"
    "windows/w.h|IsamDb* db;|1"
    "shell/s.cpp|if (r == ISAM_EXACT) return;|1"
    "windows/w.cpp|int r = find(key);  // no isamfind here|0"
    "windows/w.cpp|int isamplain = 0;|1"
    "windows/w.cpp|int misamed = 0;|0"
    "mailstore/m.cpp|int r = isamfind(db, ix, key);|0"
    "programs/p.cpp|std::vector<IsamRepairReport> reports;|0"
)
for c in "${calls[@]}"; do
    IFS='|' read -r src code want <<<"$c"
    tree=$work/tree
    rm -rf "$tree"
    mkdir -p "$tree/$(dirname "$src")"
    printf '#include <string>\n%s\n' "$code" >"$tree/$src"
    out=$("$check" "$tree" 2>&1)
    got=$?
    [[ $got == "$want" ]] || fail "$src with '$code': exit $got, expected $want: $out"
    if [[ $want == 1 && $out != *"$src:2: names the engine"* ]]; then fail "no line names $src:2: $out"; fi
done

# A name two folders share is refused unless it is the including file's own.
tree=$work/tree
rm -rf "$tree"
mkdir -p "$tree/shell" "$tree/windows" "$tree/mailstore"
touch "$tree/shell/x.h" "$tree/windows/x.h"
printf '#include "x.h"\n' >"$tree/shell/s.cpp"
printf '#include "x.h"\n' >"$tree/mailstore/m.cpp"
out=$("$check" "$tree" 2>&1) && fail "a shared header name passed: $out"
[[ $out == *'mailstore/m.cpp:1: "x.h" names headers of more than one folder'* ]] || fail "wrong report: $out"
[[ $out != *"shell/s.cpp"* ]] || fail "the shell's own x.h was refused: $out"
echo "all layer cases as expected"
