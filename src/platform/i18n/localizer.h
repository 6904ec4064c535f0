#pragma once

#include "platform/core/error.h"

#include <QHash>
#include <QObject>
#include <QStringList>

namespace kavlo::i18n {

// A translation file that exists but cannot be used.
class LocalizerError : public Error
{
public:
    using Error::Error;
};

// Built-in texts of the date edit and the grid, replaced by those of a translation file in
// the INI form of the original controls: one section per language, in file order, with
// "ID=text" lines.
class Localizer : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool active READ isActive NOTIFY changed)
    Q_PROPERTY(QString language READ language NOTIFY changed)

public:
    static QString fileName(); // "traducaodevexpress.ini"

    explicit Localizer(QObject *parent = nullptr);
    ~Localizer() override;

    static Localizer *main();
    void makeMain();

    // Reads the translation file of `directory`. Returns false when there is none; throws
    // LocalizerError when it exists but cannot be read or defines no language.
    bool loadFrom(const QString &directory);
    QStringList languages() const { return m_languages; }
    // Indexes count from 0; one beyond the last is taken as the last.
    void selectLanguage(int index);
    int languageIndex() const { return m_index; }
    QString language() const;
    void setActive(bool active);
    bool isActive() const { return m_active; }

    QString text(const QString &id, const QString &builtIn) const;

Q_SIGNALS:
    void changed();

private:
    QStringList m_languages;
    QList<QHash<QString, QString>> m_texts;
    int m_index = -1;
    bool m_active = false;
};

} // namespace kavlo::i18n
