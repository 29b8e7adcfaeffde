#!/usr/bin/env bash
# larkadmin --repair on a database directory: an index file lost altogether is rebuilt with
# the mail system's definitions, every database then checks clean and the records are found;
# while another program holds a database open, nothing is repaired.
# Arguments: larkadmin and isamtool as built.
set -uo pipefail
larkadmin=$1
isamtool=$2
dir=$(mktemp -d)
trap '[ "$holder" -gt 0 ] && kill "$holder" 2>/dev/null; rm -rf "$dir"' EXIT
holder=0
failed=0
fail() { echo "FAIL: $*"; failed=1; }
t() { "$isamtool" "$@" >/dev/null || fail "isamtool $*"; }

db=$dir/db/
mkdir -p "$db"
printf '[LARKPOST]\nDBPath=%s\nLockWait=1\n' "$db" >"$dir/win.ini"
export WININI=$dir/win.ini

t create "$db"TopicDB TOPICID TOPIC DESCRIPTION TOPICLOCKID
t addindex "$db"TopicDB TopId TOPICID
t create "$db"MssgDB MSGMESSAGEID TITLE MESSAGE TYPE MSGLOCKID AUTHORID
t addindex "$db"MssgDB MsgId MSGMESSAGEID
t addindex "$db"MssgDB MsgTitle TITLE
t addindex "$db"MssgDB MsgAuthor AUTHORID
t create "$db"AddrssDB ADRUSERID NAME MISCINFO PASSWORD ADRLOCKID
t addindex "$db"AddrssDB AdrId ADRUSERID
t addindex "$db"AddrssDB UsrPswrd ADRUSERID PASSWORD
t create "$db"AdrMsgDB ADRMSGUSERID ADRMSGMESSAGEID SENTBYID DATE TIME NEWMAIL
t addindex "$db"AdrMsgDB AdrMsg ADRMSGUSERID ADRMSGMESSAGEID
t addindex "$db"AdrMsgDB MsgAdr ADRMSGMESSAGEID ADRMSGUSERID
t addindex "$db"AdrMsgDB SntByMsg SENTBYID ADRMSGMESSAGEID
t create "$db"TopMsgDB TOPICID TOPMSGMESSAGEID
t addindex "$db"TopMsgDB TopMsg TOPICID TOPMSGMESSAGEID
t addindex "$db"TopMsgDB MsgTop TOPMSGMESSAGEID TOPICID
t write "$db"AddrssDB MARY "Mary Major" "" "" ""
t write "$db"MssgDB "       0" "Hello" "Text" M "" MARY
rm "$db"ADDRSSDB.IDX

# Held open by another program: refused, nothing changed.
mkfifo "$dir/in"
"$isamtool" batch "$db"MssgDB <"$dir/in" >/dev/null &
holder=$!
exec 3>"$dir/in"
sleep 0.5
out=$("$larkadmin" --repair 2>&1)
[ $? -eq 1 ] || fail "--repair while MssgDB is open should exit with 1: $out"
grep -q "nothing was repaired" <<<"$out" || fail "no word of the refusal: $out"
[ -e "$db"ADDRSSDB.IDX ] && fail "an index file was made while a database was open"
exec 3>&-
wait $holder
holder=0

out=$("$larkadmin" --repair 2>&1) || fail "--repair exits with $?: $out"
"$isamtool" check "$db"TopicDB "$db"MssgDB "$db"AddrssDB "$db"AdrMsgDB "$db"TopMsgDB >/dev/null ||
  fail "not clean after the repair"
"$isamtool" find "$db"AddrssDB AdrId mary | grep -q "Mary Major" || fail "the address is not found by AdrId"
"$isamtool" stats "$db"AddrssDB | grep -q "UsrPswrd" || fail "UsrPswrd was not rebuilt"
"$isamtool" find "$db"MssgDB MsgAuthor MARY | grep -q Hello || fail "the message is not found by MsgAuthor"

# DBPath and LockWait as the programs take them: a directory longer than 57 characters, or a
# wait outside 0 to 600 seconds, is refused before any file is looked at.
long=$dir/$(printf 'x%.0s' $(seq 1 $((59 - ${#dir}))))/  # 61 characters, which the engine takes
mkdir -p "$long"
cp "$db"* "$long"
rm "$long"ADDRSSDB.IDX
printf '[LARKPOST]\nDBPath=%s\n' "$long" >"$dir/long.ini"
out=$(WININI=$dir/long.ini "$larkadmin" --repair 2>&1)
[ $? -eq 1 ] || fail "--repair with a DBPath of ${#long} characters should exit with 1: $out"
grep -q "longer than 57 characters" <<<"$out" || fail "no word of the long DBPath: $out"
[ -e "$long"ADDRSSDB.IDX ] && fail "an index file was made under a DBPath the programs refuse"
printf '[LARKPOST]\nDBPath=%s\nLockWait=-5\n' "$db" >"$dir/wait.ini"
out=$(WININI=$dir/wait.ini "$larkadmin" --repair 2>&1)
[ $? -eq 1 ] || fail "--repair with LockWait=-5 should exit with 1: $out"
grep -q "from 0 to 600" <<<"$out" || fail "no word of the LockWait: $out"
exit $failed
