#pragma once
#include "RelatorioAtendimentos.h"
#include <QSqlDatabase>
#include <QWidget>

class CampoBusca;
class QLineEdit;
class QPushButton;
class QRadioButton;

// "Relatório de atendimentos": doctor, patient and company (code boxes with their
// selection dialogs), the period, the kind of attendance and the order; "&Visualizar"
// previews the list of attendances, from which it is printed or saved.
class TFormRelConsultas : public QWidget
{
    Q_OBJECT
public:
    explicit TFormRelConsultas(QWidget *parent = nullptr, const QSqlDatabase &db = QSqlDatabase::database());
    ~TFormRelConsultas() override;

    FiltroAtendimentos Filtro() const;
    // Runs the query; false (after "Nenhuma informação localizada.") when nothing came.
    bool PreparaDados(Relatorio &r);
    void Visualizar();

    // Leaving a date box: the period is checked with its messages; on a failure the
    // focus goes back to the box.
    bool ConferePeriodo(QLineEdit *caixa);
    CampoBusca *CampoMedico() const { return medico; }
    CampoBusca *CampoPaciente() const { return paciente; }
    CampoBusca *CampoEmpresa() const { return empresa; }

protected:
    void closeEvent(QCloseEvent *evento) override;

private:
    QSqlDatabase db;
    CampoBusca *medico, *paciente, *empresa;
    QLineEdit *inicio, *fim;
    QRadioButton *consulta, *exame, *ambos;
    QRadioButton *porData, *porEmpresa, *porPaciente;
    QPushButton *visualizar, *sair;
    QMetaObject::Connection saidaDaData;
};
