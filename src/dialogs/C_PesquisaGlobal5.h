#pragma once

#include "dialogs/SearchStatement.h"
#include "platform/ui/guarded.h"

#include <QDialog>
#include <QPointer>
#include <QVariant>

class QAction;
class QComboBox;
class QLineEdit;
class QMenu;
class QPushButton;
class QRadioButton;
class QTableView;

namespace kavlo::db {
class Query;
}
namespace kavlo::ui {
class QueryTableModel;
}

enum pgStyle { pgSingle, pgWordSearch };

// The module's pick dialog: the rows of a caller's SELECT, narrowed by a condition on one
// column and re-sorted by a column title; hands back one column of the row confirmed.
// One instance serves every call. Whatever the user types is bound as a value, never written
// into the statement; column names come only from the statement's own result columns.
class TF_PesquisaGlobal5 : public kavlo::ui::Guarded<QDialog>
{
    Q_OBJECT

public:
    explicit TF_PesquisaGlobal5(QWidget *parent = nullptr);
    ~TF_PesquisaGlobal5() override;

    // Shows the dialog modally; the ResultField column of the confirmed row, or Null. A
    // database error before the window shows reaches the caller.
    QVariant Open(const QString &SQL, int ResultField, int DefaultField, int DefaultOperator,
                  pgStyle Style, const QString &OrderField = QString());

    // The same with several rows picked at once (Ctrl and Shift click): the ResultField column
    // of each, top to bottom; empty when cancelled.
    QVariantList OpenMany(const QString &SQL, int ResultField, int DefaultField,
                          int DefaultOperator, pgStyle Style,
                          const QString &OrderField = QString());

    kavlo::dialogs::Predicate Predicado(const QString &operador, const QString &valor) const;

    int Tag = 0;

    QTableView *DBGrid1;
    kavlo::ui::QueryTableModel *DataSource1;
    QPointer<kavlo::db::Query> Query;
    QWidget *Panel1;
    QComboBox *ComboBox1;
    QComboBox *ComboBox2;
    QLineEdit *Word_Search;
    QRadioButton *RadioMaiuscula;
    QRadioButton *RadioMinuscula;
    QRadioButton *RadioIdentico;
    QPushButton *B_OK;
    QPushButton *B_Cancela;
    QPushButton *B_Localiza;
    QMenu *PopupMenu1;
    QAction *Pesquisar1;
    QAction *OK1;
    QAction *Cancela1;
    QMenu *PopupMenu2;
    QAction *Localizar1;

    void B_OKClick();
    void B_CancelaClick();
    // Ends silently, leaving the first row current, when two or more rows match.
    void B_LocalizaClick();
    void DBGrid1TitleClick(int column);
    void DBGrid1DblClick();
    void Localizar1Click();
    void Pesquisar1Click();
    void OK1Click();
    void Cancela1Click();
    void Word_SearchChange();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void buildControls();
    void buildMenus();
    void FormShow();
    // Opens the statement as it now stands; the grid shows the rows, or none after a failure.
    void openStatement();
    QVariantList run(const QString &SQL, int ResultField, int DefaultField, int DefaultOperator,
                     pgStyle Style, const QString &OrderField, bool many);
    // The ResultField column of the picked rows, or of the current one when none is picked.
    QVariantList pickedValues(int ResultField);
    void QueryAfterOpen();
    // The header's arrow on the column the statement sorts by; none when it sorts by none.
    void showSortedColumn(const QString &field);
    kavlo::db::Query &query();
    kavlo::dialogs::LetterCase letterCase() const;
    kavlo::dialogs::ColumnKind kindOf(const QString &column) const;

    kavlo::dialogs::MarkedStatement m_statement;
    QList<kavlo::dialogs::ColumnKind> m_columnKinds;
};
