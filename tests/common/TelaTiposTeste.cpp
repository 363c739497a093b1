/*
 * Defines a small registry used by the screen tests. It creates its tables, inserts seed rows, and
 * describes a main registry over TiposTeste, a child registry of items and a selection dialog, and
 * the two form classes are built from these descriptions. CriaTabelas must run before Insere and
 * before any form opens. Definicao takes its behaviour switches from Opcoes, and DefinicaoSel
 * builds a TFormTiposTeste on the same connection when the dialog opens the registry.
 */
#include "TelaTiposTeste.h"
#include "NFuncoesADO.h"
#include "OperacoesEsquema.h"
#include "RegistroEditavel.h"

namespace TiposTeste {

// The tables are created in order, and the && chain stops at the first failure, so a false result
// can leave the earlier tables in place. UsosTeste and NotasTeste hold only a type code, which the
// reference and dependent-delete rules below rely on.
bool CriaTabelas(const QSqlDatabase &db)
{
    return CriaTabelaComChave(QStringLiteral("not"), QStringLiteral("TiposTeste"),
                              QStringLiteral("TTCodigo int not null, TTDescricao varchar(50), TTValidade datetime, "
                                             "TTValor decimal(10,3), TTStatus char(1), Usu_Insert int, Dt_Insert datetime, "
                                             "Usu_UpDate int, Dt_UpDate datetime"),
                              QStringLiteral("TTCodigo"), false, db)
           && CriaTabela(QStringLiteral("not"), QStringLiteral("UsosTeste"), QStringLiteral("UTCodigo int, TTCodigo int"),
                         QString(), db)
           && CriaTabela(QStringLiteral("not"), QStringLiteral("NotasTeste"), QStringLiteral("NTCodigo int, TTCodigo int"),
                         QString(), db)
           && CriaTabelaComChave(QStringLiteral("not"), QStringLiteral("ItensTeste"),
                                 QStringLiteral("TTCodigo int not null, ITSeq int not null, ITDescricao varchar(30), "
                                                "Usu_Insert int, Dt_Insert datetime, Usu_UpDate int, Dt_UpDate datetime"),
                                 QStringLiteral("TTCodigo, ITSeq"), false, db)
           && CriaTabela(QStringLiteral("not"), QStringLiteral("Usuarios"),
                         QStringLiteral("CodUsuario int, Nome varchar(50), Status char(1)"), QString(), db);
}

bool Insere(const QSqlDatabase &db, const QStringList &linhas)
{
    // Each line is code|description|value|status. A missing description or value reads as a
    // default QString and a missing status as A, so "5|PARAFUSO|12.5" inserts (5, PARAFUSO, 12.5,
    // A). The loop stops at the first failed insert, and the rows inserted before it stay.
    for (const QString &l : linhas) {
        const QStringList c = l.split(QLatin1Char('|'));
        if (!ExecutaSqlValores(QStringLiteral("insert into TiposTeste (TTCodigo, TTDescricao, TTValor, TTStatus) "
                                              "values (?, ?, ?, ?)"),
                               {c.value(0).toInt(), c.value(1), c.value(2), c.value(3, QStringLiteral("A"))}, db))
            return false;
    }
    return true;
}

DefinicaoCadastro Definicao(const Opcoes &o)
{
    DefinicaoCadastro d;
    d.titulo = QStringLiteral("Cadastro de tipos de teste");
    d.tela = Tela;
    d.tabela = QStringLiteral("TiposTeste");
    d.chave = QStringLiteral("TTCodigo");
    d.tamanho = QSize(640, 440);
    d.lista = {
        {QStringLiteral("TTCodigo"), QStringLiteral("Código"), TipoDado::Inteiro},
        {QStringLiteral("TTDescricao"), QStringLiteral("Descrição"), TipoDado::Texto, 2, 40},
        {QStringLiteral("TTValor"), QStringLiteral("Valor"), TipoDado::Decimal, 3},
        {QStringLiteral("Faixa"), QStringLiteral("Faixa"), TipoDado::Texto, 2, 0,
         [](const QSqlRecord &r) {
             // Faixa is not a column of the table; it is worked out from TTValor for each row. A
             // value of 150.000 shows ALTA, while exactly 100 or a value that does not parse shows
             // NORMAL.
             return QVariant(r.value(QStringLiteral("TTValor")).toString().toDouble() > 100 ? QStringLiteral("ALTA")
                                                                                            : QStringLiteral("NORMAL"));
         }},
    };
    d.colunaBusca = QStringLiteral("TTDescricao");
    d.rotuloBusca = QStringLiteral("Descrição :");
    d.conjuntoUnico = o.conjuntoUnico;
    d.navegacao = o.navegacao;
    d.perguntaSaida = o.pergunta;
    d.dentroDaGravacao = o.dentroDaGravacao;
    d.codigoTemporario = o.codigoTemporario;
    d.campos = {
        CampoCadastro::Codigo(QStringLiteral("TTCodigo"), QStringLiteral("Código")),
        CampoCadastro::Texto(QStringLiteral("TTDescricao"), QStringLiteral("Descrição"), 50).Maiusculas(),
        CampoCadastro::Data(QStringLiteral("TTValidade"), QStringLiteral("Validade")),
        CampoCadastro::Decimal(QStringLiteral("TTValor"), QStringLiteral("Valor"), 3),
        CampoCadastro::Lista(QStringLiteral("TTStatus"), QStringLiteral("Situação"),
                             {{QStringLiteral("A"), QStringLiteral("Ativo")}, {QStringLiteral("I"), QStringLiteral("Inativo")}}),
    };
    // A new record starts with a value of 1, which already passes the greater-than-zero rule
    // below, and with status A.
    d.padroes = {{QStringLiteral("TTValor"), QStringLiteral("1")}, {QStringLiteral("TTStatus"), QStringLiteral("A")}};
    d.validacoes = {
        ValidacaoCadastro::Obrigatorio(QStringLiteral("TTDescricao"), QStringLiteral("Informe a descrição !")),
        ValidacaoCadastro::Regra(QStringLiteral("TTValor"), QStringLiteral("O valor deve ser maior que zero !"),
                                 [](const RegistroEditavel &r) { return r.Valor(QStringLiteral("TTValor")).toString().toDouble() > 0; }),
    };
    d.unicos = {{{QStringLiteral("TTDescricao")}, QStringLiteral("Tipo de teste já cadastrado !"), {}}};
    // Deletion is refused while any UsosTeste row carries the type's code.
    d.referencias = {{QStringLiteral("UsosTeste"), QStringLiteral("TTCodigo"),
                      QStringLiteral("Esse tipo não pode ser excluído, pois está em uso !"), {}}};
    // NotasTeste rows do not block a deletion; they are removed along with the type. For code 7
    // the statement is delete from NotasTeste where TTCodigo = 7.
    d.exclusoesDependentes = [](qint64 codigo) {
        return QStringList{QStringLiteral("delete from NotasTeste where TTCodigo = %1").arg(codigo)};
    };
    return d;
}

DefinicaoCadastro DefinicaoItens(DefinicaoFilho::Gravacao gravacao)
{
    DefinicaoCadastro d;
    d.titulo = QStringLiteral("Itens");
    d.tela = Tela;
    d.tabela = QStringLiteral("ItensTeste");
    // ITSeq is the key within a parent: the table's primary key is TTCodigo plus ITSeq, and
    // TTCodigo links each item to its parent type.
    d.chave = QStringLiteral("ITSeq");
    d.filho.colunaPai = QStringLiteral("TTCodigo");
    d.filho.numeracao = DefinicaoFilho::Numeracao::NoPai;
    // How item changes are saved is left to whoever calls this.
    d.filho.gravacao = gravacao;
    d.lista = {{QStringLiteral("ITSeq"), QStringLiteral("Seq."), TipoDado::Inteiro},
               {QStringLiteral("ITDescricao"), QStringLiteral("Item"), TipoDado::Texto, 2, 30}};
    d.campos = {CampoCadastro::Codigo(QStringLiteral("ITSeq"), QStringLiteral("Seq.")),
                CampoCadastro::Texto(QStringLiteral("ITDescricao"), QStringLiteral("Item"), 30).Maiusculas()};
    d.validacoes = {ValidacaoCadastro::Obrigatorio(QStringLiteral("ITDescricao"), QStringLiteral("Informe o item !"))};
    d.unicos = {{{QStringLiteral("ITDescricao")}, QStringLiteral("Item já informado !"), {}}};
    return d;
}

DefinicaoSelecao DefinicaoSel(const QSqlDatabase &db)
{
    DefinicaoSelecao s;
    s.titulo = QStringLiteral("Selecione um tipo de teste");
    s.tabela = QStringLiteral("TiposTeste");
    s.colunas = {
        {QStringLiteral("TTCodigo"), QStringLiteral("Código"), TipoDado::Inteiro},
        {QStringLiteral("TTDescricao"), QStringLiteral("Descrição"), TipoDado::Texto, 2, 40},
        {QStringLiteral("TTValor"), QStringLiteral("Valor"), TipoDado::Decimal, 3},
    };
    s.colunaBusca = QStringLiteral("TTDescricao");
    s.condicaoExtra = QStringLiteral("TTStatus = 'A'");
    s.areaTroca = {QStringLiteral("TTCodigo"), QStringLiteral("TTDescricao")};
    s.telaCadastro = Tela;
    // The lambda holds its own copy of the connection handle, so the registry it opens uses the
    // same database as the dialog.
    s.criaCadastro = [db] { return new TFormTiposTeste(db); };
    return s;
}

} // namespace TiposTeste

// All of the registry's behaviour comes from the definition built for these options; the
// constructor adds nothing of its own.
TFormTiposTeste::TFormTiposTeste(const QSqlDatabase &db, const TiposTeste::Opcoes &opcoes, QWidget *parent)
    : TFormCadastro(TiposTeste::Definicao(opcoes), parent, db)
{
}

TFormSelTiposTeste::TFormSelTiposTeste(const QSqlDatabase &db, QWidget *parent)
    : TFormSel(TiposTeste::DefinicaoSel(db), parent, db)
{
}
