/*
 * Builds and shows the roles listing. ConsultaListaCargos turns a FiltroListaCargos into the main
 * SELECT. MontaRelatorioListaCargos runs that query and fills a Relatorio with one detail row per
 * role. In the analytic mode it also runs one query per role and adds that role's screen rights as
 * sub-rows. The form reads the filter from a combo box and two radio groups. Visualizar calls
 * FechaVisualizacoes and then PreparaRelatorio, both keyed by the window title, and closeEvent
 * calls FechaVisualizacoes with the same key.
 */
#include "TFormRelListaCargos.h"
#include "Dialeto.h"
#include "NFuncoesADO.h"
#include "Parametros.h"
#include "TFormVisualizacao.h"
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QVBoxLayout>

QString ConsultaListaCargos(const FiltroListaCargos &f)
{
    QString sql = QStringLiteral("Select * From Cargos");
    if (f.cargo != QLatin1String("TODOS"))
        sql += QStringLiteral(" Where CargoDescricao = ") + TextoSQL(f.cargo);
    sql += f.porCodigo ? QStringLiteral(" Order by CargoCodigo") : QStringLiteral(" Order by CargoDescricao");
    return sql;
}

bool MontaRelatorioListaCargos(const FiltroListaCargos &f, Relatorio &r, const QString &caption, const QSqlDatabase &db)
{
    QList<QSqlRecord> cargos;
    // When ConsultaRelatorio fails, r is returned untouched, because it is only reset and filled
    // after this point.
    if (!ConsultaRelatorio(ConsultaListaCargos(f), caption, cargos, db,
                           QStringLiteral("Nenhuma informação localizada !")))
        return false;
    // Resetting r means a Relatorio reused from an earlier run keeps none of its old groups,
    // columns or filters.
    r = Relatorio();
    r.titulo = f.analitico ? QStringLiteral("LISTAGEM DE CARGOS - ANALÍTICO") : QStringLiteral("LISTAGEM DE CARGOS - SINTÉTICO");
    r.cabecalho = Parametros::TituloRelatorios();
    r.filtros = {QStringLiteral("Filtrado por: Cargo ") + f.cargo + QLatin1Char(';')};
    r.margensMm = QMarginsF(Parametros::MargemEsquerdaRelatorios(), Parametros::MargemSuperiorRelatorios(),
                            Parametros::MargemDireitaRelatorios(), Parametros::MargemInferiorRelatorios());
    r.colunas = {{QStringLiteral("Código"), 1.2}, {QStringLiteral("Descrição"), 8}};
    // These five sub-columns match, in order, the five values appended for each rights row below.
    // Changing one list without the other misaligns the report.
    if (f.analitico)
        r.colunasSub = {{QStringLiteral("Tela"), 6},
                        {QStringLiteral("Abrir"), 1, Qt::AlignCenter},
                        {QStringLiteral("Incluir"), 1, Qt::AlignCenter},
                        {QStringLiteral("Alterar"), 1, Qt::AlignCenter},
                        {QStringLiteral("Excluir"), 1, Qt::AlignCenter}};
    // Every role goes into this one group, so r.grupos ends with exactly one Grupo.
    Relatorio::Grupo g;
    for (const QSqlRecord &c : std::as_const(cargos)) {
        // The code is read once as a 64-bit integer. The same value becomes the printed first
        // column and the %1 of the rights query, so the two always agree.
        const qint64 codigo = c.value(QStringLiteral("CargoCodigo")).toLongLong();
        Relatorio::Detalhe d{{QString::number(codigo), c.value(QStringLiteral("CargoDescricao")).toString()}, {}};
        if (f.analitico) {
            // The left outer join keeps rights rows whose CodTela has no CargosTelas entry. Their
            // Descricao is null and prints as an empty screen name.
            const QString sql = QStringLiteral("Select CargosAut.*, Descricao from CargosAut left outer join CargosTelas "
                                               "on CargosAut.CodTela = CargosTelas.CodTela Where CargosAut.CargoCodigo = %1 "
                                               "Order by CargosTelas.Descricao")
                                    .arg(codigo);
            QSqlQuery q(db);
            q.setForwardOnly(true);
            // A single failed rights query aborts the whole report. TrataFalhaSql reports it and
            // false is returned, so nothing is shown, not even the roles already read.
            if (!q.exec(sql)) {
                TrataFalhaSql(db, sql, q.lastError(), caption, true, true);
                return false;
            }
            // The four flags are trimmed, so padding stored around them does not reach the printed
            // cells.
            while (q.next())
                d.sub << QStringList{q.value(QStringLiteral("Descricao")).toString(),
                                     q.value(QStringLiteral("Abrir")).toString().trimmed(),
                                     q.value(QStringLiteral("Incluir")).toString().trimmed(),
                                     q.value(QStringLiteral("Alterar")).toString().trimmed(),
                                     q.value(QStringLiteral("Excluir")).toString().trimmed()};
        }
        g.detalhes << d;
    }
    r.grupos << g;
    return true;
}

