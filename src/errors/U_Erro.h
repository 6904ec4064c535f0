#pragma once

#include "platform/ui/guarded.h"

#include <QDialog>

#include <exception>

class QAction;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QToolButton;

// The module's error dialog: the user message the database derives from a raw error, with the
// raw text kept as technical information the user can copy. Errors of the online accounting
// open the list of accounting inconsistencies instead.
class TF_Erro : public kavlo::ui::Guarded<QDialog>
{
    Q_OBJECT

public:
    explicit TF_Erro(QWidget *parent = nullptr);

    // The module's exception handler.
    void Translate(QObject *sender, std::exception_ptr error);

    // What "Copiar informações técnicas" puts on the clipboard.
    QString informacoesTecnicas() const;

    QLabel *Image1;
    QLabel *Image2;
    QPlainTextEdit *Memo1;
    QToolButton *SpeedButton1;
    QMenu *PopupMenu1;
    QAction *Copiarinformaestcnicas1;
    QAction *Fechar1;

    QString sMensagemTecnica;

    void SpeedButton1Click();
    void Copiarinformaestcnicas1Click();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void mostraMensagem(const QString &mensagem);
    void trataContabilizacaoOnline();
};

extern const char MarcadorContabilizacaoOnline[]; // "CTB_ONLINE"
