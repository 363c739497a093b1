/*
 * Serves query results to a Qt view in one of two modes. In plain mode (Abre), one forward-only
 * query stays open and rows arrive in TamanhoLote batches through canFetchMore/fetchMore; a
 * file-level set of open models lets ConcluiLeituras finish every reading on a connection. In
 * paged mode (AbrePaginas), each page comes from its own statement, starting at a place (Ancora)
 * made of the order column and the key. Pages beyond MaximoPaginas are emptied least recently used
 * first and reread when a row is asked for. Columns are the query's fields, matched by name to
 * DefineColunas definitions, followed by calculated ones.
 */
#include "ModeloRegistros.h"
#include "Dialeto.h"
#include "Mascaras.h"
#include "NFuncoesADO.h"
#include <QSet>
#include <QSqlError>
#include <QSqlField>
#include <algorithm>
#include <limits>

namespace {

// Models with a query still open join this set in Abre, and leave it when the query ends or the
// model is destroyed.
QSet<ModeloRegistros *> &abertos()
{
    static QSet<ModeloRegistros *> s;
    return s;
}

} // namespace

ModeloRegistros::ModeloRegistros(QObject *parent)
    : QAbstractTableModel(parent)
{
}

ModeloRegistros::~ModeloRegistros() { abertos().remove(this); }

// While closed, the definitions are only kept for the next opening; on an open model the columns
// are rebuilt at once inside a reset, so views see the new layout.
void ModeloRegistros::DefineColunas(const QList<ColunaRegistro> &c)
{
    conhecidas = c;
    if (aberto) {
        beginResetModel();
        montaColunas();
        endResetModel();
    }
}

void ModeloRegistros::montaColunas()
{
    colunas.clear();
    // colunasBanco marks where the query's own fields end. Indexes below it map one to one onto
    // the record; indexes from it on are calculated columns.
    colunasBanco = estrutura.count();
    for (int i = 0; i < estrutura.count(); ++i) {
        const QString nome = estrutura.fieldName(i);
        ColunaRegistro c;
        c.coluna = nome;
        // A definition applies by case-insensitive name and only when it is not calculated. The
        // first match wins, and an unmatched field keeps just its name.
        for (const ColunaRegistro &k : std::as_const(conhecidas))
            if (!k.Calculada() && k.coluna.compare(nome, Qt::CaseInsensitive) == 0) {
                c = k;
                break;
            }
        // Automatico is replaced by the kind derived from the field's metatype.
        if (c.tipo == TipoDado::Automatico)
            c.tipo = ColunaRegistro::TipoDe(estrutura.field(i).metaType());
        colunas.append(c);
    }
    for (const ColunaRegistro &k : std::as_const(conhecidas))
        if (k.Calculada())
            colunas.append(k);
}

bool ModeloRegistros::Abre(const QSqlDatabase &db, const QString &texto, const QString &tela)
{
    beginResetModel();
    // Ends any earlier query first, which also takes the model out of the open set before a new
    // query can put it back.
    encerraConsulta();
    linhas.clear();
    paginas.clear();
    paginado = false;
    estrutura.clear();
    aberto = false;
    sql = texto;
    conexao = db.connectionName();
    QSqlQuery q(db);
    q.setForwardOnly(true);
    q.setNumericalPrecisionPolicy(QSql::HighPrecision);
    if (!ExecutaConsulta(db, q, texto)) {
        // The error is taken before the reset ends. The columns are rebuilt from the cleared
        // record, so only calculated columns remain, and the failure handler runs only once the
        // model is consistent again.
        const QSqlError erro = q.lastError();
        montaColunas();
        endResetModel();
        TrataFalhaSql(db, texto, erro, tela, true, true);
        return false;
    }
    estrutura = q.record();
    montaColunas();
    // The query moves into the model and stays open for fetchMore. The first batch is read inside
    // the reset, so no insert signals are needed for it.
    consulta.emplace(std::move(q));
    abertos().insert(this);
    aberto = true;
    leLote(TamanhoLote);
    endResetModel();
    return true;
}

