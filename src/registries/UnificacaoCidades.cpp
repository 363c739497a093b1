/*
 * Merges duplicate cities. The chosen codes, without the kept one and without repeats, become one
 * comma list that is shared by the update of every city column and by the final deletion. Unifica
 * checks both the kept city and the chosen ones inside one transaction, then runs the statements
 * that Comandos builds, and commits only when all of them succeeded. TextoItem and CodigoDoItem
 * turn a list entry into text and back, so the screen can read the codes of the items it holds.
 */
#include "UnificacaoCidades.h"
#include "Dialeto.h"
#include "ModeloRegistros.h"
#include "NFuncoesADO.h"
#include "Transacao.h"
#include <QSqlError>

namespace {

// Joins the codes into the text of an SQL in-list, e.g. {12, 7} gives "12, 7". An empty list gives
// an empty string, which is why both callers check for emptiness first.
QString listaCodigos(const QList<qint64> &codigos)
{
    QStringList l;
    for (qint64 c : codigos)
        l << QString::number(c);
    return l.join(QStringLiteral(", "));
}

// Drops the kept code and any repeated code, keeping the order in which codes first appear. For
// example, padrao 3 with {5, 3, 5, 9} gives {5, 9}. Without this the final deletion would also
// remove the kept city.
QList<qint64> semPadrao(qint64 padrao, const QList<qint64> &escolhidas)
{
    QList<qint64> l;
    for (qint64 c : escolhidas)
        if (c != padrao && !l.contains(c))
            l << c;
    return l;
}

} // namespace

// Built on the first call and shared by reference. Its order is the order of the updates in
// Comandos.
const QList<ColunaCidade> &UnificacaoCidades::Colunas()
{
    static const QList<ColunaCidade> colunas = {
        {QStringLiteral("Clientes"), QStringLiteral("CliEndCodCidade"), QStringLiteral("alguma empresa ou paciente")},
        {QStringLiteral("Clientes"), QStringLiteral("CliEndCobCodCidade"), QStringLiteral("alguma empresa ou paciente")},
        {QStringLiteral("Fornecedores"), QStringLiteral("ForEndCidade"), QStringLiteral("algum médico ou fornecedor")},
        {QStringLiteral("Fornecedores"), QStringLiteral("ForCobCidade"), QStringLiteral("algum médico ou fornecedor")},
        {QStringLiteral("Empresas"), QStringLiteral("Cidade"), QStringLiteral("alguma empresa do cadastro de empresas")},
        {QStringLiteral("Lojas"), QStringLiteral("LojaEndCidade"), QStringLiteral("alguma loja")},
        {QStringLiteral("Lojas"), QStringLiteral("LojaCobCidade"), QStringLiteral("alguma loja")},
        {QStringLiteral("Lojas"), QStringLiteral("LojaRespDocCidade"), QStringLiteral("alguma loja")},
    };
    return colunas;
}

// The numbers go straight into the statement text. With padrao 1 and {4, 1, 6}, the first
// statement is "update Clientes set CliEndCodCidade = 1 where CliEndCodCidade in (4, 6)" and the
// last is "delete from Cidades where CidCodigo in (4, 6)". The updates come first, so no address
// still names a city when it is deleted.
QStringList UnificacaoCidades::Comandos(qint64 padrao, const QList<qint64> &escolhidas)
{
    const QList<qint64> outras = semPadrao(padrao, escolhidas);
    if (outras.isEmpty())
        return {};
    const QString lista = listaCodigos(outras);
    QStringList comandos;
    for (const ColunaCidade &c : Colunas())
        comandos << QStringLiteral("update %1 set %2 = %3 where %2 in (%4)").arg(c.tabela, c.coluna, QString::number(padrao), lista);
    comandos << QStringLiteral("delete from Cidades where CidCodigo in (%1)").arg(lista);
    return comandos;
}

UnificacaoCidades::Resultado UnificacaoCidades::Unifica(qint64 padrao, const QList<qint64> &escolhidas,
                                                        const QSqlDatabase &db, const QString &tela)
{
    const QList<qint64> outras = semPadrao(padrao, escolhidas);
    if (outras.isEmpty())
        return Resultado::SemCidadesEscolhidas;
    ModeloRegistros::ConcluiLeituras(db);
    Transacao unidade(db);
    if (!unidade.Iniciada()) {
        TrataFalhaSql(db, QStringLiteral("begin transaction"), db.lastError(), tela, true, true);
        return Resultado::Falha;
    }
    bool ok = false;
    const QString existe = RetornaSql(QStringLiteral("select count(*) from Cidades where CidCodigo = %1").arg(padrao),
                                      {.db = db, .tela = tela, .ok = &ok});
    if (!ok)
        return Resultado::Falha;
    // A count text that does not parse reads as 0 through toLongLong, and is treated as a missing
    // kept city.
    if (existe.trimmed().toLongLong() == 0)
        return Resultado::PadraoInexistente;
    const QString quantas =
        RetornaSql(QStringLiteral("select count(*) from Cidades where CidCodigo in (%1)").arg(listaCodigos(outras)),
                   {.db = db, .tela = tela, .ok = &ok});
    if (!ok)
        return Resultado::Falha;
    // Only a total of zero stops the merge. If some chosen codes are registered and others are
    // not, the statements still run for all of them.
    if (quantas.trimmed().toLongLong() == 0)
        return Resultado::NadaAUnificar;
    // Comandos cleans the list again, which leaves an already cleaned list unchanged. A failing
    // statement undoes the whole unit.
    if (!ExecutaSql(Comandos(padrao, outras), {.db = db, .tela = tela})) {
        unidade.Desfaz();
        return Resultado::Falha;
    }
    if (!unidade.Confirma()) {
        TrataFalhaSql(db, QStringLiteral("commit"), db.lastError(), tela, true, true);
        return Resultado::Falha;
    }
    return Resultado::Unificadas;
}

QString UnificacaoCidades::TextoItem(qint64 codigo, const QString &ufNome)
{
    // For example, 42 with "SP - Santos" gives "00042 -  SP - Santos". Codes longer than five
    // digits are kept whole, because rightJustified only pads.
    return QString::number(codigo).rightJustified(5, QLatin1Char('0')) + QStringLiteral(" -  ") + ufNome;
}

std::optional<qint64> UnificacaoCidades::CodigoDoItem(const QString &item)
{
    // The separator has one space on each side. In a TextoItem text its first match starts right
    // after the code, so "00042 -  SP - Santos" hands "00042" to InteiroSQL. Without a separator
    // the whole text is handed over.
    const int separador = item.indexOf(QLatin1String(" - "));
    return InteiroSQL(separador < 0 ? item : item.left(separador));
}
