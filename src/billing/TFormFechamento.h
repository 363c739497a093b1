#pragma once
#include "Fechamentos.h"
#include "TFormCadastro.h"
#include <QDialog>
#include <memory>

class QLabel;
class QPushButton;
class QAbstractButton;
struct DefinicaoSelecao;
class QLineEdit;
class PaginaFilha;

// The closing screens ("Fechamento - Empresa", "Fechamento - Médico"): the registry
// pattern over the closing records (CadastroFechamentos), the button "Fechamento" under
// the listing (the bulk closing), "Impressão de fechamentos" beside the toolbar and the
// read-only page "Atendimentos" with the closing's total. A closing with attendances is
// edited in its observation only.
class TFormFechamento : public TFormCadastro
{
    Q_OBJECT
public:
    TFormFechamento(TipoFechamento tipo, QWidget *parent, const QSqlDatabase &db);
    TipoFechamento Tipo() const { return tipo; }
    QPushButton *BotaoLote() const { return botaoLote; }
    QAbstractButton *BotaoImpressao() const { return botaoImpressao; }
    PaginaFilha *PaginaAtendimentos() const { return atendimentos; }
    QLabel *RotuloTotal() const { return total; }

    // The bulk closing up to the base date, after its confirmation: the messages of its
    // result and the new closings listed. False when it was refused.
    bool ExecutaLote(const QDate &base);
    // "Impressão de fechamentos": the statement of this closing's owner and date.
    void ImprimeFechamento();

private:
    TFormFechamento(TipoFechamento tipo, QWidget *parent, const QSqlDatabase &db, std::shared_ptr<void> ganchos);
    void abreLote();
    void edicaoIniciada(bool inclusao);
    void atualizaCabecalhoAtendimentos();
    void habilitaDatas();

    TipoFechamento tipo;
    QSqlDatabase db;
    QPushButton *botaoLote = nullptr;
    QAbstractButton *botaoImpressao = nullptr;
    PaginaFilha *atendimentos = nullptr;
    QLabel *cabecalho = nullptr;
    QLabel *total = nullptr;
};

// The bulk closing's window: the text, "Data base" (today) and the buttons "OK" and
// "Cancelar".
class TFormFechamentoLote : public QDialog
{
    Q_OBJECT
public:
    TFormFechamentoLote(TipoFechamento tipo, QWidget *parent = nullptr);
    QLineEdit *DataBase() const { return dataBase; }
    QAbstractButton *BotaoOk() const { return ok; }
    // The accepted base date (after the checks and the confirmation).
    QDate Base() const { return base; }

private:
    void confirma();
    TipoFechamento tipo;
    QLineEdit *dataBase;
    QAbstractButton *ok;
    QDate base;
};

