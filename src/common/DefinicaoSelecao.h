#pragma once
#include "ColunaRegistro.h"
#include <QList>
#include <QSize>
#include <QString>
#include <QStringList>
#include <functional>

class TFormCadastro;

// The configuration of a selection dialog (TFormSel): what it lists, how it searches,
// which exchange slots "&Selecionar" fills and which registry "C&adastrar" opens.
//
//     DefinicaoSelecao s;
//     s.titulo = "Selecione um tipo de ocorrência";
//     s.tabela = "TipoContato";
//     s.colunas = {{"TCCodigo", "Código", TipoDado::Inteiro}, {"TCDescricao", "Descrição"}};
//     s.colunaBusca = "TCDescricao";
//     s.rotuloBusca = "Procurar: Descrição";
//     s.areaTroca = {"TCCodigo"};
//     s.telaCadastro = "Cadastro: Tabelas diversas: Diversos: Tipos de ocorrências";
//     s.criaCadastro = [] { return new TFormTipoContato; };
struct DefinicaoSelecao {
    QString titulo;
    QString tabela;
    QList<ColunaRegistro> colunas;     // shown, in order
    QString colunaBusca;
    QString rotuloBusca;               // first label (default "Procurar : " + title)
    QString restricao;                 // a fixed condition of every listing
    // Joins the empty, "Todos" and text searches, never the numeric ones
    // ("Status = 'A'": active users only, unless searched by code).
    QString condicaoExtra;
    QStringList areaTroca;             // columns copied into slots 1, 2, ...
    bool maiusculas = true;            // the search box converts to upper case
    int tamanhoMaximo = 30;            // characters of the search box
    bool filtraTeclas = true;
    int intervaloInicial = 100;        // ms before the first listing
    int intervaloBusca = 1500;         // ms of pause in typing
    QString arquivoModoTeste = QStringLiteral("SQL_FormSelecao.SQL");
    // "C&adastrar": the registry's rights text (letter "V") and how to create it; no
    // button without it.
    QString telaCadastro;
    std::function<TFormCadastro *()> criaCadastro;
    QSize tamanho = QSize(620, 420);
};