TFormRelListaCargos::TFormRelListaCargos(QWidget *parent, const QSqlDatabase &d) : QWidget(parent), db(d)
{
    // The object name must be set before the combo query, because a failure there is reported
    // under objectName().
    setObjectName(QStringLiteral("FormRelListaCargos"));
    setWindowTitle(QStringLiteral("Listagem de cargos"));
    // The form deletes itself on close, so its widgets and its db copy do not outlive the window.
    setAttribute(Qt::WA_DeleteOnClose);

    cargos = new QComboBox(this);
    cargos->setObjectName(QStringLiteral("cbCargo"));
    cargos->setMinimumContentsLength(30);
    cargos->addItem(QStringLiteral("TODOS"));
    QSqlQuery q(db);
    const QString sql = QStringLiteral("select CargoCodigo, CargoDescricao from cargos");
    if (q.exec(sql)) {
        while (q.next())
            cargos->addItem(q.value(1).toString());
    } else {
        TrataFalhaSql(db, sql, q.lastError(), objectName(), true, true);
    }
    cargos->setCurrentIndex(0);

    auto *tipo = new QGroupBox(QStringLiteral(" Tipo "), this);
    analitico = new QRadioButton(QStringLiteral("Analítico"), tipo);
    analitico->setObjectName(QStringLiteral("rbAnalitico"));
    // The defaults here (Analítico, by Cargo) equal the FiltroListaCargos defaults, so an
    // untouched form asks for the same report as a default-constructed filter.
    analitico->setChecked(true);
    sintetico = new QRadioButton(QStringLiteral("Sintético"), tipo);
    sintetico->setObjectName(QStringLiteral("rbSintetico"));
    auto *lt = new QVBoxLayout(tipo);
    lt->addWidget(analitico);
    lt->addWidget(sintetico);

    auto *ordem = new QGroupBox(QStringLiteral(" Ordenado por "), this);
    porCodigo = new QRadioButton(QStringLiteral("Código"), ordem);
    porCodigo->setObjectName(QStringLiteral("rbCodigo"));
    porCargo = new QRadioButton(QStringLiteral("Cargo"), ordem);
    porCargo->setObjectName(QStringLiteral("rbCargo"));
    porCargo->setChecked(true);
    auto *lo = new QVBoxLayout(ordem);
    lo->addWidget(porCodigo);
    lo->addWidget(porCargo);

    auto *visualizar = new QPushButton(QStringLiteral("&Visualizar"), this);
    visualizar->setObjectName(QStringLiteral("btVisualizar"));
    visualizar->setToolTip(QStringLiteral("Imprimir"));
    auto *sair = new QPushButton(QStringLiteral("Sair"), this);
    sair->setObjectName(QStringLiteral("btSair"));
    sair->setToolTip(QStringLiteral("Sair"));

    auto *linhaCargo = new QHBoxLayout;
    linhaCargo->addWidget(new QLabel(QStringLiteral("Cargo"), this));
    linhaCargo->addWidget(cargos, 1);
    auto *grupos = new QHBoxLayout;
    grupos->addWidget(tipo);
    grupos->addWidget(ordem);
    auto *botoes = new QHBoxLayout;
    botoes->addStretch(1);
    botoes->addWidget(visualizar);
    botoes->addWidget(sair);
    auto *l = new QVBoxLayout(this);
    l->addLayout(linhaCargo);
    l->addLayout(grupos);
    l->addStretch(1);
    l->addLayout(botoes);
    resize(420, 200);

    connect(visualizar, &QPushButton::clicked, this, &TFormRelListaCargos::Visualizar);
    connect(sair, &QPushButton::clicked, this, &QWidget::close);
}

// Only one button of each pair is read. The buttons of a pair share a group box, which makes them
// exclusive, so the other button's state is implied.
FiltroListaCargos TFormRelListaCargos::Filtro() const
{
    FiltroListaCargos f;
    f.cargo = cargos->currentText();
    f.analitico = analitico->isChecked();
    f.porCodigo = porCodigo->isChecked();
    return f;
}

void TFormRelListaCargos::Visualizar()
{
    // The window title is the key for FechaVisualizacoes here, for PreparaRelatorio below and
    // again in closeEvent.
    FechaVisualizacoes(windowTitle());
    Relatorio r;
    // On false nothing is shown; the messages were already given inside MontaRelatorioListaCargos.
    if (MontaRelatorioListaCargos(Filtro(), r, windowTitle(), db))
        PreparaRelatorio(r, windowTitle());
}

void TFormRelListaCargos::closeEvent(QCloseEvent *evento)
{
    // Previews keyed by this title are handled first. The base closeEvent then lets the close go
    // ahead, and WA_DeleteOnClose deletes the form.
    FechaVisualizacoes(windowTitle());
    QWidget::closeEvent(evento);
}
