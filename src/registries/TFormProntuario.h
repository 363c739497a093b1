#pragma once
#include <QSqlDatabase>
#include <QWidget>

class ModeloRegistros;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTableView;

// "Prontuário médico": the read-only history of one patient: attendances (consultations
// and exam attendances), the exams of each and their result files. A single child
// window; it shows the patient it was last pointed at through MostraPaciente and never
// changes patient by itself.
class TFormProntuario : public QWidget
{
    Q_OBJECT
public:
    explicit TFormProntuario(QWidget *parent = nullptr, const QSqlDatabase &db = QSqlDatabase::database());

    // Shows that patient's record (attendances first ordered by date), the exams and
    // results of the first attendance.
    void MostraPaciente(qint64 codigoPaciente);
    qint64 CodigoPaciente() const { return paciente; }

    // Orders the attendances by a title's column ("ConsData" or "ConsTipo"); the same
    // column again reverses the order.
    void OrdenaPor(const QString &coluna);

    // Writes the current result file into PastaExames() and asks the desktop to open it.
    bool AbreAnexo();

    ModeloRegistros *Atendimentos() const { return atendimentos; }
    ModeloRegistros *Exames() const { return exames; }
    ModeloRegistros *Resultados() const { return resultados; }

private:
    void carregaAtendimentos(qint64 manterNumero = -1);
    void atendimentoAtual();
    qint64 numeroAtual() const;

    QSqlDatabase db;
    qint64 paciente = -1;
    QString ordem = QStringLiteral("ConsData");
    bool descendente = false;

    QLineEdit *nome = nullptr;
    QLineEdit *nascimento = nullptr;
    QLineEdit *idade = nullptr;
    QTableView *gradeAtendimentos = nullptr;
    QGroupBox *grupoAtendimento = nullptr;
    QLineEdit *numero = nullptr;
    QLabel *rotuloMedico = nullptr;
    QLineEdit *medico = nullptr;
    QLabel *rotuloDescricao = nullptr;
    QPlainTextEdit *descricao = nullptr;
    QGroupBox *grupoExames = nullptr;
    QTableView *gradeExames = nullptr;
    QTableView *gradeResultados = nullptr;
    QPushButton *abrirAnexo = nullptr;
    ModeloRegistros *atendimentos = nullptr;
    ModeloRegistros *exames = nullptr;
    ModeloRegistros *resultados = nullptr;
};
