#!/usr/bin/env python3
"""Holds every #include of src/ to the folder order: a folder may include its
own headers and those of folders below it, never of a folder above. Code
outside a "ui" folder (the core library) never includes a header from a "ui"
folder. Prints each include against the order and exits 1 when there is one."""
import pathlib
import re
import sys

# Bottom first; the applications stand above everything.
ORDER = ["common", "app", "model", "richtext", "graphics", "html", "import",
         "dialogs", "publish", "editor", "cli", "gui"]

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)


def main() -> int:
    src = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else "src")
    rank = {name: i for i, name in enumerate(ORDER)}
    faults = []
    for path in sorted(src.rglob("*")):
        if path.suffix not in (".h", ".cpp"):
            continue
        rel = path.relative_to(src)
        folder = rel.parts[0]
        if folder not in rank:
            faults.append(f"{rel}: folder '{folder}' is not in the layer order")
            continue
        in_ui = "ui" in rel.parts[1:-1]
        for lineno, line in enumerate(path.read_text(encoding="utf-8").splitlines(), 1):
            m = INCLUDE.match(line)
            if not m:
                continue
            target = pathlib.PurePosixPath(m.group(1)).parts
            if len(target) < 2 or target[0] not in rank:
                continue  # a header beside this one or outside src
            if rank[target[0]] > rank[folder]:
                faults.append(f"{rel}:{lineno}: {folder} includes {m.group(1)} "
                              f"from {target[0]}, which stands above it")
            elif "ui" in target[1:-1] and not in_ui and folder not in ("cli", "gui"):
                faults.append(f"{rel}:{lineno}: core code includes the window "
                              f"header {m.group(1)}")
    for fault in faults:
        print(fault)
    if faults:
        print(f"{len(faults)} include(s) against the layer order "
              f"({' < '.join(ORDER)})", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
