#!/usr/bin/env bash
# Checks what Altrova.exe is as a file: a 64-bit GUI program that imports
# only DLLs that Windows ships, with its icon, the manifest (version 6 of the
# common controls, long paths, each monitor's density) and the version
# information "Altrova 1.0".
#
# Usage: CheckProgramFile.sh ALTROVA_EXE
set -euo pipefail
program=$1
objdump=x86_64-w64-mingw32-objdump
fail() { echo "FAIL: $*" >&2; exit 1; }

headers=$("$objdump" -p "$program")
grep -q "^Subsystem.*(Windows GUI)" <<<"$headers" || fail "not a GUI program"
grep -q "^Magic.*PE32+" <<<"$headers" || fail "not a 64-bit program"

# The DLLs of a plain Windows installation that the program may use.
allowed="kernel32.dll user32.dll gdi32.dll comctl32.dll comdlg32.dll shell32.dll msvcrt.dll"
imports=$(sed -n 's/^[[:space:]]*DLL Name: //p' <<<"$headers" | tr 'A-Z' 'a-z' | sort -u)
[ -n "$imports" ] || fail "no imports found"
for dll in $imports; do
  [[ " $allowed " == *" $dll "* ]] || fail "imports $dll, which Windows does not ship"
done

python3 - "$program" <<'PYTHON'
import re
import sys
data = open(sys.argv[1], "rb").read()
def need(what, text):
    if text not in data:
        sys.exit(f"FAIL: no {what} in the program")
need("common controls 6 manifest", b'name="Microsoft.Windows.Common-Controls" version="6.0.0.0"')
need("long path declaration", b'<longPathAware xmlns="http://schemas.microsoft.com/SMI/2016/WindowsSettings">true</longPathAware>')
need("per-monitor density declaration", b'<dpiAwareness xmlns="http://schemas.microsoft.com/SMI/2016/WindowsSettings">PerMonitorV2, PerMonitor</dpiAwareness>')
need("density declaration for older systems", b'<dpiAware xmlns="http://schemas.microsoft.com/SMI/2005/WindowsSettings">true/pm</dpiAware>')
# Each entry: the key in UTF-16, NUL, padding to 32 bits, the value.
for key, value in (("FileDescription", "Altrova 1.0"), ("ProductName", "Altrova"), ("ProductVersion", "1.0")):
    entry = re.escape(key.encode("utf-16-le")) + b"\0\0(\0\0)?" + re.escape(value.encode("utf-16-le") + b"\0\0")
    if not re.search(entry, data):
        sys.exit(f"FAIL: no version entry {key} = {value} in the program")
# An icon group whose first entry is a 16 x 16 icon of 32 bits.
need("application icon", bytes([16, 16, 0, 0, 1, 0, 32, 0]))
PYTHON
echo "Altrova.exe: GUI, 64-bit, imports $(echo $imports), manifest and version information present"
