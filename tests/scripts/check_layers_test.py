#!/usr/bin/env python3
"""Tests of check_layers.py on small src trees built in a temporary folder."""
import contextlib
import io
import os
import sys
import tempfile
import unittest
from unittest import mock

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import check_layers  # noqa: E402

# Line numbers matter: faults in layers.txt are reported with them.
LAYERS = """\
# written by CMake at configure time
platform:
state: platform

core: state platform
display: core state platform
velocity: core
picking: core
processing: velocity picking
analysis2d: processing display
shell: analysis2d
app: shell
"""

# A tree that obeys the layers, with the includes the check must let through:
# Qt and standard headers, a bare local header, a moc file, own-folder
# includes, uses reached only through another folder's declaration, a
# subfolder, spaces after "#", and a non-source file that would break the rules.
CLEAN = {
    "platform/Files.h": '#include <QString>\n#include "Local.h"\n',
    "platform/Files.cpp": '#include "platform/Files.h"\n#include "moc_Files.cpp"\n',
    "state/State.h": '#include "platform/Files.h"\n#include <vector>\n',
    "core/Trace.h": '#include "state/State.h"\n#include <platform/Files.h>\n',
    "core/Trace.cpp": '#  include "core/Trace.h"\n',
    "core/detail/Inner.h": '#include "core/Trace.h"\n#include "state/State.h"\n',
    "core/notes.txt": '#include "display/Plot.hpp"\n',
    "display/Plot.hpp": '#include "core/Trace.h"\n',
    "velocity/Model.h": '#include "core/Trace.h"\n',
    "velocity/Model.cc": '#include "velocity/Model.h"\n#include "platform/Files.h"\n',
    "picking/Picks.h": '#include "core/Trace.h"\n',
    "processing/Step.cpp": '#include "velocity/Model.h"\n#include "picking/Picks.h"\n'
                           '#include "state/State.h"\n',
    "analysis2d/Window.cpp": '#include <QWidget>\n#include "display/Plot.hpp"\n'
                             '#include "processing/Step.h"\n#include "platform/Files.h"\n',
    "shell/Main.cpp": '#include "analysis2d/Window.h"\n#include "core/Trace.h"\n',
    "app/main.cpp": '#include "shell/Main.h"\n#include <QApplication>\n',
}


class Tree:
    """A src tree and its layers.txt. `files` adds or replaces files;
    `layers` replaces a folder's line (None empties it, keeping the line
    numbers of the rest), and folders not yet listed are appended."""

    def __init__(self, files=None, layers=None):
        self.dir = tempfile.TemporaryDirectory()
        root = self.dir.name
        self.src = os.path.join(root, "src")
        self.declared = os.path.join(root, "build", "layers.txt")
        for name, text in {**CLEAN, **(files or {})}.items():
            path = os.path.join(self.src, name)
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "w") as f:
                f.write(text)
        lines = LAYERS.splitlines()
        for folder, deps in (layers or {}).items():
            line = "" if deps is None else f"{folder}: {deps}"
            at = [i for i, text in enumerate(lines) if text.startswith(folder + ":")]
            if at:
                lines[at[0]] = line
            else:
                lines.append(line)
        os.makedirs(os.path.dirname(self.declared))
        with open(self.declared, "w") as f:
            f.write("\n".join(lines) + "\n")

    def check(self):
        """Runs the command line in-process: exit code and printed lines."""
        out = io.StringIO()
        argv = ["check_layers.py", "--src", self.src, "--declared", self.declared]
        with mock.patch.object(sys, "argv", argv), contextlib.redirect_stdout(out):
            code = check_layers.main()
        return code, out.getvalue().splitlines()

    def cleanup(self):
        self.dir.cleanup()


