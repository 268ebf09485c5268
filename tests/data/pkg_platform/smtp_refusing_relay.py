"""A scripted SMTP relay for the tests of the relay's refusals.

Answers as a relay that offers STARTTLS (with --cert and --key) does, except at the stage
named by --refuse-at, where it answers --answer instead (Python escapes such as \\x07 and
\\r\\n decoded, so control characters and continuation lines can be sent) and goes on
reading. Stages: greeting, ehlo (EHLO or HELO before STARTTLS), starttls, ehlo-secure (EHLO
or HELO after the handshake), mail, rcpt, data (the DATA command), message (the reply after
the message). Listens on 127.0.0.1 on a free port and prints "port N" once it listens. Each
accepted message adds a line to --out/accepted.
"""

import argparse
import codecs
import os
import socket
import ssl
import threading


class Session:
    def __init__(self, sock, args, context):
        self.sock = sock
        self.args = args
        self.context = context
        self.buffer = b""
        self.secure = False

    def read_line(self):
        while b"\n" not in self.buffer:
            data = self.sock.recv(65536)
            if not data:
                return None
            self.buffer += data
        line, self.buffer = self.buffer.split(b"\n", 1)
        return line.rstrip(b"\r")

    def send(self, text):
        self.sock.sendall(text.encode("latin-1") + b"\r\n")

    def refuses(self, stage):
        if self.args.refuse_at != stage:
            return False
        self.send(codecs.decode(self.args.answer, "unicode_escape"))
        return True

    def hello(self, verb):
        if self.refuses("ehlo-secure" if self.secure else "ehlo"):
            return
        if verb == b"HELO":
            self.send("250 relay.test")
            return
        lines = ["relay.test"] + ([] if self.secure else ["STARTTLS"]) + ["8BITMIME"]
        for i, text in enumerate(lines):
            self.send(("250 " if i == len(lines) - 1 else "250-") + text)

    def message(self):
        while True:
            line = self.read_line()
            if line is None:
                return False
            if line == b".":
                break
        if not self.refuses("message"):
            with open(os.path.join(self.args.out, "accepted"), "a") as f:
                f.write("1\n")
            self.send("250 Message accepted")
        return True

    def run(self):
        if not self.refuses("greeting"):
            self.send("220 relay.test ESMTP")
        while True:
            line = self.read_line()
            if line is None:
                return
            verb = line.split(b" ", 1)[0].upper()
            if verb in (b"EHLO", b"HELO"):
                self.hello(verb)
            elif verb == b"STARTTLS" and not self.secure:
                if self.refuses("starttls"):
                    continue
                self.send("220 Ready to start TLS")
                self.sock = self.context.wrap_socket(self.sock, server_side=True)
                self.buffer = b""
                self.secure = True
            elif verb == b"MAIL":
                if not self.refuses("mail"):
                    self.send("250 OK")
            elif verb == b"RCPT":
                if not self.refuses("rcpt"):
                    self.send("250 OK")
            elif verb == b"DATA":
                if not self.refuses("data"):
                    self.send("354 End data with <CR><LF>.<CR><LF>")
                    if not self.message():
                        return
            elif verb == b"QUIT":
                self.send("221 Bye")
                return
            elif verb in (b"RSET", b"NOOP"):
                self.send("250 OK")
            else:
                self.send("502 5.5.1 Command not implemented")


def serve(conn, args, context):
    try:
        Session(conn, args, context).run()
    except (OSError, ssl.SSLError):
        pass
    finally:
        conn.close()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--out", required=True)
    parser.add_argument("--cert", required=True)
    parser.add_argument("--key", required=True)
    parser.add_argument("--refuse-at", default="")
    parser.add_argument("--answer", default="554 5.7.1 Refused")
    args = parser.parse_args()

    context = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
    context.load_cert_chain(args.cert, args.key)
    sock = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    sock.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    sock.bind(("127.0.0.1", 0))
    sock.listen(16)
    print("port", sock.getsockname()[1], flush=True)
    while True:
        conn, _ = sock.accept()
        threading.Thread(target=serve, args=(conn, args, context), daemon=True).start()


if __name__ == "__main__":
    try:
        main()
    except KeyboardInterrupt:
        pass
