"""Encrypt, decrypt and hash texts and files in the formats of the Varkesh plug-in.

A text the plug-in's string action encrypted, and a file its file action wrote, read back::

    >>> import varkesh
    >>> varkesh.decrypt_string("Q8OB0h+L4Dt5IbfKna/YQhI=", "пароль",
    ...                        cipher=varkesh.Cipher.RIJNDAEL, key_hash="sha256")
    'Привет из плагина'
    >>> varkesh.decrypt_file("report.enc", "report.pdf", "пароль", cipher="aes", key_hash=6)  # doctest: +SKIP

Ciphers and key hashes are given as the plug-in stores them: by index (``15``), as a member
of :class:`Cipher` or :class:`Hash`, or by name (``"aes"``, ``"3des"``, ``"sha-256"``); both
default to 0, as in the plug-in. Pass phrases and texts given as ``str`` are converted to
the host's code page (1251 unless ``code_page=`` says otherwise), as the plug-in's host holds
them; ``bytes`` are taken as they are. The formats carry no check value: a wrong pass phrase,
cipher or key hash gives other bytes, not an error.

Every function may be called from several threads at once; the work runs without the GIL.
Failures raise :class:`Error`, through a subclass that tells the kind."""
from __future__ import annotations

import ctypes
import enum
import os
import tempfile
from dataclasses import dataclass
from typing import IO, Iterable, Union

from . import _native
from ._native import lib

__all__ = [
    "Cipher", "Hash", "Candidate", "FileStream", "Hasher",
    "Error", "ArgumentError", "BufferTooSmallError", "FileError", "CryptoError",
    "OutOfMemoryError",
    "encrypt_string", "decrypt_string", "check_base64", "encrypt_bytes", "decrypt_bytes",
    "encrypt_file", "decrypt_file", "hash_bytes", "hash_string", "hash_file", "guess",
    "from_utf8", "to_utf8", "library_version", "__version__",
]

__version__ = "2.0.0"


class Cipher(enum.IntEnum):
    """The 19 ciphers, numbered as the plug-in stores them."""
    BLOWFISH = 0
    CAST128 = 1
    CAST256 = 2
    DES = 3
    TRIPLE_DES = 4
    ICE = 5
    THIN_ICE = 6
    ICE2 = 7
    IDEA = 8
    MARS = 9
    MISTY1 = 10
    RC2 = 11
    RC4 = 12
    RC5 = 13
    RC6 = 14
    RIJNDAEL = 15
    SERPENT = 16
    TEA = 17
    TWOFISH = 18


class Hash(enum.IntEnum):
    """The 10 hashes, numbered as the plug-in's key-hash list."""
    HAVAL = 0
    MD4 = 1
    MD5 = 2
    RIPEMD128 = 3
    RIPEMD160 = 4
    SHA1 = 5
    SHA256 = 6
    SHA384 = 7
    SHA512 = 8
    TIGER = 9


# Errors ----------------------------------------------------------------------------------------

class Error(Exception):
    """Any failure of the library; ``status`` is the C API's negative code."""
    status = 0


class ArgumentError(Error, ValueError):
    """A value outside the lists, damaged Base64, a character a code page lacks, ..."""
    status = -1


class BufferTooSmallError(Error):
    """An output buffer too small (this package sizes its buffers, so only raw calls see it)."""
    status = -2


class FileError(Error, OSError):
    """A file could not be opened, created, read or written; an existing destination is intact."""
    status = -3


class CryptoError(Error):
    """The cryptographic framework refused."""
    status = -4


class OutOfMemoryError(Error, MemoryError):
    status = -5


_ERRORS = {cls.status: cls for cls in
           (ArgumentError, BufferTooSmallError, FileError, CryptoError, OutOfMemoryError)}


def _check(status: int) -> None:
    if status != 0:
        message = (lib.varkesh_last_error() or b"").decode("utf-8", "replace")
        raise _ERRORS.get(status, Error)(message)


# Arguments ------------------------------------------------------------------------------------

CipherLike = Union[Cipher, int, str]
HashLike = Union[Hash, int, str]
Data = Union[bytes, bytearray, memoryview]
Text = Union[str, bytes, bytearray, memoryview]
PathLike = Union[str, bytes, "os.PathLike[str]", "os.PathLike[bytes]"]


