#!/usr/bin/python3
"""quayshell.schema.json, checked with a real validator and against the
launcher itself.

    schema_test.py SCHEMA LAUNCHER

SCHEMA is quayshell.schema.json, LAUNCHER the launcher built for this system
(the configuration is read by the same portable code on every system). The
test checks that the schema is a valid draft 2020-12 schema in which every
key has a type, a default and a one-line description; that the sample the
launcher writes is valid and holds exactly the schema's defaults; and, for a
table of configurations, that the validator's verdict is the one expected and
that the launcher agrees: a file the schema accepts starts the launcher (the
shell runs), a wrong type that the schema rejects fails start-up. Unknown
keys, which the launcher ignores, are what the schema rejects beyond that.
Each mistake gives one message, and a table holds the exact messages an
editor shows for the common ones.

Configurations are read as the launcher reads them, YAML 1.1, where y and n
are booleans too.
"""
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile

import jsonschema
import yaml

INIT_FAILED = "Cannot initialize application. See log file for more info."
INFO = ('{"name": "Docker Toolbox", "version": "19.03.1", "release": "1", "date": "2019-08-01",'
        ' "publisher": "Docker", "url": "https://docker.com", "nomadkit_version": "1.0.0"}')


class Yaml11Loader(yaml.SafeLoader):
    """PyYAML's YAML 1.1 reading, with y, Y, n and N as booleans."""

    bool_values = dict(yaml.SafeLoader.bool_values, y=True, n=False)


Yaml11Loader.add_implicit_resolver("tag:yaml.org,2002:bool", re.compile(r"^(?:y|Y|n|N)$"), list("yYnN"))

# name, quayshell.yml, the schema accepts it, the launcher starts with it.
CASES = [
    # Accepted by both.
    ("empty file", "", True, True),
    ("comment only", "# yaml-language-server: $schema=./quayshell.schema.json\n", True, True),
    ("null document", "~\n", True, True),
    ("null sections", "common:\napp:\n", True, True),
    ("null values", "common:\n  args:\n  env:\n  app_path:\napp:\n  machine:\n", True, True),
    ("common in full",
     "common:\n  args: [a, 1, true, ~, 2.5]\n  env:\n    A: x\n    PORT: 8080\n    ON: yes\n"
     "    EMPTY:\n    HOME: '@DATA_PATH@\\home'\n  app_path: app\n", True, True),
    ("machine in full",
     "app:\n  machine:\n    name: dev\n    host_cidr: 10.0.75.1/24\n    cpu: 2\n    ram: 0x800\n"
     "    disk: 60000\n    shared_name: work\n    on_exit_stop: yes\n    on_exit_remove: off\n", True, True),
    ("machine values null", "app:\n  machine:\n    name:\n    cpu:\n    on_exit_stop:\n", True, True),
    ("numbers without range check", "app:\n  machine:\n    cpu: 2.9\n    ram: -1\n    disk: 0\n", True, True),
    ("largest numbers", "app:\n  machine:\n    cpu: 18446744073709551615\n    ram: -9223372036854775808\n",
     True, True),
    ("app keys in any letter case", "app:\n  Machine:\n    CPU: 4\n    On_Exit_Stop: y\n    NAME: dev\n",
     True, True),
    # Wrong types: both refuse.
    ("document a list", "- common\n", False, False),
    ("document a text", "common\n", False, False),
    ("common a number", "common: 5\n", False, False),
    ("common a list", "common: [args]\n", False, False),
    ("args a text", "common:\n  args: --norc\n", False, False),
    ("args item a list", "common:\n  args:\n  - [a]\n", False, False),
    ("args item a map", "common:\n  args:\n  - {a: 1}\n", False, False),
    ("env a list", "common:\n  env: [A=x]\n", False, False),
    ("env value a list", "common:\n  env:\n    A: [x]\n", False, False),
    ("env value a map", "common:\n  env:\n    A: {x: 1}\n", False, False),
    ("app_path a map", "common:\n  app_path: {a: 1}\n", False, False),
    ("app a list", "app: []\n", False, False),
    ("app a text", "app: machine\n", False, False),
    ("machine a number", "app:\n  machine: 5\n", False, False),
    ("name a number", "app:\n  machine:\n    name: 42\n", False, False),
    ("name a boolean", "app:\n  machine:\n    name: no\n", False, False),
    ("host_cidr a list", "app:\n  machine:\n    host_cidr: [10.0.75.1/24]\n", False, False),
    ("cpu a text", "app:\n  machine:\n    cpu: two\n", False, False),
    ("ram a boolean", "app:\n  machine:\n    ram: true\n", False, False),
    ("disk beyond 64 bits", "app:\n  machine:\n    disk: 1.0e+30\n", False, False),
    ("cpu infinite", "app:\n  machine:\n    cpu: .inf\n", False, False),
    ("on_exit_stop a quoted text", "app:\n  machine:\n    on_exit_stop: 'yes'\n", False, False),
    ("on_exit_remove a number", "app:\n  machine:\n    on_exit_remove: 1\n", False, False),
    ("wrong type in any letter case", "app:\n  MACHINE:\n    Disk: [1]\n", False, False),
    # Unknown keys: the launcher ignores them, the schema flags them.
    ("typo cpus", "app:\n  machine:\n    cpus: 2\n", False, True),
    ("Common capitalised", "Common:\n  app_path: elsewhere\n", False, True),
    ("common key capitalised", "common:\n  App_Path: elsewhere\n", False, True),
    ("unknown section", "application:\n  machine: {}\n", False, True),
    ("unknown app key", "app:\n  box: {}\n", False, True),
]

