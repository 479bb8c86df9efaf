#!/usr/bin/env python3
"""Builds the packaged asset folder from the manifests in art/manifest/*.tsv.

Each manifest line is NAME<TAB>RULE<TAB>SOURCE[<TAB>ARG...]; see art/README.md.
An entry is rebuilt only when its output is missing, older than one of its inputs,
or its manifest line changed since the last build (one stamp file per entry).
"""

import argparse
import concurrent.futures
import fnmatch
import hashlib
import os
import re
import shutil
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ElementTree
from dataclasses import dataclass, field

RULES = ("svg", "svgvar", "copy", "script")
MIN_FIELDS = 3
PLACEHOLDER = re.compile(r"\{\{([A-Za-z0-9_.-]+)\}\}")
PX_LENGTH = re.compile(r"^\s*([0-9]+(?:\.[0-9]+)?)\s*(px)?\s*$")
SCRIPT_TIMEOUT_S = 300
RSVG_TIMEOUT_S = 120


class BuildError(Exception):
    pass


@dataclass
class Entry:
    name: str
    rule: str
    source: str
    args: list
    manifest: str
    line: int
    repo: str
    inputs: list = field(default_factory=list)

    @property
    def where(self):
        return f"{self.manifest}:{self.line}"

    def source_path(self):
        if os.path.isabs(self.source):
            return self.source
        return os.path.join(self.repo, self.source)

    def signature(self):
        text = "\t".join([self.name, self.rule, self.source] + self.args)
        return text + "\n"


def parse_manifest(path, repo):
    rel = os.path.relpath(path, repo)
    entries, errors = [], []
    with open(path, encoding="utf-8") as handle:
        for number, raw in enumerate(handle, start=1):
            line = raw.rstrip("\r\n")
            if not line.strip() or line.lstrip().startswith("#"):
                continue
            try:
                entries.append(parse_line(line, rel, number, repo))
            except BuildError as error:
                errors.append(f"{rel}:{number}: {error}")
    return entries, errors


def parse_line(line, manifest, number, repo):
    fields = line.split("\t")
    if len(fields) < MIN_FIELDS:
        raise BuildError("expected NAME<TAB>RULE<TAB>SOURCE[<TAB>ARG...], got too few tab-separated fields")
    name, rule, source = fields[0], fields[1].strip(), fields[2].strip()
    args = [arg.strip() for arg in fields[3:] if arg.strip()]
    if not name.strip():
        raise BuildError("empty NAME")
    if "/" in name or "\\" in name or name in (".", ".."):
        raise BuildError(f"NAME '{name}' must be a plain file name")
    if rule not in RULES:
        raise BuildError(f"unknown rule '{rule}' (expected one of {', '.join(RULES)})")
    if not source:
        raise BuildError("empty SOURCE")
    if os.path.isabs(source) and rule != "copy":
        raise BuildError(f"SOURCE of rule '{rule}' must be repo-relative")
    if rule == "svgvar":
        for arg in args:
            if "=" not in arg:
                raise BuildError(f"svgvar argument '{arg}' is not key=value")
    elif rule in ("svg", "copy") and args:
        raise BuildError(f"rule '{rule}' takes no arguments")
    return Entry(name, rule, source, args, manifest, number, repo)


def read_manifests(repo):
    folder = os.path.join(repo, "art", "manifest")
    if not os.path.isdir(folder):
        raise BuildError(f"no manifest folder {folder}")
    entries, errors = [], []
    for file_name in sorted(os.listdir(folder)):
        if file_name.endswith(".tsv"):
            found, problems = parse_manifest(os.path.join(folder, file_name), repo)
            entries.extend(found)
            errors.extend(problems)
    unique, duplicates = drop_duplicates(entries)
    return unique, errors + duplicates


def drop_duplicates(entries):
    first = {}
    errors = []
    for entry in entries:
        if entry.name in first:
            errors.append(f"{entry.where}: duplicate NAME '{entry.name}' (first at {first[entry.name].where})")
        else:
            first[entry.name] = entry
    return list(first.values()), errors


def resolve_inputs(entry):
    """The files whose change makes the entry stale; raises when the source is missing."""
    source = entry.source_path()
    if not os.path.isfile(source):
        raise BuildError(f"source '{entry.source}' not found")
    # a change to this tool may change every output
    inputs = [source, os.path.abspath(__file__)]
    if entry.rule == "script":
        for arg in entry.args:
            candidate = os.path.join(entry.repo, arg)
            if not os.path.isabs(arg) and os.path.isfile(candidate):
                inputs.append(candidate)
                inputs.extend(local_imports(candidate))
    entry.inputs = inputs


LOCAL_IMPORT = re.compile(r"^\s*(?:import|from)\s+(\w+)", re.MULTILINE)


def local_imports(script):
    """The modules beside a Python script that it imports, and theirs: a change to one changes what
    the script makes."""
    if not script.endswith(".py"):
        return []
    folder, found, todo = os.path.dirname(script), [], [script]
    while todo:
        with open(todo.pop(), encoding="utf-8", errors="replace") as handle:
            names = LOCAL_IMPORT.findall(handle.read())
        for name in names:
            module = os.path.join(folder, name + ".py")
            if os.path.isfile(module) and module not in found and module != script:
                found.append(module)
                todo.append(module)
    return found


