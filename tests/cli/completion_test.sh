#!/usr/bin/env bash
# The bash completion of clipweaver-cli as bash-completion runs it: commands,
# options and option values offered for a line typed so far.
#   completion_test.sh COMPLETION_FILE
set -uo pipefail
source /usr/share/bash-completion/bash_completion
source "$1"

failures=0
expect() {  # line typed, the offers expected
  local line=$1 expected=$2
  COMP_LINE=$line
  COMP_POINT=${#line}
  read -ra COMP_WORDS <<<"$line"
  [[ $line == *" " ]] && COMP_WORDS+=("")
  COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
  COMPREPLY=()
  _clipweaver_cli clipweaver-cli "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
  if [[ "${COMPREPLY[*]}" != "$expected" ]]; then
    echo "\"$line\" offers \"${COMPREPLY[*]}\", not \"$expected\""
    failures=$((failures + 1))
  fi
}

expect "clipweaver-cli " "convert capture probe help --version --help"
expect "clipweaver-cli ca" "capture"
expect "clipweaver-cli convert --format " "jpg bmp gif still-gif tga tif pcx png ico"
expect "clipweaver-cli convert a.mp4 --effect Bl" "Black/White Blur Blue"
expect "clipweaver-cli convert a.mp4 b.mkv --gif" "--gif-quality"
expect "clipweaver-cli convert --overwrite " "ask all skip cancel"
expect "clipweaver-cli convert --tiff-compression l" "lzw"
expect "clipweaver-cli capture clip.mp4 --overwrite " "ask all cancel"
expect "clipweaver-cli convert a.mp4 --est" "--estimate"
expect "clipweaver-cli probe --j" "--json"
expect "clipweaver-cli help " "convert capture probe"
exit $((failures > 0))
