#pragma once
#include "Telas.h"
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

// The pages of the menu bar, in the order of its tabs, and its side panel.
enum class PaginaMenu { Cadastro, Atendimento, Financeiro, Agenda, Apoio, Talmero, PainelLateral };

// One button of the menu bar, or one item of a button's pop-up menu.
struct ItemMenu {
    PaginaMenu pagina = PaginaMenu::Cadastro;
    QString nome;                  // objectName of its button or pop-up action
    QStringList legenda;           // caption, one entry a line
    QString permissao;             // rights text checked with "V" first; empty: none
    AberturaTela tela;             // the screen it opens; empty until it is written
    bool novaJanela = false;       // a new window at each click, or the open one forward
    bool modal = false;            // opens with AbreTelaModal
    std::function<void()> acao;    // what a button without a screen does
    std::function<void()> antes;   // runs after the rights check, before the screen opens
    QString menu;                  // pop-up item: the button's caption, then sub-menus ("/")
    bool separador = false;        // a separator line of a pop-up menu
    bool abreMenu = false;         // the button pops up the items whose menu names it
    QString dica;                  // hint; the caption on one line when empty

    // A button is shown only when it has something to do.
    bool Disponivel() const { return static_cast<bool>(tela) || static_cast<bool>(acao); }
    QString Dica() const { return dica.isEmpty() ? legenda.join(QLatin1Char(' ')) : dica; }
};

// The one table of the menu: every button of every page, the items of the pop-up
// menus and the side panel's chat and logoff buttons.
const QList<ItemMenu> &ItensMenu();

// Pop-up items under a button (menu == caption or caption + "/...").
QList<const ItemMenu *> ItensDoMenu(const ItemMenu &botao);
// A pop-up button is shown when at least one of its items is.
bool BotaoDisponivel(const ItemMenu &botao);

// A click: the rights check (when the item has a rights text), then the screen or
// the action. Nothing happens when the right is denied.
void ExecutaItemMenu(const ItemMenu &item);

// Tab captions, one a page.
QStringList TitulosPaginasMenu();
