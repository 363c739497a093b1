#pragma once
#include "GradeDiaAgenda.h"
#include "RegrasAgenda.h"
#include "RelatorioAgendaMedica.h"
#include <optional>
#include "TFormCadastro.h"
#include <QDateTime>
#include <QList>
#include <functional>
#include <memory>

class CampoBusca;
class PaginaFilha;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// The medical agenda: "Listagem" (the filter, the list coloured by status beside the
// day of one doctor, the patient's phones, the status buttons, the conversion buttons
// and the printed list) and "Manutenção" (one appointment with its booked exams). An
// appointment is a registry of AgendaMedica whose new record is stored at once under a
// temporary negative code, so that its booked exams (AgendaMedicaExames, child rows
// written with it) always belong to it; the first save gives it maximum + 1 and moves
// them in the same unit.
class TFormAgendaMedica : public TFormCadastro
{
    Q_OBJECT
public:
    struct Estado;
    explicit TFormAgendaMedica(QWidget *parent = nullptr, const QSqlDatabase &db = QSqlDatabase::database());
    ~TFormAgendaMedica() override;

    // The filter bar.
    CampoBusca *FiltroMedico() const { return filtroMedico; }
    QLineEdit *CaixaDe() const { return de; }
    QLineEdit *CaixaHoraDe() const { return horaDe; }
    QLineEdit *CaixaAte() const { return ate; }
    QLineEdit *CaixaHoraAte() const { return horaAte; }
    GradeDiaAgenda *Dia() const { return dia; }
    PaginaFilha *Exames() const { return exames; }
    QLabel *InfoPaciente(int i) const { return info[i]; }   // name, phone, fax, mobile
    QPushButton *BotaoExame() const { return btExame; }
    QPushButton *BotaoConsulta() const { return btConsulta; }
    // The running clock of page "Manutenção" (the workstation's time, each second).
    QLabel *RelogioTela() const { return relogio; }

    // "Filtrar": the period checked, the list read again with its sort.
    bool Filtrar();
    // The printed list of the rows listed ("Nenhuma informação encontrada." when none).
    std::optional<Relatorio> MontaRelatorio();
    bool Visualizar();
    // "Confirmado" ("C") and "Pendente" ("P") on the list's current row.
    bool MudaStatus(const QString &status);
    // "Exame" / "Consulta": the current row turned into an attendance, which is opened.
    bool GeraAtendimento(const QString &tipo);
    // "Selecionar exames": the exam-type dialog for the appointment being edited.
    bool SelecionaExames();
    // Leaving a time box: four digits, hours to 23 and minutes to 59.
    static bool ConfereHora(QLineEdit *caixa);
    // The current list row's code (-1 none).
    qint64 CodigoAtual() const;

    // Opens an attendance by its kind ("E", "C") and number; the main window's openers.
    static std::function<QWidget *(const QString &tipo, const QString &numero)> AbreAtendimento;

private:
    TFormAgendaMedica(std::shared_ptr<Estado> estado, QWidget *parent, const QSqlDatabase &db);
    static DefinicaoCadastro Definicao(const std::shared_ptr<Estado> &estado);
    DefinicaoCadastro definicaoExames();
    void montaListagem();
    void montaManutencao();
    void linhaMudou();
    void atualizaDia();
    std::optional<RegrasAgenda::Filtro> filtroAtual(bool mensagens);
    void volta(qint64 codigo);
    void aplicaRestricao();

    std::shared_ptr<Estado> estado;
    CampoBusca *filtroMedico = nullptr;
    QLineEdit *de = nullptr, *horaDe = nullptr, *ate = nullptr, *horaAte = nullptr;
    GradeDiaAgenda *dia = nullptr;
    PaginaFilha *exames = nullptr;
    QPlainTextEdit *observacao = nullptr;
    QLabel *info[4] = {};
    QPushButton *btExame = nullptr, *btConsulta = nullptr;
    QPushButton *btExameM = nullptr, *btConsultaM = nullptr;
    QLabel *relogio = nullptr;
    QString condicao;          // the filter's condition
    QList<qint64> salvos;      // appointments saved here since the last "Filtrar"
};
