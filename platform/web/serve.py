"""Serves the page folder on 127.0.0.1 as a static host would: a gzipped copy
(NAME.gz) instead of a file when the browser takes gzip, the types a page
needs, and validators (ETag, Last-Modified) so that the browser revalidates
its copies (Cache-Control: no-cache) and gets a 304 when they are current.

    serve.py PAGE_DIR [PORT] [--log]   PORT 0 or none: any free port; --log
                                       prints "sent STATUS PATH BYTES" a response
"""
import email.utils
import hashlib
import http.server
import os
import sys

TYPES = {
    ".html": "text/html; charset=utf-8",
    ".js": "text/javascript",
    ".wasm": "application/wasm",
    ".webmanifest": "application/manifest+json",
    ".png": "image/png",
}


def etag_of(path, packed):
    """A strong validator of the bytes sent: the file's content digest."""
    digest = hashlib.sha256()
    with open(path, "rb") as f:
        for block in iter(lambda: f.read(1 << 16), b""):
            digest.update(block)
    return '"%s%s"' % (digest.hexdigest()[:20], "-gz" if packed else "")


LOG = False


class Handler(http.server.SimpleHTTPRequestHandler):
    def sent(self, status, size):
        if LOG:
            print("sent %d %s %d" % (status, self.path, size), flush=True)

    def send_error(self, code, message=None, explain=None):
        self.sent(code, 0)
        super().send_error(code, message, explain)

    def send_head(self):
        path = self.translate_path(self.path)
        if os.path.isdir(path):
            if not self.path.split("?", 1)[0].endswith("/"):
                return super().send_head()  # the redirect to NAME/
            path = os.path.join(path, "index.html")
        kind = TYPES.get(os.path.splitext(path)[1]) or self.guess_type(path)
        if not os.path.isfile(path):
            self.send_error(404, "File not found")
            return None
        packed = path + ".gz"
        gzipped = (os.path.splitext(path)[1] in TYPES and os.path.isfile(packed) and
                   "gzip" in self.headers.get("Accept-Encoding", ""))
        sent = packed if gzipped else path
        stat = os.stat(sent)
        etag = etag_of(sent, gzipped)
        modified = email.utils.formatdate(stat.st_mtime, usegmt=True)
        match = self.headers.get("If-None-Match")
        since = self.headers.get("If-Modified-Since")
        fresh = False
        if match is not None:
            fresh = etag in [t.strip() for t in match.split(",")] or match.strip() == "*"
        elif since is not None:
            try:
                fresh = int(stat.st_mtime) <= email.utils.parsedate_to_datetime(since).timestamp()
            except (TypeError, ValueError, IndexError, OverflowError):
                fresh = False
        self.send_response(304 if fresh else 200)
        self.send_header("Content-Type", kind)
        if gzipped:
            self.send_header("Content-Encoding", "gzip")
        self.send_header("Vary", "Accept-Encoding")
        self.send_header("ETag", etag)
        self.send_header("Last-Modified", modified)
        self.send_header("Cache-Control", "no-cache")
        if fresh:
            self.end_headers()
            self.sent(304, 0)
            return None
        self.send_header("Content-Length", str(stat.st_size))
        self.end_headers()
        self.sent(200, stat.st_size)
        return open(sent, "rb")

    def log_message(self, *args):
        pass


def main():
    global LOG
    args = [a for a in sys.argv[1:] if a != "--log"]
    LOG = len(args) < len(sys.argv) - 1
    folder = args[0]
    port = int(args[1]) if len(args) > 1 else 0
    handler = lambda *a, **k: Handler(*a, directory=folder, **k)
    with http.server.ThreadingHTTPServer(("127.0.0.1", port), handler) as server:
        print("serving %s at http://127.0.0.1:%d/" % (folder, server.server_address[1]), flush=True)
        try:
            server.serve_forever()
        except KeyboardInterrupt:
            pass


if __name__ == "__main__":
    main()