MACHINE_KEYS = "['name', 'host_cidr', 'cpu', 'ram', 'disk', 'shared_name', 'on_exit_stop', 'on_exit_remove']"

# What an editor shows: one message per mistake, naming the value or the key
# and what is allowed there. quayshell.yml, the messages in any order.
MESSAGES = [
    ("app:\n  machine:\n    cpus: 2\n", [f"'cpus' is not one of {MACHINE_KEYS}"]),
    ("app:\n  machine:\n    cpu: '2'\n", ["'2' is not of type 'number', 'null'"]),
    ("app:\n  Machine:\n    CPU: two\n", ["'two' is not of type 'number', 'null'"]),
    ("Common:\n  app_path: elsewhere\n", ["'Common' is not one of ['common', 'app']"]),
    ("common:\n  App_Path: elsewhere\n", ["'App_Path' is not one of ['args', 'env', 'app_path']"]),
    ("app:\n  box: {}\n", ["'box' is not one of ['machine']"]),
    ("app:\n  MACHINE:\n    Cpus: 1\n    ram: lots\n    on_exit_stop: 'no'\n",
     [f"'Cpus' is not one of {MACHINE_KEYS}", "'lots' is not of type 'number', 'null'",
      "'no' is not of type 'boolean', 'null'"]),
]


def schema_problems(schema):
    """Keys without a type, a default or a one-line description, and
    sections whose default differs from their keys' defaults."""
    problems = []

    def walk(node, path):
        for key, sub in node.get("properties", {}).items():
            where = f"{path}.{key}" if path else key
            if "$ref" in sub:
                sub = resolve(schema, sub["$ref"])
            for field in ("type", "default", "description"):
                if field not in sub:
                    problems.append(f"{where}: no {field}")
            if "\n" in sub.get("description", ""):
                problems.append(f"{where}: description of more than one line")
            walk(sub, where)
        # A section's default is its keys' defaults.
        if "properties" in node and "default" in node:
            keys = {k: (resolve(schema, v["$ref"]) if "$ref" in v else v).get("default")
                    for k, v in node["properties"].items()}
            if node["default"] != keys:
                problems.append(f"{path or 'the document'}: default {node['default']}, its keys' {keys}")

    walk(schema, "")
    return problems


def resolve(schema, ref):
    node = schema
    for part in ref.lstrip("#/").split("/"):
        node = node[part]
    return node


