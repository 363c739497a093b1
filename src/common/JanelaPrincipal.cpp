/*
 * Keeps the main window, its MDI area and the pending-items panel in file-level QPointers. The
 * getters answer null until the matching Registra call, and again once that widget is destroyed.
 */
#include "JanelaPrincipal.h"
#include <QLabel>
#include <QMdiArea>
#include <QPointer>
#include <QWidget>

namespace {
QPointer<QWidget> janela;
QPointer<QMdiArea> area;
QPointer<QWidget> painel;
QPointer<QLabel> seta;
std::function<void()> clicarSeta;
} // namespace

void JanelaPrincipal::Registra(QWidget *j, QMdiArea *a)
{
    janela = j;
    area = a;
}

QWidget *JanelaPrincipal::Janela() { return janela; }
QMdiArea *JanelaPrincipal::AreaMdi() { return area; }

void JanelaPrincipal::RegistraPainelVerificacoes(QWidget *p, QLabel *s, std::function<void()> clicar)
{
    painel = p;
    seta = s;
    clicarSeta = std::move(clicar);
}

QWidget *JanelaPrincipal::PainelVerificacoes() { return painel; }
QLabel *JanelaPrincipal::SetaVerificacoes() { return seta; }

// This does nothing until RegistraPainelVerificacoes has supplied a callback.
void JanelaPrincipal::ClicaSetaVerificacoes()
{
    if (clicarSeta)
        clicarSeta();
}
