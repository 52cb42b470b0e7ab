#!/usr/bin/env python3
"""The mutation run: each mutation of tests/mutations.txt breaks one rule of the game by
changing text on one source line. For each, a scratch copy of the tree is mutated, built
and put through the test suite (ctest, stopping at the first failure); a mutation that the
suite lets pass is reported, and so is one whose text is no longer found.

  scripts/mutate.py                 every mutation
  scripts/mutate.py NAME...         the mutations named
  scripts/mutate.py --sample N      N mutations, a different choice each day
  scripts/mutate.py --check         only checks that every mutation's text is found

Exits 0 when every mutation run was caught, 1 otherwise. XZ_MUTATE_DIR sets the scratch
directory (default build-mutate/); XZ_MUTATE_JOBS the parallel tests (default: the cores,
at most 8).
"""
import argparse
import datetime
import os
import random
import re
import shutil
import signal
import subprocess
import sys
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
LIST = os.path.join(ROOT, "tests", "mutations.txt")


class Mutation:
    def __init__(self, name, line):
        self.name = name
        self.line = line  # where it starts in the list
        self.file = None
        self.old = None
        self.new = None
        self.rule = ""


def unescape(text):
    return re.sub(r"\\(n|\\)", lambda m: "\n" if m.group(1) == "n" else "\\", text)


def parse(path):
    """Blocks of 'file:', 'from:', 'to:' and 'rule:' lines, each opened by '[name]'. The
    text after 'from: ' and 'to: ' is taken exactly, up to the end of the line; in it \\n
    stands for a line break (for context that makes the text unique) and \\\\ for a
    backslash."""
    muts, cur = [], None
    with open(path, encoding="utf-8") as f:
        for n, raw in enumerate(f, 1):
            line = raw.rstrip("\n")
            if not line.strip() or line.lstrip().startswith("#"):
                continue
            m = re.fullmatch(r"\[([A-Za-z0-9_.-]+)\]", line.strip())
            if m:
                cur = Mutation(m.group(1), n)
                muts.append(cur)
                continue
            m = re.match(r"(file|from|to|rule): ?(.*)$", line)
            if not m or cur is None:
                sys.exit(f"{path}:{n}: expected [name], file:, from:, to: or rule:")
            key, value = m.groups()
            if key == "file":
                cur.file = value.strip()
            elif key == "from":
                cur.old = unescape(value)
            elif key == "to":
                cur.new = unescape(value)
            else:
                cur.rule = (cur.rule + " " + value.strip()).strip()
    names = set()
    for m in muts:
        if m.file is None or m.old is None or m.new is None:
            sys.exit(f"{path}:{m.line}: [{m.name}] needs file:, from: and to:")
        if m.old == m.new:
            sys.exit(f"{path}:{m.line}: [{m.name}] changes nothing")
        if m.name in names:
            sys.exit(f"{path}:{m.line}: [{m.name}] named twice")
        names.add(m.name)
    return muts


def stale(muts, root):
    """Mutations whose text is not found exactly once in their file."""
    bad = []
    for m in muts:
        path = os.path.join(root, m.file)
        try:
            with open(path, encoding="utf-8") as f:
                text = f.read()
        except OSError:
            bad.append((m, "no such file"))
            continue
        count = text.count(m.old)
        if count != 1:
            bad.append((m, "text not found" if count == 0 else f"text found {count} times"))
    return bad


def run(cmd, cwd, log):
    with open(log, "w") as out:
        return subprocess.call(cmd, cwd=cwd, stdout=out, stderr=subprocess.STDOUT)


def copy_tree(dest):
    """The tree as it is now (tracked and new files, not the ignored ones) into dest/src."""
    files = subprocess.check_output(
        ["git", "ls-files", "-z", "--cached", "--others", "--exclude-standard"], cwd=ROOT
    ).split(b"\0")
    src = os.path.join(dest, "src")
    wanted = {rel.decode() for rel in files if rel}
    for dirpath, _, names in os.walk(src):
        for name in names:
            path = os.path.join(dirpath, name)
            if os.path.relpath(path, src) not in wanted:
                os.remove(path)  # gone from the tree since the last run
    for rel in files:
        if not rel:
            continue
        rel = rel.decode()
        a, b = os.path.join(ROOT, rel), os.path.join(src, rel)
        if not os.path.isfile(a):
            continue  # deleted in the worktree
        os.makedirs(os.path.dirname(b), exist_ok=True)
        if os.path.exists(b):
            with open(a, "rb") as fa, open(b, "rb") as fb:
                if fa.read() == fb.read():
                    continue  # unchanged: keep its time, so the build stays up to date
        shutil.copy2(a, b)
    return src


