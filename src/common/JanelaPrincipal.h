#pragma once
#include <QString>
#include <functional>

class QLabel;
class QMdiArea;
class QWidget;

// Where screens open: the main window registers itself, its MDI area and, once it
// exists, its side panel of pending items. The helpers of this folder reach the main
// window only through here, so they do not depend on the program's own classes.
class JanelaPrincipal
{
public:
    static void Registra(QWidget *janela, QMdiArea *area);
    static QWidget *Janela();     // null outside the program (and in most tests)
    static QMdiArea *AreaMdi();

    // The side panel of pending items and its arrow label ("<" collapses it, ">"
    // expands it); clicar runs what a click on the arrow does.
    static void RegistraPainelVerificacoes(QWidget *painel, QLabel *seta, std::function<void()> clicar);
    static QWidget *PainelVerificacoes();
    static QLabel *SetaVerificacoes();
    static void ClicaSetaVerificacoes();
};
