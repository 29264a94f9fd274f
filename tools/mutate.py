#!/usr/bin/env python3
"""Mutation testing for Tarnwick: small faults put into the source one at a
time, each rebuilt and run against the test suite, to find the places where a
wrong program would still pass every test.

    python3 tools/mutate.py [--files PATH ...] [--seed S] [--per-file N | --all]
                            [--minutes M] [--list] [--retest-survivors]

Each mutant is one of these changes at one place of a file:
  relational    a relational operator swapped (< <= > >= == !=)
  arithmetic    an arithmetic, bitwise or logical operator swapped
  assignment    a compound assignment or increment turned around
  constant      an integer or floating constant off by one (0 and 1 swap)
  condition     an if or while condition negated, an if condition forced
                true or false, a '!' dropped
  statement     a statement or call removed
  arguments     two neighbouring arguments of a call swapped
  precision     float computed as double (the type or the literal's suffix)

The tool copies the project into build/mutate/tree, builds it there with the
release flags (without debug information) and leaves the working tree alone,
so that work can go on while it runs. For every mutant it rebuilds
incrementally and runs the in-process test binary: first the suites of the
tests that include the mutated file's header (fast), then, if they all pass,
the whole binary and the scripted runs of the program (soak, real and recorded window,
install). A mutant that does not compile is not counted. A mutant that changes
nothing observable is listed by hand in tools/mutate_equivalent.txt with the
reason, and counted as equivalent. Every result is appended to
build/mutate/results.jsonl; --retest-survivors runs again the mutants whose
last result there was "survived" (or "equivalent", which the list may since
have dropped), against the current tree.
"""

import argparse
import difflib
import hashlib
import json
import os
import random
import re
import shutil
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
WORK = os.path.join(ROOT, "build", "mutate")
TREE = os.path.join(WORK, "tree")
BUILD = os.path.join(WORK, "build")
RESULTS = os.path.join(WORK, "results.jsonl")
EQUIVALENT_LIST = os.path.join(ROOT, "tools", "mutate_equivalent.txt")
COPIED = ["CMakeLists.txt", "src", "default_world", "tests", "tools"]
# The glyph tables are data drawn as pictures; their rows are checked glyph by
# glyph against the design's examples and are not mutated.
EXCLUDED = {"src/draw/glyph_tables.cpp"}
SCRIPTED_TESTS = "^(real_window|recorded_window|window_error|soak|install)$"

KEYWORDS_NOT_CALLS = {
    "if", "for", "while", "switch", "return", "sizeof", "alignof", "decltype", "catch", "static_assert",
    "defined", "noexcept", "alignas", "requires", "operator", "TEST", "TEST_F", "TEST_P",
}


# ---------------------------------------------------------------------------
# Reading C++ just well enough: which characters are code.

def code_mask(text):
    """A copy of text with comments, string and character literals and
    preprocessor lines blanked out (newlines kept), so that searches see code only."""
    out = list(text)
    i, n = 0, len(text)
    at_line_start = True
    while i < n:
        c = text[i]
        if at_line_start and c in " \t":
            i += 1
            continue
        if at_line_start and c == "#":
            while i < n and text[i] != "\n":
                # A preprocessor line may continue over a backslash.
                if text[i] == "\\" and i + 1 < n and text[i + 1] == "\n":
                    out[i] = " "
                    i += 2
                    continue
                out[i] = " "
                i += 1
            continue
        at_line_start = c == "\n"
        if text.startswith("//", i):
            while i < n and text[i] != "\n":
                out[i] = " "
                i += 1
            continue
        if text.startswith("/*", i):
            end = text.find("*/", i + 2)
            end = n if end < 0 else end + 2
            for k in range(i, end):
                if out[k] != "\n":
                    out[k] = " "
            i = end
            continue
        if c == '"' or (c == "'" and not (i > 0 and text[i - 1].isalnum())):
            # A string or character literal (a digit separator ' follows a digit).
            quote = c
            k = i + 1
            while k < n and text[k] != quote and text[k] != "\n":
                k += 2 if text[k] == "\\" else 1
            for m in range(i, min(k + 1, n)):
                out[m] = " "
            i = k + 1
            continue
        i += 1
    return "".join(out)


def matching_close(code, open_at):
    """The index of the bracket closing the one at open_at, or -1."""
    pairs = {"(": ")", "[": "]", "{": "}"}
    stack = []
    for i in range(open_at, len(code)):
        c = code[i]
        if c in pairs:
            stack.append(pairs[c])
        elif c in ")]}":
            if not stack or stack.pop() != c:
                return -1
            if not stack:
                return i
    return -1


def brace_depths(code):
    depth, depths = 0, []
    for c in code:
        depths.append(depth)
        if c == "{":
            depth += 1
        elif c == "}":
            depth -= 1
    return depths


