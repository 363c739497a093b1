#pragma once
#include <QAbstractTableModel>
#include <QList>
#include <QString>

// One entry of the transfer queue (the in-memory table DbMemory): field sizes 20 and
// 200 characters, longer texts are cut.
struct ArquivoFila {
    QString MemEntSai;          // "Env" send, "Rec" receive
    QString MemDiretorioFtp;    // remote folder
    QString MemDiretorioLocal;  // local folder, ending with the separator
    QString MemNomeArquivo;     // the same name on both sides
    QString MemStatus;          // "", "Enviando", "Enviado", "Recebendo", "Recebido", "ERRO"
    QString MemAbrirArquivo;    // "S": open the received file when it arrives
    QString MemFecharSistema;   // "S": end the application after the receive pass
    // Local folder + file name.
    QString ArquivoLocal() const;
};

// The transfer queue: nothing is stored on disk. Shown in a grid with the columns
// "Env / Rec", "Status", "Nome do Arquivo", "Abrir arquivo", "Fechar sistema".
class FilaTransferencia : public QAbstractTableModel
{
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;

    int rowCount(const QModelIndex &pai = {}) const override;
    int columnCount(const QModelIndex &pai = {}) const override;
    QVariant data(const QModelIndex &indice, int papel) const override;
    QVariant headerData(int secao, Qt::Orientation orientacao, int papel) const override;

    // Appends an entry with an empty status; returns its row.
    int Adiciona(const ArquivoFila &arquivo);
    void Remove(int linha);
    void DefineStatus(int linha, const QString &status);
    const ArquivoFila &Item(int linha) const { return itens.at(linha); }
    int Quantos() const { return int(itens.size()); }

private:
    QList<ArquivoFila> itens;
};
