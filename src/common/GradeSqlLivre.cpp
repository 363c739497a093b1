/*
 * Loads every row of an executed query into an item model and keeps each row as read. The database
 * catalogue decides which result columns belong to the named table and whether the whole primary
 * key is present. Edits mark one pending row. When a cell of another row changes, or the current
 * row leaves the pending one, GravaPendente runs a single parameterised update in a transaction
 * and keeps it only if exactly one row was affected. The carregando flag keeps the model's own
 * filling from counting as edits.
 */
#include "GradeSqlLivre.h"
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QSqlError>
#include <QSqlField>
#include <QSqlIndex>
#include <QSqlQuery>
#include <QStandardItemModel>

GradeSqlLivre::GradeSqlLivre(QWidget *parent)
    : QTableView(parent), modelo(new QStandardItemModel(this))
{
    setObjectName(QStringLiteral("GradeSqlLivre"));
    setModel(modelo);
    setAlternatingRowColors(true);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    connect(modelo, &QStandardItemModel::itemChanged, this,
            [this](QStandardItem *i) { celulaMudou(i->row(), i->column()); });
    // Only leaving the pending row for another one writes it. A refused write leaves the row
    // pending, but the move still happens.
    connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &atual, const QModelIndex &anterior) {
                if (linhaPendente >= 0 && anterior.isValid() && anterior.row() == linhaPendente
                    && atual.row() != linhaPendente)
                    GravaPendente();
            });
}

int GradeSqlLivre::Linhas() const { return modelo->rowCount(); }

void GradeSqlLivre::Limpa()
{
    carregando = true;
    // Raised around clear so that any change notifications it sends are not taken as edits.
    modelo->clear();
    carregando = false;
    originais.clear();
    nomes.clear();
    daTabela.clear();
    chave.clear();
    tabela.clear();
    // A pending row is dropped without being written.
    linhaPendente = -1;
    setEditTriggers(QAbstractItemView::NoEditTriggers);
}

void GradeSqlLivre::Mostra(QSqlQuery &q, const QString &t, const QSqlDatabase &banco)
{
    Limpa();
    db = banco;
    const QSqlRecord r = q.record();
    for (int i = 0; i < r.count(); ++i)
        nomes << r.fieldName(i);
    // the table's own columns among the result's, and its key when the result has it whole
    bool algumaDaTabela = false;
    if (!t.isEmpty()) {
        // PostgreSQL keeps unquoted names in lower case
        QSqlRecord colunas = db.record(t);
        QString nome = t;
        if (colunas.isEmpty()) {
            nome = t.toLower();
            colunas = db.record(nome);
        }
        for (const QString &n : std::as_const(nomes)) {
            const bool sim = colunas.indexOf(n) >= 0;
            daTabela << sim;
            algumaDaTabela = algumaDaTabela || sim;
        }
        const QSqlIndex pk = db.primaryIndex(nome);
        // The key is used only when every key field is in the result. With no key, or a key field
        // missing, chave stays empty and rows are found by all their table columns.
        bool inteira = pk.count() > 0;
        for (int i = 0; i < pk.count(); ++i)
            inteira = inteira && r.indexOf(pk.fieldName(i)) >= 0;
        if (inteira)
            for (int i = 0; i < pk.count(); ++i)
                chave << pk.fieldName(i);
    } else {
        for (int i = 0; i < nomes.size(); ++i)
            daTabela << false;
    }
    // With no table column in the result, the grid stays read only even though a table was named.
    tabela = algumaDaTabela ? t : QString();

    carregando = true;
    modelo->setColumnCount(int(nomes.size()));
    modelo->setHorizontalHeaderLabels(nomes);
    while (q.next()) {
        const QSqlRecord linha = q.record();
        QList<QStandardItem *> itens;
        for (int i = 0; i < linha.count(); ++i) {
            auto *item = new QStandardItem;
            // The raw value is kept in EditRole, so the cell is shown and edited with its type.
            item->setData(linha.value(i), Qt::EditRole);
            Qt::ItemFlags f = Qt::ItemIsSelectable | Qt::ItemIsEnabled;
            if (!tabela.isEmpty() && daTabela.value(i))
                f |= Qt::ItemIsEditable;
            item->setFlags(f);
            itens << item;
        }
        modelo->appendRow(itens);
        // originais is indexed like the model's rows, and GravaPendente uses it to compare and to
        // locate the row.
        originais << linha;
    }
    carregando = false;
    setEditTriggers(tabela.isEmpty() ? QAbstractItemView::NoEditTriggers
                                     : QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                                           | QAbstractItemView::AnyKeyPressed);
    resizeColumnsToContents();
}

