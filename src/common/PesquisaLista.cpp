#include "PesquisaLista.h"
#include "ConjuntoRegistros.h"
#include "Datas.h"
#include "Dialeto.h"
#include "FormasBusca.h"
#include "Mascaras.h"
#include "NFuncoesADO.h"
#include "Sistema.h"
#include <limits>

namespace {

// A condition no row meets: the empty listing and any text that cannot be read as the column's
// kind use it.
const QString nada = QStringLiteral("(1 = 2)");

// A text column without a stored form is ordered by its folded text (qv_busca: case and
// accents ignored, "Á" with "A"), read as a column of its own; a masked one (digits) as it is.
QString ordemDobrada(const PesquisaLista &p)
{
    // No fold when there is no search column, when a stored form already orders it, or when a mask
    // makes it digits.
    const QString coluna = p.ColunaBusca();
    if (coluna.isEmpty() || !p.FormaBusca(coluna).isEmpty() || !p.MascaraBusca().isEmpty())
        return QString();
    // Only the configured columns are looked at, and the last case-insensitive match wins; c stays
    // null for a column not configured.
    const ColunaRegistro *c = nullptr;
    for (const ColunaRegistro &k : p.Configuracao().colunas)
        if (k.coluna.compare(coluna, Qt::CaseInsensitive) == 0)
            c = &k;
    // A calculated column is sorted in memory, so it gets no SQL expression.
    if (c && c->Calculada())
        return QString();
    const ConjuntoRegistros *l = p.Lista();
    // A declared kind decides. An Automatico or undeclared column counts as text only when the
    // open record set reports it as text, so a closed set gives no fold.
    const bool texto = c && c->tipo != TipoDado::Automatico
                           ? c->tipo == TipoDado::Texto
                           : l->Aberto() && l->TemColuna(coluna) && l->Tipo(coluna) == TipoDado::Texto;
    // For example, the search column "nome" gives "qv_busca(nome)".
    return texto ? QStringLiteral("qv_busca(%1)").arg(coluna) : QString();
}

} // namespace

PesquisaLista::PesquisaLista(ConjuntoRegistros *l, const Definicao &d)
    : lista(l), def(d), colunaBusca(d.colunaBusca)
{
    // The table's forms fill only the columns without a form in the definition, so a form given
    // explicitly prevails. Keys are lower-cased to match the lookups of FormaBusca.
    if (const TabelaBusca *t = TabelaDeBusca(def.tabela))
        for (const ::ColunaBusca &c : t->colunas)
            if (!def.formasBusca.contains(c.coluna.toLower()))
                def.formasBusca.insert(c.coluna.toLower(), c.forma);
    // The record set learns the shown columns and starts ordered ascending by the default search
    // column before any listing is read.
    lista->DefineColunas(def.colunas);
    lista->Ordena(colunaBusca, false);
}

// Looked up in lower case, so "Nome" and "nome" share one form; "" when the column has none.
QString PesquisaLista::FormaBusca(const QString &coluna) const { return def.formasBusca.value(coluna.toLower()); }

const Dialeto &PesquisaLista::dialeto() const { return Dialeto::Para(lista->Banco()); }

const ColunaRegistro *PesquisaLista::declarada(const QString &coluna) const
{
    // Only def.colunas is searched, not outrasColunas; the first case-insensitive match is
    // returned.
    for (const ColunaRegistro &c : def.colunas)
        if (c.coluna.compare(coluna, Qt::CaseInsensitive) == 0)
            return &c;
    return nullptr;
}

TipoDado PesquisaLista::TipoBusca() const
{
    // The declared kind comes first, then the type reported by the open record set, and Texto
    // last, so an unknown column is searched as text.
    const ColunaRegistro *c = declarada(colunaBusca);
    if (c && c->tipo != TipoDado::Automatico)
        return c->tipo;
    if (lista->Aberto() && lista->TemColuna(colunaBusca))
        return lista->Tipo(colunaBusca);
    return TipoDado::Texto;
}

QString PesquisaLista::TituloBusca() const
{
    const ColunaRegistro *c = declarada(colunaBusca);
    // An undeclared column is titled by its raw name.
    return c ? c->Titulo() : colunaBusca;
}

QString PesquisaLista::RotuloBusca() const
{
    if (def.modo == Modo::Selecao)
        return QStringLiteral("Procurar : ") + TituloBusca();
    return TituloBusca() + QStringLiteral(" :");
}

