#pragma once
#include "DefinicaoCadastro.h"
#include "TFormCadastro.h"

namespace TipoContato {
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