class CheckLayersTest(unittest.TestCase):
    def run_tree(self, files=None, layers=None):
        tree = Tree(files, layers)
        self.addCleanup(tree.cleanup)
        code, out = tree.check()
        return code, out, tree.declared

    def assert_faults(self, expected, files=None, layers=None):
        """Fails unless the check exits 1 and prints every expected line
        ({layers} stands for the layers.txt path)."""
        code, out, declared = self.run_tree(files, layers)
        self.assertEqual(code, 1, out)
        for line in expected:
            self.assertIn(line.format(layers=declared), out)

    def test_clean_tree_passes(self):
        code, out, _ = self.run_tree()
        self.assertEqual((code, out), (0, []))

    def test_include_against_the_floors_names_file_line_and_include(self):
        cases = [
            ("upward, quoted", {"core/Trace.cpp": '#include "core/Trace.h"\n\n#include "display/Plot.hpp"\n'},
             'src/core/Trace.cpp:3: includes "display/Plot.hpp": core may not include display'),
            ("upward, angled, spaces after #", {"core/Trace.h": '#include "state/State.h"\n#   include <display/Plot.hpp>\n'},
             'src/core/Trace.h:2: includes "display/Plot.hpp": core may not include display'),
            ("indented", {"platform/Files.cpp": '#include "platform/Files.h"\n  #include "core/Trace.h"\n'},
             'src/platform/Files.cpp:2: includes "core/Trace.h": platform may not include core'),
            ("subfolder", {"state/deep/Inner.h": '#include "core/Trace.h"\n'},
             'src/state/deep/Inner.h:1: includes "core/Trace.h": state may not include core'),
            ("floor 5 to floor 6", {"picking/Picks.h": '#include "core/Trace.h"\n#include "analysis2d/Window.h"\n'},
             'src/picking/Picks.h:2: includes "analysis2d/Window.h": picking may not include analysis2d'),
            ("nothing reaches app", {"shell/Main.cpp": '#include "app/Options.h"\n'},
             'src/shell/Main.cpp:1: includes "app/Options.h": shell may not include app'),
        ]
        for name, files, fault in cases:
            with self.subTest(name):
                self.assert_faults([fault], files=files)

    def test_floor_5_include_needs_a_declaration(self):
        files = {"picking/Picks.h": '#include "core/Trace.h"\n#include "velocity/Model.h"\n'}
        self.assert_faults(['src/picking/Picks.h:2: includes "velocity/Model.h": '
                            'picking may not include velocity: not among its declared uses'], files=files)
        code, out, _ = self.run_tree(files, {"picking": "core velocity"})
        self.assertEqual((code, out), (0, []))

    def test_lower_floor_include_needs_a_declaration(self):
        # velocity declares core only; state is reached through core, display is not.
        files = {"velocity/Model.h": '#include "state/State.h"\n#include "display/Plot.hpp"\n'}
        code, out, _ = self.run_tree(files)
        self.assertEqual(code, 1)
        self.assertEqual(out, ['src/velocity/Model.h:2: includes "display/Plot.hpp": '
                               'velocity may not include display: not among its declared uses'])

    def test_declared_use_against_the_floors(self):
        cases = [
            ("core", "state platform display", "{layers}:5: core may not declare display"),
            ("platform", "core", "{layers}:2: platform may not declare core"),
            ("display", "core analysis2d", "{layers}:6: display may not declare analysis2d"),
            ("processing", "velocity shell", "{layers}:9: processing may not declare shell"),
            ("shell", "analysis2d app", "{layers}:11: shell may not declare app"),
            ("state", "state platform", "{layers}:3: state may not declare state"),
        ]
        for folder, deps, fault in cases:
            with self.subTest(f"{folder}: {deps}"):
                self.assert_faults([fault], layers={folder: deps})

    def test_declaration_does_not_widen_the_floor(self):
        self.assert_faults(["{layers}:5: core may not declare display",
                            'src/core/Trace.cpp:1: includes "display/Plot.hpp": core may not include display'],
                           files={"core/Trace.cpp": '#include "display/Plot.hpp"\n'},
                           layers={"core": "state platform display"})
        # Nor through a folder that declares it: state may not reach core via platform.
        self.assert_faults(['src/state/State.h:1: includes "core/Trace.h": state may not include core'],
                           files={"state/State.h": '#include "core/Trace.h"\n'},
                           layers={"platform": "core"})

    def test_declared_cycle_among_floor_5_folders(self):
        cases = [
            ({"velocity": "core processing"},
             "{layers}: declared uses form a cycle: processing -> velocity -> processing"),
            ({"velocity": "core picking", "picking": "core processing", "processing": "velocity"},
             "{layers}: declared uses form a cycle: picking -> processing -> velocity -> picking"),
            ({"geometry": "core import", "import": "geometry"},
             "{layers}: declared uses form a cycle: geometry -> import -> geometry"),
        ]
        for layers, fault in cases:
            with self.subTest(str(layers)):
                self.assert_faults([fault], layers=layers)

    def test_dot_dot_in_an_include(self):
        cases = [
            ('#include "../display/Plot.hpp"\n', 'src/core/Trace.cpp:1: includes "../display/Plot.hpp"'),
            ('#include "core/../core/Trace.h"\n', 'src/core/Trace.cpp:1: includes "core/../core/Trace.h"'),
            ('#include <../state/State.h>\n', 'src/core/Trace.cpp:1: includes "../state/State.h"'),
        ]
        for text, where in cases:
            with self.subTest(text):
                self.assert_faults([where + ': an include path may not hold ".."'],
                                   files={"core/Trace.cpp": text})

    def test_layers_txt_out_of_step_with_src(self):
        cases = [
            ("src folder missing", {}, {"velocity": None}, "{layers}: src folder velocity has no line"),
            ("unknown folder listed", {}, {"gadgets": "core"},
             '{layers}:13: unknown folder "gadgets": it is on no floor of the layers table'),
            ("src folder not in the table", {"gadgets/G.h": "\n"}, {"gadgets": "core"},
             '{layers}:13: unknown folder "gadgets": it is on no floor of the layers table'),
            ("unknown dependency", {}, {"core": "state platform gadgets"},
             '{layers}:5: core declares unknown folder "gadgets"'),
        ]
        for name, files, layers, fault in cases:
            with self.subTest(name):
                self.assert_faults([fault], files=files, layers=layers)

    def test_malformed_line(self):
        cases = [
            ("core: state", "{layers}:13: core is declared twice (first on line 5)"),
            ("core state platform", '{layers}:13: cannot read "core state platform": expected "<folder>: <dep> ..."'),
            (": core", '{layers}:13: cannot read ": core": expected "<folder>: <dep> ..."'),
        ]
        for line, fault in cases:
            with self.subTest(line):
                tree = Tree()
                self.addCleanup(tree.cleanup)
                with open(tree.declared, "a") as f:
                    f.write(line + "\n")
                code, out = tree.check()
                self.assertEqual((code, out), (1, [fault.format(layers=tree.declared)]))

    def test_include_cycle_is_named_with_its_sites(self):
        self.assert_faults(["include cycle: core -> display -> core "
                            "(through src/core/Trace.cpp:2, src/display/Plot.hpp:1)"],
                           files={"core/Trace.cpp": '#include "core/Trace.h"\n#include "display/Plot.hpp"\n'})
        # A longer tangle: the shortest cycle is named and the other members listed.
        self.assert_faults(["include cycle: core -> display -> core "
                            "(through src/core/Trace.cpp:1, src/display/Plot.hpp:1); "
                            "core display state all reach each other"],
                           files={"core/Trace.cpp": '#include "display/Plot.hpp"\n',
                                  "state/State.h": '#include "core/Trace.h"\n',
                                  "display/Plot.hpp": '#include "core/Trace.h"\n#include "state/State.h"\n'})

    def test_missing_layers_txt(self):
        tree = Tree()
        self.addCleanup(tree.cleanup)
        os.remove(tree.declared)
        code, out = tree.check()
        self.assertEqual(code, 1)
        self.assertEqual(len(out), 1)
        self.assertTrue(out[0].startswith(f"{tree.declared}: cannot read"), out)


if __name__ == "__main__":
    unittest.main()
