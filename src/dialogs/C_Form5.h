#pragma once

#include "dialogs/C_Global_Form5.h"

class QAction;
class QMenu;
class QToolButton;

// The single-record screen base: sizeable window with the "&Sair" button, Escape to close
// from any field and Enter moving between fields.
class TF_Single_Form5 : public TF_Global_Form5
{
    Q_OBJECT

public:
    explicit TF_Single_Form5(QWidget *parent = nullptr);

    QToolButton *B_Sair;
    QMenu *PopupMenu3;
    QAction *Sair1;

    // A toolbar button in the style of "&Sair": flat, 65 by 26, glyph above a bold navy
    // caption. The click runs through the handler guard.
    QToolButton *addToolButton(const QString &name, const QString &caption, const QString &hint,
                               const QIcon &glyph);
    // A divider between groups of toolbar buttons.
    QAction *addToolDivider(const QString &name);

protected:
    // Creation handler: a concrete screen calls its own at the end of its constructor, and
    // each one calls its base's first.
    virtual void FormCreate();
    virtual void FormShow() {}
    void B_SairClick();
    void Sair1Click();

    void showEvent(QShowEvent *event) override;

private:
    bool m_created = false;
};
