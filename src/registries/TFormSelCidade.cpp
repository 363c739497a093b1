/*
 * Builds the city selection dialog from a definition handed to TFormSel: the listed columns, the
 * search by name, and the registry screen behind the registry button. The three accessors read the
 * current row of the shared record list and fall back to -1 or an empty text when no row is
 * current.
 */
#include "TFormSelCidade.h"
#include "ConjuntoRegistros.h"
#include "TFormCidades.h"
#include "TextosTelas.h"

DefinicaoSelecao TFormSelCidade::Definicao(const QSqlDatabase &db)
{
    DefinicaoSelecao s;
    s.titulo = QStringLiteral("Selecione uma cidade");
    s.tabela = QStringLiteral("Cidades");
    s.colunas = {
        {QStringLiteral("Nome"), QStringLiteral("Cidade"), TipoDado::Texto, 2, 34},
        {QStringLiteral("IBGECodCidade"), QStringLiteral("IBGE Cidade"), TipoDado::Inteiro},
        {QStringLiteral("UF"), QStringLiteral("UF"), TipoDado::Texto, 2, 4},
        {QStringLiteral("IBGECodUF"), QStringLiteral("IBGE UF"), TipoDado::Inteiro},
        {QStringLiteral("Pais"), QStringLiteral("Pais"), TipoDado::Texto, 2, 14},
        {QStringLiteral("IBGECodPais"), QStringLiteral("IBGE Pais"), TipoDado::Inteiro},
    };
    s.colunaBusca = QStringLiteral("Nome");
    s.rotuloBusca = QStringLiteral("Procurar : Cidade");
    // Only CidCodigo goes to the exchange slot, so callers that need the name or UF read them
    // through Nome() and UF().
    s.areaTroca = {QStringLiteral("CidCodigo")};
    s.filtraTeclas = false;
    s.tamanhoMaximo = 50;
    s.intervaloBusca = 500;
    s.tamanho = QSize(720, 440);
    s.telaCadastro = TextosTelas::Cidades;
    // The lambda captures the connection by value, so the registry opened later works on the same
    // database as this dialog.
    s.criaCadastro = [db] { return new TFormCidades(nullptr, db); };
    return s;
}

TFormSelCidade::TFormSelCidade(QWidget *parent, const QSqlDatabase &db)
    : TFormSel(Definicao(db), parent, db)
{
}

namespace {
// A row counts only when the list is open, has rows and has a current position; otherwise Valor is
// never reached.
bool temLinha(const ConjuntoRegistros *l) { return l->Aberto() && !l->Vazio() && l->Linha() >= 0; }
} // namespace

qint64 TFormSelCidade::CidCodigo() const
{
    return temLinha(Lista()) ? Lista()->Valor(QStringLiteral("CidCodigo")).toLongLong() : -1;
}

QString TFormSelCidade::Nome() const
{
    return temLinha(Lista()) ? Lista()->Valor(QStringLiteral("Nome")).toString().trimmed() : QString();
}

QString TFormSelCidade::UF() const
{
    return temLinha(Lista()) ? Lista()->Valor(QStringLiteral("UF")).toString().trimmed() : QString();
}
