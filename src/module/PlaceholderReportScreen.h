#pragma once

#include "platform/ui/guarded.h"

#include <QDialog>

class QLabel;

namespace kavlo::i18n {
class LanguageComponent;
}

namespace kavlo::module {

// Stands in for the balance sheet screen until it joins the module, so the host's whole road
// (clock check, modal and modeless sessions, tear-down) can be walked.
class PlaceholderReportScreen : public kavlo::ui::Guarded<QDialog>
{
    Q_OBJECT

public:
    explicit PlaceholderReportScreen(QWidget *parent = nullptr);

private:
    kavlo::i18n::LanguageComponent *m_language;
    QLabel *m_languageLine;
};

} // namespace kavlo::module