QString PesquisaLista::MascaraBusca() const
{
    // The list column's own mask wins over the field mask kept in def.mascaras.
    const ColunaRegistro *c = declarada(colunaBusca);
    if (c && !c->mascara.isEmpty())
        return c->mascara;
    return def.mascaras.value(colunaBusca.toLower());
}

QString PesquisaLista::TextoBusca(const QString &digitado) const
{
    const QString mascara = MascaraBusca();
    // Without a mask the typed text is searched unchanged.
    return mascara.isEmpty() ? digitado : TextoSemMascara(digitado, mascara);
}

QString PesquisaLista::SqlBase() const
{
    QStringList campos;
    // With todasColunas the list is also the maintenance set, so it reads every column.
    if (def.todasColunas) {
        campos << QStringLiteral("*");
    } else {
        // Adds a name only if it is not there yet, ignoring case, so a key that is also a shown
        // column is selected once.
        auto junta = [&campos](const QString &c) {
            for (const QString &j : std::as_const(campos))
                if (j.compare(c, Qt::CaseInsensitive) == 0)
                    return;
            campos << c;
        };
        junta(def.chave);
        // Calculated columns have no table column to select.
        for (const ColunaRegistro &c : def.colunas)
            if (!c.Calculada())
                junta(c.coluna);
        for (const QString &c : def.outrasColunas)
            junta(c);
        // the place of a row in the list's order
        if (const QString forma = FormaBusca(colunaBusca); !forma.isEmpty())
            junta(forma);
    }
    // The folded expression is appended even after "*", under the name ColunaOrdemLista, so that
    // paging can order and anchor on it.
    if (const QString dobra = ordemDobrada(*this); !dobra.isEmpty())
        campos << dobra + QStringLiteral(" as ") + QLatin1String(ColunaOrdemLista);
    return QStringLiteral("select ") + campos.join(QStringLiteral(", ")) + QStringLiteral(" from ")
           + def.tabela;
}

QString PesquisaLista::Condicao(const QString &digitado) const
{
    const QString extra = def.modo == Modo::Selecao && !def.condicaoExtra.trimmed().isEmpty()
                              ? QStringLiteral(" and (") + def.condicaoExtra + QLatin1Char(')')
                              : QString();
    if (digitado.trimmed().isEmpty())
        return nada + extra;
    // buscaPor only changes the expression compared; the list column still decides the kind, the
    // mask and the order.
    const QString colunaBusca = def.buscaPor.value(this->colunaBusca.toLower(), this->colunaBusca);
    switch (TipoBusca()) {
    case TipoDado::Inteiro: {
        const auto n = InteiroSQL(digitado);
        // A text that InteiroSQL cannot read gives no rows.
        if (!n)
            return nada;
        return QStringLiteral("(%1 = %2)").arg(colunaBusca, QString::number(*n));
    }
    case TipoDado::Decimal: {
        double d = 0;
        if (!ColunaRegistro::LeDecimal(digitado, &d))
            return nada;
        // The bounds are the value plus and minus 0.005. For example, typing 12.5 gives "between
        // 12.495000 and 12.505000".
        return QStringLiteral("(%1 between %2 and %3)")
            .arg(colunaBusca, QString::number(d - 0.005, 'f', 6), QString::number(d + 0.005, 'f', 6));
    }
    case TipoDado::Data:
    case TipoDado::DataHora: {
        const QDateTime m = TextoParaDataHora(digitado.trimmed());
        if (!m.isValid())
            return nada;
        // Both bounds are built from m.date() alone, so any time that was typed is dropped.
        return QStringLiteral("(%1 between '%2' and '%3')")
            .arg(colunaBusca, DataHoraLimite(true, true, m.date()), DataHoraLimite(true, false, m.date()));
    }
    default: {
        const QString procurado = TextoBusca(digitado);
        if (procurado.trimmed().isEmpty())
            return nada + extra;   // nothing but the mask's literals
        // A redirected column never uses the stored form, because that form belongs to the list
        // column.
        const QString forma = def.buscaPor.contains(this->colunaBusca.toLower()) ? QString() : FormaBusca(this->colunaBusca);
        if (!forma.isEmpty()) {
            const QSqlDatabase banco = lista->Banco();
            // SqlContemForma may query the database to choose the condition and leaves that
            // statement in sondagem, which is mutable so this const method can set it.
            return QLatin1Char('(') + SqlContemForma(dialeto().MotorBanco(), def.tabela, forma, procurado, &banco, &sondagem)
                   + QLatin1Char(')') + extra;
        }
        // The typed text reaches the SQL only through the dialect's ContemTexto.
        return QLatin1Char('(') + dialeto().ContemTexto(colunaBusca, procurado) + QLatin1Char(')') + extra;
    }
    }
}