void ModeloRegistros::Fecha()
{
    beginResetModel();
    encerraConsulta();
    linhas.clear();
    paginas.clear();
    paginado = false;
    aberto = false;
    endResetModel();
}

void ModeloRegistros::encerraConsulta()
{
    if (consulta) {
        consulta->finish();
        consulta.reset();
    }
    abertos().remove(this);
}

QVector<QVariant> ModeloRegistros::leLinha(QSqlQuery &q) const
{
    QVector<QVariant> linha(colunas.size());
    for (int i = 0; i < colunasBanco; ++i)
        linha[i] = ColunaRegistro::Normaliza(q.value(i), colunas.at(i).tipo, colunas.at(i).decimais);
    if (colunas.size() > colunasBanco) {
        // Calculated columns read a copy of the record filled with the normalized values, not the
        // raw ones from the query.
        QSqlRecord registro = estrutura;
        for (int i = 0; i < colunasBanco; ++i)
            registro.setValue(i, linha.at(i));
        for (int i = colunasBanco; i < colunas.size(); ++i)
            linha[i] = colunas.at(i).calcula(registro);
    }
    return linha;
}

void ModeloRegistros::leLote(int quantidade)
{
    if (!consulta)
        return;
    QSqlQuery &q = *consulta;
    for (int n = 0; n < quantidade; ++n) {
        // Running out of rows ends the query, which also removes the model from the open set, so
        // canFetchMore turns false.
        if (!q.next()) {
            encerraConsulta();
            return;
        }
        linhas.append(leLinha(q));
    }
}

// --- listing by pages -------------------------------------------------------------------

QString ModeloRegistros::literal(const QVariant &v, int coluna) const
{
    // Builds a SQL literal for a row value using the kind of column 'coluna'; an index out of
    // range is treated as text.
    if (!v.isValid() || v.isNull())
        return QStringLiteral("null");
    const TipoDado tipo = coluna >= 0 && coluna < colunas.size() ? colunas.at(coluna).tipo : TipoDado::Texto;
    switch (tipo) {
    case TipoDado::Inteiro:
        return QString::number(v.toLongLong());
    case TipoDado::Decimal:
        // 17 significant digits let a double be read back to the same value.
        return QString::number(v.toDouble(), 'g', 17);
    case TipoDado::Data:
    case TipoDado::DataHora:
        if (v.typeId() == QMetaType::QDateTime)
            return TextoSQL(DataHoraISO(v.toDateTime()));
        if (v.typeId() == QMetaType::QDate)
            return TextoSQL(DataISO(v.toDate()));
        return TextoSQL(v.toString());
    default:
        if (v.typeId() == QMetaType::Int || v.typeId() == QMetaType::LongLong)
            return QString::number(v.toLongLong());
        return TextoSQL(v.toString());
    }
}

// Rows after a place in the order (before it in the other direction). The order puts
// empty values first; a comparison of row values lets the engine walk an index of
// (order, key) from that place.
QString ModeloRegistros::condicaoApos(const Ancora &a, bool desc, bool inclusiva) const
{
    // Example: ascending, not inclusive, place (valor "Silva", chave 42) gives rows whose order
    // value is not null and where (ordem, chave) > ('Silva', 42). A null place value, ascending
    // where nulls come first, matches the nulls with a greater key plus every non-null row.
    // Descending puts nulls last, so the branches are mirrored.
    const QString op = desc ? (inclusiva ? QStringLiteral("<=") : QStringLiteral("<"))
                            : (inclusiva ? QStringLiteral(">=") : QStringLiteral(">"));
    const QString o = pag.ordem, k = pag.chave;
    const QString kv = literal(a.chave, colChave);
    const bool nulo = !a.valor.isValid() || a.valor.isNull();
    // When the order column has no nulls, the tuple comparison alone suffices, and a null place
    // value is compared as an empty text.
    if (pag.semNulos)
        return QStringLiteral("((%1, %2) %3 (%4, %5))").arg(o, k, op, literal(nulo ? QVariant(QString()) : a.valor, colOrdem), kv);
    const QString depois = QStringLiteral("(%1, %2) %3 (%4, %5)").arg(o, k, op, literal(a.valor, colOrdem), kv);
    if (!desc)
        return nulo ? QStringLiteral("((%1 is null and %2 %3 %4) or %1 is not null)").arg(o, k, op, kv)
                    : QStringLiteral("(%1 is not null and %2)").arg(o, depois);
    return nulo ? QStringLiteral("(%1 is null and %2 %3 %4)").arg(o, k, op, kv)
                : QStringLiteral("((%1 is not null and %2) or %1 is null)").arg(o, depois);
}

