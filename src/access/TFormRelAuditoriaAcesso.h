#pragma once
#include "Relatorio.h"
#include <QSqlDatabase>
#include <QSqlRecord>
#include <QWidget>

class CampoBusca;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

// What the access audit report is asked for, as the boxes show it.
struct FiltroAuditoriaAcesso {
    QString inicio, fim;              // date boxes ("dd/mm/yyyy"; blank or "//" when empty)
    QString usuario, nomeUsuario;     // code box and the name beside it
    QString cargo, descricaoCargo;    // code box and the description beside it
    QString tela = QStringLiteral("Todas");
    bool ordenaPorTela = false;
};

struct ConsultaAuditoriaAcesso {
    QString sql;
    QString filtro;                   // "Filtrado por : ..."
};

// The query and the filter line. Codes that are not whole numbers never reach the SQL.
ConsultaAuditoriaAcesso MontaConsultaAuditoria(const FiltroAuditoriaAcesso &f,
                                               const QSqlDatabase &db = QSqlDatabase::database());
// The report of the query's rows: a group per user, a line per access.
Relatorio MontaRelatorioAuditoria(const QList<QSqlRecord> &linhas, const QString &filtro);

// "Relatório de Auditoria de Acesso": period, order, user, role and screen, then
// "&Imprimir" previews the accesses recorded by the rights check.
class TFormRelAuditoriaAcesso : public QWidget
{
    Q_OBJECT
public:
    explicit TFormRelAuditoriaAcesso(QWidget *parent = nullptr, const QSqlDatabase &db = QSqlDatabase::database());
    ~TFormRelAuditoriaAcesso() override;

    FiltroAuditoriaAcesso Filtro() const;
    // Runs the query; false (after "Nenhuma informação localizada.") when nothing came.
    bool PreparaDados(Relatorio &r);
    void Imprimir();

    // Leaving the user and role boxes (lookup fields): the code is looked up, an unknown
    // one is refused and emptied.
    bool ConfereUsuario();
    bool ConfereCargo();

protected:
    void closeEvent(QCloseEvent *evento) override;

private:
    void carregaTelas();

    QSqlDatabase db;
    QLineEdit *inicio, *fim, *usuario, *cargo;
    QLabel *nomeUsuario, *descricaoCargo;
    CampoBusca *campoUsuario, *campoCargo;
    QRadioButton *porData, *porTela;
    QComboBox *telas;
    QPushButton *imprimir, *sair;
    QWidget *periodo;
};
