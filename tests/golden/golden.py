#!/usr/bin/env python3
"""Compares the balance sheet's outputs on the demo book with the files kept in expected/.

Every output a user gets is pinned whole: the dataset CSV (kavlo-dataset), and the PDF (as
text), XLSX (cell by cell) and CSV written by kavlo-host's batch run. Only the time the report
was run is masked. With KAVLO_TEST_PG set, the same cases run on a fresh PostgreSQL database and
must give the same files.

    tests/golden/golden.py            # compare; a unified diff per difference, exit status 1
    tests/golden/golden.py --update   # write expected/ from the outputs of the binaries
Binaries come from KAVLO_BIN_DIR (default: build/bin of this repository).
"""
import argparse
import datetime
import difflib
import json
import os
import re
import subprocess
import sys
import tempfile
import urllib.parse
import uuid
from pathlib import Path

try:
    import openpyxl
except ImportError:
    # A Python of its own (pyenv, venv) may lack Debian's python3-openpyxl.
    DEBIAN = Path("/usr/bin/python3")
    if DEBIAN.exists() and Path(sys.executable).resolve() != DEBIAN.resolve():
        os.execv(DEBIAN, [str(DEBIAN), *sys.argv])
    raise

HERE = Path(__file__).resolve().parent
SOURCE_DIR = Path(os.environ.get("KAVLO_SOURCE_DIR") or HERE.parent.parent)
BIN_DIR = Path(os.environ.get("KAVLO_BIN_DIR") or SOURCE_DIR / "build" / "bin")
EXPECTED = HERE / "expected"
TIMEOUT = 180

# The footer prints the session's database user: one fixed login on every database.
USER = "kavlo_golden"

PERIOD = {"inicio": "01/01/2026", "fim": "31/12/2026", "base": "31/12/2026"}

# Company, the warehouses typed on the screen (company 3's are its own active ones), whether
# zero-balance bank accounts are hidden, and the locale (numbers, dates and CSV separators
# follow it); all local companies.
CASES = [
    ("empresa1-oculta-saldo-zero", 1, "4,8", True, "C.UTF-8"),
    ("empresa1-mostra-saldo-zero", 1, "4,8", False, "C.UTF-8"),
    ("empresa3-oculta-saldo-zero", 3, "9,12", True, "C.UTF-8"),
    ("empresa3-mostra-saldo-zero", 3, "9,12", False, "C.UTF-8"),
    ("empresa1-oculta-saldo-zero-pt_BR", 1, "4,8", True, "pt_BR.UTF-8"),
]

# The same book in several columns (company 1, zero balances hidden): the PDF as text, its pages'
# size and orientation and its bookmarks as poppler and qpdf read them.
COMPARISON_CASES = [
    ("empresa1-mes-anterior", ["--comparar", "mes-anterior"]),
    ("empresa1-ultimos-3-meses", ["--comparar", "meses:3"]),
]

# The README's hand-checkable figures: company 1, zero balances hidden, in Portuguese.
README_CASE = "empresa1-oculta-saldo-zero-pt_BR"
# Quoted in the README but printed nowhere: how each follows from printed figures.
README_DERIVED = {"555.218,79": ("1.479.649,30", "924.430,51")}  # ATIVO minus PASSIVO

MASK = "dd/mm/aaaa hh:mm"
# The footers print it in a fixed format; the CSV caption in the locale's.
EMISSAO = re.compile(r"(Emissão:\s*)\d\d/\d\d/\d{4} \d\d:\d\d")
EMISSAO_CSV = re.compile(r"^(Emissão:[,;]).*?(?=\r?$)", re.M)


def mask(text):
    text = EMISSAO.sub(lambda m: m.group(1) + MASK, text)
    return EMISSAO_CSV.sub(lambda m: m.group(1) + MASK, text)


def run(args, env=None):
    # Under the sanitizer pass the host runs as the host tests run it: LeakSanitizer's tracer
    # crashes at its exit now and then, with no leak found (scripts/sanitize.sh).
    host_options = os.environ.get("KAVLO_HOST_ASAN_OPTIONS")
    if host_options and os.path.basename(str(args[0])) == "kavlo-host":
        env = dict(os.environ if env is None else env, ASAN_OPTIONS=host_options)
    result = subprocess.run([str(a) for a in args], env=env, capture_output=True, timeout=TIMEOUT)
    if result.returncode != 0:
        raise RuntimeError("%s exited with %d:\n%s%s" % (
            " ".join(str(a) for a in args), result.returncode,
            result.stdout.decode(errors="replace"), result.stderr.decode(errors="replace")))
    return result.stdout


