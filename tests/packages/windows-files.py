#!/usr/bin/env python3
"""Reads the Windows files the installer check needs, without Windows.

  windows-files.py icon FILE.ico
      One line per image of the icon: width, height, bit count and the
      SHA-256 of its bytes, sorted; two icons with the same images print the
      same lines, in whatever order their files hold them.
  windows-files.py shortcut FILE.lnk
      The shortcut's target, relative path, start folder and arguments, one
      "name: value" line each (empty when the shortcut has none).
"""
import hashlib
import struct
import sys


def icon_images(data):
    reserved, kind, count = struct.unpack_from("<HHH", data, 0)
    if reserved != 0 or kind != 1:
        raise ValueError("not an icon file")
    lines = []
    for index in range(count):
        width, height, _, _, _, bits, size, offset = struct.unpack_from("<BBBBHHII", data, 6 + 16 * index)
        image = data[offset:offset + size]
        if len(image) != size:
            raise ValueError("image %d runs past the end of the file" % index)
        # 0 in the directory stands for 256.
        lines.append("%dx%d %d-bit %s" % (width or 256, height or 256, bits, hashlib.sha256(image).hexdigest()))
    return sorted(lines)


# Flags of the shell link header: which parts follow it.
HAS_ID_LIST, HAS_LINK_INFO, IS_UNICODE = 0x1, 0x2, 0x80
STRING_PARTS = ((0x4, "name"), (0x8, "relative path"), (0x10, "start folder"), (0x20, "arguments"),
                (0x40, "icon"))


def c_string(data, offset, unicode):
    if unicode:
        end = offset
        while data[end:end + 2] != b"\0\0":
            end += 2
        return data[offset:end].decode("utf-16-le")
    return data[offset:data.index(b"\0", offset)].decode("cp1252")


def shortcut(data):
    header_size, = struct.unpack_from("<I", data, 0)
    if header_size != 0x4C:
        raise ValueError("not a shell link")
    flags, = struct.unpack_from("<I", data, 0x14)
    pos = header_size
    if flags & HAS_ID_LIST:
        id_list_size, = struct.unpack_from("<H", data, pos)
        pos += 2 + id_list_size
    fields = {"target": ""}
    if flags & HAS_LINK_INFO:
        info_size, info_header_size, info_flags = struct.unpack_from("<III", data, pos)
        base, _, suffix = struct.unpack_from("<III", data, pos + 16)
        if info_flags & 1:
            if info_header_size >= 0x24:
                base_unicode, suffix_unicode = struct.unpack_from("<II", data, pos + 28)
                fields["target"] = (c_string(data, pos + base_unicode, True) +
                                    c_string(data, pos + suffix_unicode, True))
            else:
                fields["target"] = c_string(data, pos + base, False) + c_string(data, pos + suffix, False)
        pos += info_size
    for flag, name in STRING_PARTS:
        if flags & flag:
            length, = struct.unpack_from("<H", data, pos)
            pos += 2
            width = 2 if flags & IS_UNICODE else 1
            raw = data[pos:pos + length * width]
            # Some writers count the terminating NUL too.
            fields[name] = raw.decode("utf-16-le" if width == 2 else "cp1252").rstrip("\0")
            pos += length * width
    return ["%s: %s" % (name, fields.get(name, "")) for name in ("target", "relative path", "start folder", "arguments")]


def main():
    if len(sys.argv) != 3 or sys.argv[1] not in ("icon", "shortcut"):
        sys.exit(__doc__)
    with open(sys.argv[2], "rb") as source:
        data = source.read()
    print("\n".join(icon_images(data) if sys.argv[1] == "icon" else shortcut(data)))


if __name__ == "__main__":
    main()
