#pragma once
#include "Relatorio.h"
#include <QSqlDatabase>
#include <QWidget>

class QComboBox;
class QRadioButton;

// The roles listing: every role or one, by code or by description; "Analítico" adds
// each role's rights in screen-description order, "Sintético" one line per role.
struct FiltroListaCargos {
    QString cargo = QStringLiteral("TODOS");
    bool analitico = true;
    bool porCodigo = false;
};

QString ConsultaListaCargos(const FiltroListaCargos &f);
// False (after "Nenhuma informação localizada !") when no role matched or a query failed.
bool MontaRelatorioListaCargos(const FiltroListaCargos &f, Relatorio &r, const QString &caption,
                               const QSqlDatabase &db = QSqlDatabase::database());

// "Listagem de cargos".
class TFormRelListaCargos : public QWidget
{
    Q_OBJECT
public:
    explicit TFormRelListaCargos(QWidget *parent = nullptr, const QSqlDatabase &db = QSqlDatabase::database());
    FiltroListaCargos Filtro() const;
    void Visualizar();

protected:
    void closeEvent(QCloseEvent *evento) override;

private:
    QSqlDatabase db;
    QComboBox *cargos;
    QRadioButton *analitico, *sintetico, *porCodigo, *porCargo;
};
