#pragma once

#include "balance_sheet/core/BalanceSheetComparison.h"

#include <QDialog>
#include <QList>

class QGridLayout;
class QLabel;
class QPushButton;

namespace kavlo::ui {
class DateEdit;
}

// The columns of a comparison the user lays out by hand: one row per column besides the main
// one, each with its issue period and base date typed as the report screen's date boxes take
// them. OK refuses a column the run would refuse, naming it and focusing its box.
class TF_ColunasComparacao : public QDialog
{
    Q_OBJECT

public:
    // `principal` is the report's own request, whose dates make column 1.
    TF_ColunasComparacao(const kavlo::balance_sheet::BalanceSheetRequest &principal,
                         const QList<kavlo::balance_sheet::ComparisonPeriod> &colunas,
                         QWidget *parent = nullptr);

    static constexpr int MaxLinhas = kavlo::balance_sheet::MaxComparisonColumns - 1;

    // The columns as the boxes hold them, top to bottom.
    QList<kavlo::balance_sheet::ComparisonPeriod> colunas() const;
    int linhas() const { return int(m_linhas.size()); }
    // The box of a row's date: 0 start, 1 end, 2 base.
    kavlo::ui::DateEdit *caixa(int linha, int data) const;

    QPushButton *Btn_Adicionar;
    QPushButton *Btn_Remover;
    QPushButton *Btn_OK;
    QPushButton *Btn_Cancelar;

    void accept() override;

    // The summary the report screen shows for a number of columns, main one included.
    static QString resumo(int colunas, int idioma);

private:
    struct Linha
    {
        QLabel *numero;
        kavlo::ui::DateEdit *datas[3];
    };

    void adiciona(const kavlo::balance_sheet::ComparisonPeriod &periodo);
    void adicionaLinha();
    void removeLinha();
    void atualiza();
    // Shows the message and focuses the box; false when a column is refused.
    bool confere();

    kavlo::balance_sheet::BalanceSheetRequest m_principal;
    QGridLayout *m_grade;
    QList<Linha> m_linhas;
};