def environment(lang="C.UTF-8", **extra):
    env = {k: v for k, v in os.environ.items() if not k.startswith("LC_") and k != "LANGUAGE"}
    # The batch run needs no display.
    env.update(LANG=lang, LC_ALL=lang, QT_QPA_PLATFORM="offscreen")
    env.update(extra)
    return env


def cell_text(value):
    if isinstance(value, (datetime.datetime, datetime.date, datetime.time)):
        return value.isoformat()
    return repr(value)


def xlsx_text(path):
    """Every non-empty cell, one a line, with the sheet's print and outline settings."""
    formulas = openpyxl.load_workbook(path)
    cached = openpyxl.load_workbook(path, data_only=True)
    lines = []
    for sheet in formulas.worksheets:
        values = cached[sheet.title]
        name = sheet.title
        setup = sheet.page_setup
        fit = sheet.sheet_properties.pageSetUpPr
        lines.append("%s: freeze=%s print_titles=%s paper=%s orientation=%s fit=%s %sx%s" % (
            name, sheet.freeze_panes, sheet.print_title_rows, setup.paperSize, setup.orientation,
            fit.fitToPage if fit else None, setup.fitToWidth, setup.fitToHeight))
        for where, part in (("header", sheet.oddHeader), ("footer", sheet.oddFooter)):
            for side in ("left", "center", "right"):
                text = getattr(part, side).text
                if text:
                    lines.append("%s: %s %s %r" % (name, where, side, text))
        for index, dim in sorted(sheet.row_dimensions.items()):
            if dim.outline_level:
                lines.append("%s: row %d outline %d" % (name, index, dim.outline_level))
        emissao_rows = set()
        for row in sheet.iter_rows():
            for cell in row:
                if cell.value is None:
                    continue
                kind = "formula" if cell.data_type == "f" else type(cell.value).__name__
                text = cell_text(cell.value)
                if cell.column == 1 and cell.value == "Emissão:":
                    emissao_rows.add(cell.row)
                elif cell.row in emissao_rows and isinstance(cell.value, datetime.datetime):
                    text = MASK
                line = "%s!%s %s %s [%s]" % (name, cell.coordinate, kind, text, cell.number_format)
                if kind == "formula":
                    line += " cached=%s" % cell_text(values[cell.coordinate].value)
                lines.append(line)
    return mask("\n".join(lines) + "\n")


class Book:
    """The demo book on a new database, dropped at the end."""

    def __init__(self, kind, workdir):
        self.kind = kind
        self.workdir = workdir
        self.password = None
        self.cleanup = []

    def __enter__(self):
        try:
            self._create()
        except BaseException:
            self.__exit__()
            raise
        return self

    def _create(self):
        suite = BIN_DIR / "kavlo-suite"
        if self.kind == "sqlite":
            self.location = "sqlite:%s" % (self.workdir / "demo")
            run([suite, "create", "--sqlite", self.workdir / "demo", "--demo"], environment())
            # The login the host names with --user must see the companies.
            run([suite, "grant-user", "--sqlite", self.workdir / "demo", "--user", USER,
                 "--empresas", "1,2,3"], environment())
            return
        self._create_postgres_database()
        run([suite, "create", "--postgres", self.location, "--demo"], environment())
        self.password = uuid.uuid4().hex
        if self._psql("SELECT 1 FROM pg_roles WHERE rolname = '%s'" % USER) != "1":
            self.cleanup.append("DROP ROLE IF EXISTS %s" % USER)
        run([suite, "grant-user", "--postgres", self.location, "--user", USER,
             "--empresas", "1,2,3"], environment(KAVLO_USER_PASSWORD=self.password))

    def _create_postgres_database(self):
        url = os.environ["KAVLO_TEST_PG"]
        parts = urllib.parse.urlsplit(url)
        self.maintenance = [] if parts.netloc == "" and parts.path in ("", "/") else ["-d", url]
        name = "kavlo_golden_%d_%s" % (os.getpid(), uuid.uuid4().hex[:8])
        # As the project's fixtures: UTF-8 with Unicode letter case whatever the cluster's default.
        self._psql("CREATE DATABASE %s ENCODING 'UTF8' LC_COLLATE 'C.UTF-8' LC_CTYPE 'C.UTF-8' "
                   "TEMPLATE template0" % name)
        self.cleanup.insert(0, "DROP DATABASE IF EXISTS %s WITH (FORCE)" % name)
        host = parts.hostname or os.environ.get("PGHOST", "localhost")
        user = parts.username + "@" if parts.username else ""
        # A socket folder is no URL host: libpq's environment names it, as in the fixtures.
        if host.startswith("/"):
            self.location = "postgresql:///%s" % name
        else:
            port = parts.port or int(os.environ.get("PGPORT", "5432"))
            self.location = "postgresql://%s%s:%d/%s" % (user, host, port, name)

    def _psql(self, sql):
        return run(["psql", "-X", "-q", "-A", "-t", "-v", "ON_ERROR_STOP=1", *self.maintenance,
                    "-c", sql], environment()).decode().strip()

    def __exit__(self, *_):
        for sql in self.cleanup:
            try:
                self._psql(sql)
            except (RuntimeError, subprocess.TimeoutExpired) as e:
                print("could not clean up (%s): %s" % (sql, e), file=sys.stderr)


