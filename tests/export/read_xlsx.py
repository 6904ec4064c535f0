#!/usr/bin/env python3
"""Prints an XLSX workbook as JSON, read by openpyxl (a reader that is not ours): per sheet its
name, frozen cell, outline level of each row, page setup, header and footer, every non-empty
cell with its type, value (formulas as text), number format and the value cached for formulas,
and its charts with the ranges of their series."""
import datetime
import json
import sys

import openpyxl


def plain(value):
    if isinstance(value, (datetime.datetime, datetime.date)):
        return value.isoformat()
    return value


def main(path):
    formulas = openpyxl.load_workbook(path)
    cached = openpyxl.load_workbook(path, data_only=True)
    sheets = []
    for sheet in formulas.worksheets:
        values = cached[sheet.title]
        cells = {}
        for row in sheet.iter_rows():
            for cell in row:
                if cell.value is None:
                    continue
                kind = "formula" if cell.data_type == "f" else type(cell.value).__name__
                cells[cell.coordinate] = {
                    "type": kind,
                    "value": plain(cell.value),
                    "format": cell.number_format,
                    "cached": plain(values[cell.coordinate].value),
                    "bold": bool(cell.font and cell.font.b),
                }
        levels = {str(index): dim.outline_level for index, dim in sheet.row_dimensions.items()
                  if dim.outline_level}
        sheets.append({
            "name": sheet.title,
            "freeze": sheet.freeze_panes,
            "levels": levels,
            "paper": sheet.page_setup.paperSize,
            "orientation": sheet.page_setup.orientation,
            "fitWidth": sheet.page_setup.fitToWidth,
            "fitHeight": sheet.page_setup.fitToHeight,
            "fitToPage": sheet.sheet_properties.pageSetUpPr.fitToPage
            if sheet.sheet_properties.pageSetUpPr else None,
            "header": sheet.oddHeader.center.text or "",
            "headerLeft": sheet.oddHeader.left.text or "",
            "headerRight": sheet.oddHeader.right.text or "",
            "footerLeft": sheet.oddFooter.left.text or "",
            "footerCenter": sheet.oddFooter.center.text or "",
            "footerRight": sheet.oddFooter.right.text or "",
            "printTitleRows": sheet.print_title_rows,
            "cells": cells,
            "charts": [{
                "type": chart.tagname,
                "series": [{
                    "values": s.val.numRef.f if s.val and s.val.numRef else None,
                    "categories": (s.cat.strRef.f if s.cat.strRef else s.cat.numRef.f)
                    if s.cat else None,
                } for s in chart.series],
            } for chart in sheet._charts],
        })
    json.dump({"sheets": sheets}, sys.stdout, ensure_ascii=False)


if __name__ == "__main__":
    main(sys.argv[1])
