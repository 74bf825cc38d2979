#!/usr/bin/python3
"""A small FTP server for the publishing tests.

Listens on 127.0.0.1 at a free port and prints "PORT <n>" once it is ready.
Records every command it receives (one line each, flushed at once) so a test
can read what arrived on the wire, and can misbehave on request: stall on a
command, drop the connection in the middle of an upload, receive slowly.
Plain FTP, explicit TLS (AUTH TLS) or implicit TLS with a certificate the
script can make itself. Ends by itself after --lifetime seconds or when its
standard input is closed.
"""
import argparse
import logging
import os
import select
import sys
import time

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import ActiveDTP, DTPHandler, FTPHandler, ThrottledDTPHandler
from pyftpdlib.servers import FTPServer


def make_certificate(path):
    from OpenSSL import crypto
    key = crypto.PKey()
    key.generate_key(crypto.TYPE_RSA, 2048)
    cert = crypto.X509()
    cert.set_version(2)
    cert.get_subject().CN = "127.0.0.1"
    cert.set_serial_number(int(time.time() * 1000))
    cert.gmtime_adj_notBefore(-3600)
    cert.gmtime_adj_notAfter(24 * 3600)
    cert.set_issuer(cert.get_subject())
    cert.set_pubkey(key)
    cert.add_extensions([
        crypto.X509Extension(b"subjectAltName", False, b"IP:127.0.0.1, DNS:localhost"),
        crypto.X509Extension(b"basicConstraints", True, b"CA:TRUE"),
    ])
    cert.sign(key, "sha256")
    with open(path, "wb") as f:
        f.write(crypto.dump_certificate(crypto.FILETYPE_PEM, cert))
        f.write(crypto.dump_privatekey(crypto.FILETYPE_PEM, key))


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--root", required=True)
    p.add_argument("--user", default="user")
    p.add_argument("--password", default="secret")
    p.add_argument("--log", help="file that receives every command line")
    p.add_argument("--tls", choices=["none", "explicit", "implicit"], default="none")
    p.add_argument("--cert", help="PEM file with certificate and key")
    p.add_argument("--make-cert", action="store_true",
                   help="write a new self-signed certificate to --cert first")
    p.add_argument("--stall", default="", help="never answer this command")
    p.add_argument("--close-after", default="",
                   help="close the control connection after answering this command")
    p.add_argument("--drop-after", type=int, default=-1,
                   help="close every connection once an upload has sent this many bytes")
    p.add_argument("--read-limit", type=int, default=0, help="receive at most bytes/s")
    p.add_argument("--late-active", type=float, default=0.0,
                   help="answer PORT/EPRT at once, connect this many seconds after "
                        "the transfer command")
    p.add_argument("--lifetime", type=float, default=120.0)
    args = p.parse_args()

    log = open(args.log, "a", buffering=1) if args.log else None

    if args.make_cert:
        make_certificate(args.cert)

    dtp_base = ThrottledDTPHandler if args.read_limit > 0 else DTPHandler
    if args.tls != "none":
        from pyftpdlib.handlers import TLS_DTPHandler, TLS_FTPHandler
        handler_base = TLS_FTPHandler
        dtp_base = TLS_DTPHandler
    else:
        handler_base = FTPHandler

    class FaultyDTP(dtp_base):
        if args.read_limit > 0 and args.tls == "none":
            read_limit = args.read_limit

        def readable(self):
            # A data connection must take part in its TLS handshake before
            # the transfer command arrives (newer clients shake hands at once).
            if getattr(self, "_ssl_accepting", False):
                return True
            return super().readable()

        def handle_read_event(self):
            # (the base class binds handle_read_event to its own handle_read)
            super().handle_read_event()
            if args.drop_after >= 0 and self.tot_bytes_received >= args.drop_after:
                if log:
                    log.write("*DROP\n")
                control = self.cmd_channel
                self.close()
                control.close()

    class LateActiveDTP(ActiveDTP):
        """Answers the port command at once and connects once the transfer
        command has been answered."""

        def __init__(self, ip, port, cmd_channel):
            cmd_channel.respond("200 PORT command successful.")
            cmd_channel.late_connect = lambda: ActiveDTP.__init__(self, ip, port, cmd_channel)

        def handle_connect(self):
            # The port command was answered already.
            channel = self.cmd_channel
            respond = channel.respond
            channel.respond = lambda line, *a, **k: None if line.startswith("200 ") \
                else respond(line, *a, **k)
            try:
                super().handle_connect()
            finally:
                del channel.respond

    class RecordingHandler(handler_base):
        dtp_handler = FaultyDTP
        if args.late_active > 0:
            active_dtp = LateActiveDTP
        banner = "test server ready"
        if args.tls != "none":
            certfile = args.cert

        def handle(self):
            if args.tls == "implicit":
                self.secure_connection(self.ssl_context)
            super().handle()

        def pre_process_command(self, line, cmd, arg):
            if log:
                log.write(line + "\n")
            if args.stall and cmd == args.stall.upper():
                return  # no reply at all
            super().pre_process_command(line, cmd, arg)
            if args.late_active > 0 and cmd in ("STOR", "RETR", "APPE", "LIST", "NLST") \
                    and getattr(self, "late_connect", None):
                connect, self.late_connect = self.late_connect, None
                self.ioloop.call_later(args.late_active, connect)
            if args.close_after and cmd == args.close_after.upper():
                if log:
                    log.write("*CLOSE\n")
                self.close_when_done()

    authorizer = DummyAuthorizer()
    authorizer.add_user(args.user, args.password, args.root, perm="elradfmwMT")
    RecordingHandler.authorizer = authorizer
    RecordingHandler.auth_failed_timeout = 0.1  # refuse a wrong login at once
    RecordingHandler.passive_ports = None
    RecordingHandler.permit_privileged_ports = True

    logging.basicConfig(level=int(os.environ.get("FTP_TEST_LOGLEVEL", "30")), stream=sys.stderr)
    server = FTPServer(("127.0.0.1", 0), RecordingHandler)
    port = server.socket.getsockname()[1]
    sys.stdout.write("PORT %d\n" % port)
    sys.stdout.flush()

    deadline = time.monotonic() + args.lifetime
    while time.monotonic() < deadline:
        server.ioloop.loop(timeout=0.05, blocking=False)
        r, _, _ = select.select([sys.stdin], [], [], 0)
        if r and not os.read(sys.stdin.fileno(), 4096):
            break  # the test went away
    server.close_all()


if __name__ == "__main__":
    main()
