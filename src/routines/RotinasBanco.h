#pragma once

#include "platform/db/daydatetime.h"

#include <QImage>
#include <QList>
#include <QString>
#include <QVariant>

#include <optional>

namespace kavlo::module {

// Routines the module's screens share; each runs one short statement on "Data_Base".

// Upper-cased company name (ASCII letters only), or "<Todas>" for a code of 0 or less.
QString NomeEmpresa(double codigoEmpresa);
// The current company's logo, or nothing; never fails.
std::optional<QImage> LogotipoEmpresa();
// A logo column's content as a picture (an 8-byte graphic header is skipped when present).
std::optional<QImage> imagemDoLogotipo(const QByteArray &content);
QString UsuarioBanco();
// The session's current company, as a 32-bit integer.
QVariant EmpresaAtual();
db::DayDateTime DataHoraServidor();

void ExcluiClausulaIn(int chave);
// Numbers go to NUMERO, dates to DATA, texts to CARACTER; any other kind of value is refused
// with "Tipo de dado inválido!" before anything is written.
void InsereClausulaIn(int chave, const QVariant &valor);
// The list's rows replaced by `valores`, in one transaction: on any failure (a value of a
// rejected kind included) the list stays as it was.
void SubstituiClausulaIn(int chave, const QList<QVariant> &valores);
// The text the database receives for a value of the IN-clause table.
QString textoClausulaIn(const QVariant &valor);

// What is wrong with a period, in the words the user is shown, and whether the initial date
// is the one at fault; nothing when the period is sound.
struct ProblemaPeriodo
{
    bool dataInicial = true;
    QString mensagem;
};
std::optional<ProblemaPeriodo> problemaPeriodo(db::DayDateTime dataInicial,
                                               db::DayDateTime dataFinal);

} // namespace kavlo::module
