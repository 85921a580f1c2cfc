"""A player profile for scripted runs: written by the game itself, then edited key by key."""
import re
import subprocess
import zlib


def write_profile(kwafe, data, values):
    """Lets `kwafe` write a fresh profile into the folder `data`, then sets each saved field of
    `values` (name -> value) in its HeroConfig.xml. Raises when the game fails or a field is not
    in the file, so a renamed field cannot quietly leave a run with the default profile."""
    subprocess.run([kwafe, "--headless", "--data-dir", data, "--seconds", "4"], capture_output=True, check=True)
    path = data + "/HeroConfig.xml"
    with open(path, encoding="utf-8") as f:
        text = f.read()
    for key, value in values.items():
        text, n = re.subn(r'\b%s="[^"]*"' % key, '%s="%s"' % (key, value), text)
        if n != 1:
            raise ValueError("the profile has no field %s" % key)
    with open(path, "w", encoding="utf-8") as f:
        f.write(reseal(text))


def reseal(text):
    """The game's checksum over an edited profile: the CRC-32 of the whole text with eight zeros
    in the checksum's place. A profile without a checksum is returned as it is."""
    at = text.rfind(' checksum="')
    if at < 0:
        return text
    digits = at + len(' checksum="')
    blank = text[:digits] + "00000000" + text[digits + 8:]
    return blank[:digits] + "%08x" % zlib.crc32(blank.encode("utf-8")) + blank[digits + 8:]
