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

protected:
    // Creation handler: a concrete screen calls its own at the end of its constructor, and
    // each one calls its base's first.
    virtual void FormCreate();
    void B_SairClick();
    void Sair1Click();
};
