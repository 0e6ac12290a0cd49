#!/usr/bin/env bash
# Makes the archives beside this script with the real tools: Info-ZIP zip 3.0 and
# Python's zipfile. They are kept in the tree, so the tests need neither tool; run this
# only to make them again.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

# The package's version file in code page 936 ("[版本]\r\n版本号=5.2\r\n"), and a list of
# words that deflates well and, stored, takes two blocks of the downloader.
mkdir -p package/data
printf '[\xb0\xe6\xb1\xbe]\r\n\xb0\xe6\xb1\xbe\xba\xc5=5.2\r\n' > package/up.dat
python3 -c "
import random
random.seed(7)
words = ['update', 'package', 'filter', 'keyword', 'data']
open('package/data/list.txt', 'w').write(' '.join(random.choice(words) for _ in range(3000)))
"
touch -d '2024-05-01 12:00:00' package/up.dat package/data package/data/list.txt

cd package
zip -q -X -r "$here/infozip_deflated.zip.new" up.dat data
zip -q -X -0 -r "$here/infozip_stored.zip.new" up.dat data
# Written to a pipe, zip cannot seek back: sizes and CRCs follow the data.
zip -q -X -r - up.dat data | cat > "$here/infozip_streamed.zip.new"
# Read from a pipe, zip cannot know the size: it adds a Zip64 end record beside a valid
# classic one.
printf 'streamed data\n' | zip -q -X "$here/infozip_stdin_zip64.zip.new" -
# Forced Zip64: the classic end record defers to the Zip64 one, and each entry carries its
# sizes in a Zip64 extra field.
zip -q -X -fz -r "$here/infozip_forced_zip64.zip.new" up.dat data
cd ..

python3 - "$here" <<'PY'
import sys, zipfile
here = sys.argv[1]
version = '[版本]\r\n版本号=5.2\r\n'.encode('gbk')
def entry(name):
    info = zipfile.ZipInfo(name, (2024, 5, 1, 12, 0, 0))
    info.compress_type = zipfile.ZIP_DEFLATED
    return info
# zipfile flags every name that is not ASCII as UTF-8 (bit 11).
with zipfile.ZipFile(here + '/python_utf8_names.zip.new', 'w', zipfile.ZIP_DEFLATED) as z:
    z.writestr(entry('说明.txt'), '更新说明'.encode('gbk'))
    z.writestr(entry('数据/名单.txt'), b'list')
    z.writestr(entry('up.dat'), version)
# A name that code page 936 cannot hold, between two that it can.
with zipfile.ZipFile(here + '/python_unholdable_name.zip.new', 'w', zipfile.ZIP_DEFLATED) as z:
    z.writestr(entry('a.txt'), b'first')
    z.writestr(entry('\U0001F600.txt'), b'smile')
    z.writestr(entry('up.dat'), version)
PY

for f in "$here"/*.zip.new; do mv "$f" "${f%.new}"; done
