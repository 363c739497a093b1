/*
 * Describes the user picker for the generic TFormSel: the Usuarios table, three listed columns,
 * search by Nome, an extra Status filter, the AreaTroca columns and the registry to open. The
 * constructor passes Definicao(db) to the TFormSel base.
 */
#include "TFormSelUsuario.h"
#include "TFormUsuarios.h"
#include "TextosTelas.h"

DefinicaoSelecao TFormSelUsuario::Definicao(const QSqlDatabase &db)
{
    DefinicaoSelecao s;
    s.titulo = QStringLiteral("Selecione um usuário");
    s.tabela = QStringLiteral("Usuarios");
    s.colunas = {{QStringLiteral("CodUsuario"), QStringLiteral("Código"), TipoDado::Inteiro},
                 {QStringLiteral("Nick"), QStringLiteral("Usuário"), TipoDado::Texto, 2, 15},
                 {QStringLiteral("Nome"), QStringLiteral("Nome"), TipoDado::Texto, 2, 40}};
    s.colunaBusca = QStringLiteral("Nome");
    // The extra condition is kept as raw SQL text and compares Status with the literal 'A'.
    s.condicaoExtra = QStringLiteral("Status = 'A'");
    s.areaTroca = {QStringLiteral("CodUsuario"), QStringLiteral("Nome")};
    s.telaCadastro = TextosTelas::Usuarios;
    // The lambda keeps its own copy of db, so a users registry opened from here works on the same
    // connection as the picker.
    s.criaCadastro = [db] { return new TFormUsuarios(nullptr, db); };
    return s;
}

TFormSelUsuario::TFormSelUsuario(QWidget *parent, const QSqlDatabase &db) : TFormSel(Definicao(db), parent, db)
{
    setObjectName(QStringLiteral("FormSelUsuario"));
}
