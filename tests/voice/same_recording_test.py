#!/usr/bin/env python3
"""A line is recorded to the same bytes whatever the recording's surroundings: two recordings of each
voice engine's line, under HOME folders that do not exist (as in a package build), are identical."""

import os
import subprocess
import sys
import tempfile

REPO = sys.argv[1]
LINES = (("es", "Haz un marco de fotos con la tapa de un frasco"), ("en", "Scissors"))


def recorded(language, text, folder, home):
    out = os.path.join(folder, f"{language}_{os.path.basename(home)}.mp3")
    env = dict(os.environ, HOME=home)
    subprocess.run([sys.executable, os.path.join(REPO, "tools", "voice_say.py"), out, language, text],
                   check=True, env=env)
    with open(out, "rb") as handle:
        return handle.read()


def main():
    failed = 0
    with tempfile.TemporaryDirectory() as folder:
        for language, text in LINES:
            first = recorded(language, text, folder, os.path.join(folder, "no-home-a"))
            second = recorded(language, text, folder, os.path.join(folder, "no-home-bb"))
            if first != second:
                print(f"'{text}' ({language}) recorded twice gave two different files")
                failed += 1
    print("every line recorded the same twice" if not failed else f"{failed} lines differ")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