QString ModeloRegistros::ordemSql(bool desc) const
{
    // The case term sorts nulls first (0) when ascending and last when descending. It has to agree
    // with the null branches of condicaoApos, or pages would skip or repeat rows.
    const QString d = desc ? QStringLiteral(" desc") : QString();
    const QString ordem = pag.ordem + d + QStringLiteral(", ") + pag.chave + d;
    if (pag.semNulos)
        return ordem;
    return QStringLiteral("case when %1 is null then %2 else %3 end, ")
               .arg(pag.ordem, desc ? QStringLiteral("1") : QStringLiteral("0"), desc ? QStringLiteral("0") : QStringLiteral("1"))
           + ordem;
}

QString ModeloRegistros::sqlPagina(const QString &condicao, bool desc, int limite) const
{
    // The filter is always parenthesized, so its own "or" terms cannot mix with the place
    // condition.
    QString onde = QStringLiteral(" where (") + pag.filtro + QLatin1Char(')');
    if (!condicao.isEmpty())
        onde += QStringLiteral(" and ") + condicao;
    const QString ordem = QStringLiteral(" order by ") + ordemSql(desc);
    // A limit of zero or less reads every matching row.
    if (limite <= 0)
        return pag.select + onde + ordem;
    const QString limita = QStringLiteral(" limit ") + QString::number(limite);
    if (pag.tabelaChaves.isEmpty())
        return pag.select + onde + ordem + limita;
    // With a table of keys, the limit applies to a subquery that picks keys from that table. The
    // outer statement orders the chosen rows again, because "in" keeps no order.
    return pag.select + QStringLiteral(" where %1 in (select %1 from %2").arg(pag.chave, pag.tabelaChaves) + onde + ordem
           + limita + QLatin1Char(')') + ordem;
}

bool ModeloRegistros::abrePagina(QSqlQuery &q, const QString &condicao, bool desc, int limite) const
{
    const QString texto = sqlPagina(condicao, desc, limite);
    // Kept before running, so ultimaPagina holds the last statement tried even when it fails.
    ultimaPagina = texto;
    q.setForwardOnly(true);
    q.setNumericalPrecisionPolicy(QSql::HighPrecision);
    if (!ExecutaConsulta(banco, q, texto)) {
        TrataFalhaSql(banco, texto, q.lastError(), QString(), true, true);
        return false;
    }
    return true;
}

bool ModeloRegistros::lePagina(const QString &condicao, bool desc, int limite, QVector<QVector<QVariant>> *saida) const
{
    QSqlQuery q(banco);
    if (!abrePagina(q, condicao, desc, limite))
        return false;
    // Rows are appended after whatever saida already holds.
    while (q.next())
        saida->append(leLinha(q));
    return true;
}

// Every row on one side of a place, read by one statement and handed over a page at a
// time: a statement per page would look for every match of the filter again each time
// (a contains-search of a common name has as many matches as the list has pages).
// Towards the start the rows come nearest first, and each page is put before the others.
void ModeloRegistros::leAteOFim(const QString &condicao, bool paraTras)
{
    QSqlQuery q(banco);
    // Reading backwards runs against the listing's direction, so the rows nearest the place come
    // first.
    if (!abrePagina(q, condicao, paraTras ? !pag.descendente : pag.descendente, 0))
        return;
    QVector<QVector<QVariant>> novas;
    novas.reserve(TamanhoLote);
    // Example: backwards, the first batch arrives as rows -1..-TamanhoLote; reversed, it becomes
    // -TamanhoLote..-1 and goes at the start. The next batch goes before it, so list order is
    // kept.
    auto entrega = [&] {
        if (paraTras)
            std::reverse(novas.begin(), novas.end());
        acrescentaPagina(novas, paraTras);
        novas.clear();
    };
    while (q.next()) {
        novas.append(leLinha(q));
        if (novas.size() == TamanhoLote)
            entrega();
    }
    // Hands over the last, short batch; an empty one is ignored by acrescentaPagina.
    entrega();
}