# ---------------------------------------------------------------------------
# Mutants.

class mutant:
    def __init__(self, path, text, start, end, replacement, kind):
        self.path, self.start, self.end = path, start, end
        self.replacement, self.kind = replacement, kind
        self.line = text.count("\n", 0, start) + 1
        line_start = text.rfind("\n", 0, start) + 1
        line_end = text.find("\n", end)
        line_end = len(text) if line_end < 0 else line_end
        self.original_lines = text[line_start:line_end]
        self.mutated_lines = text[line_start:start] + replacement + text[end:line_end]

    def apply(self, text):
        return text[: self.start] + self.replacement + text[self.end:]

    def key(self):
        return "|".join([self.path, self.kind, norm(self.original_lines), norm(self.mutated_lines),
                         str(getattr(self, "occurrence", 1))])

    def describe(self):
        return "%s:%d %s: %s  ->  %s" % (self.path, self.line, self.kind, norm(self.original_lines),
                                         norm(self.mutated_lines))

    def diff(self, text):
        mutated = self.apply(text)
        return "".join(difflib.unified_diff(text.splitlines(True), mutated.splitlines(True),
                                            "a/" + self.path, "b/" + self.path, n=2))


def norm(line):
    return " ".join(line.split())


RELATIONAL = {"<": ["<=", ">"], "<=": ["<", ">="], ">": [">=", "<"], ">=": [">", "<="],
              "==": ["!="], "!=": ["=="]}
ARITHMETIC = {"+": ["-"], "-": ["+"], "*": ["/"], "/": ["*"], "%": ["*"], "&&": ["||"], "||": ["&&"],
              "&": ["|"], "|": ["&"], "^": ["|"], "<<": [">>"], ">>": ["<<"]}
ASSIGNMENT = {"+=": ["-="], "-=": ["+="], "*=": ["/="], "/=": ["*="], "|=": ["&="], "&=": ["|="],
              "<<=": [">>="], ">>=": ["<<="], "++": ["--"], "--": ["++"]}
BINARY = re.compile(r"(?<=\s)(<<=|>>=|<=|>=|==|!=|&&|\|\||<<|>>|\+=|-=|\*=|/=|\|=|&=|<|>|\+|-|\*|/|%|&|\||\^)(?=\s)")
INCREMENT = re.compile(r"(\+\+|--)")
INTEGER = re.compile(r"(?<![\w.])(\d+)(?![\w.'])")
FLOATING = re.compile(r"(?<![\w.])(\d+\.\d*(?:[eE][+-]?\d+)?|\d+[eE][+-]?\d+)([fF]?)(?![\w.])")
FLOAT_TYPE = re.compile(r"\bfloat\b")
CONDITION = re.compile(r"\b(if|while)\s*\(")
NEGATION = re.compile(r"!(?!=)")
CALL = re.compile(r"\b([A-Za-z_]\w*)\s*\(")
DECLARATION_ARG = re.compile(r"^(?:const\s+)?[\w:<>,]+(?:\s*[*&]+\s*|\s+)[*&]*\w+(?:\s*\[\w*\])?(?:\s*=.*)?$")
STATEMENT_START = re.compile(r"^\s*(?:(?:\+\+|--)[\w.\[\]>-]+|[A-Za-z_][\w:.\[\]>-]*(?:\(|\s*(?:=|\+=|-=|\*=|/=|\|=|&=|<<=|>>=|\+\+|--)))")


def operator_mutants(path, text, code):
    found = []
    for m in BINARY.finditer(code):
        op = m.group(1)
        for table, kind in ((RELATIONAL, "relational"), (ARITHMETIC, "arithmetic"), (ASSIGNMENT, "assignment")):
            for new in table.get(op, []):
                found.append(mutant(path, text, m.start(1), m.end(1), new, kind))
    for m in INCREMENT.finditer(code):
        op = m.group(1)
        found.append(mutant(path, text, m.start(1), m.end(1), ASSIGNMENT[op][0], "assignment"))
    return found


def constant_mutants(path, text, code):
    found = []
    for m in INTEGER.finditer(code):
        value = int(m.group(1))
        replacements = {value + 1}
        if value > 0:
            replacements.add(value - 1)
        for new in sorted(replacements):
            found.append(mutant(path, text, m.start(1), m.end(1), str(new), "constant"))
    for m in FLOATING.finditer(code):
        body, suffix = m.group(1), m.group(2)
        value = float(body)
        for new in (value + 1.0, value - 1.0):
            found.append(mutant(path, text, m.start(0), m.end(0), repr(new) + suffix, "constant"))
        if suffix:
            found.append(mutant(path, text, m.start(0), m.end(0), body, "precision"))
    return found


