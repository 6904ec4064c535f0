#pragma once

#include <QJsonObject>
#include <QString>

// An XLSX file as openpyxl reads it (tests/export/read_xlsx.py): {"sheets": [{"name", "freeze",
// "levels", "paper", ..., "cells": {"A1": {"type", "value", "format", "cached"}}}]}. Empty
// when it could not be read; *error says why.
QJsonObject readXlsx(const QString &fileName, QString *error);