def _index(value: object, members: type[enum.IntEnum], find, kind: str) -> int:
    if type(value) is members:  # the common case first: calls are cheap
        return value  # type: ignore[return-value]
    if isinstance(value, str):
        index = find(value.encode("utf-8"))
        if index < 0:
            _check(ArgumentError.status)
        return index
    if isinstance(value, int) and not isinstance(value, bool) and 0 <= value < len(members):
        return int(value)
    raise ArgumentError(f"Invalid {kind}: {value!r}")


def _cipher(value: CipherLike) -> int:
    return _index(value, Cipher, lib.varkesh_cipher_index, "cipher")


def _hash(value: HashLike) -> int:
    return _index(value, Hash, lib.varkesh_hash_index, "hash")


def _page(code_page: str | int | None) -> bytes | None:
    return None if code_page is None else str(code_page).encode("ascii")


def _bytes(value: Text, code_page: str | int | None, what: str) -> bytes:
    """A text as bytes: ``str`` in the code page (UTF-8 when it is None), bytes unchanged."""
    if type(value) is bytes:
        return value
    if isinstance(value, str):
        return from_utf8(value, code_page) if code_page is not None else value.encode("utf-8")
    if isinstance(value, (bytes, bytearray, memoryview)):
        return bytes(value)
    raise TypeError(f"{what} must be str or bytes, not {type(value).__name__}")


def _into(call, *arguments, guess: int = 0) -> bytes:
    """Calls a C function that writes into a buffer of `guess` bytes, growing it once when the
    function says it is too small."""
    out = ctypes.create_string_buffer(max(guess, 1))
    size = ctypes.c_size_t(len(out))
    status = call(*arguments, out, ctypes.byref(size))
    if status == BufferTooSmallError.status:
        out = ctypes.create_string_buffer(size.value)
        status = call(*arguments, out, ctypes.byref(size))
    _check(status)
    return out.raw[:size.value]


# Code pages -----------------------------------------------------------------------------------

def from_utf8(text: str, code_page: str | int = 1251) -> bytes:
    """The bytes of ``text`` in a code page, as the tool converts pass phrases and texts.

    >>> varkesh.from_utf8("Привет")
    b'\\xcf\\xf0\\xe8\\xe2\\xe5\\xf2'
    """
    data = text.encode("utf-8")
    # A code page has at most as many bytes as UTF-8 has.
    return _into(lib.varkesh_from_utf8, _page(code_page), data, len(data), guess=len(data))


def to_utf8(data: Data, code_page: str | int = 1251) -> str:
    """A code page's bytes as text; every byte has a character."""
    data = bytes(data)
    return _into(lib.varkesh_to_utf8, _page(code_page), data, len(data),
                 guess=3 * len(data)).decode("utf-8")


# The string format ----------------------------------------------------------------------------

