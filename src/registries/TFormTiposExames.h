#pragma once
#include "DefinicaoCadastro.h"
#include "TFormCadastro.h"

namespace TiposExames {
DefinicaoCadastro Definicao(const QSqlDatabase &db = QSqlDatabase::database());
// What refuses the deletion of an exam type: one line for each kind of row that still
// names it, in a fixed order ("- Está relacionado a ...;"); empty when nothing does.
// False when the question failed (told by the SQL path): the deletion is refused too.
bool Relacionamentos(const QSqlDatabase &db, qint64 codigo, QStringList &linhas);
} // namespace TiposExames

// "Tipos de exames": the catalogue of exams the clinic performs. One record set for
// both pages; every save reloads the exam types the attendance screens read
// (Parametros::TiposExames).
class TFormTiposExames : public TFormCadastro
{
    Q_OBJECT
public:
    explicit TFormTiposExames(QWidget *parent = nullptr, const QSqlDatabase &db = QSqlDatabase::database())
        : TFormCadastro(TiposExames::Definicao(db), parent, db)
    {
    }
};
