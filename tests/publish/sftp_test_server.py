#!/usr/bin/python3
"""A real OpenSSH server for one test, on 127.0.0.1 at a free port.

Makes a host key and a user key in --dir, starts /usr/sbin/sshd with SFTP
only (internal-sftp, starting in --root) and prints "PORT n" once it listens.
Run as root, the server lives in a mount namespace of its own where the
password database is a copy giving the running user the password --password,
so password logins work without touching the machine's accounts. Run as
another user, only key logins work.

Commands on standard input, one a line:
  kill   ends the server and every session it serves at once
It ends when its input closes or --lifetime seconds pass.
"""

import argparse

import os
import pwd
import signal
import socket
import subprocess
import sys
import threading
import time

SSHD = "/usr/sbin/sshd"


def free_port():
    s = socket.socket()
    s.bind(("127.0.0.1", 0))
    port = s.getsockname()[1]
    s.close()
    return port


def keygen(path, kind, passphrase=""):
    if not os.path.exists(path):
        args = ["ssh-keygen", "-q", "-t", kind, "-N", passphrase, "-f", path, "-C", "quillon-test"]
        if kind == "rsa":
            args += ["-b", "2048"]
        subprocess.run(args, check=True, stdin=subprocess.DEVNULL)


def descendants(pid):
    out = []
    try:
        for task in os.listdir("/proc/%d/task" % pid):
            with open("/proc/%d/task/%s/children" % (pid, task)) as f:
                for child in f.read().split():
                    out.append(int(child))
                    out += descendants(int(child))
    except OSError:
        pass
    return out


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--dir", required=True)
    ap.add_argument("--root", required=True)
    ap.add_argument("--password", default="secret")
    ap.add_argument("--lifetime", type=float, default=90)
    ap.add_argument("--port", type=int, default=0)
    args = ap.parse_args()

    d = os.path.abspath(args.dir)
    os.makedirs(d, exist_ok=True)
    os.makedirs(args.root, exist_ok=True)
    user = pwd.getpwuid(os.getuid()).pw_name
    is_root = os.getuid() == 0

    keygen(os.path.join(d, "host_ed25519"), "ed25519")
    keygen(os.path.join(d, "user_ed25519"), "ed25519")
    keygen(os.path.join(d, "user_locked"), "ed25519", "open sesame")
    keys = ""
    for name in ("user_ed25519.pub", "user_locked.pub"):
        with open(os.path.join(d, name)) as f:
            keys += f.read()
    with open(os.path.join(d, "authorized_keys"), "w") as f:
        f.write(keys)

    port = args.port or free_port()
    config = os.path.join(d, "sshd_config")
    with open(config, "w") as f:
        f.write("\n".join([
            "ListenAddress 127.0.0.1",
            "Port %d" % port,
            "HostKey %s" % os.path.join(d, "host_ed25519"),
            "PidFile none",
            "AuthorizedKeysFile %s" % os.path.join(d, "authorized_keys"),
            "StrictModes no",
            "UsePAM no",
            "PasswordAuthentication %s" % ("yes" if is_root else "no"),
            "KbdInteractiveAuthentication no",
            "PubkeyAuthentication yes",
            "PermitRootLogin yes",
            "AllowUsers %s" % user,
            "MaxAuthTries 6",
            "LogLevel VERBOSE",
            "Subsystem sftp internal-sftp -d %s" % os.path.abspath(args.root),
            "ForceCommand internal-sftp -d %s" % os.path.abspath(args.root),
            "AllowTcpForwarding no",
            "X11Forwarding no",
            "",
        ]))

    cmd = [SSHD, "-D", "-e", "-f", config]
    if is_root:
        # The running user's password, in a copy of the password database
        # that only this server's mount namespace sees.
        shadow = os.path.join(d, "shadow")
        hashed = subprocess.run(["openssl", "passwd", "-6", "-stdin"], input=args.password,
                                capture_output=True, text=True, check=True).stdout.strip()
        lines = []
        with open("/etc/shadow") as f:
            for line in f:
                parts = line.rstrip("\n").split(":")
                if parts and parts[0] == user:
                    parts[1] = hashed
                lines.append(":".join(parts))
        with open(shadow, "w") as f:
            f.write("\n".join(lines) + "\n")
        os.chmod(shadow, 0o600)
        os.makedirs("/run/sshd", exist_ok=True)
        script = 'mount --bind "$1" /etc/shadow && shift && exec "$@"'
        cmd = ["unshare", "-m", "--propagation", "private", "sh", "-c", script, "sh", shadow] + cmd

    log = open(os.path.join(d, "sshd.log"), "wb")
    proc = subprocess.Popen(cmd, stdin=subprocess.DEVNULL, stdout=log, stderr=log)

    deadline = time.time() + 15
    while time.time() < deadline:
        if proc.poll() is not None:
            break
        with open(os.path.join(d, "sshd.log"), "rb") as f:
            if b"Server listening" in f.read():
                break
        time.sleep(0.05)
    if proc.poll() is not None:
        with open(os.path.join(d, "sshd.log"), "rb") as f:
            sys.stdout.write("FAILED " + f.read().decode("utf-8", "replace").replace("\n", " | ") + "\n")
        sys.stdout.flush()
        return 1

    sys.stdout.write("PORT %d\n" % port)
    sys.stdout.flush()

    def kill_all():
        for pid in reversed([proc.pid] + descendants(proc.pid)):
            try:
                os.kill(pid, signal.SIGKILL)
            except OSError:
                pass
        proc.wait()

    def terminate(*_):
        kill_all()
        os._exit(0)

    signal.signal(signal.SIGTERM, terminate)
    timer = threading.Timer(args.lifetime, kill_all)
    timer.daemon = True
    timer.start()
    for line in sys.stdin:
        if line.strip() == "kill":
            kill_all()
            sys.stdout.write("KILLED\n")
            sys.stdout.flush()
    kill_all()
    return 0


if __name__ == "__main__":
    sys.exit(main())
