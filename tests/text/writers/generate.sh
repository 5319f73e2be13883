#!/usr/bin/env bash
# Writes the corpus of RTF documents from other word processors: every
# source in sources/ (and the program's three full documents) goes through
# LibreOffice, AbiWord and pandoc, each of which writes it as RTF and as its
# own plain-text export, the text the reader's output is compared with.
# The results are committed, so the test suite needs none of the writers;
# run this again after changing a source (needs libreoffice-writer, abiword
# and pandoc).
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
content="$here/../../../content/data"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

rm -rf "$here/libreoffice" "$here/abiword" "$here/pandoc"
mkdir -p "$here/libreoffice" "$here/abiword" "$here/pandoc" "$work/in"

# Markdown sources: pandoc writes them itself, and as OpenDocument for the
# two word processors.
for source in "$here"/sources/*.md; do
    name="$(basename "$source" .md)"
    pandoc -s "$source" -t rtf -o "$here/pandoc/$name.rtf"
    pandoc "$source" -t plain --wrap=none -o "$here/pandoc/$name.txt"
    pandoc -s "$source" -o "$work/in/$name.odt"
done
# The program's own documents as plain text, one paragraph a line.
for document in micro/00 macro/00 lectures/09; do
    name="program-${document/\//-}"
    cp "$content/$document.txt" "$work/in/$name.txt"
done

# A profile of its own, so that no user's settings change what it writes.
lo=(soffice "-env:UserInstallation=file://$work/profile" --headless)
"${lo[@]}" --convert-to rtf --outdir "$work/lo" "$work"/in/*.odt >/dev/null
"${lo[@]}" --convert-to "txt:Text (encoded):UTF8" --outdir "$work/lo" "$work"/in/*.odt >/dev/null
"${lo[@]}" --infilter="Text (encoded):UTF8" --convert-to rtf --outdir "$work/lo" "$work"/in/*.txt >/dev/null
mkdir -p "$work/lotxt"
for input in "$work"/in/*.txt; do
    # The text export of a document read from text, from the document.
    "${lo[@]}" --infilter="Text (encoded):UTF8" --convert-to "txt:Text (encoded):UTF8" \
        --outdir "$work/lotxt" "$input" >/dev/null
done
cp "$work"/lo/*.rtf "$work"/lo/*.txt "$here/libreoffice/"
cp "$work"/lotxt/*.txt "$here/libreoffice/"

for input in "$work"/in/*; do
    name="$(basename "${input%.*}")"
    abiword --to=rtf -o "$here/abiword/$name.rtf" "$input" 2>/dev/null
    abiword --to=txt -o "$here/abiword/$name.txt" "$input" 2>/dev/null
done
