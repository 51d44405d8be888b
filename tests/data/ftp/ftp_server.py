"""FTP server on loopback for the network tests (pyftpdlib).

Listens on 127.0.0.1 at a port the system picks and prints "PORT <n>" once it
listens. Every command received goes, one per line, to the --log file (the
password masked), so tests can see what the client put on the wire.

NLST sends the names in reverse name order: an order no client would produce by
sorting, so a test sees whether the client keeps the server's order.
"""

import argparse
import os
import sys

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler
from pyftpdlib.servers import FTPServer


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--root", required=True)
    p.add_argument("--user", required=True)
    p.add_argument("--password", required=True)
    p.add_argument("--log", required=True)
    p.add_argument("--no-rest", action="store_true", help="refuse REST and leave it out of FEAT")
    p.add_argument("--mtime", action="append", default=[], metavar="PATH=EPOCH",
                   help="modification time to give a file under the root")
    p.add_argument("--short", action="append", default=[], metavar="NAME=BYTES",
                   help="RETR of a file of that name sends only its first bytes (SIZE still tells the whole)")
    a = p.parse_args()
    short = {}
    for item in a.short:
        name, _, count = item.rpartition("=")
        short[name] = int(count)

    for item in a.mtime:
        path, _, epoch = item.rpartition("=")
        t = int(epoch)
        os.utime(os.path.join(a.root, path), (t, t))

    log = open(a.log, "a", buffering=1, encoding="utf-8")

    class Handler(FTPHandler):
        auth_failed_timeout = 0.05

        def pre_process_command(self, line, cmd, arg):
            log.write("PASS ***\n" if cmd == "PASS" else line + "\n")
            return super().pre_process_command(line, cmd, arg)

        def ftp_RETR(self, file):
            count = short.get(os.path.basename(file))
            if count is None:
                return super().ftp_RETR(file)
            with open(file, "rb") as f:
                data = f.read()[:count]
            self.push_dtp_data(data, isproducer=False, cmd="RETR")
            return file

        def ftp_NLST(self, path):
            try:
                listing = sorted(self.run_as_current_user(self.fs.listdir, path), reverse=True)
            except OSError as err:
                self.respond("550 %s." % err.strerror)
                return None
            data = "".join(name + "\r\n" for name in listing)
            self.push_dtp_data(data.encode("utf8"), cmd="NLST")
            return path

    if a.no_rest:
        Handler.proto_cmds = {k: v for k, v in FTPHandler.proto_cmds.items() if k != "REST"}

    auth = DummyAuthorizer()
    auth.add_user(a.user, a.password, a.root, perm="elr")
    Handler.authorizer = auth

    server = FTPServer(("127.0.0.1", 0), Handler)
    print("PORT %d" % server.address[1], flush=True)
    server.serve_forever()


if __name__ == "__main__":
    sys.exit(main())
