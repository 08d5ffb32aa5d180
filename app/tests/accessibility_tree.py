#!/usr/bin/python3
"""What a screen reader is told of the windows: the program runs on a virtual
X server, in a session bus of its own with the accessibility bus, and its
accessibility tree is read through AT-SPI as Orca reads it.

Usage: dbus-run-session -- accessibility_tree.py PATH-TO-vlagomer
"""
import os
import signal
import subprocess
import sys
import tempfile
import time
import unittest

import pyatspi

PROGRAM = None

# (window, role, name) of what must be shown on the "Индикация" page and in
# the service window, as AT-SPI gives them.
MAIN = "Влагомер 'эталонный мобильный "
SERVICE = "Сервисный режим"
INDICATION_ROWS = [
    ("main window", MAIN, "frame", MAIN),
    ("service window", SERVICE, "frame", SERVICE),
    ("page tab", MAIN, "page tab", "Индикация"),
    ("grade number", MAIN, "text", "Номер сорта"),
    ("grade count", MAIN, "text", "Кол-во сортов"),
    ("Kt", MAIN, "text", "Kt"),
    ("Wmax", MAIN, "text", "Wmax"),
    ("Ub", MAIN, "text", "Ub"),
    ("temperature", MAIN, "text", "Температура"),
    ("coefficient A", MAIN, "text", "Коэфф. А"),
    ("coefficient B", MAIN, "text", "Коэфф. В"),
    ("coefficient C", MAIN, "text", "Коэфф. С"),
    ("picture", MAIN, "image", "Влагомер"),
    ("port box", MAIN, "combo box", "Порт"),
    ("port button", MAIN, "check box", "Открыть порт"),
    ("status bar", MAIN, "status bar", ""),
    ("calibration input", SERVICE, "text", "Коэфф. А"),
    ("calibration Ub", SERVICE, "text", "Ub"),
    ("Dt received", SERVICE, "text", "DeltaT"),
    ("Dt to write", SERVICE, "text", "DeltaT, новое значение"),
    ("U2_Z to write", SERVICE, "text", "U2_Z, новое значение"),
    ("serial number", SERVICE, "text", "Сер. №"),
    ("new access code", SERVICE, "text", "Код доступа"),
    ("raw input", SERVICE, "text", "Введите данные для передачи"),
    ("write all", SERVICE, "push button", "Ввести все"),
]
GRADE_ROWS = [
    ("read button", MAIN, "push button", "Считать с влагомера"),
    ("write button", MAIN, "push button", "Записать во влагомер"),
    ("load button", MAIN, "push button", "Загрузить с ПК"),
    ("save button", MAIN, "push button", "Сохранить на ПК"),
    ("grid", MAIN, "table", "Таблица сортов"),
    ("grid corner", MAIN, "table column header", "Номер"),
    ("grid place column", MAIN, "table column header", "Место отбора"),
    ("grid A column", MAIN, "table column header", "Коэфф. А"),
    ("grid first row", MAIN, "table row header", "1"),
    ("access code", MAIN, "text", "Код доступа"),
]
RECORD_ROWS = [
    ("record button", MAIN, "check box", "Начать запись"),
    ("sample", MAIN, "text", "Проба"),
    ("new sample", MAIN, "push button", "Новая проба"),
    ("operator", MAIN, "text", "Оператор"),
    ("save record", MAIN, "push button", "Сохранить запись…"),
    ("last ten minutes", MAIN, "radio button", "Последние 10 минут"),
    ("whole record", MAIN, "radio button", "Вся запись"),
    ("plot", MAIN, "filler", "График W и температуры"),
    ("samples", MAIN, "table", "Пробы"),
    ("samples' count column", MAIN, "table column header", "n"),
    ("samples' spread column", MAIN, "table column header", "СКО W, %"),
]


def showing(accessible):
    try:
        return accessible.getState().contains(pyatspi.STATE_SHOWING)
    except Exception:
        return False


def shown_tree(accessible, into):
    """Every shown object under `accessible`, as (role, name, object)."""
    for index in range(accessible.childCount):
        child = accessible.getChildAtIndex(index)
        if child is None or not showing(child):
            continue
        into.append((child.getRoleName(), child.name, child))
        shown_tree(child, into)
    return into


def windows_of(application):
    return {window.name: window for window in application if window is not None}


