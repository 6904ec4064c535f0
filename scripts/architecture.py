#!/usr/bin/env python3
"""Draws the targets' dependency graph from CMake and checks that the layers point down.

    scripts/architecture.py [--out docs/architecture.svg] [--bin BUILD/bin]

Fails (exit 1) on a cycle among the project's targets, on a platform target that depends on
anything but other platform targets and outside libraries (screens, the suite, the host), on a
core target that depends on a screen or the module, and on a core target or a command-line tool
that reaches Qt Widgets or Qt PrintSupport, however indirectly. With --bin, also on a tool that
only reads the book (READERS) whose built program loads Qt Gui: CMake cannot tell, since the core
links Gui for its layout and a static library brings in only the objects a program uses.
"""
import argparse
import os
import re
import subprocess
import sys
import tempfile

# The platform layer: what the screens stand on. It may use Qt and the system, nothing of ours
# above it.
PLATFORM = {"kavlo_core", "kavlo_db", "kavlo_decimal", "kavlo_decimal_core", "kavlo_export",
            "kavlo_files",
            "kavlo_i18n", "kavlo_ui", "kavlo_report", "kavlo_reportdata", "kavlo_reportui"}
# The report without a screen: what the tools, the batch mode and the screens share.
CORE = {"kavlo_balance_sheet_core", "kavlo_routines"}
SCREENS = {"kavlo_balance_sheet_screens", "kavlo_printing", "kavlo_dialogs", "kavlo_errors",
           "kavlo_routines_ui"}
MODULE = {"kavlo_module_core", "kavlo_balanco"}
SUITE_PREFIX = "kavlo_suite"
# The command-line tools a DBA runs on a server: they link the core and the platform below it.
TOOLS = {"kavlo-dataset", "kavlo-layout", "kavlo-sql", "kavlo-suite"}
WIDGETS = {"Qt6::Widgets", "Qt6::PrintSupport"}
# Tools that print what the database says and draw nothing: their start-up is part of their cost.
READERS = {"kavlo-dataset", "kavlo-sql"}
LAYERS = [("platform", lambda t: t in PLATFORM), ("suite", lambda t: t.startswith(SUITE_PREFIX)),
          ("core", lambda t: t in CORE), ("screens", lambda t: t in SCREENS),
          ("module", lambda t: t in MODULE), ("host and tools", lambda t: True)]


def read_graph(source_dir):
    # A scratch configuration of its own: redrawing never touches a build another run is using.
    # Its options file names the outside libraries too, so Qt's modules are in the graph.
    with tempfile.TemporaryDirectory() as tmp:
        build = os.path.join(tmp, "build")
        os.makedirs(build)
        with open(os.path.join(build, "CMakeGraphVizOptions.cmake"), "w", encoding="utf-8") as f:
            f.write(open(os.path.join(source_dir, "CMakeGraphVizOptions.cmake"),
                         encoding="utf-8").read())
            f.write("set(GRAPHVIZ_EXTERNAL_LIBS TRUE)\n")
        dot = os.path.join(tmp, "deps.dot")
        subprocess.run(["cmake", "-S", source_dir, "-B", build, "--graphviz=" + dot], check=True,
                       stdout=subprocess.DEVNULL)
        text = open(dot, encoding="utf-8").read()
    names = dict(re.findall(r'"(node\d+)" \[ label = "([^"]+)"', text))
    edges = {name: set() for name in names.values()}
    for a, b in re.findall(r'"(node\d+)" -> "(node\d+)"', text):
        edges[names[a]].add(names[b])
    return text, edges


def find_cycle(edges):
    state = {}

    def visit(node, path):
        state[node] = "open"
        for nxt in sorted(edges.get(node, ())):
            if state.get(nxt) == "open":
                return path + [node, nxt]
            if nxt not in state:
                found = visit(nxt, path + [node])
                if found:
                    return found
        state[node] = "done"
        return None

    for node in sorted(edges):
        if node not in state:
            found = visit(node, [])
            if found:
                return found
    return None


def reach(edges, start):
    seen, todo = set(), [start]
    while todo:
        for nxt in edges.get(todo.pop(), ()):
            if nxt not in seen:
                seen.add(nxt)
                todo.append(nxt)
    return seen


def ours(target):
    return target.startswith("kavlo")


def picture(edges):
    """The project's targets grouped by layer, dependencies pointing down."""
    lines = ["digraph kavlo {", "rankdir = BT;", "compound = true;",
             'node [shape = box, fontname = "Liberation Sans", fontsize = 11];']
    targets = sorted(t for t in edges if ours(t))
    placed = set()
    for i, (name, member) in enumerate(LAYERS):
        members = [t for t in targets if t not in placed and member(t)]
        placed.update(members)
        lines.append(f'subgraph cluster_{i} {{ label = "{name}"; style = rounded; '
                     'color = gray50; fontname = "Liberation Sans";')
        lines += [f'  "{t}";' for t in members]
        lines.append("}")
    # Only the edges no longer path already implies, so the layers read at a glance.
    for a in targets:
        direct = {b for b in edges[a] if ours(b)}
        implied = set().union(*(reach(edges, b) for b in direct)) if direct else set()
        for b in sorted(direct - implied):
            lines.append(f'"{a}" -> "{b}";')
    lines.append("}")
    return "\n".join(lines) + "\n"


def drawing_libraries(program):
    """Problems with the Qt libraries for drawing that a built program asks the loader for."""
    if not os.path.exists(program):
        return [f"{program} is not built"]
    dynamic = subprocess.run(["readelf", "-d", program], capture_output=True, text=True,
                             check=True).stdout
    needed = re.findall(r"\(NEEDED\)\s+Shared library: \[(libQt6(?:Gui|Widgets|PrintSupport)[^]]*)\]",
                        dynamic)
    return [f"{os.path.basename(program)} loads {lib}" for lib in needed]


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--out")
    parser.add_argument("--bin")
    args = parser.parse_args()

    text, edges = read_graph(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    problems = []
    cycle = find_cycle(edges)
    if cycle:
        problems.append("cycle: " + " -> ".join(cycle))
    for target in sorted(PLATFORM & edges.keys()):
        for dep in sorted(edges[target]):
            if dep.startswith("kavlo") and dep not in PLATFORM:
                problems.append(f"platform target {target} depends on {dep}")
    for target in sorted(CORE & edges.keys()):
        for dep in sorted(reach(edges, target)):
            if dep in SCREENS or dep in MODULE:
                problems.append(f"core target {target} depends on {dep}")
    for target in sorted((CORE | TOOLS) & edges.keys()):
        for dep in sorted(reach(edges, target) & WIDGETS):
            problems.append(f"{target} depends on {dep}")
    if args.bin:
        for tool in sorted(READERS):
            problems += drawing_libraries(os.path.join(args.bin, tool))
    missing = (PLATFORM | CORE | TOOLS) - edges.keys()
    if missing:
        problems.append("targets not in the graph: " + ", ".join(sorted(missing)))
    for problem in problems:
        print(problem, file=sys.stderr)

    if args.out:
        text = picture(edges)
        kind = os.path.splitext(args.out)[1].lstrip(".") or "svg"
        subprocess.run(["dot", "-T" + kind, "-o", args.out], input=text, text=True, check=True)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