def precision_mutants(path, text, code):
    return [mutant(path, text, m.start(), m.end(), "double", "precision") for m in FLOAT_TYPE.finditer(code)]


def condition_mutants(path, text, code):
    found = []
    for m in CONDITION.finditer(code):
        open_at = m.end() - 1
        close = matching_close(code, open_at)
        if close < 0:
            continue
        inner = text[open_at + 1: close]
        if ";" in code[open_at + 1: close]:
            continue
        found.append(mutant(path, text, open_at + 1, close, "!(" + inner + ")", "condition"))
        if m.group(1) == "if":
            found.append(mutant(path, text, open_at + 1, close, "true", "condition"))
            found.append(mutant(path, text, open_at + 1, close, "false", "condition"))
    for m in NEGATION.finditer(code):
        found.append(mutant(path, text, m.start(), m.end(), "", "condition"))
    return found


def statement_mutants(path, text, code):
    """Whole statements that begin a line: calls, assignments, increments (over
    as many lines as they take), and the bare jumps (break, continue, return
    without a value)."""
    found = []
    depths = brace_depths(code)
    offset = 0
    previous_end = ""
    for line in code.split("\n"):
        stripped = line.strip()
        start = offset + len(line) - len(line.lstrip())
        statement_begins = previous_end in (";", "{", "}", ":", "")
        if stripped and statement_begins and depths[start] > 0:
            is_jump = stripped in ("break;", "continue;", "return;")
            if is_jump or STATEMENT_START.match(stripped):
                end = statement_end(code, start)
                if end > 0:
                    found.append(mutant(path, text, start, end, ";", "statement"))
        if stripped:
            previous_end = stripped[-1]
        offset += len(line) + 1
    return found


def statement_end(code, start):
    """The index after the ';' that ends the statement beginning at start, or
    -1 when a block opens first (a lambda, a compound statement)."""
    depth = 0
    for i in range(start, len(code)):
        c = code[i]
        if c in "([":
            depth += 1
        elif c in ")]":
            depth -= 1
            if depth < 0:
                return -1
        elif c in "{}":
            return -1
        elif c == ";" and depth == 0:
            return i + 1
    return -1


def split_arguments(code, open_at, close):
    parts, depth, begin = [], 0, open_at + 1
    for i in range(open_at + 1, close):
        c = code[i]
        if c in "([{":
            depth += 1
        elif c in ")]}":
            depth -= 1
        elif c == "," and depth == 0:
            parts.append((begin, i))
            begin = i + 1
    parts.append((begin, close))
    return parts


def argument_mutants(path, text, code):
    found = []
    depths = brace_depths(code)
    for m in CALL.finditer(code):
        name = m.group(1)
        if name in KEYWORDS_NOT_CALLS or depths[m.start()] == 0:
            continue
        open_at = m.end() - 1
        close = matching_close(code, open_at)
        if close < 0:
            continue
        arguments = split_arguments(code, open_at, close)
        if len(arguments) < 2:
            continue
        texts = [code[a:b].strip() for a, b in arguments]
        # A parameter list (a definition, a lambda) declares names: swapping them changes nothing.
        if any(DECLARATION_ARG.match(t) for t in texts):
            continue
        for k in range(len(arguments) - 1):
            (a0, a1), (b0, b1) = arguments[k], arguments[k + 1]
            first, second = text[a0:a1], text[b0:b1]
            if first.strip() == second.strip() or not first.strip() or not second.strip():
                continue
            lead_a = first[: len(first) - len(first.lstrip())]
            lead_b = second[: len(second) - len(second.lstrip())]
            swapped = lead_a + second.strip() + first[len(first.rstrip()):] + "," + lead_b + first.strip() + \
                second[len(second.rstrip()):]
            found.append(mutant(path, text, a0, b1, swapped, "arguments"))
    return found


WINDOWS_CONDITION = re.compile(r"#\s*(ifdef|ifndef|if)\b(.*)")


