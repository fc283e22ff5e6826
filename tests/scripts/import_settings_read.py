#!/usr/bin/python3
"""Reads the import dialog's entries of a settings file with configparser.

Usage: import_settings_read.py FILE   prints "section|key=value" per entry of
                                       [import] and "import directory"
"""
import configparser
import sys

config = configparser.RawConfigParser(strict=False, interpolation=None)
config.optionxform = str
with open(sys.argv[1], encoding="cp1252", newline="") as f:
    config.read_file(f)
for key, value in config.items("import"):
    print("import|%s=%s" % (key, value))
print("directories|import directory=%s" % config.get("directories", "import directory"))
