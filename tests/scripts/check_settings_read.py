#!/usr/bin/env python3
"""Fails when a setting is kept but nothing in the program reads it.

  check_settings_read.py --src SRC

A setting is a key of the settings file (the keys SaveIniSettings writes), a
variable the global settings dialog sets, or an input control of that dialog.
The code that loads, saves and edits settings does not count as reading one:
src/shell/SettingsFile.cpp, the dialog (GlobalSettingsForm, GlobalSettingsRules),
the plot options dialog, the start-up defaults and src/state (declarations and
start-up values). A variable counts as read
where a member of that name is used other than as the target of an assignment;
a control counts as taken when the dialog reads its value or connects a handler
that receives it. One line per unread setting, naming the key (or the dialog's
variable or control); exit 1 when there is any.
"""
import argparse
import re
import sys
from pathlib import Path

# Kept from run to run and used nowhere else, as the program has always done.
CARRIED_ONLY = {
    "PickPanelSetting": "carried from reading to writing",
    "HypPanelSetting": "carried from reading to writing",
    "SCSIIDSetting": "shown and edited in a hidden field of the dialog, used nowhere else",
    "ADApparatus": "acquisition-card values are carried only",
    "ADCard": "acquisition-card values are carried only",
    "ADInputRange": "acquisition-card values are carried only",
    "ADScanRate": "acquisition-card values are carried only",
    "ADHighTrigger": "acquisition-card values are carried only",
    "ADLowTrigger": "acquisition-card values are carried only",
    "ADDeviceNumber": "acquisition-card values are carried only",
    "ADTriggerDelay": "acquisition-card values are carried only",
    "ADApplicationDelay": "acquisition-card values are carried only",
    "ADWarningDelay": "acquisition-card values are carried only",
}

# Keys whose reading goes through a local value or a loop, with the
# variables they set.
READ_THROUGH = {
    ("old files", "file N"): ["RecentFiles"],
    # The limit in pixels follows the size in bytes wherever either changes.
    ("global settings", "bitmap size"): ["BitmapPixelLimit"],
    ("global settings", "decimal separator"): ["DecimalSeparator()"],
    ("data-analysis window", "split screen"): ["SplitVertical", "SplitHorizontal"],
    ("data-analysis window", "runnet program"): ["RunNetProgram"],
    ("data-analysis window", "runnet folder"): ["RunNetFolder"],
    ("3D-data-interpretation window", "display mode"): ["Display3DScroll", "Display3DWindows"],
    ("plot options", "plotmode"): ["PlotMode"],
    ("global settings", "construction change marker"): ["ConstructionChangeMarker"],
    ("import", "min.marker value"): ["ImportMinMarkerValue"],
    ("import", "max.marker value"): ["ImportMaxMarkerValue"],
    ("modelling", "DoFDRasterCheck"): ["FDRasterCheckEnabled"],
    ("layer-show", "colors N"): ["LayerColors"],
    # The captions start the plot options' caption boxes, which the 3D and
    # travel-time plots read and the file is written from.
    ("axis labelling", "x-axis"): ["XAxisEditText"],
    ("axis labelling", "y-axis"): ["YAxisEditText"],
    ("axis labelling", "z-axis"): ["ZAxisEditText"],
    ("axis labelling", "depth-axis"): ["DepthAxisEditText"],
}
# Variables the settings code turns into another one, which the program reads.
DERIVED = {"MaxBitmapSize": "BitmapPixelLimit"}
FONT_KEYS = {"textfont": "TextFont", "numberfont": "NumberFont", "symbolfont": "SymbolFont", "ReportFont": "ReportFont"}

SETTINGS_CODE = ("shell/SettingsFile.cpp", "shell/SettingsFile.h", "shell/GlobalSettingsForm.cpp",
                 "shell/GlobalSettingsForm.h", "shell/GlobalSettingsRules.cpp", "shell/GlobalSettingsRules.h",
                 # start-up values, and the copy of the display settings just read
                 "core/StartupDefaults.cpp",
                 # the display settings' own editor
                 "display/PlotOptionsDialog.cpp", "display/PlotOptionsDialog.h")


def strip_comments(text):
    text = re.sub(r"/\*.*?\*/", "", text, flags=re.S)
    return re.sub(r"//[^\n]*", "", text)


def statements(text):
    return [s.strip() for s in re.split(r";", strip_comments(text))]


def literal(arg, names):
    arg = arg.strip()
    if arg.startswith('"'):
        return arg.strip('"')
    return names.get(arg)


def written_keys(text):
    """(section, key) of every key the settings writer puts into the file."""
    body = strip_comments(text).split("void WriteSettings(", 1)[1].split("\n}\n", 1)[0]
    names = dict(re.findall(r'const char\* (\w+) = "([^"]*)"', body))
    keys = []
    for section, key in re.findall(r'\bput\((\w+|"[^"]*"),\s*("[^"]*"|[^,]+),', body):
        s = literal(section, names)
        if s is None:
            continue  # the window-size helper, taken below
        k = key.strip()
        if "std::to_string" in k:
            k = re.match(r'"([^"]*)"', k).group(1).strip() + " N"
        elif k.startswith('"'):
            k = k.strip('"')
        elif k.startswith("p +"):
            for prefix in FONT_KEYS:
                keys.append(("fonts", prefix + re.search(r'"([^"]*)"', k).group(1)))
            continue
        keys.append((s, k))
    for section in re.findall(r'\bsize\(("[^"]*"),', body):
        keys += [(section.strip('"'), "width"), (section.strip('"'), "height")]
    return list(dict.fromkeys(keys))


