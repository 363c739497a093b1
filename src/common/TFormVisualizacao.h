#pragma once
#include "Relatorio.h"
#include <QSqlDatabase>
#include <QSqlRecord>
#include <QWidget>

class QPrintPreviewWidget;
class QPrinter;

// The preview of a report: an MDI child "Visualizar - " + title, maximised and zoomed
// to the page width, with printing and saving as PDF (offered first), Excel, RTF and
// HTML.
class TFormVisualizacao : public QWidget
{
    Q_OBJECT
public:
    TFormVisualizacao(const Relatorio &relatorio, const QString &titulo, QWidget *parent = nullptr);
    TFormVisualizacao(const Relatorio &relatorio, const QList<PaginaRelatorio> &paginas, const QString &titulo,
                      QWidget *parent = nullptr);
    ~TFormVisualizacao() override;
    const QList<PaginaRelatorio> &Paginas() const { return paginas; }
    QPrintPreviewWidget *Previa() const { return previa; }
    // Saves without asking for a file name (the dialog's work, reused by tests).
    QString Salva(const QString &arquivo) const;

private:
    void pinta(QPrinter *impressora);
    void salvar();
    void imprimir();

    Relatorio relatorio;
    QList<PaginaRelatorio> paginas;
    QPrintPreviewWidget *previa;
    QPrinter *impressora;
};

// Lays the report out (with a progress dialog for long ones) and shows it in the main
// window; 'janela' shows it in a normal window, zoomed to fit then at 50 %.
TFormVisualizacao *PreparaRelatorio(const Relatorio &r, const QString &titulo);
// Pages the screen laid out itself (the month calendar), on the report's paper.
TFormVisualizacao *PreparaRelatorio(const Relatorio &r, const QList<PaginaRelatorio> &paginas, const QString &titulo);
TFormVisualizacao *PreparaRelatorioJanela(const Relatorio &r, const QString &titulo);
// Closes every preview (child or not) whose caption contains "Visualizar - " + title.
void FechaVisualizacoes(const QString &titulo);

// Runs a report's query (copied to "SQL_" + caption + "_1.SQL" in test mode). An empty
// result shows 'mensagemVazio' ("Nenhuma informação localizada." unless told
// otherwise). False when there is nothing to print or the query failed.
bool ConsultaRelatorio(const QString &sql, const QString &caption, QList<QSqlRecord> &linhas,
                       const QSqlDatabase &db = QSqlDatabase::database(),
                       const QString &mensagemVazio = QStringLiteral("Nenhuma informação localizada."));
// The same with values bound to the query's "?" placeholders, in order: what a person
// typed into a filter never becomes part of the text (nor of the log or the copy).
bool ConsultaRelatorio(const QString &sql, const QVariantList &valores, const QString &caption,
                       QList<QSqlRecord> &linhas, const QSqlDatabase &db = QSqlDatabase::database(),
                       const QString &mensagemVazio = QStringLiteral("Nenhuma informação localizada."));
