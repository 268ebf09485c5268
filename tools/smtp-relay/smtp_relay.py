"""A local SMTP relay: the demo's (scripts/run.sh) and the one the mail tests send to.

Listens on 127.0.0.1 on a free port (or on --port) and prints "port N" once it listens. With
--cert and --key it offers STARTTLS and refuses every command but EHLO, HELO, NOOP, QUIT and
STARTTLS until the connection is encrypted. Each accepted message is stored in --out as
N.eml (the bytes as received) and N.json (the envelope and the MIME tree as Python's email
package reads it, payloads decoded and base64-encoded); with --eml-only just N.eml. N counts
on from the mails already in --out, so a restarted relay never overwrites one. With
--stall-data it answers DATA with 354 and then stops reading, keeping the connection open.
The number of mail transactions under way (from MAIL to the end of DATA, or the
connection's end) is kept in --out/sessions, so that a test can tell when the relay is idle.
"""

import argparse
import asyncio
import base64
import email
import email.header
import email.policy
import json
import os
import socket
import ssl
import sys

from aiosmtpd.smtp import SMTP


def describe(part):
    node = {
        "content_type": part.get_content_type(),
        # Header values with encoded words decoded, so the tests compare the texts.
        "headers": [[k, str(email.header.make_header(email.header.decode_header(v)))]
                    for k, v in part.items()],
    }
    if part.is_multipart():
        node["parts"] = [describe(p) for p in part.get_payload()]
    else:
        node["payload"] = base64.b64encode(part.get_payload(decode=True) or b"").decode()
    return node


def highest_number(folder):
    numbers = [int(name[:-4]) for name in os.listdir(folder)
               if name.endswith(".eml") and name[:-4].isdigit()]
    return max(numbers, default=0)


class Handler:
    def __init__(self, out, refused, eml_only):
        self.out = out
        self.refused = refused
        self.eml_only = eml_only
        self.count = highest_number(out)

    async def handle_MAIL(self, server, session, envelope, address, mail_options):
        server.sessions.opened(server)
        envelope.mail_from = address
        envelope.mail_options.extend(mail_options)
        return "250 OK"

    async def handle_RCPT(self, server, session, envelope, address, rcpt_options):
        if address in self.refused:
            return "550 5.1.1 Recipient refused"
        envelope.rcpt_tos.append(address)
        return "250 OK"

    async def handle_DATA(self, server, session, envelope):
        self.count += 1
        raw = envelope.original_content
        message = email.message_from_bytes(raw, policy=email.policy.compat32)
        record = {
            "mail_from": envelope.mail_from,
            "rcpt_tos": envelope.rcpt_tos,
            "tls": session.ssl is not None,
            "message": describe(message),
        }
        base = os.path.join(self.out, str(self.count))
        # Under a temporary name first, as the record below: a reader never sees half a mail.
        with open(base + ".eml.tmp", "wb") as f:
            f.write(raw)
        os.replace(base + ".eml.tmp", base + ".eml")
        if self.eml_only:
            server.sessions.closed(server)
            return "250 Message accepted"
        # The record is written under a temporary name first: a test waiting for it never
        # reads half a file.
        with open(base + ".tmp", "w") as f:
            json.dump(record, f)
        os.replace(base + ".tmp", base + ".json")
        server.sessions.closed(server)
        return "250 Message accepted"


class Sessions:
    """The transactions under way, written to a file at each change."""

    def __init__(self, out):
        self.path = os.path.join(out, "sessions")
        self.open = set()
        self.write()

    def write(self):
        with open(self.path + ".tmp", "w") as f:
            f.write(str(len(self.open)))
        os.replace(self.path + ".tmp", self.path)

    def opened(self, protocol):
        self.open.add(id(protocol))
        self.write()

    def closed(self, protocol):
        self.open.discard(id(protocol))
        self.write()


class CountedSMTP(SMTP):
    # Clients keep connections open for reuse: a transaction, not a connection, is the
    # unit of work.
    def __init__(self, sessions, *args, **kwargs):
        super().__init__(*args, **kwargs)
        self.sessions = sessions

    def connection_lost(self, error):
        super().connection_lost(error)
        self.sessions.closed(self)


class StallingSMTP(CountedSMTP):
    async def smtp_DATA(self, arg):
        await self.push("354 End data with <CR><LF>.<CR><LF>")
        # Reads nothing more: the client's sending stops once the buffers are full.
        await asyncio.sleep(3600)


async def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--out", required=True)
    parser.add_argument("--cert")
    parser.add_argument("--key")
    parser.add_argument("--refuse", action="append", default=[])
    # A fixed port, so a client can find the relay again after a restart; 0 for a free one.
    parser.add_argument("--port", type=int, default=0)
    parser.add_argument("--stall-data", action="store_true")
    parser.add_argument("--eml-only", action="store_true")
    args = parser.parse_args()

    context = None
    if args.cert:
        context = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
        context.load_cert_chain(args.cert, args.key)

    handler = Handler(args.out, set(args.refuse), args.eml_only)
    sessions = Sessions(args.out)
    sock = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    sock.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    sock.bind(("127.0.0.1", args.port))
    loop = asyncio.get_running_loop()
    server = await loop.create_server(
        lambda: (StallingSMTP if args.stall_data else CountedSMTP)(
            sessions, handler, tls_context=context, require_starttls=context is not None,
            hostname="relay.test"),
        sock=sock)
    print("port", sock.getsockname()[1], flush=True)
    async with server:
        await server.serve_forever()


if __name__ == "__main__":
    try:
        asyncio.run(main())
    except KeyboardInterrupt:
        sys.exit(0)
