#pragma once
#include "DefinicaoSelecao.h"
#include "TFormCadastro.h"
#include "TFormSel.h"
#include <QSqlDatabase>
#include <QStringList>

// A small registry that exists only in the tests: table TiposTeste with a code, a
// description, a date, a three-place decimal, a status and the four audit columns;
// UsosTeste refers to it (deletion refused) and NotasTeste holds dependants deleted with
// it; ItensTeste holds its child rows. Its screen and its selection dialog are declared the way a real registry is.
namespace TiposTeste {

inline const QString Tela = QStringLiteral("Cadastro: Testes: Tipos de teste");

bool CriaTabelas(const QSqlDatabase &db);
// Rows "codigo|descricao|valor|status" (valor with a point, status "A" or "I").
bool Insere(const QSqlDatabase &db, const QStringList &linhas);

struct Opcoes {
    bool conjuntoUnico = false;
    bool navegacao = false;
    DefinicaoCadastro::PerguntaSaida pergunta = DefinicaoCadastro::PerguntaSaida::SairSemSalvar;
    std::function<bool(RegistroEditavel &, qint64)> dentroDaGravacao;
    bool codigoTemporario = false;
};
DefinicaoCadastro Definicao(const Opcoes &opcoes = Opcoes());
// The child rows of a type (ItensTeste: TTCodigo, ITSeq numbered within the type,
// ITDescricao, audit columns).
DefinicaoCadastro DefinicaoItens(DefinicaoFilho::Gravacao gravacao);
DefinicaoSelecao DefinicaoSel(const QSqlDatabase &db);

} // namespace TiposTeste

class TFormTiposTeste : public TFormCadastro
{
    Q_OBJECT
public:
    explicit TFormTiposTeste(const QSqlDatabase &db, const TiposTeste::Opcoes &opcoes = TiposTeste::Opcoes(),
                             QWidget *parent = nullptr);
};

class TFormSelTiposTeste : public TFormSel
{
    Q_OBJECT
public:
    explicit TFormSelTiposTeste(const QSqlDatabase &db, QWidget *parent = nullptr);
};
