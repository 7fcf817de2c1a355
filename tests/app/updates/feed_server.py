#!/usr/bin/env python3
"""An update feed server for the update check's tests, over HTTPS on loopback.

Prints "PORT <n>" once ready and "HIT <path>" for every request. Paths:
/newer /same   an RSS appcast whose newest release is 2.4.0 / the given --current
/html          a captive portal's HTML page with status 200
/late          an RSS feed whose "<rss" starts after 4,096 bytes of comment
/missing       404
/slow          waits 30 seconds before answering
/big           2 MiB of feed
"""
import argparse
import http.server
import ssl
import sys
import time

FEED = """<?xml version="1.0" encoding="utf-8"?>
<rss version="2.0" xmlns:sparkle="http://www.andymatuschak.org/xml-namespaces/sparkle">
<channel>
<title>Rizozazez Zudur</title>
<link>https://updates.test/</link>
{items}
</channel>
</rss>
"""

ITEM = """<item>
<title>Version {version}</title>
<link>https://updates.test/releases/{version}</link>
<enclosure url="https://updates.test/files/{version}.tar" sparkle:shortVersionString="{version}" sparkle:version="{build}" length="1" type="application/octet-stream"/>
</item>"""


def feed(*versions):
    items = "\n".join(ITEM.format(version=v, build=i + 100) for i, v in enumerate(versions))
    return FEED.format(items=items).encode()


def say(line):
    print(line, flush=True)


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def answer(self, status, body, kind="application/rss+xml"):
        self.send_response(status)
        self.send_header("Content-Type", kind)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def do_GET(self):
        say(f"HIT {self.path}")
        current = self.server.current
        if self.path == "/newer":
            self.answer(200, feed("2.3.9", "2.4.0", "2.3.10"))
        elif self.path == "/same":
            self.answer(200, feed("0.9.0", current))
        elif self.path == "/html":
            self.answer(200, b"<!doctype html><html><body>Sign in to the Wi-Fi</body></html>",
                        "text/html")
        elif self.path == "/late":
            self.answer(200, b"<?xml version='1.0'?><!--" + b"x" * 4096 + b"-->" + feed("9.0"))
        elif self.path == "/missing":
            self.answer(404, b"not here", "text/plain")
        elif self.path == "/slow":
            time.sleep(30)
            self.answer(200, feed("9.0"))
        elif self.path == "/big":
            self.answer(200, feed("9.0")[:-20] + b"<!--" + b"x" * (2 * 1024 * 1024) + b"-->"
                        + b"</channel></rss>\n")
        else:
            self.answer(404, b"", "text/plain")


class Server(http.server.ThreadingHTTPServer):
    daemon_threads = True

    def handle_error(self, request, client_address):
        pass


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--cert", required=True)
    parser.add_argument("--key", required=True)
    parser.add_argument("--current", required=True)
    options = parser.parse_args()
    tls = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    tls.load_cert_chain(options.cert, options.key)
    server = Server(("127.0.0.1", 0), Handler)
    server.current = options.current
    server.socket = tls.wrap_socket(server.socket, server_side=True)
    say(f"PORT {server.server_address[1]}")
    server.serve_forever()


if __name__ == "__main__":
    sys.exit(main())
