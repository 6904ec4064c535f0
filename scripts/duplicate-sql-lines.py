#!/usr/bin/env python3
"""Long SQL lines of the balance sheet written in more than one file.

A line counts when, without its comment and surrounding blanks, it is 25 characters or more.
Prints the long lines, and those whose text appears in two or more files of the folder
(every occurrence counted): rules written twice show up here.

    scripts/duplicate-sql-lines.py [FOLDER] [--list]
"""
import collections
import pathlib
import sys

args = [a for a in sys.argv[1:] if not a.startswith("--")]
folder = pathlib.Path(args[0] if args else
                      pathlib.Path(__file__).resolve().parent.parent /
                      "src/balance_sheet/core/sql")


def code(line):
    # A "--" inside a quoted literal is not a comment.
    quoted = False
    for i, c in enumerate(line):
        if c == "'":
            quoted = not quoted
        elif not quoted and line.startswith("--", i):
            return line[:i].strip()
    return line.strip()


occurrences = []  # (file, text)
for path in sorted(folder.glob("*.sql")):
    for line in path.read_text(encoding="utf-8").splitlines():
        text = code(line)
        if len(text) >= 25:
            occurrences.append((path.name, text))

files_of = collections.defaultdict(set)
for name, text in occurrences:
    files_of[text].add(name)
shared = [(name, text) for name, text in occurrences if len(files_of[text]) >= 2]

if "--list" in sys.argv:
    for text in sorted({t for _, t in shared}):
        print(f"{len(files_of[text])} {' '.join(sorted(files_of[text]))}\n    {text}")
print(f"long lines {len(occurrences)}, in two or more files {len(shared)}")