def lines_left_out_here(text):
    """The numbers of the lines that this system's build leaves out: the
    branches of an #ifdef _WIN32 (or #ifndef, or #if defined(_WIN32) && ...)
    that do not apply here, and the page's #ifdef __EMSCRIPTEN__ or
    #elif defined(__EMSCRIPTEN__) branches. Their mutants would all look like
    survivors. Other conditions are taken as compiled."""
    windows = os.name == "nt"
    left_out, stack = set(), []  # per open #if: whether its current branch is left out, or None if unknown
    for number, line in enumerate(text.split("\n"), 1):
        stripped = line.strip()
        opened = WINDOWS_CONDITION.match(stripped)
        if opened:
            kind, condition = opened.group(1), opened.group(2).strip()
            branch = None
            if kind in ("ifdef", "ifndef") and condition == "_WIN32":
                branch = (not windows) if kind == "ifdef" else windows
            elif kind == "if" and re.match(r"defined\s*\(\s*_WIN32\s*\)\s*(&&|$)", condition) and not windows:
                branch = True
            elif kind == "ifdef" and condition == "__EMSCRIPTEN__":
                branch = True
            stack.append(branch)
        elif re.match(r"#\s*else\b", stripped) and stack:
            stack[-1] = None if stack[-1] is None else not stack[-1]
        elif re.match(r"#\s*elif\s+defined\s*\(\s*__EMSCRIPTEN__\s*\)\s*$", stripped) and stack:
            # The page's branch: never compiled here. What follows it (#else)
            # is compiled when the branches before it were not.
            stack[-1] = True if stack[-1] is not False else None
        elif re.match(r"#\s*elif\b", stripped) and stack:
            stack[-1] = None
        elif re.match(r"#\s*endif\b", stripped) and stack:
            stack.pop()
        elif any(stack):
            left_out.add(number)
    return left_out


def all_mutants(path, text):
    code = code_mask(text)
    lines = [norm(line) for line in text.split("\n")]
    left_out = lines_left_out_here(text)
    found = []
    for make in (operator_mutants, constant_mutants, precision_mutants, condition_mutants, statement_mutants,
                 argument_mutants):
        found.extend(m for m in make(path, text, code) if m.line not in left_out)
    unique, seen = [], set()
    for m in sorted(found, key=lambda m: (m.start, m.end, m.kind, m.replacement)):
        changed = m.apply(text)
        digest = hashlib.sha1(changed.encode()).hexdigest()
        if changed != text and digest not in seen:
            seen.add(digest)
            # Which of the file's lines of this text it is: the equivalent
            # list can name one of two lines that read the same.
            m.occurrence = lines[: m.line - 1].count(lines[m.line - 1]) + 1
            unique.append(m)
    return unique


def sample(path, mutants, seed):
    """The file's mutants in the order the seed gives them; a campaign takes
    them from the front until it has counted enough (a mutant that does not
    compile is not counted, and the next one stands in for it)."""
    order = list(range(len(mutants)))
    random.Random("%s:%s" % (seed, path)).shuffle(order)
    return [mutants[i] for i in order]


# ---------------------------------------------------------------------------
# The hand-kept list of equivalent mutants.

def read_equivalents():
    """Rows "file => original line => mutated line => reason"; lines compared with
    their whitespace collapsed. "file#N" names the N-th line of the file that
    reads as the original, when several do; a mutated line of "*" stands for
    every mutant of the line (code that this build never compiles)."""
    equivalents = {}
    if not os.path.exists(EQUIVALENT_LIST):
        return equivalents
    with open(EQUIVALENT_LIST) as f:
        for number, line in enumerate(f, 1):
            if not line.strip() or line.lstrip().startswith("#"):
                continue
            parts = [p.strip() for p in line.rstrip("\n").split(" => ")]
            if len(parts) != 4 or not all(parts):
                sys.exit("%s:%d: expected 'file => original => mutated => reason'" % (EQUIVALENT_LIST, number))
            equivalents[(parts[0], norm(parts[1]), norm(parts[2]))] = parts[3]
    return equivalents


def equivalence_reason(m, equivalents):
    for mutated in (norm(m.mutated_lines), "*"):
        lines = (norm(m.original_lines), mutated)
        reason = equivalents.get(("%s#%d" % (m.path, m.occurrence),) + lines) or equivalents.get((m.path,) + lines)
        if reason:
            return reason
    return None


# ---------------------------------------------------------------------------
# The copy of the project and its build.

def sync_tree():
    """Copies the project's sources into the work tree, touching only files
    whose contents changed, so that the build there stays incremental."""
    wanted = set()
    for top in COPIED:
        source = os.path.join(ROOT, top)
        if os.path.isfile(source):
            wanted.add(top)
            continue
        for folder, _, files in os.walk(source):
            for name in files:
                wanted.add(os.path.relpath(os.path.join(folder, name), ROOT))
    for rel in sorted(wanted):
        source, target = os.path.join(ROOT, rel), os.path.join(TREE, rel)
        with open(source, "rb") as f:
            data = f.read()
        if os.path.exists(target):
            with open(target, "rb") as f:
                if f.read() == data:
                    continue
        os.makedirs(os.path.dirname(target), exist_ok=True)
        with open(target, "wb") as f:
            f.write(data)
    for folder, _, files in os.walk(TREE):
        for name in files:
            rel = os.path.relpath(os.path.join(folder, name), TREE)
            if rel not in wanted:
                os.remove(os.path.join(folder, name))