def stamp_path(stamps, name):
    digest = hashlib.sha1(name.encode("utf-8")).hexdigest()
    return os.path.join(stamps, digest + ".stamp")


def is_up_to_date(entry, output, stamp):
    if not os.path.isfile(output) or not os.path.isfile(stamp):
        return False
    with open(stamp, encoding="utf-8") as handle:
        if handle.read() != entry.signature():
            return False
    built = os.path.getmtime(output)
    return all(os.path.getmtime(path) <= built for path in entry.inputs)


def svg_pixel_size(svg_text):
    try:
        root = ElementTree.fromstring(svg_text)
    except ElementTree.ParseError as error:
        raise BuildError(f"SVG does not parse: {error}") from None
    if not root.tag.endswith("svg"):
        raise BuildError("root element is not <svg>")
    size = []
    for attribute in ("width", "height"):
        value = root.get(attribute)
        match = PX_LENGTH.match(value or "")
        if not match:
            raise BuildError(f"root <svg> needs a {attribute} in px (got {value!r})")
        size.append(float(match.group(1)))
    view_box = root.get("viewBox")
    if view_box:
        parts = view_box.replace(",", " ").split()
        if len(parts) != 4 or [float(parts[2]), float(parts[3])] != size:
            raise BuildError(f"viewBox '{view_box}' does not match width/height {size[0]:g}x{size[1]:g}")
    return size


def substitute(entry, template):
    values = dict(arg.split("=", 1) for arg in entry.args)
    missing = sorted({key for key in PLACEHOLDER.findall(template) if key not in values})
    if missing:
        raise BuildError(f"template placeholders without a value: {', '.join(missing)}")
    return PLACEHOLDER.sub(lambda match: values[match.group(1)], template)


def run_tool(command, timeout, cwd=None):
    try:
        result = subprocess.run(command, cwd=cwd, capture_output=True, text=True, timeout=timeout)
    except FileNotFoundError:
        raise BuildError(f"cannot run '{command[0]}'") from None
    except subprocess.TimeoutExpired:
        raise BuildError(f"'{os.path.basename(command[0])}' took longer than {timeout} s") from None
    if result.returncode != 0:
        detail = (result.stderr or result.stdout).strip().splitlines()
        message = detail[-1] if detail else f"exit code {result.returncode}"
        raise BuildError(f"'{os.path.basename(command[0])}' failed: {message}")


def rasterise(rsvg, svg_path, svg_text, output):
    svg_pixel_size(svg_text)
    run_tool([rsvg, "-o", output, svg_path], RSVG_TIMEOUT_S)


def build_svg(entry, output, rsvg, scratch):
    with open(entry.source_path(), encoding="utf-8") as handle:
        text = handle.read()
    rasterise(rsvg, entry.source_path(), text, output)


def build_svgvar(entry, output, rsvg, scratch):
    with open(entry.source_path(), encoding="utf-8") as handle:
        text = substitute(entry, handle.read())
    with tempfile.NamedTemporaryFile("w", suffix=".svg", dir=scratch, delete=False, encoding="utf-8") as handle:
        handle.write(text)
    try:
        rasterise(rsvg, handle.name, text, output)
    finally:
        os.unlink(handle.name)


def build_copy(entry, output, rsvg, scratch):
    shutil.copyfile(entry.source_path(), output)


def script_command(entry, output):
    path = entry.source_path()
    if os.access(path, os.X_OK):
        return [path, output] + entry.args
    interpreters = {".py": sys.executable, ".sh": "bash"}
    interpreter = interpreters.get(os.path.splitext(path)[1])
    if not interpreter:
        raise BuildError(f"script '{entry.source}' is not executable")
    return [interpreter, path, output] + entry.args


def build_script(entry, output, rsvg, scratch):
    run_tool(script_command(entry, output), SCRIPT_TIMEOUT_S, cwd=entry.repo)
    if not os.path.isfile(output) or os.path.getsize(output) == 0:
        raise BuildError(f"script '{entry.source}' did not write its output")


BUILDERS = {"svg": build_svg, "svgvar": build_svgvar, "copy": build_copy, "script": build_script}


def build_entry(entry, out, stamps, rsvg):
    """Builds one entry into a temporary file and moves it into place; returns an error line or None."""
    final = os.path.join(out, entry.name)
    suffix = os.path.splitext(entry.name)[1]
    handle, partial = tempfile.mkstemp(prefix=".partial-", suffix=suffix, dir=out)
    os.close(handle)
    os.unlink(partial)
    try:
        BUILDERS[entry.rule](entry, partial, rsvg, stamps)
        os.replace(partial, final)
        with open(stamp_path(stamps, entry.name), "w", encoding="utf-8") as stamp:
            stamp.write(entry.signature())
        return None
    except (BuildError, OSError, UnicodeDecodeError) as error:
        return f"{entry.where}: {entry.name}: {error}"
    finally:
        if os.path.exists(partial):
            os.unlink(partial)


