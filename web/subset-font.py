#!/usr/bin/env python3
"""Cuts a font down to the characters the game can show: those of its texts, its assets and its
sources, and printable ASCII. The page then downloads a few hundred CJK glyphs instead of the
whole collection. Usage: subset-font.py FONT OUTPUT FOLDER..."""
import pathlib
import sys

from fontTools import subset


def main():
    font, output, folders = sys.argv[1], sys.argv[2], sys.argv[3:]
    characters = {chr(c) for c in range(0x20, 0x7f)}
    for folder in folders:
        for path in sorted(pathlib.Path(folder).rglob('*')):
            if path.suffix in ('.txt', '.json', '.cpp', '.h'):
                characters |= set(path.read_text(encoding='utf-8', errors='ignore'))
    characters = sorted(c for c in characters if c.isprintable())
    subset.main([font, '--font-number=0', '--no-hinting', '--layout-features=', '--drop-tables+=FFTM',
                 '--unicodes=' + ','.join('%x' % ord(c) for c in characters), '--output-file=' + output])


if __name__ == '__main__':
    main()
