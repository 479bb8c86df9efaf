#!/usr/bin/env python3
"""Serves the browser edition's folder on this machine only, as a web server for it should:

- the asset bundles (bundles/*.bin, named after their content) are kept by browsers for a year,
  unchanged (Cache-Control: public, max-age=31536000, immutable);
- everything else is checked again on every load (Cache-Control: no-cache, with Last-Modified), so
  that a new build is seen at once: the page, its scripts, the service worker, the code, the list;
- text, the code, the manifest and the bundles (for the text files among their pictures and sounds) go
  out gzip-compressed to browsers that take it, each compressed once.

usage: serve_web.py SITE_DIR PORT"""

import email.utils
import functools
import gzip
import http.server
import os
import sys

LONG_LIVED = "public, max-age=31536000, immutable"
COMPRESSED_TYPES = {".html", ".js", ".css", ".json", ".webmanifest", ".wasm", ".svg", ".txt", ".bin"}


class SiteHandler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                      ".wasm": "application/wasm", ".webmanifest": "application/manifest+json",
                      ".bin": "application/octet-stream", ".js": "text/javascript"}
    _gzipped = {}  # path -> (mtime, size, body)

    def end_headers(self):
        path = self.path.split("?", 1)[0]
        self.send_header("Cache-Control", LONG_LIVED if path.startswith("/bundles/") else "no-cache")
        self.send_header("Vary", "Accept-Encoding")
        super().end_headers()

    def _compressed(self, local):
        stat = os.stat(local)
        known = self._gzipped.get(local)
        if not known or known[:2] != (stat.st_mtime, stat.st_size):
            with open(local, "rb") as f:
                known = (stat.st_mtime, stat.st_size, gzip.compress(f.read(), 6, mtime=0))
            self._gzipped[local] = known
        return known[2]

    def send_head(self):
        local = self.translate_path(self.path)
        if os.path.isdir(local):
            local = os.path.join(local, "index.html")
        wants_gzip = "gzip" in self.headers.get("Accept-Encoding", "")
        if not wants_gzip or os.path.splitext(local)[1] not in COMPRESSED_TYPES or not os.path.isfile(local):
            return super().send_head()
        mtime = int(os.stat(local).st_mtime)
        since = self.headers.get("If-Modified-Since")
        if since:
            try:
                if email.utils.parsedate_to_datetime(since).timestamp() >= mtime:
                    self.send_response(304)
                    self.end_headers()
                    return None
            except (TypeError, ValueError, IndexError, OverflowError):
                pass
        body = self._compressed(local)
        self.send_response(200)
        self.send_header("Content-Type", self.guess_type(local))
        self.send_header("Content-Encoding", "gzip")
        self.send_header("Content-Length", str(len(body)))
        self.send_header("Last-Modified", self.date_time_string(os.stat(local).st_mtime))
        self.end_headers()
        return _Body(body)

    def log_message(self, *args):
        pass


class _Body:
    def __init__(self, data):
        self.data = data

    def read(self, *_):
        data, self.data = self.data, b""
        return data

    def close(self):
        pass


def main():
    site, port = sys.argv[1], int(sys.argv[2])
    handler = functools.partial(SiteHandler, directory=site)
    with http.server.ThreadingHTTPServer(("127.0.0.1", port), handler) as server:
        server.serve_forever()


if __name__ == "__main__":
    main()