QString PesquisaLista::FiltroAtual() const
{
    QString filtro;
    if (todos)
        filtro = def.modo == Modo::Selecao
                     ? QStringLiteral("(1 = 1)")
                           + (def.condicaoExtra.trimmed().isEmpty() ? QString()
                                                                   : QStringLiteral(" and (") + def.condicaoExtra + QLatin1Char(')'))
                     : QStringLiteral("(%1 > 0)").arg(def.chave);
    else if (!filtroProprio.isEmpty())
        filtro = filtroProprio;
    else
        filtro = Condicao(texto);
    // The fixed restriction wraps whichever condition was chosen.
    if (!def.restricao.trimmed().isEmpty())
        filtro = QLatin1Char('(') + def.restricao + QStringLiteral(") and (") + filtro + QLatin1Char(')');
    // Included codes are OR'd outside the restriction, so a saved row is listed even when it fails
    // it. For example, {7} gives "((r) and (f)) or (chave = 7)".
    if (!incluidos.isEmpty()) {
        filtro = QLatin1Char('(') + filtro + QLatin1Char(')');
        for (qint64 c : incluidos)
            filtro += QStringLiteral(" or (%1 = %2)").arg(def.chave, QString::number(c));
    }
    return filtro;
}

QString PesquisaLista::SqlAtual() const { return sqlCom(FiltroAtual()); }

QString PesquisaLista::sqlCom(const QString &filtro) const
{
    QString sql = SqlBase() + QStringLiteral(" where ") + filtro;
    const ColunaRegistro *c = declarada(colunaBusca);
    // The order is by the stored form, else by the column. There is no order clause for an empty
    // or calculated column, which are sorted in memory.
    if (!colunaBusca.isEmpty() && !(c && c->Calculada())) {
        const QString forma = FormaBusca(colunaBusca);
        sql += QStringLiteral(" order by ") + (forma.isEmpty() ? colunaBusca : forma) + (descendente ? QStringLiteral(" desc") : QString());
    }
    return sql;
}

// Every listing of a real column is read by pages in the database's order; a
// calculated column is ordered in memory, as the whole listing read at once.
bool PesquisaLista::paginavel() const
{
    const ColunaRegistro *c = declarada(colunaBusca);
    // Paging also needs a key to anchor the pages on.
    return !colunaBusca.isEmpty() && !(c && c->Calculada()) && !def.chave.isEmpty();
}

ModeloRegistros::Paginacao PesquisaLista::paginacao(const QString &filtro) const
{
    ModeloRegistros::Paginacao p;
    p.select = SqlBase();
    p.filtro = filtro;
    const QString forma = FormaBusca(colunaBusca);
    const QString dobra = ordemDobrada(*this);
    // The order expression is the stored form, else the folded text, else the column itself.
    p.ordem = !forma.isEmpty() ? forma : !dobra.isEmpty() ? dobra : colunaBusca;
    // colunaOrdem names the result column that holds the order value: the alias when the text is
    // folded.
    p.colunaOrdem = dobra.isEmpty() ? p.ordem : QLatin1String(ColunaOrdemLista);
    // semNulos is set when the order is by a stored form or by the key itself.
    p.semNulos = !forma.isEmpty() || p.ordem.compare(def.chave, Qt::CaseInsensitive) == 0;
    p.chave = def.chave;
    p.descendente = descendente;
    // The key table is given only when a stored form orders the list and the dialect pages by
    // keys.
    if (!forma.isEmpty() && dialeto().PaginaPelasChaves())
        p.tabelaChaves = def.tabela;
    return p;
}

bool PesquisaLista::abre(const ModeloRegistros::Ancora &inicio)
{
    // the condition is built once: a contains-search may ask the database to choose it
    sondagem.clear();
    // The same filter string feeds both the full SQL and the paging, so the two cannot differ.
    const QString filtro = FiltroAtual();
    const QString sql = sqlCom(filtro);
    if (!def.arquivoModoTeste.isEmpty())
        GravaArquivoTexto(sql, Sistema::PastaSistema() + def.arquivoModoTeste, true);
    // A listing that cannot be paged is read whole; otherwise reading starts at the anchor, and an
    // empty anchor means from the start.
    if (!paginavel())
        return lista->Abre(sql);
    return lista->AbrePaginas(paginacao(filtro), sql, colunaBusca, inicio);
}

