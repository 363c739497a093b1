#pragma once
#include "DefinicaoSelecao.h"
#include <QDialog>
#include <QSqlDatabase>
#include <memory>

class ConjuntoRegistros;
class PainelPesquisa;
class PesquisaLista;
class QPushButton;

// The generic selection dialog: a search box with "Todos" over a list, and the buttons
// "&Selecionar" (default; the chosen row's values go to the exchange slots), "&Cancelar"
// and, when the dialog names a registry, "C&adastrar". Descendants pass their
// DefinicaoSelecao; callers open it with AbreSelecao (ContratoSelecao.h).
class TFormSel : public QDialog
{
    Q_OBJECT
public:
    // The result of a dialog closed by "C&adastrar" (callers read slot 1, not this).
    static constexpr int ResultadoCadastro = 2;

    explicit TFormSel(const DefinicaoSelecao &definicao, QWidget *parent = nullptr,
                      const QSqlDatabase &db = QSqlDatabase::database());
    ~TFormSel() override;

    const DefinicaoSelecao &Definicao() const { return def; }
    ConjuntoRegistros *Lista() const { return lista; }
    PesquisaLista *Pesquisa() const { return pesquisa.get(); }
    PainelPesquisa *Painel() const { return painel; }
    QPushButton *BotaoSelecionar() const { return selecionar; }
    QPushButton *BotaoCancelar() const { return cancelar; }
    QPushButton *BotaoCadastrar() const { return cadastrar; }

    void Selecionar();
    void Cancelar();
    void Cadastrar();

protected:
    void showEvent(QShowEvent *evento) override;

private:
    DefinicaoSelecao def;
    ConjuntoRegistros *lista;
    std::unique_ptr<PesquisaLista> pesquisa;
    PainelPesquisa *painel;
    QPushButton *selecionar;
    QPushButton *cancelar;
    QPushButton *cadastrar = nullptr;
    bool primeiraAtivacao = true;
};
