/*
 * Maintains the roles' rights tables. DuplicaCargo copies a role and all its CargosAut rows under
 * a new code inside one transaction. The two deletion functions remove a screen's rows through
 * ExecutaSql statement lists. ModeloAutorizacoes loads one role's or one screen's CargosAut rows
 * into memory for a table view and writes each edited cell straight back. The model replaces its
 * rows only after a query fully succeeds, and a cell changes in memory only after its update was
 * written.
 */
#include "AutorizacoesCargos.h"
#include "Dialeto.h"
#include "GanchosAcesso.h"
#include "NFuncoesADO.h"
#include "Relogio.h"
#include "Sessao.h"
#include "TextosTelas.h"
#include "Transacao.h"
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

qint64 DuplicaCargo(qint64 codigo, const QSqlDatabase &db, const QString &tela)
{
    Transacao t(db);
    if (!t.Iniciada() || !t.Serializa(QStringLiteral("Cargos")))
        return -1;
    bool ok = false;
    const QString velho = QString::number(codigo);
    const TRetornaSQLCampos cargo =
        RetornaSqlCampos(QStringLiteral("select CargoDescricao, Comissao from Cargos where CargoCodigo = ") + velho,
                         {.db = db, .tela = tela, .mostra = false});
    // cargo[1] and cargo[2] are read below as the description and the commission. Fewer than three
    // entries, for example when no role has that code, ends with -1 before anything is written.
    if (!cargo.Ok() || cargo.size() < 3)
        return -1;
    const QString maximo = RetornaSql(QStringLiteral("select max(CargoCodigo) from Cargos"),
                                      {.db = db, .tela = tela, .mostra = false, .ok = &ok});
    if (!ok)
        return -1;
    // The "0" prefix lets an empty max (no roles) parse as 0, and negatives are raised to 0. For
    // example, max "7" reads "07" → 7 → new code 8, and an empty table gives 1.
    const qint64 novo = qMax<qint64>(0, InteiroSQL(QStringLiteral("0") + maximo.trimmed()).value_or(0)) + 1;
    const QString n = QString::number(novo);
    QVariant comissao = cargo[2];
    // An empty commission is stored as a null string value rather than an empty text.
    if (comissao.toString().isEmpty())
        comissao = QVariant(QMetaType::fromType<QString>());
    // The description and the commission go in as bound values. The code, the session user and the
    // timestamp are formatted into the text.
    if (!ExecutaSqlValores(QStringLiteral("insert into Cargos (CargoCodigo, CargoDescricao, Comissao, Usu_Insert, Dt_Insert) "
                                          "values (%1, ?, ?, %2, '%3')")
                               .arg(n, QString::number(Sessao::SessaoCodUsuario), DataHoraISO(Relogio::Agora())),
                           {cargo[1].trimmed() + QStringLiteral("_Duplicado"), comissao}, {.db = db, .tela = tela, .mostra = false}))
        return -1;
    // The first statement removes any rights rows already under the new code, plus rows whose role
    // no longer exists. The second copies every rights row of the old role.
    const QStringList comandos{
        QStringLiteral("delete from CargosAut where (CargoCodigo = %1)"
                       " or (not CargoCodigo in (select CargoCodigo from Cargos))")
            .arg(n),
        QStringLiteral("insert into CargosAut (CargoCodigo, CodTela, Abrir, Incluir, Alterar, Excluir) "
                       "select %1, CodTela, Abrir, Incluir, Alterar, Excluir from CargosAut where CargoCodigo = %2")
            .arg(n, velho),
    };
    if (!ExecutaSql(comandos, {.db = db, .tela = tela, .mostra = false}))
        return -1;
    // The new code is returned only when the commit succeeds.
    return t.Confirma() ? novo : -1;
}

bool ExcluiTelaDosCargos(qint64 codTela, const QSqlDatabase &db, const QString &tela)
{
    const QString c = QString::number(codTela);
    // The rights rows of the screen are deleted before its screen row.
    return ExecutaSql(QStringList{QStringLiteral("delete from CargosAut   where CodTela = ") + c,
                                  QStringLiteral("delete from CargosTelas where CodTela = ") + c},
                      {.db = db, .tela = tela});
}

bool ExcluiTela(qint64 codTela, const QSqlDatabase &db, const QString &tela)
{
    // After the screen row is gone, every rights row and audit row that points at no existing
    // screen is removed, including ones orphaned earlier.
    return ExecutaSql(
        QStringList{
            QStringLiteral("delete from CargosTelas     where CodTela = ") + QString::number(codTela),
            QStringLiteral("delete from CargosAut       where not CodTela in (select codtela from CargosTelas)"),
            QStringLiteral("delete from CargosAuditoria where not CodTela in (select codtela from CargosTelas)")},
        {.db = db, .tela = tela});
}

// --- ModeloAutorizacoes ----------------------------------------------------------------

const QStringList ModeloAutorizacoes::Colunas{QStringLiteral("Abrir"), QStringLiteral("Incluir"),
                                              QStringLiteral("Alterar"), QStringLiteral("Excluir")};

ModeloAutorizacoes::ModeloAutorizacoes(Por p, const QSqlDatabase &d, QObject *parent)
    : QAbstractTableModel(parent), por(p), db(d)
{
}

