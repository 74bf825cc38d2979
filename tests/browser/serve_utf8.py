# Serves a folder over HTTP as an ordinary host does, naming UTF-8 for every
# page whatever the page itself says. Prints the port, then serves until
# killed. With a second argument, the body of a POST is written to that file
# (how a probe page run in a browser that cannot print it hands back its
# result).
import functools
import os
import http.server
import sys


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                      ".html": "text/html; charset=utf-8"}

    def do_POST(self):
        length = int(self.headers.get("Content-Length", 0))
        body = self.rfile.read(length)
        if len(sys.argv) > 2:
            with open(sys.argv[2] + ".part", "wb") as f:
                f.write(body)
            os.replace(sys.argv[2] + ".part", sys.argv[2])
        self.send_response(204)
        self.end_headers()

    def log_message(self, *args):
        pass


server = http.server.ThreadingHTTPServer(
    ("127.0.0.1", 0), functools.partial(Handler, directory=sys.argv[1]))
print(server.server_address[1], flush=True)
server.serve_forever()
