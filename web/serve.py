#!/usr/bin/env python3
"""Serves the browser build on 127.0.0.1: the page and its four files, gzipped when the browser
accepts it (the build leaves a .gz beside each), nothing else from the folder."""
import argparse
import http.server
import os
import sys

TYPES = {
    ".html": "text/html; charset=utf-8",
    ".js": "text/javascript; charset=utf-8",
    ".wasm": "application/wasm",
    ".data": "application/octet-stream",
}


class PageHandler(http.server.BaseHTTPRequestHandler):
    folder = "."
    page = "bandstage.html"

    def do_HEAD(self):
        self.send_file(head=True)

    def do_GET(self):
        self.send_file(head=False)

    def send_file(self, head):
        path = self.path.split("?", 1)[0].split("#", 1)[0]
        name = self.page if path in ("", "/") else path.lstrip("/")
        ext = os.path.splitext(name)[1]
        # Only the build's own files at the top of the folder: no other path reaches the disk.
        if "/" in name or "\\" in name or name.startswith(".") or ext not in TYPES:
            self.send_error(404)
            return
        file = os.path.join(self.folder, name)
        if not os.path.isfile(file):
            self.send_error(404)
            return
        encoding = None
        gz = file + ".gz"
        if "gzip" in self.headers.get("Accept-Encoding", "") and os.path.isfile(gz) and \
                os.path.getmtime(gz) >= os.path.getmtime(file):
            file, encoding = gz, "gzip"
        with open(file, "rb") as f:
            body = f.read()
        self.send_response(200)
        self.send_header("Content-Type", TYPES[ext])
        self.send_header("Content-Length", str(len(body)))
        self.send_header("Cache-Control", "no-cache")
        if encoding:
            self.send_header("Content-Encoding", encoding)
        self.end_headers()
        if not head:
            self.wfile.write(body)

    def log_message(self, fmt, *args):
        if os.environ.get("BS_WEB_LOG"):
            super().log_message(fmt, *args)


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("folder")
    parser.add_argument("--port", type=int, default=8080, help="0 picks a free port")
    parser.add_argument("--query", default="", help="added to the printed URL, e.g. scene=Lava")
    args = parser.parse_args()
    PageHandler.folder = os.path.abspath(args.folder)
    server = http.server.ThreadingHTTPServer(("127.0.0.1", args.port), PageHandler)
    url = "http://127.0.0.1:%d/" % server.server_address[1]
    if args.query:
        url += "?" + args.query
    print("Bandstage in the browser: " + url, flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    return 0


if __name__ == "__main__":
    sys.exit(main())
