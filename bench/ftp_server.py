#!/usr/bin/python3
"""The FTP server of the publishing benchmark.

Serves --root on 127.0.0.1 at a free port for one user with every right,
prints "PORT <n>" once it is ready and runs until its standard input is
closed. Nothing is logged, so the server costs both clients the same.
"""
import argparse
import logging
import os
import select
import sys

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler
from pyftpdlib.servers import FTPServer


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--root", required=True)
    p.add_argument("--user", default="bench")
    p.add_argument("--password", default="bench")
    args = p.parse_args()

    authorizer = DummyAuthorizer()
    authorizer.add_user(args.user, args.password, args.root, perm="elradfmwMT")
    handler = FTPHandler
    handler.authorizer = authorizer
    handler.banner = "bench server ready"
    logging.basicConfig(level=logging.ERROR, stream=sys.stderr)

    server = FTPServer(("127.0.0.1", 0), handler)
    sys.stdout.write("PORT %d\n" % server.socket.getsockname()[1])
    sys.stdout.flush()
    while True:
        server.ioloop.loop(timeout=0.5, blocking=False)
        r, _, _ = select.select([sys.stdin], [], [], 0)
        if r and not os.read(sys.stdin.fileno(), 4096):
            break
    server.close_all()


if __name__ == "__main__":
    main()
