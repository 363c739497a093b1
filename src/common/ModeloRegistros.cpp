#include "ModeloRegistros.h"
#include "Mascaras.h"
#include "NFuncoesADO.h"
#include <QSet>
#include <QSqlError>
#include <QSqlField>
#include <limits>

namespace {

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
    colunasBanco = estrutura.count();
    for (int i = 0; i < estrutura.count(); ++i) {
        const QString nome = estrutura.fieldName(i);
        ColunaRegistro c;
        c.coluna = nome;
        for (const ColunaRegistro &k : std::as_const(conhecidas))
            if (!k.Calculada() && k.coluna.compare(nome, Qt::CaseInsensitive) == 0) {
                c = k;
                break;
            }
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
    encerraConsulta();
    linhas.clear();
    estrutura.clear();
    aberto = false;
    sql = texto;
    conexao = db.connectionName();
    QSqlQuery q(db);
    q.setForwardOnly(true);
    q.setNumericalPrecisionPolicy(QSql::HighPrecision);
    if (!ExecutaConsulta(db, q, texto)) {
        const QSqlError erro = q.lastError();
        montaColunas();
        endResetModel();
        TrataFalhaSql(db, texto, erro, tela, true, true);
        return false;
    }
    estrutura = q.record();
    montaColunas();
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

void ModeloRegistros::leLote(int quantidade)
{
    if (!consulta)
        return;
    QSqlQuery &q = *consulta;
    for (int n = 0; n < quantidade; ++n) {
        if (!q.next()) {
            encerraConsulta();
            return;
        }
        QVector<QVariant> linha(colunas.size());
        QSqlRecord registro;
        const bool temCalculo = colunas.size() > colunasBanco;
        for (int i = 0; i < colunasBanco; ++i)
            linha[i] = ColunaRegistro::Normaliza(q.value(i), colunas.at(i).tipo, colunas.at(i).decimais);
        if (temCalculo) {
            registro = estrutura;
            for (int i = 0; i < colunasBanco; ++i)
                registro.setValue(i, linha.at(i));
            for (int i = colunasBanco; i < colunas.size(); ++i)
                linha[i] = colunas.at(i).calcula(registro);
        }
        linhas.append(std::move(linha));
    }
}

void ModeloRegistros::CarregaTudo()
{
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
    const auto lista = abertos().values();
    for (ModeloRegistros *m : lista)
        if (m->conexao == db.connectionName())
            m->CarregaTudo();
}

int ModeloRegistros::Coluna(const QString &nome) const
{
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
    if (linha < 0 || linha >= linhas.size() || coluna < 0 || coluna >= colunas.size())
        return QVariant();
    return linhas.at(linha).at(coluna);
}

QSqlRecord ModeloRegistros::Registro(int linha) const
{
    QSqlRecord r = estrutura;
    for (int i = 0; i < colunasBanco; ++i)
        r.setValue(i, Valor(linha, i));
    return r;
}

void ModeloRegistros::DefineLinha(int linha, const QSqlRecord &valores)
{
    if (linha < 0 || linha >= linhas.size())
        return;
    QVector<QVariant> &l = linhas[linha];
    for (int i = 0; i < colunasBanco; ++i) {
        const int k = valores.indexOf(colunas.at(i).coluna);
        if (k >= 0)
            l[i] = valores.value(k);
    }
    if (colunas.size() > colunasBanco) {
        const QSqlRecord r = Registro(linha);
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
    const QVariant &v = linhas.at(indice.row()).at(indice.column());
    switch (papel) {
    case Qt::DisplayRole:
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

bool ModeloRegistros::canFetchMore(const QModelIndex &pai) const { return !pai.isValid() && consulta.has_value(); }

void ModeloRegistros::fetchMore(const QModelIndex &pai)
{
    if (pai.isValid() || !consulta)
        return;
    const int antes = int(linhas.size());
    QVector<QVector<QVariant>> novas;
    leLote(TamanhoLote);
    const int depois = int(linhas.size());
    if (depois > antes) {
        novas = linhas.mid(antes);
        linhas.resize(antes);
        beginInsertRows(QModelIndex(), antes, depois - 1);
        linhas += novas;
        endInsertRows();
    }
}
