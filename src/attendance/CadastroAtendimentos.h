#pragma once
#include "RegrasAtendimento.h"
#include "TFormCadastro.h"
#include <QDateTime>
#include <functional>
#include <memory>

class PaginaFilha;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

// The attendance screen shared by consultations ("C", TFormConsultas) and exam
// attendances ("E", TFormExames): a registry of Consultas whose new record is stored at
// once under a temporary negative number (its exams and result files are written under
// it), given its definitive maximum + 1 number by the first save with the rows moved in
// the same unit, and deleted with them when cancelled. Beside the fields, the exams
// (ConsultasExames) and the result files (ConsultasAnexos) as child records.
class TFormAtendimento : public TFormCadastro
{
    Q_OBJECT
public:
    enum class Tipo { Consulta, Exame };
    struct Estado;

    TFormAtendimento(Tipo tipo, QWidget *parent = nullptr, const QSqlDatabase &db = QSqlDatabase::database());
    ~TFormAtendimento() override;

    Tipo TipoAtendimento() const { return tipo; }
    QString Letra() const { return tipo == Tipo::Exame ? QStringLiteral("E") : QStringLiteral("C"); }
    PaginaFilha *Exames() const { return exames; }
    PaginaFilha *Resultados() const { return resultados; }

    // The attendance of that number on page "Manutenção" (the main window's openers).
    void MostraNumero(const QString &numero);

    // "Solicitar exames" (consultation) / "Selecionar exames" (exam attendance: the
    // performing doctor first): the exam-type dialog, then the lists read again.
    bool SolicitaExames();
    // "Adicionar anexo": a file for the exam chosen in the exam list.
    bool AdicionaAnexo();
    // "Abrir anexo": the chosen result file, opened with the desktop's program.
    bool AbreAnexo();
    // "Abrir prontuário médico do paciente".
    bool AbreProntuarioPaciente();
    // Exam attendance: another performing doctor for the chosen exam row (or all).
    bool AlteraMedicoExame();
    // Exam attendance: "Impressão da guia de exames" (preview).
    bool ImprimeGuia();

    // The age, company and totals as shown.
    QString TextoIdade() const;
    QString TextoEmpresa() const;
    QStringList TextosTotais() const;   // "Total exames", "Desconto", "Total a pagar"
    bool TotaisVisiveis() const;
    QString TextoAutorizacao() const;
    // Exam attendance, for users with the date-and-time right: the date and time boxes.
    QLineEdit *CaixaData() const { return caixaData; }
    QLineEdit *CaixaHora() const { return caixaHora; }
    // Leaving the date box or the time box (the checks of each).
    bool ConfereData();
    bool ConfereHora();

    // The file chosen by "Adicionar anexo" (a file dialog; tests replace it).
    static std::function<QString(QWidget *)> EscolheArquivo;

protected:
    void closeEvent(QCloseEvent *evento) override;

private:
    TFormAtendimento(Tipo tipo, std::shared_ptr<Estado> estado, QWidget *parent, const QSqlDatabase &db);
    static DefinicaoCadastro Definicao(Tipo tipo, const std::shared_ptr<Estado> &estado);
    DefinicaoCadastro definicaoExames();
    DefinicaoCadastro definicaoResultados();
    void montaTela();
    void mostraCalculados();
    void aplicaCobranca();
    void mostraTotais();
    void mostraAutorizacao();
    void alteraDesconto(RegistroEditavel &r, const QString &coluna);
    bool validaGravacao(RegistroEditavel &r);
    void mostraCaixasData(bool mostra);
    bool parentEmEdicao() const;
    void buscaPorNumero(const QString &numero);

    Tipo tipo;
    std::shared_ptr<Estado> estado;
    PaginaFilha *exames = nullptr;
    PaginaFilha *resultados = nullptr;
    QLineEdit *idade = nullptr;
    QLineEdit *empresa = nullptr;
    QGroupBox *grupoTotais = nullptr;
    QLabel *totalExames = nullptr;
    QLabel *totalDesconto = nullptr;
    QLabel *totalPagar = nullptr;
    QLabel *autorizacao = nullptr;
    QLineEdit *caixaData = nullptr;
    QLineEdit *caixaHora = nullptr;
    QWidget *linhaDataHora = nullptr;
};

class TFormConsultas : public TFormAtendimento
{
    Q_OBJECT
public:
    explicit TFormConsultas(QWidget *parent = nullptr, const QSqlDatabase &db = QSqlDatabase::database())
        : TFormAtendimento(Tipo::Consulta, parent, db)
    {
    }
};

class TFormExames : public TFormAtendimento
{
    Q_OBJECT
public:
    explicit TFormExames(QWidget *parent = nullptr, const QSqlDatabase &db = QSqlDatabase::database())
        : TFormAtendimento(Tipo::Exame, parent, db)
    {
    }
};
