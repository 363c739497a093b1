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

    bool Valida() const { return !tabela.isEmpty() && !chave.isEmpty(); }
};
