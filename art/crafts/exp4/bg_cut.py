#!/usr/bin/env python3
"""The table background with a window cut where the drawing sheet lies: OUTPUT BACKGROUND_SVG."""
import re
import os
import subprocess
import sys
import tempfile

# The sheet at design (754, 300), 390 x 293, in the picture's y-down frame.
HOLE = '<rect x="559" y="321.5" width="390" height="293" rx="12" fill="black"/>'

out, source = sys.argv[1], sys.argv[2]
svg = open(source, encoding="utf-8").read()
head_end = svg.index(">", svg.index("<svg")) + 1
body_end = svg.rindex("</svg>")
mask = ('<mask id="sheetWindow" maskUnits="userSpaceOnUse" x="0" y="0" width="1024" height="768">'
        '<rect width="1024" height="768" fill="white"/>' + HOLE + '</mask>')
cut = svg[:head_end] + mask + '<g mask="url(#sheetWindow)">' + svg[head_end:body_end] + "</g></svg>"
with tempfile.NamedTemporaryFile("w", suffix=".svg", encoding="utf-8", delete=False) as tmp:
    tmp.write(cut)
try:
    subprocess.run(["rsvg-convert", "-o", out, tmp.name], check=True)
finally:
    os.unlink(tmp.name)
