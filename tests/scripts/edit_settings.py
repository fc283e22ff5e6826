#!/usr/bin/python3
"""Edits a settings file the way another program would: with configparser.

Usage: edit_settings.py FILE          rename [plot options] to [PLOT OPTIONS] with
                                      upper-case keys, VELOCITY = 0.25, add
                                      [User Notes] and a key in [global settings]
       edit_settings.py --check FILE  the file still parses, keeps the added
                                      entries and has one plot options section
"""
import configparser
import sys


def load(path):
    config = configparser.RawConfigParser(strict=False, interpolation=None)
    config.optionxform = str
    with open(path, encoding="cp1252", newline="") as f:
        config.read_file(f)
    return config


def edit(path):
    config = load(path)
    items = dict(config.items("plot options"))
    config.remove_section("plot options")
    config.add_section("PLOT OPTIONS")
    for key, value in items.items():
        config.set("PLOT OPTIONS", key.upper(), value)
    config.set("PLOT OPTIONS", "VELOCITY", "0.25")
    config.add_section("User Notes")
    config.set("User Notes", "Remark", "kept by vorlen")
    config.set("global settings", "Future Key", "42")
    with open(path, "w", encoding="cp1252") as f:
        config.write(f, space_around_delimiters=True)


def check(path):
    config = load(path)
    sections = [s for s in config.sections() if s.lower() == "plot options"]
    assert len(sections) == 1, sections
    assert config.get("User Notes", "Remark") == "kept by vorlen"
    assert config.get("global settings", "Future Key") == "42"
    assert config.get(sections[0], "VELOCITY") == "0.5", config.get(sections[0], "VELOCITY")


if __name__ == "__main__":
    if sys.argv[1] == "--check":
        check(sys.argv[2])
    else:
        edit(sys.argv[1])
