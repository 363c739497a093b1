#pragma once
#include "DefinicaoCadastro.h"
#include "TFormCadastro.h"
#include <QSqlDatabase>

class QToolButton;

namespace Cidades {


// The registry's rules: defaults, the checks made on leaving a field (foreign city,
// IBGE codes, duplicates), the checks of a save in their order, the deletion refused
// while an address names the city, and the exchange slots after a save.
DefinicaoCadastro Definicao();

// The IBGE spreadsheet of every municipality: "Municipios.xls" in the support folder.
QString ArquivoTabelaIBGE();

} // namespace Cidades

class TFormCidades : public TFormCadastro
{
    Q_OBJECT
public:
    explicit TFormCidades(QWidget *parent = nullptr, const QSqlDatabase &db = QSqlDatabase::database());

    QToolButton *BotaoTabelaIBGE() const { return botaoIBGE; }
    QToolButton *BotaoUnificar() const { return botaoUnificar; }

    // "Tabela IBGE": the spreadsheet opened with its program, or why it cannot be.
    void AbreTabelaIBGE();
    // "Unificar Cidades": right "V" of the unification, then its screen.
    void AbreUnificacao();

private:
    QSqlDatabase db;
    QToolButton *botaoIBGE;
    QToolButton *botaoUnificar;
};