class Launcher:
    """The launcher in a fixture root folder of its own, with a shell that
    only notes that it ran."""

    def __init__(self, exe, base):
        self.root = os.path.join(base, "root")
        shell = os.path.join(self.root, "app", "git", "bin", "bash.exe")
        os.makedirs(os.path.dirname(shell))
        shutil.copy(exe, os.path.join(self.root, "quayshell"))
        write(os.path.join(self.root, "nomadinfo.json"), INFO)
        write(shell, '#!/bin/sh\n: > "$0.ran"\n')
        os.chmod(shell, 0o755)
        self.ran = shell + ".ran"
        self.cwd = base

    def run(self, yml):
        """Starts the launcher with this quayshell.yml (none for None):
        (started, the exit status, the last log line)."""
        cfg = os.path.join(self.root, "quayshell.yml")
        log = os.path.join(self.root, "log", "quayshell.log")
        for path in (cfg, log, self.ran):
            if os.path.exists(path):
                os.remove(path)
        if yml is not None:
            write(cfg, yml)
        proc = subprocess.run([os.path.join(self.root, "quayshell")], cwd=self.cwd, stdin=subprocess.DEVNULL,
                              capture_output=True, timeout=120)
        with open(log, encoding="utf-8") as f:
            lines = [line for line in f.read().splitlines() if line.strip()]
        last = lines[-1] if lines else ""
        # Some entries run over several lines: the fatal one is its own first line.
        fatal = [line for line in lines if " FTL " in line]
        started = proc.returncode == 0 and os.path.exists(self.ran)
        return started, proc.returncode, fatal[-1] if fatal else last


def write(path, text):
    with open(path, "w", encoding="utf-8", newline="") as f:
        f.write(text)


def main():
    schema_path, exe = sys.argv[1], sys.argv[2]
    with open(schema_path, encoding="utf-8") as f:
        schema = json.load(f)
    failures = []

    jsonschema.Draft202012Validator.check_schema(schema)
    validator = jsonschema.Draft202012Validator(schema)
    failures += schema_problems(schema)

    with tempfile.TemporaryDirectory(prefix="qs schema ") as base:
        launcher = Launcher(exe, base)

        started, status, last = launcher.run(None)
        if not started:
            failures.append(f"without quayshell.yml the launcher did not start: status {status}, {last}")
        with open(os.path.join(launcher.root, "quayshell.sample.yml"), encoding="utf-8") as f:
            sample = yaml.load(f, Loader=Yaml11Loader)
        for error in validator.iter_errors(sample):
            failures.append(f"the sample: {error.message}")
        defaults = {key: schema["properties"][key]["default"] for key in ("common", "app")}
        if sample != defaults:
            failures.append(f"the sample holds {sample}, the schema's defaults are {defaults}")

        for name, yml, schema_ok, launcher_ok in CASES:
            data = yaml.load(yml, Loader=Yaml11Loader)
            errors = [e.message for e in validator.iter_errors(data)]
            if (not errors) != schema_ok:
                failures.append(f"{name}: the schema {'refuses' if errors else 'accepts'} it: {errors}")
            elif len(errors) > 1:
                failures.append(f"{name}: one mistake, {len(errors)} messages: {errors}")
            started, status, last = launcher.run(yml)
            if started != launcher_ok:
                failures.append(f"{name}: the launcher {'starts' if started else 'fails'} (status {status}): {last}")
            elif not started and INIT_FAILED not in last:
                failures.append(f"{name}: the launcher fails, but not in start-up: {last}")

    for yml, want in MESSAGES:
        got = sorted(e.message for e in validator.iter_errors(yaml.load(yml, Loader=Yaml11Loader)))
        if got != sorted(want):
            failures.append(f"the messages for {yml!r} are {got}, not {sorted(want)}")

    for failure in failures:
        print("FAIL", failure)
    if not failures:
        print(f"the sample and the table of configurations agree with {schema_path}")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
