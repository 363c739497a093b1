#pragma once
#include <QList>
#include <QMetaObject>
#include <QString>
#include <functional>

class QAbstractButton;
class QMdiSubWindow;
class QTabWidget;
class QWidget;

// Opening screens. A screen is a QWidget subclass TFormX (with Q_OBJECT) whose
// objectName is "FormX"; it opens as a child window of the main window's MDI area
// (registered in JanelaPrincipal) and frees itself when closed.
//
//     AbreTela<TFormConsultas>();        // brings an open one forward
//     AbreTela<TFormEmpresas>(true);     // always a new window
//     AbreTelaModal<TFormAlteraSenha>();

// The screen's name: its class name without the leading "T".
QString NomeTela(const QMetaObject &classe);
template <class T>
QString NomeTela()
{
    return NomeTela(T::staticMetaObject);
}

// What opens a screen, kept where the class is not known (the menu's table).
struct AberturaTela {
    QString nome;
    std::function<QWidget *()> cria;
    explicit operator bool() const { return static_cast<bool>(cria); }
};
template <class T>
AberturaTela TelaDe()
{
    return {NomeTela<T>(), [] { return static_cast<QWidget *>(new T); }};
}

// Folds the menu; unless a new instance is asked for, an open screen of that name is
// restored and brought forward (every one of them, the first is returned); otherwise
// the screen is created, framed, placed at the top left of the work area and shown.
QWidget *AbreTela(const AberturaTela &tela, bool novaInstancia);
template <class T>
T *AbreTela(bool novaInstancia = false)
{
    return qobject_cast<T *>(AbreTela(TelaDe<T>(), novaInstancia));
}

// The MDI frame goes with its screen: a screen that closes itself (its own "Sair" or
// "Fechar", a close() of the program) takes its frame out of the work area. AbreTela and
// the report preview do this for every child they open.
void AcompanhaTela(QMdiSubWindow *moldura);

// Shows the form modally, centred on the main window, and frees it afterwards.
// A form that is not a QDialog is shown inside one. Returns the modal result.
int AbreTelaModal(QWidget *form);
template <class T>
int AbreTelaModal()
{
    return AbreTelaModal(new T);
}

// True when a window (top-level or MDI child) of that objectName is open, ignoring
// case. Folds the menu like every opening does.
bool FormularioAberto(const QString &nome);
QList<QWidget *> FormulariosAbertos(const QString &nome);

// Shows or hides the tab of every page except the active one.
void MostraAbas(QTabWidget *abas, bool visivel);

// Edits and memos: tool-tip background while they have the focus, the normal
// background when they lose it.
void CorFoco(QWidget *campo, bool entrando);

// Shows the panel alone in a borderless window centred on the screen, modally; ok
// and cancelar close it with Accepted and Rejected. Afterwards the panel goes back,
// hidden, where it was. Returns the modal result.
int MostraPainelModal(QWidget *painel, QAbstractButton *ok, QAbstractButton *cancelar);

// Collapses (true) or expands (false) the main window's side panel of pending items,
// as a click on its arrow does, when the arrow points that way.
void PainelVerificacoes(bool fechar);
