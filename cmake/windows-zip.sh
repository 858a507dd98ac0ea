#!/bin/sh
# Makes the Windows zip, as a board's file area carries a program: SOLDEK.EXE,
# its manual as text (SOLDEK.TXT, in UTF-8), the README (README.TXT, with the
# Windows recipes), its licence, the example configuration file (EXAMPLE.CFG,
# code page 437) and FILE_ID.DIZ, the description a file area shows; the text
# files with CR LF line ends.
#
# The same program and SOURCE_DATE_EPOCH give the same zip byte for byte,
# whatever the zone, locale or umask: every file is dated SOURCE_DATE_EPOCH
# (else the program's own time) in UTC and has the mode 644, and zip leaves
# out the owner and the other times (-X).
#
#   sh cmake/windows-zip.sh SOURCE-FOLDER SOLDEK.EXE VERSION ZIP
set -eu
source=$1 program=$2 version=$3 zip=$4
fail() {
  echo "cmake/windows-zip.sh: $1" >&2
  exit 1
}
for tool in groff:groff-base zip:zip; do
  command -v "${tool%:*}" >/dev/null ||
    fail "${tool%:*} is not installed (package ${tool#*:}: sh tools/install-dependencies.sh windows)"
done
time_stamp=${SOURCE_DATE_EPOCH:-$(stat -c %Y "$program")}
case $time_stamp in
'' | *[!0-9]*) fail "SOURCE_DATE_EPOCH is not a number of seconds: $time_stamp" ;;
esac
case $zip in
/*) ;;
*) zip=$PWD/$zip ;;
esac
stage=$zip.files
rm -rf "$stage" "$zip" "$zip.new"
mkdir -p "$stage"
crlf() { sed 's/\r*$/\r/'; }
cp "$program" "$stage/SOLDEK.EXE"
# The manual as plain text, without hyphenation; written to a file first,
# so that a failing groff stops the step. (groff refuses a SOURCE_DATE_EPOCH
# that is not a number, an empty one too: it is given the one checked.)
SOURCE_DATE_EPOCH=$time_stamp groff -man -Tutf8 -P-cbou -rHY=0 "$source/docs/soldek.1" >"$stage/manual"
crlf <"$stage/manual" >"$stage/SOLDEK.TXT"
rm "$stage/manual"
crlf <"$source/README.md" >"$stage/README.TXT"
crlf <"$source/LICENSE" >"$stage/LICENSE.TXT"
cp "$source/docs/example.cfg" "$stage/EXAMPLE.CFG"
sed "s/@VERSION@/$version/" "$source/docs/file_id.diz" | crlf >"$stage/FILE_ID.DIZ"
chmod 644 "$stage"/*
touch -d "@$time_stamp" "$stage"/*
(cd "$stage" && TZ=UTC zip -q -X -D "$zip.new" SOLDEK.EXE SOLDEK.TXT README.TXT LICENSE.TXT EXAMPLE.CFG FILE_ID.DIZ)
mv "$zip.new" "$zip"
rm -rf "$stage"
