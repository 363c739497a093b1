#pragma once
#include "DefinicaoCadastro.h"
#include "TFormCadastro.h"

namespace TipoContato {
inline const QString Tela = QStringLiteral("Cadastro: Tabelas diversas: Diversos: Tipos de ocorrências");
DefinicaoCadastro Definicao();
} // namespace TipoContato

// "Cadastro de tipos de ocorrências": the types that classify the occurrences of
// companies and patients.
class TFormTipoContato : public TFormCadastro
{
    Q_OBJECT
public:
    explicit TFormTipoContato(QWidget *parent = nullptr, const QSqlDatabase &db = QSqlDatabase::database())
        : TFormCadastro(TipoContato::Definicao(), parent, db)
    {
    }
};