ModeloRegistros::Ancora ModeloRegistros::ancoraDaLinha(const QVector<QVariant> &l) const
{
    Ancora a;
    // A place needs both the order and key columns; without them, or with a row too short (such as
    // an evicted, empty one), the anchor stays invalid.
    if (colOrdem < 0 || colChave < 0 || l.size() <= qMax(colOrdem, colChave))
        return a;
    a.valor = l.at(colOrdem);
    a.chave = l.at(colChave);
    a.valida = true;
    return a;
}

ModeloRegistros::Ancora ModeloRegistros::AncoraDe(int l) const
{
    if (l < 0 || l >= linhas.size())
        return Ancora();
    return ancoraDaLinha(linha(l));
}

ModeloRegistros::Ancora ModeloRegistros::primeiraLinha(const QString &condicao) const
{
    QVector<QVector<QVariant>> r;
    // Reads only the first row under the condition, in listing order; a closed listing, a failure
    // or no match gives an invalid anchor.
    if (!paginado || !lePagina(condicao, pag.descendente, 1, &r) || r.isEmpty())
        return Ancora();
    return ancoraDaLinha(r.first());
}

ModeloRegistros::Ancora ModeloRegistros::Seguinte(const Ancora &desde, bool inclusiva) const
{
    // Inclusive also matches the place itself, so a row still present is found again.
    return primeiraLinha(condicaoApos(desde, pag.descendente, inclusiva));
}

ModeloRegistros::Ancora ModeloRegistros::DaChave(const QVariant &chave) const
{
    // The key row is found only if it also passes the listing's filter.
    return primeiraLinha(QStringLiteral("(%1 = %2)").arg(pag.chave, literal(chave, colChave)));
}

void ModeloRegistros::acrescentaPagina(const QVector<QVector<QVariant>> &novas, bool noInicio)
{
    if (novas.isEmpty())
        return;
    Pagina p;
    p.quantidade = int(novas.size());
    p.primeira = ancoraDaLinha(novas.first());
    p.ultima = ancoraDaLinha(novas.last());
    // relogio counts uses; a higher uso means a more recent use.
    p.uso = ++relogio;
    const int n = p.quantidade;
    if (noInicio) {
        beginInsertRows(QModelIndex(), 0, n - 1);
        // Rows put at the start push every existing page's start down by n.
        linhas = novas + linhas;
        for (Pagina &o : paginas)
            o.inicio += n;
        p.inicio = 0;
        paginas.prepend(p);
        endInsertRows();
    } else {
        const int antes = int(linhas.size());
        p.inicio = antes;
        beginInsertRows(QModelIndex(), antes, antes + n - 1);
        linhas += novas;
        paginas.append(p);
        endInsertRows();
    }
    // New pages can push the loaded count over MaximoPaginas.
    libera();
}

