# shellcheck shell=bash
# A page as a person reads it: code page 437 shown as UTF-8 (a file that
# is valid UTF-8 as it is, as the UTF8 pages are, stays so), CR line ends
# dropped, ESC shown as ^[. Sourced by the scripts that show how two pages
# differ.
readable() { # file
  if iconv -f UTF-8 -t UTF-8 "$1" >/dev/null 2>&1; then
    sed $'s/\r$//; s/\x1b/^[/g' "$1"
  else
    iconv -f CP437 -t UTF-8 "$1" | sed $'s/\r$//; s/\x1b/^[/g'
  fi
}