def outputs(book, case, workdir):
    """The four outputs of one case, masked, by file name under expected/; and the text of
    the PDF written alone."""
    name, empresa, almoxarifado, oculta, lang = case
    dataset = run([BIN_DIR / "kavlo-dataset", "--db", book.location, "--empresa", empresa,
                   "--empresa-local", 0, "--inicio", PERIOD["inicio"], "--fim", PERIOD["fim"],
                   "--base", PERIOD["base"], "--ocultar-saldo-zero", int(oculta)],
                  environment(lang))
    entries = ["--location", book.location, "--user", USER, "--empresa", empresa,
               "--inicio", PERIOD["inicio"], "--fim", PERIOD["fim"], "--base", PERIOD["base"],
               "--almoxarifado", almoxarifado] + ([] if oculta else ["--mostrar-saldo-zero"])
    login = {"KAVLO_HOST_PASSWORD": book.password} if book.password else {}
    host_env = environment(lang, **login)
    folder = workdir / ("%s-%s" % (book.kind, name))
    folder.mkdir()
    pdf, xlsx, csv, alone = (folder / f for f in ("all.pdf", "all.xlsx", "all.csv", "alone.pdf"))
    # One run writes all three through the export entry point; a PDF alone takes the PDF one.
    run([BIN_DIR / "kavlo-host", *entries, "--pdf", pdf, "--xlsx", xlsx, "--csv", csv], host_env)
    run([BIN_DIR / "kavlo-host", *entries, "--pdf", alone], host_env)
    pdf_text = lambda path: mask(run(["pdftotext", "-layout", path, "-"]).decode())
    result = {
        name + ".dataset.csv": mask(dataset.decode()),
        name + ".pdf.txt": pdf_text(pdf),
        name + ".xlsx.txt": xlsx_text(xlsx),
        name + ".csv": mask(csv.read_bytes().decode()),
    }
    return result, pdf_text(alone)


def outline_text(items, depth=0):
    lines = []
    for item in items:
        lines.append("%s%s -> page %s" % ("  " * depth, item["title"], item["destpageposfrom1"]))
        lines += outline_text(item.get("kids", []), depth + 1)
    return lines


def comparison_outputs(book, case, workdir):
    """The comparative PDF of one case: its text, and its pages and bookmarks."""
    name, options = case
    entries = ["--location", book.location, "--user", USER, "--empresa", 1,
               "--inicio", PERIOD["inicio"], "--fim", PERIOD["fim"], "--base", PERIOD["base"],
               "--almoxarifado", "4,8"]
    login = {"KAVLO_HOST_PASSWORD": book.password} if book.password else {}
    pdf = workdir / ("%s-%s.pdf" % (book.kind, name))
    run([BIN_DIR / "kavlo-host", *entries, *options, "--pdf", pdf], environment(**login))
    info = run(["pdfinfo", "-f", "1", "-l", "999", pdf]).decode()
    pages = [line for line in info.splitlines()
             if re.match(r"Page +\d+ (size|rot):", line) or line.startswith("Title:")]
    outlines = json.loads(run(["qpdf", "--json", "--json-key=outlines", pdf]))["outlines"]
    return {
        name + ".pdf.txt": mask(run(["pdftotext", "-layout", pdf, "-"]).decode()),
        name + ".pdfinfo.txt": "\n".join(pages + outline_text(outlines)) + "\n",
    }