def run(command, timeout=None, cwd=None):
    """(status, output, seconds); status None when the time ran out."""
    began = time.monotonic()
    try:
        done = subprocess.run(command, cwd=cwd, stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                              timeout=timeout, start_new_session=True)
        return done.returncode, done.stdout.decode(errors="replace"), time.monotonic() - began
    except subprocess.TimeoutExpired as expired:
        return None, (expired.stdout or b"").decode(errors="replace"), time.monotonic() - began


def configure(build, sanitized):
    """Configures a build of the copy: the release flags without debug
    information, or the sanitizer build's flags. The test files are compiled
    unoptimised in both, since a header mutant rebuilds them all."""
    flags = ["-DCMAKE_BUILD_TYPE=Debug", "-DCMAKE_CXX_FLAGS=-O1", "-DTARNWICK_SANITIZE=ON"] if sanitized else \
        ["-DCMAKE_BUILD_TYPE=RelWithDebInfo", "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -DNDEBUG"]
    status, output, _ = run(["cmake", "-S", TREE, "-B", build, "-G", "Ninja", "-DTARNWICK_BENCHMARKS=OFF",
                             "-DTARNWICK_UNOPTIMISED_TESTS=ON"] + flags)
    if status != 0:
        sys.exit("mutate: configuring the copy failed:\n" + output)


def test_binary():
    return os.path.join(BUILD, "tests", "tarnwick_tests")


SANITIZER_ENVIRONMENT = {"ASAN_OPTIONS": "detect_leaks=1:abort_on_error=1",
                         "UBSAN_OPTIONS": "halt_on_error=1:print_stacktrace=1"}


def suites_of_tests():
    """Test suites by the project headers each test file includes."""
    include = re.compile(r'#include\s+"([^"]+)"')
    suite = re.compile(r"\b(?:TEST|TEST_F|TEST_P)\(\s*(\w+)\s*,")
    instantiated = re.compile(r"INSTANTIATE_TEST_SUITE_P\(\s*(\w+)\s*,\s*(\w+)")
    by_header = {}
    tests = os.path.join(TREE, "tests")
    # The suites live in a folder per subsystem (and system/ for the whole runs).
    files = [os.path.join(folder, name) for folder, _, names in os.walk(tests) for name in names]
    for path in sorted(files, key=lambda p: os.path.relpath(p, tests)):
        name = os.path.basename(path)
        if not name.endswith("_test.cpp"):
            continue
        with open(path) as f:
            text = f.read()
        names = set(suite.findall(text))
        prefixed = {"%s/%s" % (prefix, s) for prefix, s in instantiated.findall(text)}
        patterns = {s + ".*" for s in names - {s for _, s in instantiated.findall(text)}}
        patterns |= {p + ".*" for p in prefixed}
        for header in include.findall(text):
            by_header.setdefault(header, set()).update(patterns)
        stem = name[: -len("_test.cpp")]
        by_header.setdefault("stem:" + stem, set()).update(patterns)
    return by_header


def failed_runs(ctest_output):
    """The names of the runs that ctest lists as failed."""
    return re.findall(r"^\s*\d+ - (\S+) \(", ctest_output, re.M)


def module_filter(path, by_header):
    """A gtest filter for the tests that include the file's header or are named after it."""
    rel = path[len("src/"):]
    header = os.path.splitext(rel)[0] + ".h"
    stem = os.path.splitext(os.path.basename(path))[0]
    patterns = set(by_header.get(header, set())) | set(by_header.get("stem:" + stem, set()))
    return ":".join(sorted(patterns))