bool ModeloAutorizacoes::Carrega(qint64 codigo)
{
    // Each mode orders by the other side's description. The left joins keep rights rows whose
    // screen or role is missing; their name comes out empty.
    const QString sql =
        por == Por::Cargo
            ? QStringLiteral("Select CargosAut.*, Descricao From CargosAut "
                             "Left outer join CargosTelas on CargosAut.CodTela = CargosTelas.CodTela "
                             "Where CargoCodigo = %1 Order by CargosTelas.Descricao")
                  .arg(codigo)
            : QStringLiteral("Select CargosAut.*, CargoDescricao from CargosAut "
                             "left outer join Cargos on CargosAut.CargoCodigo = Cargos.CargoCodigo "
                             "where CodTela = %1 Order by Cargos.CargoDescricao")
                  .arg(codigo);
    QVector<Linha> lidas;
    QSqlQuery q(db);
    q.setForwardOnly(true);
    // On failure the error is reported and the model keeps its previous rows and loaded code.
    if (!q.exec(sql)) {
        TrataFalhaSql(db, sql, q.lastError(), nomeTela, true, true);
        return false;
    }
    while (q.next()) {
        const QSqlRecord r = q.record();
        Linha l;
        l.cargo = r.value(QStringLiteral("CargoCodigo")).toLongLong();
        l.codTela = r.value(QStringLiteral("CodTela")).toLongLong();
        l.nome = r.value(por == Por::Cargo ? QStringLiteral("Descricao") : QStringLiteral("CargoDescricao")).toString();
        // The four rights are read by column name and trimmed.
        for (int i = 0; i < 4; ++i)
            l.direitos[i] = r.value(Colunas.at(i)).toString().trimmed();
        lidas << l;
    }
    beginResetModel();
    linhas = lidas;
    carregado = codigo;
    endResetModel();
    return true;
}

void ModeloAutorizacoes::Limpa()
{
    beginResetModel();
    linhas.clear();
    carregado = -1;
    endResetModel();
}

// An out-of-range row gives -1, or an empty name.
qint64 ModeloAutorizacoes::CodTela(int l) const { return l >= 0 && l < linhas.size() ? linhas.at(l).codTela : -1; }
qint64 ModeloAutorizacoes::CodCargo(int l) const { return l >= 0 && l < linhas.size() ? linhas.at(l).cargo : -1; }
QString ModeloAutorizacoes::Nome(int l) const { return l >= 0 && l < linhas.size() ? linhas.at(l).nome : QString(); }

int ModeloAutorizacoes::rowCount(const QModelIndex &pai) const { return pai.isValid() ? 0 : int(linhas.size()); }
int ModeloAutorizacoes::columnCount(const QModelIndex &pai) const { return pai.isValid() ? 0 : 5; }

QVariant ModeloAutorizacoes::data(const QModelIndex &i, int papel) const
{
    if (!i.isValid() || i.row() >= linhas.size())
        return {};
    const Linha &l = linhas.at(i.row());
    if (papel == Qt::DisplayRole || papel == Qt::EditRole)
        return i.column() == 0 ? l.nome : l.direitos[i.column() - 1];
    if (papel == Qt::TextAlignmentRole && i.column() > 0)
        return int(Qt::AlignCenter);
    return {};
}

QVariant ModeloAutorizacoes::headerData(int s, Qt::Orientation o, int papel) const
{
    if (o != Qt::Horizontal || papel != Qt::DisplayRole)
        return QAbstractTableModel::headerData(s, o, papel);
    if (s == 0)
        return por == Por::Cargo ? QStringLiteral("Tela") : QStringLiteral("Cargo");
    return Colunas.value(s - 1);
}

Qt::ItemFlags ModeloAutorizacoes::flags(const QModelIndex &i) const
{
    if (!i.isValid())
        return Qt::NoItemFlags;
    // the description column is never a place to rest
    if (i.column() == 0)
        return Qt::ItemIsEnabled;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable;
}

bool ModeloAutorizacoes::setData(const QModelIndex &i, const QVariant &valor, int papel)
{
    // Only edits of a rights column are accepted. The value is trimmed and raised, so " s" becomes
    // "S", and anything other than S or N is refused.
    if (papel != Qt::EditRole || !i.isValid() || i.column() == 0 || i.row() >= linhas.size())
        return false;
    const QString v = valor.toString().trimmed().toUpper();
    if (v != QLatin1String("S") && v != QLatin1String("N"))
        return false;
    Linha &l = linhas[i.row()];
    // An unchanged value succeeds without writing and without asking for permission.
    if (l.direitos[i.column() - 1] == v)
        return true;
    // A refused "A" right of the roles screen leaves the cell as it was.
    if (!GanchosAcesso::Permite(TextosTelas::Cargos, QStringLiteral("A")))
        return false;
    const QString sql = QStringLiteral("update CargosAut set %1 = '%2' where CargoCodigo = %3 and CodTela = %4")
                            .arg(Colunas.at(i.column() - 1), v, QString::number(l.cargo), QString::number(l.codTela));
    if (!ExecutaSql(sql, {.db = db, .tela = nomeTela}))
        return false;
    // Memory is updated only after the database write succeeded, so the view never shows an
    // unsaved right.
    l.direitos[i.column() - 1] = v;
    emit dataChanged(i, i);
    return true;
}
