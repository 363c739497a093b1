#pragma once
#include "TFormCadastro.h"
#include <memory>

class ModeloAutorizacoes;
class QComboBox;
class QLabel;
class QPushButton;
class QTableView;

// "Cadastro de cargos": the roles registry with the pages "Autorizações por cargo" (the
// rights of the role shown) and "Autorizações por tela" (every role's rights on one
// screen), "Duplicar cargo", "Excluir tela" and the buttons of the two access reports.
class TFormCadCargos : public TFormCadastro
{
    Q_OBJECT
public:
    explicit TFormCadCargos(QWidget *parent = nullptr, const QSqlDatabase &db = QSqlDatabase::database());
    static DefinicaoCadastro Definicao();

    QWidget *PaginaPorCargo() const { return paginaPorCargo; }
    QWidget *PaginaPorTela() const { return paginaPorTela; }
    ModeloAutorizacoes *DireitosDoCargo() const { return porCargo; }
    ModeloAutorizacoes *DireitosDaTela() const { return porTela; }
    QTableView *GradeCargo() const { return gradeCargo; }
    QTableView *GradeTela() const { return gradeTela; }
    QComboBox *ListaTelas() const { return listaTelas; }
    QPushButton *BotaoDuplicar() const { return botaoDuplicar; }

    // "Duplicar cargo" on the role shown.
    void DuplicarCargo();
    // Row deletion of "Autorizações por cargo": the screen of that row, for every role.
    void ExcluirLinhaCargo(int linha);
    // "Excluir tela" of "Autorizações por tela".
    void ExcluirTela();
    void CarregaTelas();

protected:
    bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
    void mostraPorCargo();
    void mostraPorTela();

    QWidget *paginaPorCargo;
    QWidget *paginaPorTela;
    ModeloAutorizacoes *porCargo;
    ModeloAutorizacoes *porTela;
    QTableView *gradeCargo;
    QTableView *gradeTela;
    QLabel *cargoMostrado;
    QComboBox *listaTelas;
    QPushButton *botaoDuplicar;
};
