#!/usr/bin/env python3
"""Writes a folder for the simulated identity-card reader (LANTING_CARD_SIM): card.txt, the card's text as the
reader library writes it (UTF-16LE, fixed runs of characters padded with spaces, no byte-order mark), and
photo.bmp, a drawn face. The default person is made up: region code 99 does not exist."""

import argparse
import pathlib
import struct

# Field, width in characters, in the order of the card text.
LAYOUT = [
    ("name", 15),
    ("sex", 1),
    ("nation", 2),
    ("birth", 8),
    ("address", 35),
    ("number", 18),
    ("authority", 15),
    ("valid_from", 8),
    ("valid_to", 8),
]
# The reader library fills 256 bytes; what the fields leave is reserved and written as spaces.
RESERVED = 18

WEIGHTS = [7, 9, 10, 5, 8, 4, 2, 1, 6, 3, 7, 9, 10, 5, 8, 4, 2]


def with_check_character(first17):
    return first17 + "10X98765432"[sum(int(d) * w for d, w in zip(first17, WEIGHTS)) % 11]


def card_text(values):
    text = ""
    for field, width in LAYOUT:
        value = values[field]
        if len(value.encode("utf-16-le")) // 2 > width:
            raise SystemExit(f"{field} is longer than {width} characters: {value}")
        text += value + " " * (width - len(value.encode("utf-16-le")) // 2)
    return (text + " " * RESERVED).encode("utf-16-le")


def face_bitmap(width=102, height=126):
    """A 24-bit bottom-up bitmap: a pale background, a head and shoulders."""
    row_size = (width * 3 + 3) & ~3
    rows = []
    for y in range(height - 1, -1, -1):
        row = bytearray()
        for x in range(width):
            head = (x - width / 2) ** 2 / 22**2 + (y - 48) ** 2 / 28**2 <= 1
            shoulders = y > 88 and abs(x - width / 2) < 18 + (y - 88) * 1.2
            if head:
                b, g, r = 150, 190, 230
            elif shoulders:
                b, g, r = 90, 60, 40
            else:
                b, g, r = 245, 235, 225
            row += bytes((b, g, r))
        rows.append(bytes(row) + bytes(row_size - len(row)))
    pixels = b"".join(rows)
    header = struct.pack("<2sIHHI", b"BM", 54 + len(pixels), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(pixels), 2835, 2835, 0, 0)
    return header + info + pixels


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("folder", help="the folder to name in LANTING_CARD_SIM (made when missing)")
    parser.add_argument("--name", default="演示样例")
    parser.add_argument("--sex", default="1", help="1 男, 2 女")
    parser.add_argument("--nation", default="01", help="two digits, 01 to 58")
    parser.add_argument("--birth", default="19900101", help="yyyymmdd")
    parser.add_argument("--address", default="演示省样例市虚构路8号")
    parser.add_argument("--number", help="18 characters; made from region 990000 and the birth date by default")
    parser.add_argument("--authority", default="演示市公安局")
    parser.add_argument("--valid-from", default="20200101")
    parser.add_argument("--valid-to", default="20400101")
    args = parser.parse_args()

    values = vars(args).copy()
    values["number"] = args.number or with_check_character("990000" + args.birth + "123")
    folder = pathlib.Path(args.folder)
    folder.mkdir(parents=True, exist_ok=True)
    (folder / "card.txt").write_bytes(card_text(values))
    (folder / "photo.bmp").write_bytes(face_bitmap())
    print(f"wrote {folder / 'card.txt'} and {folder / 'photo.bmp'} ({values['name']}, {values['number']})")


if __name__ == "__main__":
    main()