def remove_stale(out, stamps, entries):
    """Removes outputs that this tool built earlier but that no manifest lists any more."""
    wanted = {os.path.basename(stamp_path(stamps, entry.name)) for entry in entries}
    names = {os.path.basename(stamp_path(stamps, name)): name for name in os.listdir(out)}
    removed = 0
    for stamp in os.listdir(stamps):
        if stamp.endswith(".stamp") and stamp not in wanted:
            os.unlink(os.path.join(stamps, stamp))
            if stamp in names:
                os.unlink(os.path.join(out, names[stamp]))
                removed += 1
    return removed


def find_rsvg(entries, given):
    if not any(entry.rule in ("svg", "svgvar") for entry in entries):
        return None
    rsvg = given or shutil.which("rsvg-convert")
    if not rsvg:
        raise BuildError("rsvg-convert not found (install the Debian package librsvg2-bin)")
    return rsvg


def plan(entries, out, stamps):
    stale, errors = [], []
    for entry in entries:
        try:
            resolve_inputs(entry)
        except BuildError as error:
            errors.append(f"{entry.where}: {entry.name}: {error}")
            continue
        if not is_up_to_date(entry, os.path.join(out, entry.name), stamp_path(stamps, entry.name)):
            stale.append(entry)
    return stale, errors


PREFETCH_FOLDER = "prefetch"
PICTURE_SUFFIX = ".png"


def prefetch_lists(entries):
    """The pictures each manifest makes, by manifest name ("levelmap" for art/manifest/levelmap.tsv)."""
    lists = {}
    for entry in entries:
        if entry.name.lower().endswith(PICTURE_SUFFIX):
            manifest = os.path.splitext(os.path.basename(entry.manifest))[0]
            lists.setdefault(manifest, []).append(entry.name)
    return lists


def write_prefetch_lists(out, lists):
    """Writes prefetch/<manifest>.txt, one picture a line, which the game decodes ahead of the screen
    that shows them; rewrites only what changed and removes lists of manifests gone."""
    folder = os.path.join(out, PREFETCH_FOLDER)
    os.makedirs(folder, exist_ok=True)
    wanted = set()
    for manifest, names in lists.items():
        file_name = manifest + ".txt"
        wanted.add(file_name)
        text = "".join(name + "\n" for name in names)
        path = os.path.join(folder, file_name)
        if os.path.isfile(path):
            with open(path, encoding="utf-8") as handle:
                if handle.read() == text:
                    continue
        with open(path, "w", encoding="utf-8") as handle:
            handle.write(text)
    for file_name in os.listdir(folder):
        if file_name.endswith(".txt") and file_name not in wanted:
            os.unlink(os.path.join(folder, file_name))


def build(args):
    repo = os.path.abspath(args.repo)
    out = os.path.abspath(args.out)
    stamps = out.rstrip(os.sep) + ".stamps"
    entries, errors = read_manifests(repo)
    os.makedirs(out, exist_ok=True)
    write_prefetch_lists(out, prefetch_lists(entries))
    if args.only:
        entries = [entry for entry in entries if fnmatch.fnmatchcase(entry.name, args.only)]
    stale, removed = build_entries(entries, errors, out, stamps, args.rsvg, args.jobs, prune=not args.only)
    return entries, stale, removed, errors


def build_entries(entries, errors, out, stamps, rsvg, jobs, prune=True):
    """Builds what is out of date of `entries` into `out` on `jobs` threads (0: all cores), adding to
    `errors`; without errors and when `prune`, removes what no entry makes. Returns the entries built
    and how many files were removed."""
    os.makedirs(out, exist_ok=True)
    os.makedirs(stamps, exist_ok=True)
    stale, plan_errors = plan(entries, out, stamps)
    errors.extend(plan_errors)
    rsvg = find_rsvg(stale, rsvg)
    jobs = max(1, jobs or os.cpu_count() or 1)
    with concurrent.futures.ThreadPoolExecutor(max_workers=jobs) as pool:
        results = pool.map(lambda entry: build_entry(entry, out, stamps, rsvg), stale)
        errors.extend(error for error in results if error)
    removed = remove_stale(out, stamps, entries) if prune and not errors else 0
    return stale, removed


def main():
    parser = argparse.ArgumentParser(description="Build the packaged asset folder from art/manifest/*.tsv.")
    parser.add_argument("--repo", default=os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
    parser.add_argument("--out", required=True, help="asset folder to fill")
    parser.add_argument("--only", help="build only the names matching this shell pattern")
    parser.add_argument("--jobs", type=int, default=0, help="parallel jobs (default: all cores)")
    parser.add_argument("--rsvg", help="path of rsvg-convert (default: from PATH)")
    args = parser.parse_args()
    try:
        entries, stale, removed, errors = build(args)
    except BuildError as error:
        print(f"build_assets: error: {error}", file=sys.stderr)
        return 1
    for error in errors:
        print(f"build_assets: error: {error}", file=sys.stderr)
    print(f"build_assets: {len(entries)} assets, {len(stale)} to rebuild, {removed} removed, {len(errors)} errors")
    return 1 if errors else 0


if __name__ == "__main__":
    sys.exit(main())