void GradeSqlLivre::celulaMudou(int linha, int)
{
    // Ignored while loading and when the grid is read only.
    if (carregando || tabela.isEmpty())
        return;
    // An edit in another row first writes the pending one, then makes this row the pending one.
    if (linhaPendente >= 0 && linhaPendente != linha)
        GravaPendente();
    linhaPendente = linha;
}

bool GradeSqlLivre::GravaPendente()
{
    if (linhaPendente < 0)
        return true;
    const int linha = linhaPendente;
    const QSqlRecord &antes = originais.at(linha);
    QStringList atribuicoes;
    QVariantList valores;
    // depois takes every cell's current value and replaces the original after a successful write.
    QSqlRecord depois = antes;
    for (int i = 0; i < nomes.size(); ++i) {
        const QVariant v = modelo->item(linha, i)->data(Qt::EditRole);
        depois.setValue(i, v);
        if (!daTabela.value(i))
            continue;
        const QVariant o = antes.value(i);
        // Unchanged when nullness and text agree. For example, a number read as 10 and still
        // showing 10 is skipped.
        if (v.isNull() == o.isNull() && v.toString() == o.toString())
            continue;
        atribuicoes << nomes.at(i) + QStringLiteral(" = ?");
        // An emptied cell whose original was a non-null, non-text value is bound as NULL; a text
        // column, or a cell that was null, keeps what was typed.
        valores << (v.toString().isEmpty() && !o.isNull() && o.typeId() != QMetaType::QString ? QVariant() : v);
    }
    // Nothing changed: the row stops being pending and counts as written.
    if (atribuicoes.isEmpty()) {
        linhaPendente = -1;
        return true;
    }
    // the row: its key, or every column of the table as it was read
    QStringList condicoes;
    // The set values are already in valores, so the condition values follow them, in the order of
    // the ? marks in the statement.
    for (int i = 0; i < nomes.size(); ++i) {
        if (!daTabela.value(i))
            continue;
        // When the key is known, only key columns form the condition.
        if (!chave.isEmpty() && !chave.contains(nomes.at(i), Qt::CaseInsensitive))
            continue;
        // A null original uses "is null", because "= ?" with a null never matches in SQL.
        if (antes.isNull(i)) {
            condicoes << nomes.at(i) + QStringLiteral(" is null");
        } else {
            condicoes << nomes.at(i) + QStringLiteral(" = ?");
            valores << antes.value(i);
        }
    }
    // For example: update t set a = ? where k = ?.
    const QString sql = QStringLiteral("update ") + tabela + QStringLiteral(" set ")
                        + atribuicoes.join(QStringLiteral(", ")) + QStringLiteral(" where ")
                        + condicoes.join(QStringLiteral(" and "));
    QString erro;
    // A failed begin is reported like a failed statement.
    if (!db.transaction()) {
        erro = db.lastError().text();
    } else {
        QSqlQuery q(db);
        bool ok = q.prepare(sql);
        if (ok) {
            for (const QVariant &v : std::as_const(valores))
                q.addBindValue(v);
            ok = q.exec();
        }
        if (!ok)
            erro = q.lastError().text();
        else if (q.numRowsAffected() != 1)
            erro = QStringLiteral("%1 registros atenderiam a esta alteração; nada foi gravado.")
                       .arg(q.numRowsAffected());
        // Tells the driver that no more data is read from the query before the commit.
        q.finish();
        if (erro.isEmpty() && !db.commit())
            erro = db.lastError().text();
        // Any error, a failed commit included, rolls the transaction back.
        if (!erro.isEmpty())
            db.rollback();
    }
    // On failure the row stays pending and the model keeps the typed values.
    if (!erro.isEmpty()) {
        emit falhaGravacao(erro);
        return false;
    }
    // The written values become the row's new original for later comparisons and conditions.
    originais[linha] = depois;
    linhaPendente = -1;
    emit linhaGravada(linha);
    return true;
}