class tester:
    def __init__(self, args):
        self.args = args
        self.sanitize_build = os.path.join(WORK, "sanitize")
        configure(BUILD, False)
        if args.sanitizers:
            configure(self.sanitize_build, True)
        self.full_timeout = None

    def build(self, build=None):
        command = ["ninja", "-C", build or BUILD, "-j", str(self.args.jobs), "tarnwick_tests", "tarnwick",
                   "soak_script"]
        status, output, _ = run(command, timeout=3600)
        return status == 0, output

    def sanitized_tests_pass(self, gtest_filter):
        """The module's tests (or all) in the sanitizer build: a write past a
        table or a leak that the release build does not show."""
        ok, _ = self.build(self.sanitize_build)
        if not ok:
            return 1, "", 0.0
        command = [os.path.join(self.sanitize_build, "tests", "tarnwick_tests"), "--gtest_brief=1",
                   "--gtest_fail_fast"]
        if gtest_filter:
            command.append("--gtest_filter=" + gtest_filter)
        began = time.monotonic()
        try:
            done = subprocess.run(command, cwd=self.sanitize_build, env=dict(os.environ, **SANITIZER_ENVIRONMENT),
                                  stdout=subprocess.PIPE, stderr=subprocess.STDOUT, timeout=self.full_timeout * 3,
                                  start_new_session=True)
            return done.returncode, done.stdout.decode(errors="replace"), time.monotonic() - began
        except subprocess.TimeoutExpired:
            return None, "", time.monotonic() - began

    def tests_pass(self, gtest_filter=None):
        """The test binary's verdict: 0 when every test passed, None when the
        time ran out. The whole suite runs in as many shards as build jobs,
        side by side; the first shard to fail ends the others."""
        command = [test_binary(), "--gtest_brief=1", "--gtest_fail_fast"]
        if gtest_filter:
            return run(command + ["--gtest_filter=" + gtest_filter], timeout=self.full_timeout, cwd=BUILD)
        shards = max(1, self.args.jobs)
        began = time.monotonic()
        running = []
        for index in range(shards):
            environment = dict(os.environ, GTEST_TOTAL_SHARDS=str(shards), GTEST_SHARD_INDEX=str(index))
            # Output goes to a file: a pipe nobody reads until the end could fill and stall the shard.
            log = tempfile.TemporaryFile()
            process = subprocess.Popen(command, cwd=BUILD, env=environment, stdout=log, stderr=subprocess.STDOUT,
                                       start_new_session=True)
            process.log = log
            running.append(process)
        status, output = 0, ""
        try:
            while running:
                if self.full_timeout and time.monotonic() - began > self.full_timeout:
                    status = None
                    break
                for process in list(running):
                    if process.poll() is None:
                        continue
                    running.remove(process)
                    process.log.seek(0)
                    output += process.log.read().decode(errors="replace")
                    if process.returncode != 0:
                        status = process.returncode
                if status != 0:
                    break
                time.sleep(0.05)
        finally:
            for process in running:
                os.killpg(process.pid, 9)
                process.wait()
        return status, output, time.monotonic() - began

    def scripts_pass(self):
        """The scripted runs' verdict. The real-window runs depend on timing
        that a busy machine can upset, so a run that fails is run once more
        and only a second failure counts."""
        if self.args.no_scripts:
            return 0, "", 0.0
        status, output, seconds = run(["ctest", "--test-dir", BUILD, "-R", SCRIPTED_TESTS, "--output-on-failure"],
                                      timeout=self.full_timeout)
        failed = failed_runs(output)
        if status is None or status == 0 or not failed:
            return status, output, seconds
        again, output, more = run(["ctest", "--test-dir", BUILD, "-R", "^(%s)$" % "|".join(failed),
                                   "--output-on-failure"], timeout=self.full_timeout)
        return again, output, seconds + more

    def baseline(self):
        ok, output = self.build()
        if not ok:
            sys.exit("mutate: the unmutated copy does not build:\n" + output[-4000:])
        self.full_timeout = 3600
        if self.args.sanitizers:
            status, output, _ = self.sanitized_tests_pass(None)
            if status != 0:
                sys.exit("mutate: the unmutated copy fails its tests in the sanitizer build:\n" + output[-4000:])
        status, output, seconds = self.tests_pass()
        if status != 0:
            failures = "\n".join(line for line in output.splitlines() if "FAILED" in line or "Failure" in line)
            sys.exit("mutate: the unmutated copy fails its tests:\n" + (failures or output[-4000:]))
        script_status, script_output, script_seconds = self.scripts_pass()
        if script_status != 0:
            sys.exit("mutate: the unmutated copy fails its scripted runs:\n" + script_output[-4000:])
        # A mutant that loops is stopped at three times the clean suite's time.
        self.full_timeout = max(60.0, 3 * max(seconds, script_seconds))
        print("mutate: baseline passes (%.0f s tests, %.0f s scripted runs); time bound %.0f s"
              % (seconds, script_seconds, self.full_timeout), flush=True)

    def verdict(self, module_tests):
        """killed, timed out or survived, and which stage decided it."""
        if module_tests:
            status, _, _ = self.tests_pass(module_tests)
            if status is None:
                return "timed out", "module tests"
            if status != 0:
                return "killed", "module tests"
        status, _, _ = self.tests_pass()
        if status is None:
            return "timed out", "whole suite"
        if status != 0:
            return "killed", "whole suite"
        status, output, _ = self.scripts_pass()
        if status is None:
            return "timed out", "scripted runs"
        if status != 0:
            # Which runs failed, so that a run that fails by itself on a busy
            # machine can be told from a kill.
            failed = failed_runs(output)
            return "killed", "scripted runs, twice" + (" (%s)" % ", ".join(failed) if failed else "")
        if self.args.sanitizers:
            status, _, _ = self.sanitized_tests_pass(module_tests)
            if status is None:
                return "timed out", "sanitizer build"
            if status != 0:
                return "killed", "sanitizer build"
        return "survived", ""


# ---------------------------------------------------------------------------
# The campaign.

