"""The Python package against the plug-in (through the host stand-in), the tool and itself."""
import gc
import os
import resource
import subprocess
import sys
import threading

import pytest

import varkesh
from varkesh import Cipher, Hash

PHRASE = "пароль"
TEXT = "Привет из плагина"
STRING_ACTION, FILE_ACTION, TEXT_HASH_ACTION = 2, 1, 4
# For the Python processes the tests start: this package, wherever it was imported from.
PYTHON_ENV = dict(os.environ, PYTHONPATH=os.path.dirname(os.path.dirname(varkesh.__file__)))


def test_lists_match_the_library():
    lib = varkesh._native.lib
    assert [lib.varkesh_cipher_name(i).decode() for i in range(lib.varkesh_cipher_count())] == \
        [m.name.title().replace("_", "") for m in Cipher]
    assert [lib.varkesh_hash_name(i).decode() for i in range(lib.varkesh_hash_count())] == \
        [m.name.title() for m in Hash]
    assert varkesh.library_version() == tuple(map(int, varkesh.__version__.split(".")))


@pytest.mark.parametrize("cipher, key_hash", [(Cipher.RIJNDAEL, Hash.SHA256), ("3des", "md5"),
                                              (12, "tiger"), ("thinice", 0), ("aes", "rmd160")])
def test_strings_the_plug_in_wrote(plugin, cipher, key_hash):
    c, k = varkesh._cipher(cipher), varkesh._hash(key_hash)
    written = plugin(STRING_ACTION, TEXT, "V", PHRASE, int(c), int(k), 0)["V"]
    assert varkesh.decrypt_string(written, PHRASE, cipher=cipher, key_hash=key_hash) == TEXT
    assert varkesh.encrypt_string(TEXT, PHRASE, cipher=cipher, key_hash=key_hash) == written


def test_files_the_plug_in_wrote(plugin, tmp_path):
    plain = tmp_path / "report.txt"
    plain.write_bytes(os.urandom(3 * 8192 + 77))  # whole chunks and a last partial block
    for c, k in [(Cipher.SERPENT, Hash.SHA512), (Cipher.RC4, Hash.HAVAL), (Cipher.DES, Hash.MD4)]:
        written = tmp_path / f"{c.name}.enc"
        plugin(FILE_ACTION, plain, written, PHRASE, int(c), int(k), 0)
        back = tmp_path / f"{c.name}.out"
        varkesh.decrypt_file(written, back, PHRASE, cipher=c, key_hash=k)
        assert back.read_bytes() == plain.read_bytes()
        assert varkesh.decrypt_bytes(written.read_bytes(), PHRASE, cipher=c, key_hash=k) == \
            plain.read_bytes()
        with open(written, "rb") as source, open(tmp_path / "piped", "wb") as out:
            varkesh.decrypt_file(source, out, PHRASE, cipher=c, key_hash=k)
        assert (tmp_path / "piped").read_bytes() == plain.read_bytes()


def test_text_hash_equals_the_plug_in(plugin):
    for action_hash, algorithm in [(0, Hash.MD5), (1, "ripemd-160"), (2, Hash.SHA256)]:
        assert varkesh.hash_string(TEXT, algorithm) == \
            plugin(TEXT_HASH_ACTION, TEXT, "V", action_hash)["V"]


def test_cyrillic_round_trip_equals_the_tool(tool):
    base64 = varkesh.encrypt_string(TEXT, PHRASE, cipher="twofish", key_hash="sha1")
    assert tool("encrypt", "-c", "twofish", "-k", "sha1", "--text", TEXT,
                pass_phrase=PHRASE).decode().strip() == base64
    assert tool("decrypt", "-c", "twofish", "-k", "sha1", "--text", base64,
                pass_phrase=PHRASE).decode() == TEXT
    assert varkesh.decrypt_string(base64, PHRASE, cipher="twofish", key_hash="sha1") == TEXT
    # Other code pages, and none: the bytes as they are.
    assert varkesh.encrypt_string("déjà", "clé", code_page=1252) == \
        tool("encrypt", "--code-page", "1252", "--text", "déjà", pass_phrase="clé").decode().strip()
    raw = varkesh.decrypt_string(base64, PHRASE.encode("cp1251"), cipher=18, key_hash=5,
                                 code_page=None)
    assert raw == TEXT.encode("cp1251")


def test_hashes_equal_the_tool(tool, tmp_path):
    data = tmp_path / "data"
    data.write_bytes(bytes(range(256)) * 1000)
    for h in Hash:
        expected = tool("hash", "-a", h.name.lower(), str(data)).split()[0].decode().upper()
        assert varkesh.hash_file(data, h) == expected
        assert varkesh.hash_bytes(data.read_bytes(), h) == expected
        with open(data, "rb") as f:
            assert varkesh.hash_file(f, h) == expected


def test_streams_equal_the_whole():
    data = os.urandom(100_000)
    whole = varkesh.encrypt_bytes(data, "key", cipher="mars", key_hash="tiger")
    with varkesh.FileStream("key", cipher="mars", key_hash="tiger") as stream:
        pieces = [stream.update(data[i:i + 7001]) for i in range(0, len(data), 7001)]
        assert b"".join(pieces) + stream.finish() == whole
        assert stream.update(bytearray(data)) + stream.finish() == whole  # starts over
    hasher = varkesh.Hasher("sha384")
    for i in range(0, len(data), 333):
        hasher.update(memoryview(data)[i:i + 333])
    assert hasher.hexdigest() == varkesh.hash_bytes(data, "sha384")


