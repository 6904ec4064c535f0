/*
 * Turns an exception into a message the user can read and shows it in a modal dialog. Translate is
 * the entry: an error text with the online accounting marker leads to the list of inconsistencies,
 * and other errors end in mostraMensagem. For a database error it asks the database for a user
 * message, falls back on the texts built in here, and lastly on the raw text. The raw text is also
 * kept in sMensagemTecnica, which informacoesTecnicas joins with the message on display for the
 * clipboard.
 */
#include "errors/U_Erro.h"

#include "dialogs/C_Global_Form5.h"
#include "errors/U_ProcessarContabilizacaoInconsistencia.h"
#include "platform/db/database.h"
#include "platform/db/databaseerror.h"
#include "platform/db/query.h"
#include "platform/db/statementcatalogue.h"
#include "platform/i18n/languagedispatcher.h"
#include "platform/ui/focusreturn.h"
#include "platform/ui/handlerguard.h"
#include "platform/ui/moduleapplication.h"
#include "platform/ui/standardglyph.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QShowEvent>
#include <QStyle>
#include <QToolButton>

using kavlo::db::Query;
namespace statements = kavlo::db::statements;

// Translate looks for this text anywhere in the error message, with exact letter case. The extern
// declaration in the header is what makes the constant visible to other sources; a const at this
// level is otherwise local to its own.
const char MarcadorContabilizacaoOnline[] = "CTB_ONLINE";

namespace {

const QColor Navy(0, 0, 128);

QPixmap fundo(const QSize &size)
{
    QPixmap pixmap(size);
    pixmap.fill(Qt::white);
    QPainter painter(&pixmap);
    painter.setPen(QPen(Navy, 2));
    // The two-pixel pen is centred on the rectangle's edge, so the rectangle is inset to keep the
    // frame inside the pixmap. At 479 by 208 its lines lie at 1 and 478 across and at 1 and 207
    // down.
    painter.drawRect(QRect(QPoint(1, 1), size - QSize(2, 2)));
    QLinearGradient faixa(0, 0, size.width(), 0);
    faixa.setColorAt(0, QColor(0, 0, 128));
    faixa.setColorAt(1, QColor(110, 140, 200));
    // The strip starts inside the frame and is 4 narrower than the pixmap, 475 of 479, so it
    // leaves both side borders visible.
    painter.fillRect(QRect(2, 2, size.width() - 4, 6), faixa);
    return pixmap;
}

// Only the database's own errors are turned into user messages by the database; ours (a
// report, a printer) already speak to the user, and are no database error.
kavlo::db::Condition condicao(const std::exception_ptr &error)
{
    // The pointer must hold an exception, since rethrowing a null one is undefined. Rethrowing is
    // the way to reach the type behind an exception_ptr.
    try {
        std::rethrow_exception(error);
    } catch (const kavlo::db::DatabaseError &e) {
        return e.condition();
    } catch (...) {
        return kavlo::db::Condition::Other;
    }
}

// What the user does about a condition the suite's catalogue cannot word (it cannot be asked
// without a connection), in the active language; empty for a condition of no known kind.
QString textoCondicao(kavlo::db::Condition condition)
{
    using kavlo::db::Condition;
    using kavlo::i18n::LanguageDispatcher;
    const LanguageDispatcher *dispatcher = LanguageDispatcher::main();
    // Without a dispatcher the text is Portuguese, and the lambda below also gives Portuguese for
    // a language other than Spanish or English.
    const int idioma = dispatcher ? dispatcher->activeLanguage() : LanguageDispatcher::Portuguese;
    const auto texto = [idioma](const char *pt, const char *es, const char *en) {
        return QString::fromUtf8(idioma == LanguageDispatcher::Spanish   ? es
                                 : idioma == LanguageDispatcher::English ? en
                                                                         : pt);
    };
    // There is no default case, so a compiler that checks switches can point out a condition added
    // later without a text.
    switch (condition) {
    case Condition::Busy:
        return texto("O banco de dados está ocupado por outro programa. Aguarde alguns instantes "
                     "e tente de novo.",
                     "La base de datos está ocupada por otro programa. Espere unos instantes y "
                     "vuelva a intentarlo.",
                     "The database is busy with another program. Wait a moment and try again.");
    case Condition::ConnectionLost:
        return texto("A conexão com o banco de dados foi perdida. Feche o sistema e entre de novo; "
                     "se persistir, chame o suporte.",
                     "Se perdió la conexión con la base de datos. Cierre el sistema y vuelva a "
                     "entrar; si persiste, llame al soporte.",
                     "The connection to the database was lost. Close the system and log in again; "
                     "if it persists, call support.");
    case Condition::PermissionDenied:
        return texto(
            "Usuário sem permissão para esta operação. Peça a permissão ao administrador.",
            "Usuario sin permiso para esta operación. Solicite el permiso al "
            "administrador.",
            "The user has no permission for this operation. Ask the administrator for it.");
    case Condition::Cancelled:
        return texto("A consulta foi cancelada no banco de dados. Execute o relatório de novo.",
                     "La consulta fue cancelada en la base de datos. Ejecute el informe de nuevo.",
                     "The query was cancelled in the database. Run the report again.");
    case Condition::TimeLimit:
        return texto(
            "A consulta passou do tempo limite do banco de dados. Restrinja o período ou "
            "os almoxarifados e tente de novo.",
            "La consulta superó el tiempo límite de la base de datos. Restrinja el período "
            "o los almacenes y vuelva a intentarlo.",
            "The query exceeded the database's time limit. Narrow the period or the "
            "warehouses and try again.");
    case Condition::Other:
        break;
    }
    // The empty text tells Translate to keep what the catalogue answered.
    return {};
}

// Decides whether Translate asks the catalogue. A kavlo::Error that is no DatabaseError is shown
// as it is; a foreign exception, such as std::bad_alloc, counts as the database's here, although
// condicao gives Other for it.
bool doBanco(const std::exception_ptr &error)
{
    try {
        std::rethrow_exception(error);
    } catch (const kavlo::db::DatabaseError &) {
        return true;
    } catch (const kavlo::Error &) {
        return false;
    } catch (...) {
        return true;
    }
}

} // namespace