class AccessibilityTree(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.work = tempfile.TemporaryDirectory()
        read_end, write_end = os.pipe()
        cls.server = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1400x900x24", "-nolisten", "tcp"],
            pass_fds=[write_end], stderr=subprocess.DEVNULL)
        os.close(write_end)
        with os.fdopen(read_end) as display:
            number = display.readline().strip()
        environment = dict(os.environ)
        environment.update({
            "DISPLAY": ":" + number,
            "QT_QPA_PLATFORM": "xcb",
            "QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1",
            "HOME": cls.work.name,
            "XDG_CONFIG_HOME": os.path.join(cls.work.name, "config"),
            "XDG_DOCUMENTS_DIR": os.path.join(cls.work.name, "documents"),
        })
        cls.program_errors = open(os.path.join(cls.work.name, "errors.txt"), "w+")
        cls.program = subprocess.Popen([PROGRAM, "--service"], env=environment,
                                       stdout=subprocess.DEVNULL, stderr=cls.program_errors)
        cls.application = None
        deadline = time.monotonic() + 30
        while time.monotonic() < deadline and cls.application is None:
            for application in pyatspi.Registry.getDesktop(0):
                if application is not None and application.get_process_id() == cls.program.pid \
                        and {MAIN, SERVICE} <= set(windows_of(application)):
                    cls.application = application
            time.sleep(0.2)

    @classmethod
    def tearDownClass(cls):
        for process in (cls.program, cls.server):
            process.send_signal(signal.SIGTERM)
            try:
                process.wait(10)
            except subprocess.TimeoutExpired:
                process.kill()
                process.wait()
        cls.program_errors.close()
        cls.work.cleanup()

    def tree(self):
        if self.application is None:
            self.program_errors.seek(0)
            self.fail("the program's windows never reached the accessibility bus; it said:\n"
                      + self.program_errors.read())
        return {name: [(name,) + item for item in shown_tree(window, [(window.getRoleName(), window.name, window)])]
                for name, window in windows_of(self.application).items()}

    def show_page(self, caption):
        tabs = [item[3] for item in self.tree()[MAIN] if item[1] == "page tab" and item[2] == caption]
        self.assertEqual(len(tabs), 1, f"no page tab {caption!r}")
        tabs[0].queryAction().doAction(0)

    def check(self, rows):
        """Waits for what a page just brought forward tells, then checks every row."""
        deadline = time.monotonic() + 10
        while True:
            shown = {window: {(item[1], item[2]) for item in items} for window, items in self.tree().items()}
            missing = [row for row in rows if (row[2], row[3]) not in shown.get(row[1], set())]
            if not missing or time.monotonic() > deadline:
                break
            time.sleep(0.2)
        for label, window, role, name in rows:
            with self.subTest(label):
                self.assertIn((role, name), shown.get(window, set()), f"{window!r} shows no {role} named {name!r}")

    def test_indication_page_and_service_window(self):
        self.show_page("Индикация")
        self.check(INDICATION_ROWS)

    def test_every_window_is_a_frame(self):
        self.tree()
        for name, window in windows_of(self.application).items():
            with self.subTest(name):
                self.assertEqual(window.getRoleName(), "frame")

    def test_status_bar_panels_tell_their_texts(self):
        boxes = [item[3] for item in self.tree()[SERVICE] if item[1] == "check box" and item[2] == "Сохранить в файл"]
        self.assertEqual(len(boxes), 1)
        boxes[0].queryAction().doAction(0)
        bars = [item[3] for item in self.tree()[MAIN] if item[1] == "status bar"]
        self.assertEqual(len(bars), 1)
        deadline = time.monotonic() + 10
        while True:
            panels = [(bars[0].getChildAtIndex(i).getRoleName(), bars[0].getChildAtIndex(i).name)
                      for i in range(bars[0].childCount)]
            if any(name for role, name in panels) or time.monotonic() > deadline:
                break
            time.sleep(0.1)
        self.assertIn(("label", "Вывод в файл!"), panels)

    def test_port_box_lists_its_choices(self):
        self.show_page("Индикация")
        boxes = [item[3] for item in self.tree()[MAIN] if item[1] == "combo box" and item[2] == "Порт"]
        self.assertEqual(len(boxes), 1)
        box = boxes[0]
        lists = [box.getChildAtIndex(i) for i in range(box.childCount)]
        lists = [child for child in lists if child is not None and child.getRoleName() == "list"]
        self.assertEqual(len(lists), 1, "the port box has no list of choices")
        choices = [lists[0].getChildAtIndex(i).name for i in range(lists[0].childCount)]
        self.assertEqual(choices[:8], ["COM1", "COM2", "COM3", "COM4", "COM5", "COM6", "COM7", "COM15"])
        self.assertEqual(lists[0].parent.name, "Порт", "the list belongs to the box")

    def test_grade_page(self):
        self.show_page("Сорт нефти")
        self.check(GRADE_ROWS)

    def test_record_page(self):
        self.show_page("Запись")
        self.check(RECORD_ROWS)

if __name__ == "__main__":
    PROGRAM = sys.argv.pop(1)
    unittest.main()