def read_variables(text):
    """(section, key) -> the members the settings reader sets from it."""
    out = {}
    call = re.compile(r'r\.(?:IntD|IntStrict|Flag|Real|Text|TextN)\((\w+|"[^"]*"),\s*("[^"]*"),\s*([\w.\[\]()]+)')
    # One routine at a time: each names its section in a local of its own.
    for code in strip_comments(text).split("\n}\n"):
        consts = dict(re.findall(r'const char\* (\w+) = "([^"]*)"', code))
        for section, key, var in call.findall(code):
            s = literal(section, consts)
            if s is None:
                continue  # a helper given its section by the caller
            out[(s, key.strip('"'))] = [re.findall(r"(\w+)", var.split("[", 1)[0])[-1]]
        for section, width, height in re.findall(r'ReadWindowSize\(r, (\w+|"[^"]*"), \w+\.(\w+), \w+\.(\w+)\)', code):
            s = literal(section, consts)
            out[(s, "width")] = [width]
            out[(s, "height")] = [height]
    for key, var in READ_THROUGH.items():
        out[key] = var
    out = {(s.lower(), k): v for (s, k), v in out.items()}
    for prefix, font in FONT_KEYS.items():
        for part in (" name", " size", " color", " style"):
            out[("fonts", prefix + part)] = [font]
    return out


def program_sources(src):
    for path in sorted(src.rglob("*")):
        if path.suffix not in (".cpp", ".h"):
            continue
        rel = path.relative_to(src).as_posix()
        if rel.startswith("state/") or rel in SETTINGS_CODE:
            continue
        yield rel, strip_comments(path.read_text(encoding="utf-8", errors="replace"))


def read_somewhere(name, sources):
    """Where the program reads a member (or calls a routine) of this name."""
    if name.endswith("()"):
        pattern = re.compile(r"(?<![\w.>])" + re.escape(name[:-2]) + r"\(\)")
        return next((rel for rel, text in sources if pattern.search(text)), None)
    # A member use that is not the target of a plain assignment.
    pattern = re.compile(r"(?:\.|->)" + name + r"\b(?!\s*(?:\[[^\]]*\]\s*)?=(?!=))")
    return next((rel for rel, text in sources if pattern.search(text)), None)


def dialog_variables(src):
    """Members the global settings dialog sets, with the setting struct they belong to."""
    text = "".join(strip_comments((src / f).read_text()) for f in SETTINGS_CODE[2:6] if (src / f).exists())
    names = set()
    write = r"(?:GlobalSettings|g|LayerCodes|TravelTime)\.(\w+)(?:\[[^\]]*\])?"
    names |= set(re.findall(write + r"\s*=(?!=)", text))
    names |= set(re.findall(r"(?:ApplyBoundedNumberText|TextToInteger|TextToSingle)\([^;]*?,\s*" + write, text))
    return names


def dialog_controls(src):
    """Input controls of the dialog no handler takes the value of."""
    header = strip_comments((src / "shell/GlobalSettingsForm.h").read_text())
    form = strip_comments((src / "shell/GlobalSettingsForm.cpp").read_text())
    controls = re.findall(r"\b(?:QCheckBox|QSpinBox|QLineEdit|QComboBox|RadioGroup)\* (\w+);", header)
    outside = [text for _, text in program_sources(src)]
    untaken = []
    for c in controls:
        getter = re.search(c + r"->(?:isChecked|value|text|currentText|ItemIndex|currentIndex)\(\)", form)
        handler = re.search(r"connect\(\s*" + c + r"\s*,[^;]*?\]\s*\(\s*(?:bool|int)\b", form)
        in_list = re.search(r"box == " + c + r"\)", form) or re.search(r"\(\w+ == " + c + r"\)", form)
        used = any(re.search(r"->" + c + r"\b", t) for t in outside)
        if not (getter or handler or in_list or used):
            untaken.append(c)
    return untaken


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--src", required=True)
    src = Path(ap.parse_args().src)
    settings_text = (src / "shell/SettingsFile.cpp").read_text()
    keys = written_keys(settings_text)
    variables = read_variables(settings_text)
    sources = list(program_sources(src))
    faults = []
    seen = set()
    for section, key in keys:
        names = variables.get((section.lower(), key))
        if not names:
            faults.append(f'[{section}] "{key}": the check cannot tell which variable the reader sets')
            continue
        seen |= set(names)
        unread = [n for n in names if n not in CARRIED_ONLY and not read_somewhere(n, sources)]
        if unread:
            faults.append(f'[{section}] "{key}" is read by nothing ({", ".join(unread)})')
    for name in sorted(dialog_variables(src) - seen):
        name = DERIVED.get(name, name)
        if name not in CARRIED_ONLY and not read_somewhere(name, sources):
            faults.append(f"global settings dialog: {name} is read by nothing")
    for control in dialog_controls(src):
        faults.append(f"global settings dialog: the value of {control} is taken by nothing")
    for line in faults:
        print(line)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
