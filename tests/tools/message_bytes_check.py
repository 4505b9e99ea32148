#!/usr/bin/env python3
"""Checks that a built program holds the code page 932 bytes of the messages it shows, and not
their UTF-8 form: proof that its literals were converted, whichever compiler built it.

Usage: message_bytes_check.py BINARY MESSAGE...
The messages are given in UTF-8, as they are written in the sources."""
import sys


def main():
    if len(sys.argv) < 3:
        print(__doc__)
        return 2
    binary, messages = sys.argv[1], sys.argv[2:]
    with open(binary, "rb") as f:
        data = f.read()
    failed = False
    for message in messages:
        if message.encode("cp932") in data:
            continue
        failed = True
        form = "only their UTF-8 form" if message.encode("utf-8") in data else "neither form"
        print("FAIL: %s lacks the code page 932 bytes of %r (it holds %s)" % (binary, message, form))
    if not failed:
        print("%s holds the code page 932 bytes of its %d messages" % (binary, len(messages)))
    return 1 if failed else 0


sys.exit(main())
