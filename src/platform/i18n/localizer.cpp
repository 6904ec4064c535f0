/*
 * Reads a translation file into one table of texts per language and looks texts up in the selected
 * one. Loading leaves no language selected and the translations off, so the order is loadFrom(),
 * selectLanguage(), then setActive(true). Until then, text() answers with the caller's built-in
 * text. The names and the tables are parallel lists, and m_index points into both.
 */
#include "platform/i18n/localizer.h"

#include <QDir>
#include <QFile>
#include <QStringDecoder>

namespace kavlo::i18n {

namespace {

Localizer *g_main = nullptr;

QString decode(const QByteArray &bytes)
{
    // The decoder works lazily: the conversion to QString on the next line runs it, so hasError()
    // means something only after that.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8(bytes);
    if (!utf8.hasError())
        return text;
    // Files saved by the original tools are in the Windows Latin code page.
    return QString::fromLatin1(bytes);
}

QString unquote(QString value)
{
    value = value.trimmed();
    // The size check keeps a lone quote from counting as both the opening and the closing one.
    // Only one pair is removed.
    if (value.size() >= 2 && value.startsWith(QLatin1Char('"')) && value.endsWith(QLatin1Char('"')))
        value = value.mid(1, value.size() - 2);
    return value;
}

} // namespace

QString Localizer::fileName()
{
    return QStringLiteral("traducaodevexpress.ini");
}

Localizer::Localizer(QObject *parent) : QObject(parent) {}

Localizer::~Localizer()
{
    if (g_main == this)
        g_main = nullptr;
}

Localizer *Localizer::main()
{
    return g_main;
}

void Localizer::makeMain()
{
    g_main = this;
}

bool Localizer::loadFrom(const QString &directory)
{
    const QString path = QDir(directory).filePath(fileName());
    if (!QFile::exists(path))
        return false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw LocalizerError(QStringLiteral("Não foi possível abrir o arquivo de tradução %1: %2")
                                 .arg(QDir::toNativeSeparators(path), file.errorString()));
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw LocalizerError(QStringLiteral("Não foi possível ler o arquivo de tradução %1: %2")
                                 .arg(QDir::toNativeSeparators(path), file.errorString()));

    // Parsed into local lists, so a file that defines no language throws without touching the
    // translations already loaded.
    QStringList languages;
    QList<QHash<QString, QString>> texts;
    const QStringList lines = decode(bytes).split(QLatin1Char('\n'));
    for (QString line : lines) {
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char(';')))
            continue;
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            languages << line.mid(1, line.size() - 2).trimmed();
            // Appended together with the name above, which keeps the index of a language equal to
            // that of its table.
            texts.append(QHash<QString, QString>());
            continue;
        }
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        // Skips lines without "=", lines with an empty ID and lines before the first section. Only
        // the first "=" splits, so "ID=a=b" gives "a=b"; a repeated ID keeps its last text.
        if (eq <= 0 || texts.isEmpty())
            continue;
        texts.last().insert(line.left(eq).trimmed(), unquote(line.mid(eq + 1)));
    }
    if (languages.isEmpty())
        throw LocalizerError(QStringLiteral("O arquivo de tradução %1 não define nenhum idioma")
                                 .arg(QDir::toNativeSeparators(path)));
    m_languages = languages;
    m_texts = texts;
    // The old index could lie outside the new list, so the selection starts over.
    m_index = -1;
    m_active = false;
    Q_EMIT changed();
    return true;
}

void Localizer::selectLanguage(int index)
{
    if (m_languages.isEmpty())
        return;
    m_index = qBound(0, index, int(m_languages.size()) - 1);
    Q_EMIT changed();
}

QString Localizer::language() const
{
    return m_index >= 0 ? m_languages.at(m_index) : QString();
}

void Localizer::setActive(bool active)
{
    // Refused while no language is selected. text() relies on this, as it indexes m_texts with
    // m_index whenever m_active is true.
    active = active && m_index >= 0;
    if (m_active == active)
        return;
    m_active = active;
    Q_EMIT changed();
}

QString Localizer::text(const QString &id, const QString &builtIn) const
{
    if (!m_active)
        return builtIn;
    // An ID the section lacks gives the built-in text, but "ID=" with nothing after it gives an
    // empty one.
    return m_texts.at(m_index).value(id, builtIn);
}

} // namespace kavlo::i18n
