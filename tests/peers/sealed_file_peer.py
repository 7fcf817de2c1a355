#!/usr/bin/env python3
"""An independent reader and writer of the store's sealed-file format, built
on python3-cryptography alone.

    sealed_file_peer.py open KEYHEX FOLDER   every NAME.sealed -> NAME.opened
    sealed_file_peer.py seal KEYHEX FOLDER   every NAME.plain  -> NAME.pysealed

Format: "QXE1", version 1, exponent 16, two zero bytes, 16 key-info bytes,
the plaintext length (64-bit big-endian); then chunks of 65,536 plaintext
bytes (at least one), each AES-256-GCM ciphertext followed by its tag. The
file key is HKDF-SHA256 of the store key with salt "cobaltfen-reed-q8" and
the key info as info. Chunk i's nonce is [last?1:0, 0, 0, 0] + i (64-bit
big-endian); its associated data the header and the previous tag (zeros for
the first chunk).
"""
import os
import sys

from cryptography.hazmat.primitives import hashes
from cryptography.hazmat.primitives.ciphers.aead import AESGCM
from cryptography.hazmat.primitives.kdf.hkdf import HKDF

CHUNK = 65536
TAG = 16


def file_cipher(store_key, key_info):
    key = HKDF(algorithm=hashes.SHA256(), length=32, salt=b"cobaltfen-reed-q8",
               info=key_info).derive(store_key)
    return AESGCM(key)


def nonce(index, last):
    return bytes([1 if last else 0, 0, 0, 0]) + index.to_bytes(8, "big")


def chunk_count(length):
    return max(1, (length + CHUNK - 1) // CHUNK)


def open_sealed(store_key, data):
    if len(data) < 32 or data[:4] != b"QXE1":
        raise ValueError("not sealed")
    if data[4] != 1 or data[5] != 16:
        raise ValueError("unknown version")
    header = data[:32]
    length = int.from_bytes(data[24:32], "big")
    count = chunk_count(length)
    if len(data) != 32 + length + TAG * count:
        raise ValueError("wrong size")
    cipher = file_cipher(store_key, data[8:24])
    previous = bytes(TAG)
    position = 32
    plain = bytearray()
    for index in range(count):
        size = CHUNK if index < count - 1 else length - CHUNK * (count - 1)
        box = data[position:position + size + TAG]
        plain += cipher.decrypt(nonce(index, index == count - 1), box, header + previous)
        previous = box[-TAG:]
        position += size + TAG
    return bytes(plain)


def seal(store_key, plain):
    length = len(plain)
    header = b"QXE1" + bytes([1, 16, 0, 0]) + os.urandom(16) + length.to_bytes(8, "big")
    cipher = file_cipher(store_key, header[8:24])
    count = chunk_count(length)
    previous = bytes(TAG)
    out = bytearray(header)
    for index in range(count):
        part = plain[index * CHUNK:(index + 1) * CHUNK]
        box = cipher.encrypt(nonce(index, index == count - 1), part, header + previous)
        out += box
        previous = box[-TAG:]
    return bytes(out)


def main():
    command, key_hex, folder = sys.argv[1:4]
    store_key = bytes.fromhex(key_hex)
    suffix, result_suffix, work = {
        "open": (".sealed", ".opened", open_sealed),
        "seal": (".plain", ".pysealed", seal),
    }[command]
    for name in sorted(os.listdir(folder)):
        if name.endswith(suffix):
            with open(os.path.join(folder, name), "rb") as source:
                data = source.read()
            target = os.path.join(folder, name[:-len(suffix)] + result_suffix)
            with open(target, "wb") as out:
                out.write(work(store_key, data))


if __name__ == "__main__":
    main()
