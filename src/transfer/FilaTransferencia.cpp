/*
 * Keeps the transfer queue in memory as a five-column table model for the grid. Adiciona appends
 * entries with their texts cut to the field sizes and an empty status, DefineStatus changes the
 * status column of a row, and Remove deletes one. Rows are addressed by their position in the
 * list, so removing an entry shifts the row of every entry after it. Nothing is written to disk,
 * and the queue lasts only as long as the model.
 */
#include "FilaTransferencia.h"
#include <QDir>

QString ArquivoFila::ArquivoLocal() const
{
    // Backslashes become forward slashes and a separator is added only when missing, so "C:\dados"
    // with "a.txt" gives "C:/dados/a.txt"; an empty folder yields the bare file name.
    QString pasta = MemDiretorioLocal;
    pasta.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (!pasta.isEmpty() && !pasta.endsWith(QLatin1Char('/')))
        pasta += QLatin1Char('/');
    return pasta + MemNomeArquivo;
}

// The table is flat: any valid parent has no rows or columns, as a table model requires.
int FilaTransferencia::rowCount(const QModelIndex &pai) const { return pai.isValid() ? 0 : int(itens.size()); }

int FilaTransferencia::columnCount(const QModelIndex &pai) const { return pai.isValid() ? 0 : 5; }

QVariant FilaTransferencia::data(const QModelIndex &indice, int papel) const
{
    // Only the display and tooltip roles carry data; the row check keeps a stale index from
    // reading past the list.
    if (!indice.isValid() || indice.row() >= itens.size() || (papel != Qt::DisplayRole && papel != Qt::ToolTipRole))
        return {};
    const ArquivoFila &a = itens.at(indice.row());
    switch (indice.column()) {
    case 0:
        return a.MemEntSai;
    case 1:
        return a.MemStatus;
    case 2:
        // The name column shows the bare name, and its tooltip shows the full local path built by
        // ArquivoLocal.
        return papel == Qt::ToolTipRole ? a.ArquivoLocal() : a.MemNomeArquivo;
    case 3:
        return a.MemAbrirArquivo;
    case 4:
        return a.MemFecharSistema;
    }
    return {};
}

QVariant FilaTransferencia::headerData(int secao, Qt::Orientation orientacao, int papel) const
{
    if (orientacao != Qt::Horizontal || papel != Qt::DisplayRole)
        return QAbstractTableModel::headerData(secao, orientacao, papel);
    // Titles follow the column order used in data; a section outside 0..4 gets no title.
    static const char *titulos[] = {"Env / Rec", "Status", "Nome do Arquivo", "Abrir arquivo", "Fechar sistema"};
    return secao >= 0 && secao < 5 ? QString::fromUtf8(titulos[secao]) : QVariant();
}

int FilaTransferencia::Adiciona(const ArquivoFila &arquivo)
{
    ArquivoFila a = arquivo;
    // Texts are cut to the queue's field sizes (20 for direction and flags, 200 for folders and
    // name), and the status is always cleared, so a copied entry starts unprocessed.
    a.MemEntSai = a.MemEntSai.left(20);
    a.MemDiretorioFtp = a.MemDiretorioFtp.left(200);
    a.MemDiretorioLocal = a.MemDiretorioLocal.left(200);
    a.MemNomeArquivo = a.MemNomeArquivo.left(200);
    a.MemStatus.clear();
    a.MemAbrirArquivo = a.MemAbrirArquivo.left(20);
    a.MemFecharSistema = a.MemFecharSistema.left(20);
    const int linha = int(itens.size());
    // The insert is wrapped in begin/end so attached views add the row without a model reset.
    beginInsertRows({}, linha, linha);
    itens.append(a);
    endInsertRows();
    return linha;
}

void FilaTransferencia::Remove(int linha)
{
    // An out-of-range row is ignored and never reaches removeAt.
    if (linha < 0 || linha >= itens.size())
        return;
    beginRemoveRows({}, linha, linha);
    itens.removeAt(linha);
    endRemoveRows();
}

void FilaTransferencia::DefineStatus(int linha, const QString &status)
{
    if (linha < 0 || linha >= itens.size())
        return;
    // The status is cut to 20 characters, and only the status cell of that row is reported as
    // changed.
    itens[linha].MemStatus = status.left(20);
    emit dataChanged(index(linha, 1), index(linha, 1));
}