def built_here(path):
    """Whether this system's build compiles the file: the other systems'
    platform backends (win32_*.cpp and the page's web_*.cpp on Linux) are
    never compiled here, and their mutants would all look like survivors."""
    name = os.path.basename(path)
    other_backends = ("win32_", "web_") if os.name != "nt" else ("sdl_", "web_")
    return not (name.startswith(other_backends) and name.endswith((".cpp", ".h")))


def source_files(requested):
    files = []
    for path in requested or ["src"]:
        path = os.path.relpath(os.path.abspath(path), ROOT)
        if os.path.isdir(os.path.join(ROOT, path)):
            for folder, _, names in sorted(os.walk(os.path.join(ROOT, path))):
                for name in sorted(names):
                    if name.endswith((".cpp", ".h")):
                        files.append(os.path.relpath(os.path.join(folder, name), ROOT))
        else:
            files.append(path)
    # Sources first: a mutated header rebuilds everything that includes it.
    files = [f for f in files if f not in EXCLUDED and built_here(f)]
    return [f for f in files if not f.endswith(".h")] + [f for f in files if f.endswith(".h")]


def read_source(path):
    with open(os.path.join(ROOT, path)) as f:
        return f.read()


def write_tree_file(path, text):
    with open(os.path.join(TREE, path), "w") as f:
        f.write(text)


def result_key(path, kind, original, mutated, occurrence):
    return (path, kind, original, mutated, occurrence)


def last_results():
    """The last result of every mutant in the results file."""
    latest = {}
    if os.path.exists(RESULTS):
        with open(RESULTS) as f:
            for line in f:
                entry = json.loads(line)
                latest[result_key(entry["file"], entry["kind"], entry["original"], entry["mutated"],
                                  entry.get("occurrence"))] = entry
    return latest


def last_result_of(m, latest):
    """The mutant's last result, or None (results written before occurrences
    were kept match every occurrence)."""
    for occurrence in (m.occurrence, None):
        entry = latest.get(result_key(m.path, m.kind, norm(m.original_lines), norm(m.mutated_lines), occurrence))
        if entry:
            return entry
    return None


def to_run_again(m, latest, args):
    """Whether the mutant is to be run again: it survived last time, or it was
    counted equivalent then (the list, not an earlier run, says which are);
    with --recheck-scripted-kills also when one failed scripted run killed it,
    before such failures were run twice."""
    entry = last_result_of(m, latest)
    if not entry:
        return False
    if args.retest_survivors and entry["status"] in ("survived", "equivalent"):
        return True
    return args.recheck_scripted_kills and entry["status"] == "killed" and \
        entry["stage"].startswith("scripted runs") and not entry["stage"].startswith("scripted runs, twice")


def use_work_folder(folder):
    global WORK, TREE, BUILD, RESULTS
    WORK = os.path.abspath(folder)
    TREE = os.path.join(WORK, "tree")
    BUILD = os.path.join(WORK, "build")
    RESULTS = os.path.join(WORK, "results.jsonl")