def read(path):
    # newline="" keeps the CSV's CR LF as written.
    with open(path, encoding="utf-8", newline="") as f:
        return f.read()


def write(path, text):
    with open(path, "w", encoding="utf-8", newline="") as f:
        f.write(text)


def amounts(text):
    # "1.234,56" as the README writes amounts, also before a comma or a full stop of its text.
    return set(re.findall(r"(?<![\d.,])\d{1,3}(?:\.\d{3})*,\d\d(?![\d]|[.,]\d)", text))


def amount_value(text):
    return round(float(text.replace(".", "").replace(",", ".")), 2)


def check_readme():
    """Each amount the README quotes for the demo balance sheet is pinned by a golden file."""
    quoted = amounts(read(SOURCE_DIR / "README.md"))
    printed = set()
    for path in EXPECTED.glob(README_CASE + ".*"):
        printed |= amounts(read(path))
    problems = []
    if not quoted:
        problems.append("README.md quotes no amount")
    for amount in sorted(quoted - printed):
        parts = README_DERIVED.get(amount)
        if not parts or not set(parts) <= printed or \
                amount_value(amount) != round(amount_value(parts[0]) - amount_value(parts[1]), 2):
            problems.append("README.md quotes %s, which %s does not give" % (amount, README_CASE))
    for problem in problems:
        print(problem)
    return not problems, len(quoted)


def diff(old, new, old_name, new_name):
    lines = difflib.unified_diff(old.splitlines(keepends=True), new.splitlines(keepends=True),
                                 old_name, new_name)
    sys.stdout.writelines(line if line.endswith("\n") else line + "\n" for line in lines)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--update", action="store_true", help="rewrite the golden files")
    args = parser.parse_args()

    kinds = ["sqlite"]
    # The golden files come from SQLite; PostgreSQL must give the very same.
    if os.environ.get("KAVLO_TEST_PG") and not args.update:
        kinds.append("postgresql")
    failures = compared = 0
    produced = set()
    with tempfile.TemporaryDirectory(prefix="kavlo-golden-") as tmp:
        workdir = Path(tmp)
        for kind in kinds:
            (workdir / kind).mkdir()
            with Book(kind, workdir / kind) as book:
                results = []
                for case in CASES:
                    files, alone = outputs(book, case, workdir)
                    pdf = case[0] + ".pdf.txt"
                    if alone != files[pdf]:
                        failures += 1
                        diff(files[pdf], alone, "%s/%s (with XLSX and CSV)" % (kind, pdf),
                             "%s/%s (PDF alone)" % (kind, pdf))
                    results.append(files)
                for case in COMPARISON_CASES:
                    results.append(comparison_outputs(book, case, workdir))
                for files in results:
                    for file, text in files.items():
                        produced.add(file)
                        path = EXPECTED / file
                        if args.update:
                            EXPECTED.mkdir(exist_ok=True)
                            write(path, text)
                            continue
                        compared += 1
                        expected = read(path) if path.exists() else ""
                        if text != expected:
                            failures += 1
                            diff(expected, text, "expected/" + file, "%s/%s" % (kind, file))
    stale = set(p.name for p in EXPECTED.iterdir()) - produced
    if args.update:
        for name in stale:
            (EXPECTED / name).unlink()
    elif stale:
        failures += 1
        print("golden files that no case produces:", ", ".join(sorted(stale)))
    readme_ok, quoted = check_readme()
    print("%s: %d cases on %s, %d files compared, %d differences; %d README amounts checked" % (
        "updated" if args.update else "compared", len(CASES), " and ".join(kinds), compared,
        failures, quoted))
    return 0 if failures == 0 and readme_ok else 1


if __name__ == "__main__":
    sys.exit(main())
