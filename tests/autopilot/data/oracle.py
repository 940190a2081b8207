#!/usr/bin/python3
"""Reference answers for the autopilot primitive tests, from libraries that share no code with the unit.

  oracle.py aes IN OUT      lines "bits key block" (hex) -> "enciphered deciphered" (AES-ECB, python3-cryptography)
  oracle.py crc IN OUT      lines of hex bytes -> CRC-32/MPEG-2 of them, 8 hex digits (crcmod's "crc-32-mpeg")
  oracle.py latin1 IN OUT   ignores IN; writes "utf16 latin1" (hex) lines: names made of the characters that both
                            font sets hold at their Latin-1 place, encoded by Python's codecs
"""
import random
import sys

mode, path_in, path_out = sys.argv[1:4]
with open(path_in) as f:
    requests = [line.split() for line in f.read().splitlines()]
answers = []

if mode == "aes":
    from cryptography.hazmat.primitives.ciphers import Cipher, algorithms, modes

    for bits, key, block in requests:
        k, b = bytes.fromhex(key), bytes.fromhex(block)
        assert len(k) * 8 == int(bits)
        cipher = Cipher(algorithms.AES(k), modes.ECB())
        enc = cipher.encryptor().update(b)
        dec = cipher.decryptor().update(b)
        answers.append(enc.hex() + " " + dec.hex())
elif mode == "crc":
    import crcmod.predefined

    crc = crcmod.predefined.mkCrcFun("crc-32-mpeg")
    for words in requests:
        answers.append("%08x" % crc(bytes.fromhex(words[0] if words else "")))
elif mode == "latin1":
    ranges = [(0x20, 0x23), (0x25, 0x25), (0x27, 0x29), (0x2B, 0x3A), (0x3D, 0x3D), (0x3F, 0x3F), (0x41, 0x5A),
              (0x5E, 0x5E), (0x61, 0x7B), (0x7D, 0x7D), (0xA1, 0xA1), (0xAA, 0xAA), (0xBF, 0xCA), (0xCC, 0xCF),
              (0xD1, 0xD1), (0xD3, 0xD6), (0xD8, 0xD8), (0xDA, 0xDC), (0xDF, 0xEA), (0xED, 0xEF), (0xF1, 0xF1),
              (0xF3, 0xF6), (0xF8, 0xF8), (0xFA, 0xFC)]
    chars = [chr(c) for a, b in ranges for c in range(a, b + 1)]
    rng = random.Random(115)
    rng.shuffle(chars)
    names = ["".join(chars[i:i + 11]) for i in range(0, len(chars), 11)]
    names += ["".join(rng.choice(chars) for _ in range(rng.randint(1, 11))) for _ in range(50)]
    for name in names:
        answers.append(name.encode("utf-16-le").hex() + " " + name.encode("latin-1").hex())
else:
    sys.exit("unknown mode " + mode)

with open(path_out, "w") as f:
    f.write("\n".join(answers) + ("\n" if answers else ""))
