#pragma once
#include <QSqlDatabase>
#include <QString>
#include <functional>

class QDialog;

// What a lookup field looks up: the table, its code column, the name shown beside the
// code, and the selection dialog of the "..." button (see CampoBusca).
struct DefinicaoBusca {
    QString tabela;     // "Cidades"
    QString chave;      // "CidCodigo"
    QString nome;       // expression of the name shown ("Nome || ', ' || UF")
    QString condicao;   // rows that count (empty: every row)
    QString mensagem;   // told when a code names no row ("Cidade não cadastrada !")
    std::function<QDialog *(const QSqlDatabase &)> dialogo;
    bool mensagemDeErro = false;   // the message is told as an error (MsgErro), not a warning
    bool limpaRecusado = false;    // a refused code is erased from the box (report filters)
    // The screen shows the name itself (CampoBusca::DefineNome), e.g. when it reads the
    // names of several fields with one query; the field then never reads it.
    bool nomeDaTela = false;

    bool Valida() const { return !tabela.isEmpty() && !chave.isEmpty(); }
};