def first_failure(log):
    """The first test ctest names as failed (skipped tests do not count)."""
    with open(log, errors="replace") as f:
        for line in f:
            m = re.search(r"Test +#\d+: (\S+) .*\*\*\*(Failed|Timeout|Exception|Not Run)", line)
            if m:
                return m.group(1)
    return "the build or ctest"


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("names", nargs="*")
    ap.add_argument("--sample", type=int, default=0)
    ap.add_argument("--check", action="store_true")
    ap.add_argument("--no-baseline", action="store_true", help="skip the unmutated suite run")
    args = ap.parse_args()

    # A run that is stopped still puts the mutated file back (the finally below).
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(143))
    muts = parse(LIST)
    bad = stale(muts, ROOT)
    for m, why in bad:
        print(f"STALE {m.name}: {why} in {m.file}: {m.old!r}", file=sys.stderr)
    if bad:
        print(f"{len(bad)} stale mutation(s) in {LIST}: point them at the code as it is now", file=sys.stderr)
        return 1
    modules = sorted({m.file for m in muts})
    if args.check:
        print(f"{len(muts)} mutations, all found, over {len(modules)} files")
        return 0

    chosen = muts
    if args.names:
        by_name = {m.name: m for m in muts}
        unknown = [n for n in args.names if n not in by_name]
        if unknown:
            sys.exit("unknown mutation(s): " + " ".join(unknown))
        chosen = [by_name[n] for n in args.names]
    elif args.sample:
        seed = int(datetime.date.today().strftime("%Y%m%d"))
        chosen = random.Random(seed).sample(muts, min(args.sample, len(muts)))
    print(f"== mutation run: {len(chosen)} of {len(muts)} mutations: " + " ".join(m.name for m in chosen))

    scratch = os.environ.get("XZ_MUTATE_DIR", os.path.join(ROOT, "build-mutate"))
    os.makedirs(scratch, exist_ok=True)
    src = copy_tree(scratch)
    build = os.path.join(scratch, "build")
    logs = os.path.join(scratch, "logs")
    os.makedirs(logs, exist_ok=True)
    cores = len(os.sched_getaffinity(0)) if hasattr(os, "sched_getaffinity") else (os.cpu_count() or 1)
    jobs = os.environ.get("XZ_MUTATE_JOBS", str(min(8, cores)))
    env = dict(os.environ, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy")
    env.pop("DISPLAY", None)
    os.environ.update(env)

    started = time.time()
    if run(["cmake", "-S", src, "-B", build, "-DCMAKE_BUILD_TYPE=RelWithDebInfo"], scratch,
           os.path.join(logs, "configure.log")) != 0:
        sys.exit(f"the scratch copy does not configure: {logs}/configure.log")
    build_cmd = ["cmake", "--build", build, "-j", str(cores)]
    # MutationTexts checks this list against the unmutated tree, so a mutated copy always
    # fails it, and SourceLayout judges layout, not rules; both are left out here.
    ctest = ["ctest", "--stop-on-failure", "-j", jobs, "--timeout", "300", "-E", "^(MutationTexts|SourceLayout)$"]
    if run(build_cmd, scratch, os.path.join(logs, "build.log")) != 0:
        sys.exit(f"the scratch copy does not build: {logs}/build.log")
    if not args.no_baseline:
        if run(ctest, build, os.path.join(logs, "baseline.log")) != 0:
            sys.exit(f"the suite fails without any mutation: {logs}/baseline.log")
        print(f"   baseline suite passes ({time.time() - started:.0f} s)")

    survivors, broken = [], []
    for i, m in enumerate(chosen, 1):
        t0 = time.time()
        path = os.path.join(src, m.file)
        with open(path, encoding="utf-8") as f:
            original = f.read()
        log = os.path.join(logs, m.name + ".log")
        try:
            with open(path, "w", encoding="utf-8") as f:
                f.write(original.replace(m.old, m.new, 1))
            if run(build_cmd, scratch, log) != 0:
                verdict = "does not build"
                broken.append(m)
            elif run(ctest, build, log) != 0:
                verdict = "caught by " + first_failure(log)
            else:
                verdict = "NOT CAUGHT"
                survivors.append(m)
        finally:
            with open(path, "w", encoding="utf-8") as f:
                f.write(original)
        print(f"[{i}/{len(chosen)}] {m.name}: {verdict} ({time.time() - t0:.0f} s)", flush=True)
    # Leave the scratch build matching the tree again for the next run.
    run(build_cmd, scratch, os.path.join(logs, "build.log"))

    print(f"== {len(chosen)} mutations in {time.time() - started:.0f} s: "
          f"{len(chosen) - len(survivors) - len(broken)} caught, {len(survivors)} not caught, "
          f"{len(broken)} do not build")
    for m in survivors:
        print(f"NOT CAUGHT {m.name} ({m.file}): {m.rule}\n    {m.old!r} -> {m.new!r}")
    for m in broken:
        print(f"DOES NOT BUILD {m.name} ({m.file}): see {logs}/{m.name}.log")
    return 1 if survivors or broken else 0


if __name__ == "__main__":
    sys.exit(main())
