#!/usr/bin/env python3
"""BIP-39 English mnemonics from python3-mnemonic, an independent encoder.

    recovery_words_peer.py HEX...   prints "list WORD" for the 2,048 words,
                                    then "words HEX MNEMONIC" for each entropy
"""
import sys

from mnemonic import Mnemonic


def main():
    mnemonic = Mnemonic("english")
    for word in mnemonic.wordlist:
        print("list", word)
    for entropy in sys.argv[1:]:
        print("words", entropy, mnemonic.to_mnemonic(bytes.fromhex(entropy)))


if __name__ == "__main__":
    main()