def encrypt_string(text: Text, pass_phrase: Text, *, cipher: CipherLike = 0,
                   key_hash: HashLike = 0, code_page: str | int | None = 1251) -> str:
    """Encrypts a text as the plug-in's string action does: Base64 of as many bytes as the
    text has in the code page.

    >>> varkesh.encrypt_string("Привет из плагина", "пароль", cipher="aes", key_hash="sha256")
    'Q8OB0h+L4Dt5IbfKna/YQhI='

    ``code_page=None`` takes a ``str`` as UTF-8 bytes."""
    plain = _bytes(text, code_page, "text")
    phrase = _bytes(pass_phrase, code_page, "pass_phrase")
    out = ctypes.create_string_buffer(4 * ((len(plain) + 2) // 3) + 1)
    size = ctypes.c_size_t(len(out))
    _check(lib.varkesh_encrypt_string(_cipher(cipher), _hash(key_hash), phrase, len(phrase),
                                      plain, len(plain), out, ctypes.byref(size)))
    return out.raw[:size.value].decode("ascii")


def check_base64(base64: Text) -> None:
    """Raises :class:`ArgumentError`, saying where, when ``base64`` is not well-formed Base64."""
    data = _bytes(base64, None, "base64")
    _check(lib.varkesh_check_base64(data, len(data)))


def decrypt_string(base64: Text, pass_phrase: Text, *, cipher: CipherLike = 0,
                   key_hash: HashLike = 0, code_page: str | int | None = 1251,
                   lenient: bool = False) -> str | bytes:
    """Decrypts a text in the string format and gives it as ``str`` from the code page, or
    as ``bytes`` with ``code_page=None``.

    Damaged Base64 (cut short, a stray character) raises :class:`ArgumentError`;
    ``lenient=True`` decodes it anyway, as the plug-in does."""
    text = _bytes(base64, None, "base64")
    if not lenient:
        _check(lib.varkesh_check_base64(text, len(text)))
    phrase = _bytes(pass_phrase, code_page, "pass_phrase")
    out = ctypes.create_string_buffer(max(len(text), 1))
    size = ctypes.c_size_t(len(out))
    _check(lib.varkesh_decrypt_string(_cipher(cipher), _hash(key_hash), phrase, len(phrase),
                                      text, len(text), out, ctypes.byref(size)))
    plain = out.raw[:size.value]
    ctypes.memset(out, 0, len(out))
    return plain if code_page is None else to_utf8(plain, code_page)


# The file format ------------------------------------------------------------------------------

def _transform(function, data: Data, pass_phrase: Text, cipher: CipherLike, key_hash: HashLike,
               code_page: str | int | None) -> bytes:
    if type(data) is not bytes:
        data = bytes(data)
    phrase = _bytes(pass_phrase, code_page, "pass_phrase")
    out = ctypes.create_string_buffer(len(data))
    _check(function(_cipher(cipher), _hash(key_hash), phrase, len(phrase), data, len(data), out))
    return out.raw


def encrypt_bytes(data: Data, pass_phrase: Text, *, cipher: CipherLike = 0,
                  key_hash: HashLike = 0, code_page: str | int | None = 1251) -> bytes:
    """The file format on memory: as many bytes out as in, no header.

    >>> varkesh.decrypt_bytes(varkesh.encrypt_bytes(b"data", "key"), "key")
    b'data'
    """
    return _transform(lib.varkesh_encrypt_bytes, data, pass_phrase, cipher, key_hash, code_page)


def decrypt_bytes(data: Data, pass_phrase: Text, *, cipher: CipherLike = 0,
                  key_hash: HashLike = 0, code_page: str | int | None = 1251) -> bytes:
    """Reads what :func:`encrypt_bytes` or the plug-in's file action wrote."""
    return _transform(lib.varkesh_decrypt_bytes, data, pass_phrase, cipher, key_hash, code_page)


class FileStream:
    """The file format on data that arrives in pieces::

        stream = varkesh.FileStream("key", decrypt=True, cipher="aes")
        for piece in pieces:
            out.write(stream.update(piece))
        out.write(stream.finish())

    ``update`` gives the output the input so far completes (whole chunks of 8192 bytes);
    ``finish`` gives the rest and readies the stream for new data under the same key."""

    def __init__(self, pass_phrase: Text, *, decrypt: bool = False, cipher: CipherLike = 0,
                 key_hash: HashLike = 0, code_page: str | int | None = 1251) -> None:
        phrase = _bytes(pass_phrase, code_page, "pass_phrase")
        self._handle = ctypes.c_void_p()
        _check(lib.varkesh_file_stream_begin(_cipher(cipher), _hash(key_hash), phrase,
                                             len(phrase), int(decrypt),
                                             ctypes.byref(self._handle)))
        self._out = ctypes.create_string_buffer(0)

    def _room(self, size: int) -> ctypes.Array:
        if len(self._out) < size:
            self._out = ctypes.create_string_buffer(size)
        return self._out

    def update(self, data: Data) -> bytes:
        view = memoryview(data).cast("B")
        size = len(view)
        out = self._room(size + 8191)
        written = ctypes.c_size_t(len(out))
        source = (ctypes.c_char * size).from_buffer_copy(view) if view.readonly else \
            (ctypes.c_char * size).from_buffer(view)
        _check(lib.varkesh_file_stream_update(self._handle, source, size, out,
                                              ctypes.byref(written)))
        return out.raw[:written.value] if written.value else b""

    def finish(self) -> bytes:
        out = self._room(8192)
        written = ctypes.c_size_t(len(out))
        _check(lib.varkesh_file_stream_finish(self._handle, out, ctypes.byref(written)))
        return out.raw[:written.value]

    def close(self) -> None:
        if self._handle:
            lib.varkesh_file_stream_free(self._handle)
            self._handle = ctypes.c_void_p()
            ctypes.memset(self._out, 0, len(self._out))

    def __enter__(self) -> "FileStream":
        return self

    def __exit__(self, *_: object) -> None:
        self.close()

    def __del__(self) -> None:
        self.close()


_PIECE = 1 << 20  # what a file object is read in


def _file_transform(decrypt: bool, source, destination, pass_phrase: Text, cipher: CipherLike,
                    key_hash: HashLike, code_page: str | int | None) -> None:
    if not hasattr(source, "read") and not hasattr(destination, "write"):
        phrase = _bytes(pass_phrase, code_page, "pass_phrase")
        function = lib.varkesh_decrypt_file if decrypt else lib.varkesh_encrypt_file
        _check(function(_cipher(cipher), _hash(key_hash), phrase, len(phrase),
                        os.fsencode(source), os.fsencode(destination)))
        return
    with FileStream(pass_phrase, decrypt=decrypt, cipher=cipher, key_hash=key_hash,
                    code_page=code_page) as stream:
        if hasattr(destination, "write"):
            _pump(stream, source, destination)
            return
        # A file object into a named file: written beside it and put in its place at the end,
        # so that after an error an existing file is as it was.
        folder = os.path.dirname(os.path.abspath(os.fsdecode(destination)))
        with tempfile.NamedTemporaryFile(dir=folder, prefix=".varkesh-", delete=False) as out:
            try:
                _pump(stream, source, out)
                out.flush()
                os.fsync(out.fileno())
            except BaseException:
                out.close()
                os.unlink(out.name)
                raise
        os.replace(out.name, destination)


def _pump(stream: FileStream, source, destination: IO[bytes]) -> None:
    opened = None
    if not hasattr(source, "read"):
        opened = source = open(source, "rb")
    try:
        while True:
            piece = source.read(_PIECE)
            if not piece:
                break
            destination.write(stream.update(piece))
        destination.write(stream.finish())
    except OSError as e:
        raise FileError(e.errno, e.strerror, e.filename) from e
    finally:
        if opened is not None:
            opened.close()


def encrypt_file(source: PathLike | IO[bytes], destination: PathLike | IO[bytes],
                 pass_phrase: Text, *, cipher: CipherLike = 0, key_hash: HashLike = 0,
                 code_page: str | int | None = 1251) -> None:
    """Encrypts a file as the plug-in's file action does, streamed: either side may be a path
    or a binary file object. A named destination is replaced only once all of it is written,
    so after any error an existing one is intact; a destination that is the source is refused.

    >>> with open("report.pdf", "wb") as f:
    ...     _ = f.write(b"%PDF-1.4 ...")
    >>> varkesh.encrypt_file("report.pdf", "report.enc", "пароль", cipher="serpent")
    >>> varkesh.decrypt_bytes(open("report.enc", "rb").read(), "пароль", cipher="serpent")
    b'%PDF-1.4 ...'
    """
    _file_transform(False, source, destination, pass_phrase, cipher, key_hash, code_page)


def decrypt_file(source: PathLike | IO[bytes], destination: PathLike | IO[bytes],
                 pass_phrase: Text, *, cipher: CipherLike = 0, key_hash: HashLike = 0,
                 code_page: str | int | None = 1251) -> None:
    """Decrypts what :func:`encrypt_file` or the plug-in's file action wrote."""
    _file_transform(True, source, destination, pass_phrase, cipher, key_hash, code_page)


# Hash sums ------------------------------------------------------------------------------------

class Hasher:
    """A hash sum of data that arrives in pieces, like :mod:`hashlib`'s objects::

        >>> h = varkesh.Hasher("md5")
        >>> h.update(b"a")
        >>> h.hexdigest()
        '0CC175B9C0F1B6A831C399E269772661'
    """

    def __init__(self, algorithm: HashLike) -> None:
        self.algorithm = Hash(_hash(algorithm))
        self._handle = ctypes.c_void_p()
        _check(lib.varkesh_hash_begin(self.algorithm, ctypes.byref(self._handle)))

    def update(self, data: Data) -> None:
        view = memoryview(data).cast("B")
        source = (ctypes.c_char * len(view)).from_buffer_copy(view) if view.readonly else \
            (ctypes.c_char * len(view)).from_buffer(view)
        _check(lib.varkesh_hash_update(self._handle, source, len(view)))

    def hexdigest(self) -> str:
        """The sum in uppercase hex, as the plug-in shows it; the state starts over."""
        out = ctypes.create_string_buffer(129)
        size = ctypes.c_size_t(len(out))
        _check(lib.varkesh_hash_finish(self._handle, out, ctypes.byref(size)))
        return out.value.decode("ascii")

    def __del__(self) -> None:
        if getattr(self, "_handle", None):
            lib.varkesh_hash_state_free(self._handle)
            self._handle = ctypes.c_void_p()


def hash_bytes(data: Data, algorithm: HashLike) -> str:
    """The hash sum in uppercase hex, as the plug-in's hashing actions show it.

    >>> varkesh.hash_bytes(b"a", varkesh.Hash.MD5)
    '0CC175B9C0F1B6A831C399E269772661'
    """
    if type(data) is not bytes:
        data = bytes(data)
    out = ctypes.create_string_buffer(129)
    size = ctypes.c_size_t(129)
    _check(lib.varkesh_hash(_hash(algorithm), data, len(data), out, ctypes.byref(size)))
    return out.value.decode("ascii")


def hash_string(text: Text, algorithm: HashLike, *, code_page: str | int | None = 1251) -> str:
    """The sum of a text's bytes in the code page, as the text-hashing action computes it."""
    return hash_bytes(_bytes(text, code_page, "text"), algorithm)


def hash_file(file: PathLike | IO[bytes], algorithm: HashLike) -> str:
    """The sum of a file's contents, from its path or a binary file object."""
    if not hasattr(file, "read"):
        out = ctypes.create_string_buffer(129)
        size = ctypes.c_size_t(len(out))
        _check(lib.varkesh_hash_file(_hash(algorithm), os.fsencode(file), out,
                                     ctypes.byref(size)))
        return out.value.decode("ascii")
    hasher = Hasher(algorithm)
    for piece in iter(lambda: file.read(_PIECE), b""):
        hasher.update(piece)
    return hasher.hexdigest()


# Settings recovery ----------------------------------------------------------------------------

@dataclass(frozen=True)
class Candidate:
    """Settings that decrypt the data, and how plausible their plaintext is, in bits of
    evidence that it is text or a file of a known kind (30 and more: random bytes reach that
    about once in a billion tries)."""
    cipher: Cipher
    key_hash: Hash
    code_page: str
    score: float
    kind: str


def guess(data: Text, pass_phrase: str, *, code_pages: str | Iterable[str] | None = None,
          top: int = 10) -> list[Candidate]:
    """Tries every cipher and key hash with the pass phrase typed in each code page (default
    1251, 1252 and UTF-8) and gives the ``top`` candidates, best first, as ``varkesh guess``
    lists them. A ``str`` is a text in the string format; ``bytes`` are the start of a file in
    the file format (64 KiB are enough)."""
    phrase = pass_phrase.encode("utf-8")
    pages = code_pages if code_pages is None or isinstance(code_pages, str) \
        else ",".join(code_pages)
    is_file = not isinstance(data, str)
    raw = bytes(data) if is_file else data.encode("utf-8")
    count = ctypes.c_size_t(max(0, int(top)))
    found = (_native.GuessCandidate * max(1, count.value))()
    _check(lib.varkesh_guess(phrase, len(phrase), _page(pages), raw, len(raw), int(is_file),
                             found, ctypes.byref(count)))
    return [Candidate(Cipher(c.cipher), Hash(c.key_hash), c.code_page.decode("ascii"), c.score,
                      c.kind.decode("utf-8")) for c in found[:count.value]]


def library_version() -> tuple[int, int, int]:
    """The version of the C library in use, as (major, minor, patch)."""
    numbers = [ctypes.c_int() for _ in range(3)]
    lib.varkesh_version_numbers(*(ctypes.byref(n) for n in numbers))
    return tuple(n.value for n in numbers)  # type: ignore[return-value]
