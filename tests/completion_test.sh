#!/usr/bin/env bash
# Checks tavel-read's bash completion: what it offers for a table of command
# lines, and that it offers every long option that tavel-read --help names.
# Usage: completion_test.sh <completion script> <tavel-read>
set -uo pipefail
script=${1:?} program=${2:?}
# shellcheck source=/dev/null
source "$script"
failed=0

# complete_line 'words typed so far' -> what the completion offers for the last word
offers() {
    local line=$1
    read -ra COMP_WORDS <<<"$line"
    [[ $line == *" " ]] && COMP_WORDS+=("")
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    COMPREPLY=()
    _tavel_read
    echo "${COMPREPLY[*]}"
}

expect() {
    local line=$1 want=$2 got
    got=$(offers "$line")
    if [ "$got" = "$want" ]; then
        echo "ok   '$line'"
    else
        echo "FAIL '$line': offered '$got', not '$want'"
        failed=1
    fi
}

expect 'tavel-read --for' '--format'
expect 'tavel-read --format html-h' 'html-h1 html-h2 html-h3'
expect 'tavel-read --format = la' 'latex-section latex-subsection latex-subsubsection latex-bold'
expect 'tavel-read --format plain 6' '6 60 61 62 63 64'
expect 'tavel-read 6' '6 60 61 62 63 64'
expect 'tavel-read 37 ' '0 1 2 3 4 5 6'
expect 'tavel-read -- 37 -1 ' '0 1 2 3 4 5 6'
expect 'tavel-read --cast ' ''
expect 'tavel-read --cast 987979 ' ''
expect 'tavel-read --to' '--toss'
expect 'tavel-read --width 40 --j' '--json'

# Every long option of the usage text is offered after "--".
all=" $(offers 'tavel-read --') "
for option in $("$program" --help | grep -oE -- '--[a-z]+' | sort -u); do
    if [[ $all != *" $option "* ]]; then
        echo "FAIL --help names $option, the completion does not offer it"
        failed=1
    fi
done
exit $failed
