#!/usr/bin/python3
# Writes the seed graphs of the graph-stream fuzz target: little- and
# big-endian streams with a begin record, state records of several argument
# kinds, lines, texts, a pie slice, a path and serset plots of serset 0.
import struct
import sys


def stream(order):
    e = '<' if order == 2 else '>'
    b = bytearray([129, 132, 34, order])
    b += bytes([0]) + struct.pack(e + 'hhdd', 32000, 21333, 6.0, 4.0) + bytes([255, 255, 255])
    b += bytes([148, 4, 200, 10, 10, 148, 5])                      # line colour, commit
    b += bytes([148, 23]) + struct.pack(e + 'd', 40.0)              # line width
    b += bytes([148, 20]) + struct.pack(e + 'hiii', 2, 0, 203, 0)  # dash pattern
    b += bytes([148, 31]) + struct.pack(e + 'h', 6) + b'Arial\0'  # font
    b += bytes([148, 17]) + struct.pack(e + 'd', 8000.0)            # x scale
    b += bytes([148, 19]) + struct.pack(e + 'd', 4000.0)            # y scale
    b += bytes([48]) + struct.pack(e + 'hhhh', 100, 200, 30000, 20000)
    b += bytes([150]) + struct.pack(e + 'hhh', 500, 500, 3) + b'hi\0'
    b += bytes([155]) + struct.pack(e + 'hhh', 900, 900, 6) + b'{it:a}\0'
    b += bytes([151]) + struct.pack(e + 'hhhdd', 16000, 10000, 3000, 0.0, 90.0)
    b += bytes([144, 50]) + struct.pack(e + 'hh', 10, 10)
    b += bytes([67]) + struct.pack(e + 'iiiiii', 100, 100, 200, 50, 300, 300)
    b += bytes([145])
    b += bytes([147]) + struct.pack(e + 'hhh', 0, 1, 0)
    b += bytes([149]) + struct.pack(e + 'hhh', 0, 1, 0)
    b += bytes([152]) + struct.pack(e + 'hhhhh', 0, 1, 0, 0, 6) + b'%9.2f\0'
    b += bytes([153]) + struct.pack(e + 'hhhhi', 0, 1, 0, 2, 0)
    b += bytes([154]) + struct.pack(e + 'hhhhd', 0, 1, 0, 0, 1.0)
    b += bytes([146]) + struct.pack(e + 'hhhiiii', 0, 1, 0, 0, 0, 32000, 21333)
    b += bytes([15])
    return bytes(b)


out = sys.argv[1] if len(sys.argv) > 1 else '.'
for order in (1, 2):
    with open('%s/seed%d.gph' % (out, order), 'wb') as f:
        f.write(stream(order))
