#pragma once
#include "Fechamentos.h"
#include "Relatorio.h"
#include <QSqlDatabase>
#include <QWidget>

class CampoBusca;
class CaixaPeriodo;
class QLineEdit;
class QPushButton;
class QRadioButton;

// The closing statements: "ESPELHO DO FECHAMENTO - EMPRESA" (what each company closing
// bills: the company subtotals of every exam row of its attendances) and "ESPELHO DO
// FECHAMENTO - MÉDICO" (what each doctor closing pays: the exam rows that doctor
// performed, priced by the doctor's table in force on the closing date with its
// package). One closing per page, one line per exam type, and with "Detalhado" the exam
// rows under each line.
struct FiltroEspelho {
    QString codigo;        // company / doctor (empty: every one)
    QDate inicio, fim;     // closing dates (invalid: no limit)
    bool detalhado = false;
};

// The statement for the filter. False when nothing matches ("Nenhuma informação
// localizada.") or a read failed (told; an amount that cannot be read is never a 0).
bool MontaEspelho(TipoFechamento tipo, const FiltroEspelho &filtro, const QSqlDatabase &db, const QString &caption,
                  Relatorio &relatorio);

class TFormRelFechamento : public QWidget
{
    Q_OBJECT
public:
    TFormRelFechamento(TipoFechamento tipo, QWidget *parent, const QSqlDatabase &db);
    ~TFormRelFechamento() override;

    QLineEdit *Codigo() const;
    QLineEdit *Inicio() const { return inicio; }
    QLineEdit *Fim() const { return fim; }
    QRadioButton *Detalhado() const { return detalhado; }
    QPushButton *BotaoImprimir() const { return imprimir; }
    FiltroEspelho Filtro() const;
    // "&Imprimir": checks the period, reads the statement and previews it.
    bool Imprimir();

protected:
    void closeEvent(QCloseEvent *evento) override;

private:
    TipoFechamento tipo;
    QSqlDatabase db;
    CampoBusca *campo;
    CaixaPeriodo *periodo;
    QLineEdit *inicio;
    QLineEdit *fim;
    QRadioButton *resumido;
    QRadioButton *detalhado;
    QPushButton *imprimir;
    QPushButton *sair;
};

// "Relatório fechamento - Empresa"
class TFormRelFechamentoEmpresa : public TFormRelFechamento
{
    Q_OBJECT
public:
    explicit TFormRelFechamentoEmpresa(QWidget *parent = nullptr, const QSqlDatabase &db = QSqlDatabase::database())
        : TFormRelFechamento(TipoFechamento::Empresa, parent, db)
    {
    }
};

// "Relatório fechamento - Médico"
class TFormRelFechamentoMedico : public TFormRelFechamento
{
    Q_OBJECT
public:
    explicit TFormRelFechamentoMedico(QWidget *parent = nullptr, const QSqlDatabase &db = QSqlDatabase::database())
        : TFormRelFechamento(TipoFechamento::Medico, parent, db)
    {
    }
};
