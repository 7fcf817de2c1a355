"""Key seals of a store's manifest, written from their format alone with
python3-cryptography and hashlib, to check ours against.

  open KEK_HEX LABEL STORE_ID SEALED       prints "key=" and the key in hex
  seal KEY_HEX KEK_HEX LABEL STORE_ID      prints "sealed=" and the base64 seal
  recovery WORDS SALT_B64 N R P            prints "kek=" and the recovery KEK in hex
"""
import base64
import hashlib
import os
import sys

from cryptography.hazmat.primitives.ciphers.aead import AESGCM


def main(arguments):
    command = arguments[0]
    if command == "open":
        kek, label, store_id, sealed = arguments[1:]
        box = base64.b64decode(sealed, validate=True)
        key = AESGCM(bytes.fromhex(kek)).decrypt(box[:12], box[12:], (label + store_id).encode())
        print("key=" + key.hex(), flush=True)
    elif command == "seal":
        key, kek, label, store_id = arguments[1:]
        nonce = os.urandom(12)
        box = nonce + AESGCM(bytes.fromhex(kek)).encrypt(
            nonce, bytes.fromhex(key), (label + store_id).encode())
        print("sealed=" + base64.b64encode(box).decode(), flush=True)
    elif command == "recovery":
        words, salt, n, r, p = arguments[1:]
        kek = hashlib.scrypt(words.encode(), salt=base64.b64decode(salt, validate=True),
                             n=int(n), r=int(r), p=int(p), dklen=32)
        print("kek=" + kek.hex(), flush=True)


main(sys.argv[1:])
