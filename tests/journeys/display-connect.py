#!/usr/bin/env python3
"""Connects to a display's Unix socket as a viewer or an X client would, and says what came of it.

    display-connect.py rfb <socket>            a VNC viewer: the RFB handshake up to the
                                               server's first message (its screen's size)
    display-connect.py x11 <socket> [<key>]    an X client, with the hex MIT-MAGIC-COOKIE-1 key
                                               or with none

A socket path starting with "@" is an abstract one. Prints "accepted ..." and exits 0 when the
server let the client in; prints "refused: ..." and exits 1 when the socket could not be opened or
the server turned the client away; anything else is a fault of the server (exit 2).
"""
import socket
import struct
import sys


def connect(path):
    sock = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
    sock.settimeout(30)
    sock.connect("\0" + path[1:] if path.startswith("@") else path)
    return sock


def read(sock, size):
    data = b""
    while len(data) < size:
        chunk = sock.recv(size - len(data))
        if not chunk:
            raise EOFError("the server closed the connection after %d bytes" % len(data))
        data += chunk
    return data


def rfb(sock):
    version = read(sock, 12)
    if not version.startswith(b"RFB 003."):
        raise ValueError("no RFB banner: %r" % version)
    sock.sendall(b"RFB 003.008\n")
    count = read(sock, 1)[0]
    if count == 0:
        (length,) = struct.unpack(">I", read(sock, 4))
        return False, read(sock, length).decode(errors="replace")
    types = read(sock, count)
    if 1 not in types:
        return False, "the server asks a password or more (security types %s)" % list(types)
    sock.sendall(b"\x01")
    (result,) = struct.unpack(">I", read(sock, 4))
    if result != 0:
        return False, "security result %d" % result
    sock.sendall(b"\x01")  # a shared session
    width, height = struct.unpack(">HH", read(sock, 4))
    return True, "%s %dx%d" % (version.decode().strip(), width, height)


def x11(sock, key):
    name = b"MIT-MAGIC-COOKIE-1" if key else b""
    data = bytes.fromhex(key) if key else b""
    pad = lambda b: b + b"\0" * (-len(b) % 4)
    sock.sendall(struct.pack("<cxHHHHxx", b"l", 11, 0, len(name), len(data)) + pad(name) + pad(data))
    status, reason_length = struct.unpack("<BB", read(sock, 2))
    if status == 1:
        return True, "X11"
    reason = b""
    if status == 0:
        read(sock, 6)
        reason = read(sock, reason_length)
    return False, "X11 status %d %s" % (status, reason.decode(errors="replace").strip())


def main():
    kind, path = sys.argv[1], sys.argv[2]
    try:
        sock = connect(path)
    except OSError as error:
        print("refused: %s" % error)
        return 1
    with sock:
        try:
            ok, what = rfb(sock) if kind == "rfb" else x11(sock, sys.argv[3] if len(sys.argv) > 3 else "")
        except (OSError, EOFError, ValueError) as error:
            print("fault: %s" % error)
            return 2
    print(("accepted " if ok else "refused: ") + what)
    return 0 if ok else 1


sys.exit(main())