def campaign(args):
    use_work_folder(args.work)
    files = source_files(args.files)
    equivalents = read_equivalents()
    per_file = None if args.all else args.per_file
    plan = []
    rerun = args.retest_survivors or args.recheck_scripted_kills
    latest = last_results() if rerun or args.resume else {}
    for path in files:
        text = read_source(path)
        chosen = sample(path, all_mutants(path, text), args.seed)
        if rerun:
            chosen = [m for m in all_mutants(path, text) if to_run_again(m, latest, args)]
        plan.append((path, text, chosen))
    if args.list:
        for path, text, chosen in plan:
            for m in chosen[:per_file]:
                reason = equivalence_reason(m, equivalents)
                print(m.describe() + ("    [equivalent: %s]" % reason if reason else ""))
        print("%d mutants in %d files" % (sum(len(c[:per_file]) for _, _, c in plan), len(plan)))
        return 0

    os.makedirs(WORK, exist_ok=True)
    sync_tree()
    check = tester(args)
    check.baseline()
    by_header = suites_of_tests()
    deadline = time.monotonic() + args.minutes * 60 if args.minutes else None
    counts, survivors = {}, []
    total = sum(len(c) if per_file is None else min(per_file, len(c)) for _, _, c in plan)
    done = 0
    stopped = False
    with open(RESULTS, "a") as log:
        for path, text, chosen in plan:
            tally = counts.setdefault(path, {"killed": 0, "survived": 0, "timed out": 0, "equivalent": 0,
                                             "not compiled": 0})
            module_tests = module_filter(path, by_header)
            for m in chosen:
                counted = tally["killed"] + tally["survived"] + tally["timed out"] + tally["equivalent"]
                if per_file is not None and counted >= per_file and not rerun:
                    break
                if deadline and time.monotonic() > deadline:
                    stopped = True
                    break
                done += 1
                began = time.monotonic()
                # Read again for each mutant: rows written while a campaign runs count at once.
                equivalents = read_equivalents()
                reason = equivalence_reason(m, equivalents)
                earlier = last_result_of(m, latest) if args.resume and not reason else None
                if earlier and earlier["status"] in tally and earlier["status"] != "equivalent":
                    # Run before in this work folder: counted as it ended, not run again.
                    tally[earlier["status"]] += 1
                    print("[%d/%d] %s: %s earlier" % (done, total, m.describe(), earlier["status"]), flush=True)
                    if earlier["status"] == "survived":
                        survivors.append(m.diff(text))
                    continue
                if reason:
                    status, stage = "equivalent", reason
                else:
                    write_tree_file(path, m.apply(text))
                    built, _ = check.build()
                    if not built:
                        status, stage = "not compiled", ""
                    else:
                        status, stage = check.verdict(module_tests)
                tally[status] += 1
                seconds = time.monotonic() - began
                print("[%d/%d] %s: %s%s (%.0f s)" % (done, total, m.describe(), status,
                                                     " by " + stage if stage and status != "equivalent" else "",
                                                     seconds), flush=True)
                if status == "survived":
                    survivors.append(m.diff(text))
                log.write(json.dumps({"key": m.key(), "file": path, "line": m.line, "occurrence": m.occurrence,
                                      "kind": m.kind,
                                      "original": norm(m.original_lines), "mutated": norm(m.mutated_lines),
                                      "status": status, "stage": stage, "seed": args.seed,
                                      "seconds": round(seconds, 1)}) + "\n")
                log.flush()
            write_tree_file(path, text)
            if stopped:
                break
    # Leave the copy built as the sources are.
    check.build()
    print_summary(counts, survivors, stopped)
    return 1 if survivors else 0


def print_summary(counts, survivors, stopped):
    print()
    if stopped:
        print("mutate: stopped at the time limit")
    header = "%-36s %7s %7s %8s %9s %10s %12s" % ("file", "mutants", "killed", "survived", "timed out",
                                                  "equivalent", "not compiled")
    print(header)
    print("-" * len(header))
    sums = {}
    for path, tally in counts.items():
        counted = tally["killed"] + tally["survived"] + tally["timed out"] + tally["equivalent"]
        print("%-36s %7d %7d %8d %9d %10d %12d" % (path, counted, tally["killed"], tally["survived"],
                                                   tally["timed out"], tally["equivalent"], tally["not compiled"]))
        for k, v in tally.items():
            sums[k] = sums.get(k, 0) + v
    if sums:
        counted = sums["killed"] + sums["survived"] + sums["timed out"] + sums["equivalent"]
        print("%-36s %7d %7d %8d %9d %10d %12d" % ("all", counted, sums["killed"], sums["survived"],
                                                   sums["timed out"], sums["equivalent"], sums["not compiled"]))
    if survivors:
        print("\nSurvivors:\n")
        for d in survivors:
            print(d)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0],
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--files", nargs="+", metavar="PATH",
                        help="source files or folders to mutate (default: all of src/)")
    parser.add_argument("--seed", type=int, default=1, help="chooses the sample of each file's mutants")
    parser.add_argument("--per-file", type=int, default=15, help="mutants sampled per file (default 15)")
    parser.add_argument("--all", action="store_true", help="every mutant of each file")
    parser.add_argument("--minutes", type=float, help="start no mutant after this many minutes")
    parser.add_argument("--list", action="store_true", help="print the chosen mutants without running them")
    parser.add_argument("--retest-survivors", action="store_true",
                        help="run again the mutants whose last result was 'survived' (or 'equivalent', "
                             "which the list may since have dropped)")
    parser.add_argument("--recheck-scripted-kills", action="store_true",
                        help="run again the mutants that one failed scripted run killed (now a failed run is "
                             "run twice)")
    parser.add_argument("--resume", action="store_true",
                        help="count the mutants that already have a result in the work folder as they ended, "
                             "without running them again")
    parser.add_argument("--no-scripts", action="store_true",
                        help="leave out the scripted runs (soak, real and recorded window, install)")
    parser.add_argument("--sanitizers", action="store_true",
                        help="a mutant that survives is also run against its module's tests in the sanitizer "
                             "build, which sees writes past a table and leaks")
    parser.add_argument("--jobs", type=int, default=2, help="build jobs and test shards (default 2)")
    parser.add_argument("--work", default=WORK, metavar="DIR",
                        help="where the copy, its build and the results live (default build/mutate)")
    try:
        return campaign(parser.parse_args())
    except BrokenPipeError:
        return 0


if __name__ == "__main__":
    sys.exit(main())