def test_guess_finds_the_settings():
    secret = varkesh.encrypt_string("Встреча в полдень у фонтана", PHRASE, cipher="idea",
                                    key_hash="ripemd128")
    best = varkesh.guess(secret, PHRASE, top=3)[0]
    assert (best.cipher, best.key_hash, best.code_page) == (Cipher.IDEA, Hash.RIPEMD128, "1251")
    assert best.score >= 30 and best.kind
    pdf = b"%PDF-1.4\n" + b"1 0 obj << /Type /Catalog >> endobj\n" * 200
    found = varkesh.guess(varkesh.encrypt_bytes(pdf, "pw", cipher=16, key_hash=8), "pw", top=1)
    assert (found[0].cipher, found[0].key_hash) == (Cipher.SERPENT, Hash.SHA512)


def test_errors_by_category(tmp_path):
    cases = [
        (varkesh.ArgumentError, ValueError, lambda: varkesh.encrypt_string("x", "k", cipher=19)),
        (varkesh.ArgumentError, ValueError, lambda: varkesh.hash_bytes(b"", "sha3")),
        (varkesh.ArgumentError, ValueError, lambda: varkesh.decrypt_string("QUJD#", "k")),
        (varkesh.ArgumentError, ValueError, lambda: varkesh.from_utf8("日本", 1251)),
        (varkesh.FileError, OSError,
         lambda: varkesh.encrypt_file(tmp_path / "missing", tmp_path / "out", "k")),
        (varkesh.FileError, OSError, lambda: varkesh.hash_file(tmp_path, Hash.MD5)),
    ]
    for category, builtin, call in cases:
        with pytest.raises(category) as caught:
            call()
        assert isinstance(caught.value, builtin) and str(caught.value)
    # What the package's own calls cannot meet: a raw call and its status.
    size = varkesh.ctypes.c_size_t(1)
    status = varkesh.lib.varkesh_hash(0, b"", 0, varkesh.ctypes.create_string_buffer(1),
                                      varkesh.ctypes.byref(size))
    with pytest.raises(varkesh.BufferTooSmallError, match="65 bytes"):
        varkesh._check(status)
    for category in (varkesh.CryptoError, varkesh.OutOfMemoryError):
        with pytest.raises(category):
            varkesh._check(category.status)
    assert issubclass(varkesh.OutOfMemoryError, MemoryError)
    with pytest.raises(TypeError):
        varkesh.encrypt_string(12, "k")


def test_destination_intact_after_an_error(tmp_path):
    destination = tmp_path / "out"
    destination.write_bytes(b"keep me")

    class Failing:
        def __init__(self):
            self.calls = 0

        def read(self, size):
            self.calls += 1
            if self.calls > 2:
                raise OSError(5, "Input/output error")
            return b"x" * size
    with pytest.raises(varkesh.FileError):
        varkesh.encrypt_file(Failing(), destination, "k")
    with pytest.raises(varkesh.ArgumentError, match="same file"):
        varkesh.encrypt_file(destination, destination, "k")
    assert destination.read_bytes() == b"keep me"
    assert os.listdir(tmp_path) == ["out"]


def test_eight_threads_equal_one():
    data = [os.urandom(50_000 + i) for i in range(8)]

    def work(i):
        c, k = Cipher(i * 2 % 19), Hash(i % 10)
        return (varkesh.encrypt_bytes(data[i], PHRASE, cipher=c, key_hash=k),
                varkesh.encrypt_string(data[i][:500], PHRASE, cipher=c, key_hash=k),
                varkesh.hash_bytes(data[i], k))
    alone = [work(i) for i in range(8)]
    together = [None] * 8

    def run(i):
        for _ in range(20):
            together[i] = work(i)
    threads = [threading.Thread(target=run, args=(i,)) for i in range(8)]
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    assert together == alone


def test_100_mb_streams_with_flat_memory(tmp_path):
    # In a process of its own, so that the peak is this work's alone.
    script = """
import os, resource, sys, varkesh
class Zeros:
    left = 100 * 2**20
    def read(self, size):
        size = min(size, self.left); self.left -= size; return bytes(size)
before = resource.getrusage(resource.RUSAGE_SELF).ru_maxrss
varkesh.encrypt_file(Zeros(), sys.argv[1], "k", cipher="aes")
print(resource.getrusage(resource.RUSAGE_SELF).ru_maxrss - before)
"""
    out = tmp_path / "big.enc"
    grown_kib = int(subprocess.run([sys.executable, "-c", script, str(out)], check=True,
                                   capture_output=True, text=True, env=PYTHON_ENV).stdout)
    assert out.stat().st_size == 100 * 2**20
    assert grown_kib < 16 * 1024, f"memory grew by {grown_kib} KiB"
    assert varkesh.hash_file(out, "sha256") == \
        varkesh.hash_bytes(varkesh.encrypt_bytes(bytes(100 * 2**20), "k", cipher="aes"), 6)


def test_command_line(tmp_path):
    env = dict(PYTHON_ENV, P=PHRASE)
    run = lambda *a: subprocess.run([sys.executable, "-m", "varkesh", *a], capture_output=True,
                                    text=True, env=env)
    done = run("encrypt", "-c", "aes", "-k", "sha256", "--passphrase-env", "P", "--text", TEXT)
    assert done.stdout.strip() == varkesh.encrypt_string(TEXT, PHRASE, cipher=15, key_hash=6)
    assert run("hash", "-a", "md5", "--text", "a").stdout.strip() == \
        "0CC175B9C0F1B6A831C399E269772661"
    done = run("encrypt", "-c", "nope", "--passphrase-env", "P", "--text", "x")
    assert done.returncode == 2 and "Unknown cipher: nope" in done.stderr
