"""``python3 -m varkesh``: the package's functions from the command line.

    python3 -m varkesh encrypt -c aes -k sha256 --text 'Meet me at noon'
    python3 -m varkesh decrypt -c aes -k sha256 report.enc report.pdf
    python3 -m varkesh hash -a md5 report.pdf
    python3 -m varkesh guess --text 'Q8OB0h+L4Dt5IbfKna/YQhI='

The pass phrase comes from ``--passphrase-env VAR`` or a prompt without echo, never from the
command line. The ``varkesh`` tool does all of this and more (``man varkesh``)."""
from __future__ import annotations

import argparse
import getpass
import os
import sys

import varkesh


def _pass_phrase(args: argparse.Namespace) -> str:
    if args.passphrase_env:
        if args.passphrase_env not in os.environ:
            raise varkesh.ArgumentError(f"No environment variable {args.passphrase_env}")
        return os.environ[args.passphrase_env]
    return getpass.getpass("Pass phrase: ")


def _cipher_command(args: argparse.Namespace) -> None:
    settings = dict(cipher=args.cipher, key_hash=args.key_hash, code_page=args.code_page)
    phrase = _pass_phrase(args)
    if args.text is not None:
        if args.command == "encrypt":
            print(varkesh.encrypt_string(args.text, phrase, **settings))
        else:
            print(varkesh.decrypt_string(args.text, phrase, **settings))
        return
    if args.input is None or args.output is None:
        raise varkesh.ArgumentError("Give --text TEXT, or INPUT and OUTPUT files")
    transform = varkesh.encrypt_file if args.command == "encrypt" else varkesh.decrypt_file
    transform(args.input, args.output, phrase, **settings)


def _hash_command(args: argparse.Namespace) -> None:
    if args.text is not None:
        print(varkesh.hash_string(args.text, args.algorithm, code_page=args.code_page))
    for name in args.files:
        print(f"{varkesh.hash_file(name, args.algorithm)}  {name}")


def _guess_command(args: argparse.Namespace) -> None:
    if args.text is not None:
        data: str | bytes = args.text
    else:
        with open(args.file, "rb") as f:
            data = f.read(1 << 16)
    for c in varkesh.guess(data, _pass_phrase(args), top=args.top):
        print(f"{c.score:7.1f}  cipher {c.cipher.value:2} {c.cipher.name:<10}  key hash "
              f"{c.key_hash.value} {c.key_hash.name:<9}  code page {c.code_page:<6}  {c.kind}")


def _algorithms_command(_: argparse.Namespace) -> None:
    for member in (*varkesh.Cipher, *varkesh.Hash):
        print(f"{type(member).__name__.lower():6} {member.value:2}  {member.name.lower()}")


def main(argv: list[str] | None = None) -> int:
    parser = argparse.ArgumentParser(prog="python3 -m varkesh", description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--version", action="version",
                        version=f"varkesh {varkesh.__version__} (library "
                                f"{'.'.join(map(str, varkesh.library_version()))})")
    commands = parser.add_subparsers(dest="command", required=True)
    for name in ("encrypt", "decrypt"):
        command = commands.add_parser(name, help=f"{name} a text (--text) or a file")
        command.add_argument("-c", "--cipher", default="0", help="index or name (default 0)")
        command.add_argument("-k", "--key-hash", default="0", help="index or name (default 0)")
        command.add_argument("--code-page", default="1251")
        command.add_argument("--passphrase-env", metavar="VAR")
        command.add_argument("--text")
        command.add_argument("input", nargs="?")
        command.add_argument("output", nargs="?")
        command.set_defaults(run=_cipher_command)
    command = commands.add_parser("hash", help="hash sums of files or a text")
    command.add_argument("-a", "--algorithm", default="md5")
    command.add_argument("--code-page", default="1251")
    command.add_argument("--text")
    command.add_argument("files", nargs="*")
    command.set_defaults(run=_hash_command)
    command = commands.add_parser("guess", help="find forgotten settings")
    command.add_argument("--passphrase-env", metavar="VAR")
    command.add_argument("--top", type=int, default=5)
    command.add_argument("--text")
    command.add_argument("file", nargs="?")
    command.set_defaults(run=_guess_command)
    command = commands.add_parser("algorithms", help="the ciphers and hashes by index")
    command.set_defaults(run=_algorithms_command)
    args = parser.parse_args(argv)
    try:
        args.run(args)
    except varkesh.Error as e:
        print(f"varkesh: {e}", file=sys.stderr)
        return 2 if isinstance(e, varkesh.ArgumentError) else 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