TF_Erro::TF_Erro(QWidget *parent) : Guarded<QDialog>(parent)
{
    setObjectName(QStringLiteral("F_Erro"));
    setWindowTitle(QStringLiteral("Mensagem"));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    // The size must be fixed before the background is made, because rect() and size() are read for
    // it below.
    setFixedSize(479, 208);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::white);
    setPalette(palette);
    setAutoFillBackground(true);

    // The background is created first: later children of the same parent are stacked above it, so
    // the icon, the text and the button stay visible.
    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(rect());
    Image1->setPixmap(fundo(size()));

    Image2 = new QLabel(this);
    Image2->setObjectName(QStringLiteral("Image2"));
    Image2->setGeometry(40, 24, 53, 57);
    Image2->setPixmap(kavlo::ui::standardGlyph(this, QStyle::SP_MessageBoxCritical).pixmap(48, 48));
    Image2->setAlignment(Qt::AlignCenter);

    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setGeometry(130, 30, 305, 90);
    Memo1->setFrameShape(QFrame::NoFrame);
    Memo1->setReadOnly(true);
    // Replaces the editor's own context menu with a signal, which is connected below to open
    // PopupMenu1.
    Memo1->setContextMenuPolicy(Qt::CustomContextMenu);
    QPalette memoPalette = Memo1->palette();
    memoPalette.setColor(QPalette::Text, Navy);
    memoPalette.setColor(QPalette::Base, Qt::white);
    Memo1->setPalette(memoPalette);

    SpeedButton1 = new QToolButton(this);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton1->setText(QStringLiteral("&OK"));
    SpeedButton1->setGeometry(190, 160, 100, 25);
    SpeedButton1->setAutoRaise(true);
    SpeedButton1->setCursor(Qt::PointingHandCursor);
    // The button takes no focus, so the keyboard stays in the message, where text can be selected
    // and scrolled.
    SpeedButton1->setFocusPolicy(Qt::NoFocus);
    QFont bold = SpeedButton1->font();
    bold.setBold(true);
    SpeedButton1->setFont(bold);
    QPalette buttonPalette = SpeedButton1->palette();
    buttonPalette.setColor(QPalette::ButtonText, Navy);
    SpeedButton1->setPalette(buttonPalette);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    Copiarinformaestcnicas1 = PopupMenu1->addAction(QStringLiteral("Copiar informações técnicas"));
    Copiarinformaestcnicas1->setObjectName(QStringLiteral("Copiarinformaestcnicas1"));
    Fechar1 = PopupMenu1->addAction(QStringLiteral("Fechar"));
    Fechar1->setObjectName(QStringLiteral("Fechar1"));
    Fechar1->setShortcuts({QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)});
    Fechar1->setShortcutContext(Qt::WindowShortcut);
    // The action must belong to the dialog as well as to the popup menu: with the menu closed,
    // this is what lets Return and Enter close the window.
    addAction(Fechar1);

    using kavlo::ui::guarded;
    connect(SpeedButton1, &QToolButton::clicked, this,
            guarded(this, [this] { SpeedButton1Click(); }));
    connect(Fechar1, &QAction::triggered, this, guarded(this, [this] { SpeedButton1Click(); }));
    connect(Copiarinformaestcnicas1, &QAction::triggered, this,
            guarded(this, [this] { Copiarinformaestcnicas1Click(); }));
    connect(Memo1, &QWidget::customContextMenuRequested, this,
            guarded(this, [this](const QPoint &at) { PopupMenu1->popup(Memo1->mapToGlobal(at)); }));
    // Focus given to the dialog itself is passed on to the message text.
    setFocusProxy(Memo1);
}

void TF_Erro::showEvent(QShowEvent *event)
{
    // A spontaneous show event comes from the window system, for example when a minimised window
    // is restored; the dialog then stays where it is.
    if (!event->spontaneous())
        centerOnScreen(this);
    Guarded<QDialog>::showEvent(event);
}

void TF_Erro::SpeedButton1Click()
{
    // Ends the exec() that mostraMensagem is waiting in. The button, the menu entry and the Enter
    // keys all come through here.
    done(QDialog::Accepted);
}