bool PesquisaLista::vaiParaCodigo(qint64 codigo)
{
    // An unpaged list holds its whole result, so a miss there is final.
    if (lista->Localiza(def.chave, codigo, !lista->Paginado()))
        return true;
    if (!lista->Paginado())
        return false;
    // beyond the rows read: the listing is read again from that row
    const ModeloRegistros::Ancora a = lista->Fonte()->DaChave(codigo);
    // An invalid anchor or a failed reading gives false.
    if (!a.valida || !abre(a))
        return false;
    return lista->Localiza(def.chave, codigo, false);
}

bool PesquisaLista::AbreVazia()
{
    // filtroProprio is kept, so a screen filter set by Filtra stays in force.
    todos = false;
    texto.clear();
    incluidos.clear();
    return abre();
}

bool PesquisaLista::Busca(const QString &digitado)
{
    if (todos) {
        const QString procurado = TextoBusca(digitado);
        if (procurado.trimmed().isEmpty())
            return true;
        const QString forma = FormaBusca(colunaBusca);
        // Without a form, in descending order or when unpaged, the match is searched among the
        // rows already read.
        if (forma.isEmpty() || descendente || !lista->Paginado()) {
            lista->LocalizaInicio(colunaBusca, procurado);
            return true;
        }
        // the database finds the first row at or after the folded text in the list's
        // order; the listing is read again from it when it starts with that text
        const QString dobrado = ::FormaBusca(procurado);
        ModeloRegistros::Ancora desde;
        desde.valor = dobrado;
        desde.chave = std::numeric_limits<int>::min();
        desde.valida = true;
        const ModeloRegistros::Ancora a = lista->Fonte()->Seguinte(desde);
        // When no row starts with the text the cursor stays where it is, and the call still
        // succeeds.
        if (!a.valida || !a.valor.toString().startsWith(dobrado))
            return true;
        // When the row is among the rows already read, the cursor moves without a new reading.
        if (lista->Localiza(def.chave, a.chave, false))
            return true;
        return abre(a);
    }
    texto = digitado;
    filtroProprio.clear();
    incluidos.clear();
    return abre();
}

bool PesquisaLista::DefineTodos(bool t)
{
    todos = t;
    texto.clear();
    incluidos.clear();
    return abre();
}

bool PesquisaLista::Filtra(const QString &condicao)
{
    todos = false;
    texto.clear();
    // For example, "x > 1" is stored as "(x > 1)"; a blank condition falls back to the empty
    // listing.
    filtroProprio = condicao.trimmed().isEmpty() ? QString() : QLatin1Char('(') + condicao + QLatin1Char(')');
    incluidos.clear();
    if (filtroProprio.isEmpty())
        return AbreVazia();
    return abre();
}

bool PesquisaLista::Reabre() { return abre(); }

bool PesquisaLista::IncluiCodigo(qint64 codigo)
{
    if ((!todos || def.incluiGravadoSempre) && !incluidos.contains(codigo))
        incluidos.append(codigo);
    if (!abre())
        return false;
    return vaiParaCodigo(codigo);
}

bool PesquisaLista::IncluiCodigos(const QList<qint64> &codigos)
{
    for (qint64 c : codigos)
        if (!todos && !incluidos.contains(c))
            incluidos.append(c);
    if (!abre())
        return false;
    return codigos.isEmpty() || vaiParaCodigo(codigos.first());
}

bool PesquisaLista::ClicaTitulo(const QString &coluna)
{
    const ColunaRegistro *c = declarada(coluna);
    // TemColuna asks the record set, so a column that was not read cannot order the list.
    if ((c && c->Calculada()) || !lista->TemColuna(coluna))
        return false;
    // The same column toggles the direction. A new column starts ascending and takes its declared
    // spelling.
    if (coluna.compare(colunaBusca, Qt::CaseInsensitive) == 0) {
        descendente = !descendente;
    } else {
        colunaBusca = c ? c->coluna : coluna;
        descendente = false;
    }
    // the database gives the new order (the whole listing is never read to sort it)
    if (paginavel())
        return abre();
    // An unpaged listing is sorted in memory, without a new reading.
    lista->Ordena(colunaBusca, descendente);
    return true;
}
