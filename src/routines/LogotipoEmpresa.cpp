// The logo routines apart from the others: only what prints a header needs Qt's images, and a
// tool that reads rows never loads them.
#include "platform/db/query.h"
#include "platform/db/statementcatalogue.h"
#include "routines/RotinasBanco.h"

#include <QtEndian>

namespace kavlo::module {

using db::Query;
namespace statements = db::statements;

std::optional<QImage> imagemDoLogotipo(const QByteArray &content)
{
    QByteArray bitmap = content;
    if (content.size() >= 8) {
        const auto *bytes = reinterpret_cast<const uchar *>(content.constData());
        if (qFromLittleEndian<quint16>(bytes) == 1 &&
            qFromLittleEndian<quint16>(bytes + 2) == 0x0100 &&
            qFromLittleEndian<quint32>(bytes + 4) == quint32(content.size() - 8))
            bitmap = content.mid(8);
    }
    QImage image;
    if (!image.loadFromData(bitmap, "BMP"))
        return std::nullopt;
    return image;
}

std::optional<QImage> LogotipoEmpresa()
{
    try {
        Query query;
        query.setStatement(statements::LogotipoEmpresa);
        query.open();
        if (query.eof() || query.field(QStringLiteral("LOGOTIPO")).isNull())
            return std::nullopt;
        return imagemDoLogotipo(query.field(QStringLiteral("LOGOTIPO")).asBytes());
    } catch (const std::exception &) {
        // A report prints without its logo rather than not at all.
        return std::nullopt;
    }
}

} // namespace kavlo::module
