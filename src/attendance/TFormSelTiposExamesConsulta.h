#pragma once
#include "RegrasAtendimento.h"
#include <QDateTime>
#include <QDialog>
#include <QSqlDatabase>

class QLabel;
class QLineEdit;
class QPushButton;
class QStandardItemModel;
class QTableView;
class QTimer;

// "Selecione os Tipos de Exame": every exam type with a mark; a double-click or Enter
// marks or unmarks a row (marked rows in blue), "&Selecionar" adds the marked types to
// the attendance or appointment named by the exchange slots read at creation:
// 1 number (ConsNumero or AgMedCod), 2 performing doctor (0 none), 3 origin
// ("Consultas", "Exames", "Agenda"), 4 company for the company price (-1 none),
// 5 the attendance's date-time for the valid price tables. Each new search (500 ms
// after the last key) starts with nothing marked.
class TFormSelTiposExamesConsulta : public QDialog
{
    Q_OBJECT
public:
    explicit TFormSelTiposExamesConsulta(QWidget *parent = nullptr, const QSqlDatabase &db = QSqlDatabase::database());

    // The list for that search text (the cached exam types containing it), nothing marked.
    void Filtra(const QString &texto);
    // Marks or unmarks a row of the list as shown.
    void Alterna(int linha);
    // The marked types, in the order the list shows them.
    QList<int> Marcados() const;
    // Orders by a column ("TECodigo", "TEDescricao"); the same again reverses.
    void OrdenaPor(const QString &coluna);
    // "&Selecionar": adds the marked types; false when nothing could be stored.
    bool Selecionar();

    QLineEdit *Busca() const { return busca; }
    QTableView *Grade() const { return grade; }
    int Linhas() const;

protected:
    bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
    void pinta(int linha);

    QSqlDatabase db;
    qint64 numero = 0;
    qint64 medico = 0;
    std::optional<RegrasAtendimento::Origem> origem;
    qint64 empresa = -1;
    QDateTime momento;
    QString colunaOrdem = QStringLiteral("TEDescricao");
    bool descendente = false;

    QLineEdit *busca = nullptr;
    QLabel *rotulo = nullptr;
    QTableView *grade = nullptr;
    QStandardItemModel *modelo = nullptr;
    QTimer *temporizador = nullptr;
    QPushButton *selecionar = nullptr;
    QPushButton *cancelar = nullptr;
};