bool ModeloRegistros::AbrePaginas(const QSqlDatabase &db, const Paginacao &p, const QString &sqlLista,
                                  const QString &tela, const Ancora &inicio)
{
    beginResetModel();
    encerraConsulta();
    linhas.clear();
    paginas.clear();
    estrutura.clear();
    aberto = false;
    paginado = true;
    fim = false;
    anteriores = false;
    pag = p;
    banco = db;
    sql = sqlLista;
    conexao = db.connectionName();
    comeco = inicio;
    // These stay -1 until the first statement reveals the columns; ancoraDaLinha gives invalid
    // anchors meanwhile.
    colOrdem = colChave = -1;
    QSqlQuery q(db);
    q.setForwardOnly(true);
    q.setNumericalPrecisionPolicy(QSql::HighPrecision);
    // the columns' kinds come with the first page; the place's literal needs them, so a
    // listing opened at a row reads its kinds first from an empty page
    QString texto = inicio.valida ? sqlPagina(QStringLiteral("(1 = 2)"), p.descendente, 1)
                                  : sqlPagina(QString(), p.descendente, TamanhoLote);
    bool ok = ExecutaConsulta(db, q, texto);
    if (ok) {
        estrutura = q.record();
        montaColunas();
        colOrdem = Coluna(p.colunaOrdem);
        colChave = Coluna(p.chave);
        if (inicio.valida) {
            // Inclusive, so the row the listing opens at is the first row shown.
            texto = sqlPagina(condicaoApos(inicio, p.descendente, true), p.descendente, TamanhoLote);
            ok = ExecutaConsulta(db, q, texto);
        }
    }
    if (!ok) {
        const QSqlError erro = q.lastError();
        paginado = false;
        montaColunas();
        endResetModel();
        TrataFalhaSql(db, texto, erro, tela, true, true);
        return false;
    }
    ultimaPagina = texto;
    QVector<QVector<QVariant>> novas;
    while (q.next())
        novas.append(leLinha(q));
    aberto = true;
    // A short first page means the listing has already reached its end.
    fim = novas.size() < TamanhoLote;
    // A listing opened at a row may have rows before it, which LeAnteriores reads later.
    anteriores = inicio.valida;
    if (!novas.isEmpty()) {
        // The first page is stored directly inside the reset, with no insert signals and no
        // eviction check.
        Pagina pg;
        pg.quantidade = int(novas.size());
        pg.primeira = ancoraDaLinha(novas.first());
        pg.ultima = ancoraDaLinha(novas.last());
        pg.uso = ++relogio;
        paginas.append(pg);
        linhas = novas;
    }
    endResetModel();
    return true;
}

int ModeloRegistros::LeAnteriores()
{
    if (!paginado || !anteriores)
        return 0;
    const Ancora desde = paginas.isEmpty() ? comeco : paginas.first().primeira;
    QVector<QVector<QVariant>> novas;
    // the first page already holds the place itself when it was read from it
    if (!lePagina(condicaoApos(desde, !pag.descendente, false), !pag.descendente, TamanhoLote, &novas)) {
        anteriores = false;
        return 0;
    }
    // Only a full batch leaves rows possibly before; a batch shorter than TamanhoLote means the
    // start was reached.
    anteriores = novas.size() == TamanhoLote;
    std::reverse(novas.begin(), novas.end());
    acrescentaPagina(novas, true);
    return int(novas.size());
}

void ModeloRegistros::garante(int l) const
{
    if (!paginado || paginas.isEmpty())
        return;
    // the page of the row: the last one that starts at or before it
    int a = 0, b = int(paginas.size()) - 1;
    while (a < b) {
        // Rounding the midpoint up keeps the loop moving when a and b are neighbours. Example:
        // pages starting at 0, 100 and 200, row 150. m=1 gives a=1, then m=2 fails and b=1, so the
        // row is on page 1.
        const int m = (a + b + 1) / 2;
        if (paginas.at(m).inicio <= l)
            a = m;
        else
            b = m - 1;
    }
    const Pagina &p = paginas.at(a);
    // Use is marked even for a loaded page, so libera evicts the page touched least recently.
    p.uso = ++relogio;
    if (p.carregada)
        return;
    QVector<QVector<QVariant>> r;
    // Rereads the rows from the page's first place to its last, both inclusive, in listing order.
    const QString entre = condicaoApos(p.primeira, pag.descendente, true) + QStringLiteral(" and ")
                          + condicaoApos(p.ultima, !pag.descendente, true);
    lePagina(entre, pag.descendente, 0, &r);
    // rows written meanwhile by others may change the page's size: its place in the
    // grid stays, an empty row stands for a row gone
    for (int i = 0; i < p.quantidade; ++i)
        linhas[p.inicio + i] = i < r.size() ? r.at(i) : QVector<QVariant>(colunas.size());
    p.carregada = true;
    libera();
}

