#pragma once
#include "TFormCadastro.h"
#include "TabelasPreco.h"
#include <QDialog>

class PaginaFilha;
class QLabel;
class QLineEdit;
class QRadioButton;
class QToolButton;

// What the company and the doctor price tables share: page "Listagem" of the tables with
// the owner's name, page "Manutenção" of the header (validity period, days), page
// "Exames" with the price rows as a child record, "Repetir" and "Imprimir". The two
// screens pass their profile and the fields that differ.
class TFormTabelaPreco : public TFormCadastro
{
    Q_OBJECT
public:
    TFormTabelaPreco(const PerfilTabelaPreco &perfil, const DefinicaoCadastro &cabecalho,
                     const DefinicaoCadastro &precos, QWidget *parent, const QSqlDatabase &db);

    const PerfilTabelaPreco &Perfil() const { return perfil; }
    PaginaFilha *PaginaExames() const { return exames; }
    QToolButton *BotaoRepetir() const { return repetir; }
    QToolButton *BotaoImprimir() const { return imprimir; }

    // "Repetir": the copy window for the table shown, when it is not being edited.
    void Repetir();
    // The copy itself (the window's "OK" after its checks): the new table is shown.
    bool RepeteTabela(const TabelasPreco::Periodo &periodo, const TabelasPreco::Reajuste &normal,
                      const TabelasPreco::Reajuste &pacote);
    // "Imprimir": the table and its prices in the preview.
    bool Imprimir();

    // --- the parts of the two definitions that are alike ----------------------------
    // Listing with the owner's name, default period, period normalised, overlap refused
    // (an early check in the order of the messages, and the authoritative one inside the
    // save's unit), deletion refused while exam attendances lie in the period.
    static void CompletaCabecalho(DefinicaoCadastro &d, const PerfilTabelaPreco &p, const QString &colunaNome,
                                  const QString &tituloNome);
    // The check of the overlap as an early validation, for the place in 'validacoes'
    // where the screen's order of messages has it.
    static ValidacaoCadastro ValidacaoSobreposicao(const PerfilTabelaPreco &p);
    // Price rows: a child of the table, one row per exam type (typed key), the exam's
    // description in the grid, the re-pricing of the exam rows inside an edit's unit.
    static void CompletaPrecos(DefinicaoCadastro &d, const PerfilTabelaPreco &p);

protected:
    // The header's group " Período de vigência " and the other fields, laid out.
    void dispoeCabecalho(const QList<QStringList> &linhas);

private:
    void atualizaCabecalhoExames();
    void atualizaBotoes();

    const PerfilTabelaPreco &perfil;
    PaginaFilha *exames;
    QLabel *cabecalhoExames;
    QToolButton *repetir;
    QToolButton *imprimir;
    bool precoNovo = false;
};

// The copy window of "Repetir": the new period (from the day after the table's end to six
// months after it) and the price adjustment (one group for a company, two for a doctor).
class TFormRepetirTabelaPreco : public QDialog
{
    Q_OBJECT
public:
    TFormRepetirTabelaPreco(TFormTabelaPreco *tela, const QDate &fimAtual);

    QLineEdit *Inicio() const { return inicio; }
    QLineEdit *Fim() const { return fim; }
    QLineEdit *Percentual(int grupo) const { return percentual[grupo]; }
    QRadioButton *Reducao(int grupo) const { return reducao[grupo]; }
    void Confirma();

private:
    TFormTabelaPreco *tela;
    QLineEdit *inicio;
    QLineEdit *fim;
    QLineEdit *percentual[2] = {nullptr, nullptr};
    QRadioButton *reducao[2] = {nullptr, nullptr};
};
