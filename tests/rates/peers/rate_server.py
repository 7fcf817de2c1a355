#!/usr/bin/env python3
"""A loopback HTTP server standing in for the banks' web hosts.

/files/<name>        the file of that name in --folder, status 200
/moved?to=<url>      301 to <url>
/status/<n>          status <n> with a short HTML body
/error-page          an HTML error page served with status 200
/slow                200 and part of a body, then silence for 30 seconds
/big?bytes=<n>       200 with a body of <n> spaces

Listens on 127.0.0.1 on a free port and prints "PORT <n>" once ready, then
"HIT <host> <path> <user-agent>" for every request.
"""
import argparse
import http.server
import os
import sys
import time
import urllib.parse


def say(line):
    print(line, flush=True)


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    folder = "."

    def log_message(self, *args):
        pass

    def answer(self, status, body=b"", headers=()):
        self.send_response(status)
        for name, value in headers:
            self.send_header(name, value)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def do_GET(self):
        url = urllib.parse.urlsplit(self.path)
        query = urllib.parse.parse_qs(url.query)
        say(f"HIT {self.headers.get('Host', '')} {url.path} {self.headers.get('User-Agent', '')}")
        if url.path.startswith("/files/"):
            name = os.path.basename(url.path)
            with open(os.path.join(self.folder, name), "rb") as f:
                self.answer(200, f.read(), [("Content-Type", "text/xml")])
        elif url.path == "/moved":
            self.answer(301, headers=[("Location", query["to"][0])])
        elif url.path.startswith("/status/"):
            code = int(url.path.rsplit("/", 1)[1])
            self.answer(code, b"<html><body>error</body></html>", [("Content-Type", "text/html")])
        elif url.path == "/error-page":
            page = b"<!DOCTYPE html><html><body><h1>Service unavailable</h1>" \
                   b"<p>Please try again later.</p></body></html>"
            self.answer(200, page, [("Content-Type", "text/html")])
        elif url.path == "/slow":
            self.send_response(200)
            self.send_header("Content-Length", "100000")
            self.end_headers()
            self.wfile.write(b'<Cube time="2024-05-13">')
            self.wfile.flush()
            time.sleep(30)
        elif url.path == "/big":
            self.answer(200, b" " * int(query["bytes"][0]))
        else:
            self.answer(404)


class QuietServer(http.server.ThreadingHTTPServer):
    daemon_threads = True

    def handle_error(self, request, client_address):
        pass


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--folder", required=True)
    options = parser.parse_args()
    Handler.folder = options.folder
    server = QuietServer(("127.0.0.1", 0), Handler)
    say(f"PORT {server.server_address[1]}")
    server.serve_forever()


if __name__ == "__main__":
    sys.exit(main())