void ModeloRegistros::libera() const
{
    int carregadas = 0;
    for (const Pagina &p : std::as_const(paginas))
        carregadas += p.carregada ? 1 : 0;
    // While more than MaximoPaginas pages are loaded, the least recently used one is emptied. Its
    // rows become empty vectors but stay in the list, so row numbers and rowCount do not change.
    while (carregadas > MaximoPaginas) {
        int velha = -1;
        for (int i = 0; i < paginas.size(); ++i)
            if (paginas.at(i).carregada && (velha < 0 || paginas.at(i).uso < paginas.at(velha).uso))
                velha = i;
        const Pagina &p = paginas.at(velha);
        for (int i = 0; i < p.quantidade; ++i)
            linhas[p.inicio + i] = QVector<QVariant>();
        p.carregada = false;
        --carregadas;
    }
}

const QVector<QVariant> &ModeloRegistros::linha(int l) const
{
    // Every read of a row passes through here, so an evicted page is reread first.
    garante(l);
    return linhas.at(l);
}

void ModeloRegistros::CarregaTudo()
{
    if (paginado) {
        // Paged mode reads all rows before the first page, then all after the last, one statement
        // for each side, and marks both sides done.
        if (aberto && anteriores) {
            const Ancora desde = paginas.isEmpty() ? comeco : paginas.first().primeira;
            leAteOFim(condicaoApos(desde, !pag.descendente, false), true);
            anteriores = false;
        }
        if (aberto && !fim) {
            leAteOFim(paginas.isEmpty() ? (comeco.valida ? condicaoApos(comeco, pag.descendente, true) : QString())
                                        : condicaoApos(paginas.last().ultima, pag.descendente, false),
                      false);
            fim = true;
        }
        return;
    }
    if (!consulta)
        return;
    const int antes = int(linhas.size());
    QVector<QVector<QVariant>> guardadas;
    // read everything first, then announce the new rows at once
    leLote(std::numeric_limits<int>::max());
    const int depois = int(linhas.size());
    if (depois > antes) {
        guardadas = linhas.mid(antes);
        linhas.resize(antes);
        beginInsertRows(QModelIndex(), antes, depois - 1);
        linhas += guardadas;
        endInsertRows();
    }
}

void ModeloRegistros::ConcluiLeituras(const QSqlDatabase &db)
{
    // The set is copied first, because CarregaTudo ends queries, which removes models from the set
    // being walked.
    const auto lista = abertos().values();
    for (ModeloRegistros *m : lista)
        if (m->conexao == db.connectionName())
            m->CarregaTudo();
}

