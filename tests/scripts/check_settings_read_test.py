#!/usr/bin/env python3
"""Tests of check_settings_read.py on a small src tree built in a temporary folder."""
import contextlib
import io
import os
import sys
import tempfile
import unittest
from pathlib import Path
from unittest import mock

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import check_settings_read  # noqa: E402

SETTINGS = """\
namespace {
void ReadThings(const SettingsReader& r) {
  GlobalSettingsState& g = GlobalSettings;
  const char* s = "global settings";
  r.IntD(s, "plot delay", g.PlotDelay, 1);
  r.Flag(s, "pick use code", g.PickUseCode);
  ReadWindowSize(r, "borehole window", w.BoreholeWindowWidth, w.BoreholeWindowHeight);
}
void WriteSettings(IniFile& ini) {
  const char* gs = "global settings";
  put(gs, "plot delay", Int(g.PlotDelay));
  put(gs, "pick use code", FlagText(g.PickUseCode));
  put("import", "swap bytes", FlagText(im.SavedImportSwapBytes));
  size("borehole window", w.BoreholeWindowWidth, w.BoreholeWindowHeight);
}
}  // namespace
"""

FORM_H = """\
class TGlobalSettingsForm {
  QCheckBox* SaveCoreFile;
  QCheckBox* CoreAutoLoad;
  QSpinBox* ThickLineEdit;
};
"""

FORM = """\
void Build() {
  connect(SaveCoreFile, &QCheckBox::toggled, this, [](bool on) { GlobalSettings.SaveCoreFile = on; });
  connect(ThickLineEdit, &QSpinBox::valueChanged, this, [](int v) { LayerCodes.ThickLineWidth = v; });
}
void TGlobalSettingsForm::FormCreate() { CoreAutoLoad->setChecked(true); }
"""

# Reads of every variable above, through an alias, a pointer and an index;
# an assignment alone is no read.
PROGRAM = """\
void Plot() {
  const GlobalSettingsState& g = GlobalSettings;
  if (g.PlotDelay > 1 && GlobalSettings.PickUseCode) Draw(state->BoreholeWindowWidth);
  Size(w.BoreholeWindowHeight, GlobalSettings.SaveCoreFile, LayerCodes.ThickLineWidth);
  Import.SavedImportSwapBytes = false;
}
"""


class SettingsCheckTest(unittest.TestCase):
    def run_check(self, files):
        with tempfile.TemporaryDirectory() as root:
            for rel, text in files.items():
                path = Path(root) / rel
                path.parent.mkdir(parents=True, exist_ok=True)
                path.write_text(text)
            out = io.StringIO()
            with mock.patch.object(sys, "argv", ["check", "--src", root]), contextlib.redirect_stdout(out):
                code = check_settings_read.main()
            return code, out.getvalue().splitlines()

    def tree(self, **changes):
        files = {
            "shell/SettingsFile.cpp": SETTINGS,
            "shell/GlobalSettingsForm.h": FORM_H,
            "shell/GlobalSettingsForm.cpp": FORM,
            "shell/GlobalSettingsRules.cpp": "",
            "analysis2d/Plot.cpp": PROGRAM,
            # declarations and start-up values are no reads
            "state/GlobalSettings.h": "bool SavedImportSwapBytes = false; int CoreAutoLoad;\n",
        }
        files.update(changes)
        return files

    def test_names_each_unread_key_and_untaken_control(self):
        code, lines = self.run_check(self.tree())
        self.assertEqual(code, 1)
        self.assertEqual(lines, [
            '[import] "swap bytes": the check cannot tell which variable the reader sets',
            "global settings dialog: the value of CoreAutoLoad is taken by nothing",
        ])

    def test_passes_when_everything_is_read(self):
        settings = SETTINGS.replace('  r.Flag(s, "pick use code"',
                                    '  r.Flag("import", "swap bytes", im.SavedImportSwapBytes);\n'
                                    '  r.Flag(s, "pick use code"')
        program = PROGRAM + "bool Swap() { return Import.SavedImportSwapBytes; }\n"
        form = FORM + "void Load() { if (CoreAutoLoad->isChecked()) Go(); }\n"
        code, lines = self.run_check(self.tree(**{"shell/SettingsFile.cpp": settings, "analysis2d/Plot.cpp": program,
                                                  "shell/GlobalSettingsForm.cpp": form}))
        self.assertEqual((code, lines), (0, []))

    def test_a_variable_only_written_is_unread(self):
        settings = SETTINGS.replace('  r.Flag(s, "pick use code"',
                                    '  r.Flag("import", "swap bytes", im.SavedImportSwapBytes);\n'
                                    '  r.Flag(s, "pick use code"')
        program = PROGRAM.replace("g.PlotDelay > 1 && ", "")
        form = FORM + "void Load() { if (CoreAutoLoad->isChecked()) Go(); }\n"
        code, lines = self.run_check(self.tree(**{"shell/SettingsFile.cpp": settings, "analysis2d/Plot.cpp": program,
                                                  "shell/GlobalSettingsForm.cpp": form}))
        self.assertEqual(code, 1)
        self.assertEqual(lines, ['[global settings] "plot delay" is read by nothing (PlotDelay)',
                                 '[import] "swap bytes" is read by nothing (SavedImportSwapBytes)'])


if __name__ == "__main__":
    unittest.main()
