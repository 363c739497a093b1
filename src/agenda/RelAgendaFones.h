#pragma once
#include "Relatorio.h"
#include <QList>
#include <QPair>
#include <QSqlDatabase>
#include <QWidget>

class QListWidget;
class QRadioButton;

// What the phone-book listing prints: the chosen cities (code, name; none: every entry,
// with or without a city) and the type of person ("F", "J", or empty for every one).
struct FiltroAgendaFones {
    QList<QPair<qint64, QString>> cidades;
    QString tipo;
};

QString ConsultaAgendaFones(const FiltroAgendaFones &f);
// "Filtrado por: " with the type of person and, when cities were chosen, their names.
QString TextoFiltroAgendaFones(const FiltroAgendaFones &f);
// False (after "Nenhuma informação localizada !") when no entry matched or the query failed.
bool MontaRelatorioAgendaFones(const FiltroAgendaFones &f, Relatorio &r, const QString &caption,
                               const QSqlDatabase &db = QSqlDatabase::database());

// "Listagem da agenda de telefones": the cities available and chosen, the type of person,
// "&Imprimir" and "&Sair".
class TFormRelAgendaFones : public QWidget
{
    Q_OBJECT
public:
    explicit TFormRelAgendaFones(QWidget *parent = nullptr, const QSqlDatabase &db = QSqlDatabase::database());
    QListWidget *Cidades() const { return disponiveis; }
    QListWidget *CidadesSelecionadas() const { return escolhidas; }
    FiltroAgendaFones Filtro() const;
    void Inclui();   // ">"
    void Retira();   // "<"
    void Imprimir();

protected:
    void closeEvent(QCloseEvent *evento) override;

private:
    QSqlDatabase db;
    QListWidget *disponiveis;
    QListWidget *escolhidas;
    QRadioButton *fisica, *juridica, *todas;
};