int ModeloRegistros::Coluna(const QString &nome) const
{
    // Matches case-insensitively and returns the first match, or -1 when none.
    for (int i = 0; i < colunas.size(); ++i)
        if (colunas.at(i).coluna.compare(nome, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QString ModeloRegistros::NomeColuna(int coluna) const
{
    return coluna >= 0 && coluna < colunas.size() ? colunas.at(coluna).coluna : QString();
}

QVariant ModeloRegistros::Valor(int linha, int coluna) const
{
    // Out-of-range cells give an invalid value instead of touching rows.
    if (linha < 0 || linha >= linhas.size() || coluna < 0 || coluna >= colunas.size())
        return QVariant();
    return this->linha(linha).value(coluna);
}

QSqlRecord ModeloRegistros::Registro(int linha) const
{
    // Only database columns go into the record; calculated ones have no field in it.
    QSqlRecord r = estrutura;
    for (int i = 0; i < colunasBanco; ++i)
        r.setValue(i, Valor(linha, i));
    return r;
}

void ModeloRegistros::DefineLinha(int linha, const QSqlRecord &valores)
{
    if (linha < 0 || linha >= linhas.size())
        return;
    garante(linha);
    QVector<QVariant> &l = linhas[linha];
    for (int i = 0; i < colunasBanco; ++i) {
        // Fields are matched by column name; columns absent from valores keep their current value.
        const int k = valores.indexOf(colunas.at(i).coluna);
        if (k >= 0)
            l[i] = valores.value(k);
    }
    if (colunas.size() > colunasBanco) {
        const QSqlRecord r = Registro(linha);
        // Calculated columns are recomputed from the updated row, so the whole row is reported
        // changed.
        for (int i = colunasBanco; i < colunas.size(); ++i)
            l[i] = colunas.at(i).calcula(r);
    }
    emit dataChanged(index(linha, 0), index(linha, int(colunas.size()) - 1));
}

int ModeloRegistros::rowCount(const QModelIndex &pai) const { return pai.isValid() ? 0 : int(linhas.size()); }
int ModeloRegistros::columnCount(const QModelIndex &pai) const { return pai.isValid() ? 0 : int(colunas.size()); }

QVariant ModeloRegistros::data(const QModelIndex &indice, int papel) const
{
    if (!indice.isValid())
        return QVariant();
    const ColunaRegistro &c = colunas.at(indice.column());
    const QVariant v = linha(indice.row()).value(indice.column());
    switch (papel) {
    case Qt::DisplayRole:
        // Example: mask "999.999.999-99;0; " and stored "12345678901" give 11 digit places and 11
        // digits, shown as "123.456.789-01". A value with other characters, or more digits than
        // places, goes to Exibe instead.
        if (!c.mascara.isEmpty() && v.typeId() == QMetaType::QString) {
            // digits kept without the mask's literals are shown through it
            const QString t = v.toString().trimmed();
            const QString desenho = c.mascara.section(QLatin1Char(';'), 0, 0);
            const qsizetype lugares = desenho.count(QLatin1Char('9')) + desenho.count(QLatin1Char('#'));
            bool digitos = !t.isEmpty() && t.size() <= lugares;
            for (const QChar ch : t)
                digitos = digitos && ch.isDigit();
            if (digitos)
                return AplicaMascara(t, desenho);
        }
        return ColunaRegistro::Exibe(v, c.tipo, c.decimais);
    case Qt::EditRole:
    case PapelValor:
        return v;
    case Qt::TextAlignmentRole:
        if (ColunaRegistro::Numerico(c.tipo))
            return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
        return QVariant::fromValue(Qt::AlignLeft | Qt::AlignVCenter);
    default:
        return QVariant();
    }
}

QVariant ModeloRegistros::headerData(int secao, Qt::Orientation orientacao, int papel) const
{
    if (orientacao == Qt::Horizontal && papel == Qt::DisplayRole && secao >= 0 && secao < colunas.size())
        return colunas.at(secao).Titulo();
    return QAbstractTableModel::headerData(secao, orientacao, papel);
}

bool ModeloRegistros::canFetchMore(const QModelIndex &pai) const
{
    if (pai.isValid())
        return false;
    // Paged mode can fetch while open and not at the end; plain mode can fetch while its query is
    // open.
    return paginado ? aberto && !fim : consulta.has_value();
}

void ModeloRegistros::fetchMore(const QModelIndex &pai)
{
    if (pai.isValid())
        return;
    if (paginado) {
        if (!aberto || fim)
            return;
        QVector<QVector<QVariant>> novas;
        // Continues after the last row in memory, excluding it. With no pages yet, it starts at
        // the opening place, inclusive, or at the start of the listing.
        const QString depois = paginas.isEmpty() ? (comeco.valida ? condicaoApos(comeco, pag.descendente, true) : QString())
                                                 : condicaoApos(paginas.last().ultima, pag.descendente, false);
        if (!lePagina(depois, pag.descendente, TamanhoLote, &novas)) {
            // A failed page ends fetching, so canFetchMore turns false and the view stops asking.
            fim = true;
            return;
        }
        fim = novas.size() < TamanhoLote;
        acrescentaPagina(novas, false);
        return;
    }
    if (!consulta)
        return;
    const int antes = int(linhas.size());
    QVector<QVector<QVariant>> novas;
    leLote(TamanhoLote);
    const int depois = int(linhas.size());
    if (depois > antes) {
        // As in CarregaTudo, rows read without signals are taken out and reinserted between the
        // begin and end insert calls.
        novas = linhas.mid(antes);
        linhas.resize(antes);
        beginInsertRows(QModelIndex(), antes, depois - 1);
        linhas += novas;
        endInsertRows();
    }
}
