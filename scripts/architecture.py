#!/usr/bin/env python3
"""Draws the targets' dependency graph from CMake and checks that the layers point down.

    scripts/architecture.py [--out docs/architecture.svg]   (or .png)

Fails (exit 1) on a cycle among the project's targets, or on a platform target that depends on
anything but other platform targets and outside libraries (screens, the suite, the host).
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
            "kavlo_i18n", "kavlo_ui", "kavlo_report", "kavlo_reportdata"}


def read_graph(source_dir):
    # A scratch configuration of its own: redrawing never touches a build another run is using.
    with tempfile.TemporaryDirectory() as tmp:
        dot = os.path.join(tmp, "deps.dot")
        subprocess.run(["cmake", "-S", source_dir, "-B", os.path.join(tmp, "build"),
                        "--graphviz=" + dot], check=True, stdout=subprocess.DEVNULL)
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


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--out")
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
    missing = PLATFORM - edges.keys()
    if missing:
        problems.append("platform targets not in the graph: " + ", ".join(sorted(missing)))
    for problem in problems:
        print(problem, file=sys.stderr)

    if args.out:
        # The legend explains CMake's shapes, not our layers: leave it out of the picture.
        text = re.sub(r"subgraph clusterLegend \{.*?\n\}\n", "", text, flags=re.S)
        text = text.replace("node [", "rankdir = BT;\nnode [", 1)
        kind = os.path.splitext(args.out)[1].lstrip(".") or "svg"
        subprocess.run(["dot", "-T" + kind, "-o", args.out], input=text, text=True, check=True)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