QString TF_Erro::informacoesTecnicas() const
{
    QStringList linhas{QStringLiteral("****** Mensagem Exibida ******")};
    QString exibida = Memo1->toPlainText();
    // Splitting an empty text would still give one empty line, so an empty message adds none.
    if (!exibida.isEmpty()) {
        // One final line break is dropped, so "A" followed by a break gives the single line A and
        // not an empty one after it.
        if (exibida.endsWith(QLatin1Char('\n')))
            exibida.chop(1);
        linhas << exibida.split(QLatin1Char('\n'));
    }
    linhas << QString() << QStringLiteral("****** Mensagem Técnica ******") << sMensagemTecnica;
    QString texto;
    // Each entry ends in CR LF, the last one too. A message with lines A and B and technical text
    // X gives the first heading, A, B, an empty line, the second heading and X.
    for (const QString &linha : std::as_const(linhas))
        texto += linha + QStringLiteral("\r\n");
    return texto;
}

void TF_Erro::Copiarinformaestcnicas1Click()
{
    QApplication::clipboard()->setText(informacoesTecnicas());
}

void TF_Erro::mostraMensagem(const QString &mensagem)
{
    Memo1->setPlainText(mensagem);
    // Puts the cursor at the top so that a long message is read from its first line.
    Memo1->moveCursor(QTextCursor::Start);
    Memo1->setFocus();
    // Must be declared before exec() and stay in scope, since it is destroyed after the dialog has
    // closed.
    const kavlo::ui::FocusReturn back;
    exec();
}

void TF_Erro::Translate(QObject *, std::exception_ptr error)
{
    const QString mensagem = kavlo::ui::errorText(error);
    if (mensagem.contains(QLatin1String(MarcadorContabilizacaoOnline), Qt::CaseSensitive)) {
        trataContabilizacaoOnline();
        return;
    }
    // Set after the accounting branch, which shows no message here and so leaves the technical
    // text of the previous error in place. It must be set before mostraMensagem, because the user
    // can copy it while the dialog is open.
    sMensagemTecnica = mensagem;
    QString mensagemUsuario;
    if (!doBanco(error)) {
        mostraMensagem(mensagem);
        return;
    }
    // This already runs on behalf of an error, so a failure of the lookup is swallowed and the
    // original error is still reported. The query and its parameter holding the raw text live in
    // this block alone.
    try {
        Query query(this);
        query.setStatement(statements::MensagemErro);
        query.setString(QStringLiteral("1"), mensagem);
        query.open();
        mensagemUsuario = query.field(QStringLiteral("mensagem")).asString();
    } catch (const std::exception &) {
        // Without the database (connection lost) the user still reads what went wrong.
    }
    // The catalogue's answer for what it does not know is the raw text: a known condition is
    // better told in the module's words (the raw text stays in the technical details).
    const QString propria = textoCondicao(condicao(error));
    // The module's own words step in when the lookup gave nothing or the generic prefix. With a
    // lost connection the lookup fails and the ConnectionLost text is shown; a specific catalogue
    // message for a busy database is kept.
    if (!propria.isEmpty() &&
        (mensagemUsuario.isEmpty() || mensagemUsuario.startsWith(u"Erro no banco de dados: ")))
        mensagemUsuario = propria;
    mostraMensagem(mensagemUsuario.isEmpty() ? mensagem : mensagemUsuario);
}

// Runs in three steps: one statement before the list, the list itself, and one statement after it.
// If the first statement throws, the other steps do not run.
void TF_Erro::trataContabilizacaoOnline()
{
    {
        Query grava;
        grava.setStatement(statements::GravaInconsistencia);
        grava.execSql();
    }
    // A failure while creating or showing the list is held back here, so that the closing
    // statement below still runs.
    std::exception_ptr falhaDaLista;
    // The pointer becomes null if the form is destroyed elsewhere, and it is still null if
    // creating the form failed; the delete below then does nothing.
    QPointer<TF_ProcessarContabilizacaoInconsistencia> tela;
    try {
        auto *app = kavlo::ui::ModuleApplication::instance();
        if (app)
            tela = app->createForm<TF_ProcessarContabilizacaoInconsistencia>();
        else
            tela = new TF_ProcessarContabilizacaoInconsistencia(this);
        // The form's constructor has already opened this query. Closing it first makes open() run
        // the statement again.
        tela->Q_Inconsistencia->close();
        tela->Q_Inconsistencia->open();
        // With no rows the window is not shown, and the method goes straight on to the closing
        // statement.
        if (tela->Q_Inconsistencia->recordCount() > 0) {
            const kavlo::ui::FocusReturn back;
            tela->exec();
        }
    } catch (...) {
        falhaDaLista = std::current_exception();
    }
    delete tela.data();
    {
        Query zera;
        zera.setStatement(statements::ZeraInconsistencia);
        zera.execSql();
    }
    // Raised again after the cleanup, so the caller of Translate still learns that the list
    // failed.
    if (falhaDaLista)
        std::rethrow_exception(falhaDaLista);
}
