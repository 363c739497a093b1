/*
 * Builds the "Relatório de atendimentos" window out of three code-and-name lookup boxes (doctor,
 * patient, company), a CaixaPeriodo for the dates and two radio groups for the kind of attendance
 * and the order. Visualizar calls FechaVisualizacoes with the window title, checks the period
 * without messages, then has PreparaDados turn the widgets into a FiltroAtendimentos through
 * Filtro, run the built query and hand the rows to MontaRelatorioAtendimentos before
 * PreparaRelatorio receives the result. A focusChanged connection on the application checks the
 * period when a date box is left for another field of this window, and the destructor drops it.
 */
#include "TFormRelConsultas.h"
#include "CaixaPeriodo.h"
#include "BuscasClinica.h"
#include "CampoBusca.h"
#include "TFormSelEmpresa.h"
#include "TFormSelPacientes.h"
#include "TFormVisualizacao.h"
#include "Validacoes.h"
#include <QApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Lookup over Clientes restricted to CliPFPJ = 'F'; the name shown is CliNomeFantasia when it is
// not blank after trimming, else CliNome, and the selection dialog is TFormSelPacientes.
DefinicaoBusca BuscaPaciente()
{
    const DefinicaoBusca b{.tabela = QStringLiteral("Clientes"),
        .chave = QStringLiteral("CliCodigo"),
        .nome = QStringLiteral("coalesce(nullif(trim(CliNomeFantasia), ''), CliNome)"),
        .condicao = QStringLiteral("CliPFPJ = 'F'"),
        .mensagem = QStringLiteral("Paciente não cadastrado!"),
        .dialogo = [](const QSqlDatabase &db) { return new TFormSelPacientes(nullptr, db); }};
    return b;
}

// Same table, key and shown name as BuscaPaciente, but restricted to CliPFPJ = 'J' with
// TFormSelEmpresa as its dialog, so a code accepted in one box is refused in the other.
DefinicaoBusca BuscaEmpresa()
{
    const DefinicaoBusca b{.tabela = QStringLiteral("Clientes"),
        .chave = QStringLiteral("CliCodigo"),
        .nome = QStringLiteral("coalesce(nullif(trim(CliNomeFantasia), ''), CliNome)"),
        .condicao = QStringLiteral("CliPFPJ = 'J'"),
        .mensagem = QStringLiteral("Empresa não cadastrada!"),
        .dialogo = [](const QSqlDatabase &db) { return new TFormSelEmpresa(nullptr, db); }};
    return b;
}

} // namespace

TFormRelConsultas::TFormRelConsultas(QWidget *parent, const QSqlDatabase &d) : QWidget(parent), db(d)
{
    setObjectName(QStringLiteral("FormRelConsultas"));
    setWindowTitle(QStringLiteral("Relatório de atendimentos"));
    setAttribute(Qt::WA_DeleteOnClose);

    // the filters' code boxes: whole numbers only, typed or pasted; an unknown code is
    // told and emptied as the box is left
    auto filtro = [this](DefinicaoBusca b, const QString &nome) {
        b.limpaRecusado = true;
        auto *c = new CampoBusca(b, this, db);
        // Every part is named from the prefix plus nome, e.g. "edMedico" for the doctor's code box
        // and "btPaciente" for the patient's button, keeping the three lookups apart by name.
        c->setObjectName(QStringLiteral("cb") + nome);
        c->Codigo()->setObjectName(QStringLiteral("ed") + nome);
        c->Codigo()->setFixedWidth(70);
        c->Botao()->setObjectName(QStringLiteral("bt") + nome);
        c->Nome()->setObjectName(QStringLiteral("lbNome") + nome);
        return c;
    };
    // the doctor's dialog of the registry; the name shown is the trade name, else the name
    DefinicaoBusca buscaMedico = BuscaMedicos();
    buscaMedico.nome = QStringLiteral("coalesce(nullif(trim(ForNomeFantasia), ''), ForNome)");
    medico = filtro(buscaMedico, QStringLiteral("Medico"));
    paciente = filtro(BuscaPaciente(), QStringLiteral("Paciente"));
    empresa = filtro(BuscaEmpresa(), QStringLiteral("Empresa"));
    auto *grade = new QGridLayout;
    grade->addWidget(new QLabel(QStringLiteral("Médico da consulta / Solicitante do exame"), this), 0, 0, 1, 2);
    grade->addWidget(medico, 1, 0, 1, 2);
    grade->addWidget(new QLabel(QStringLiteral("Paciente"), this), 2, 0);
    grade->addWidget(paciente, 3, 0, 1, 2);
    grade->addWidget(new QLabel(QStringLiteral("Empresa"), this), 4, 0);
    grade->addWidget(empresa, 5, 0, 1, 2);

    // Only the two date boxes are kept, since Filtro, ConferePeriodo and the focus handler read
    // them directly.
    auto *periodo = new CaixaPeriodo(QStringLiteral(" Período de atendimentos "), this, false);
    inicio = periodo->Inicio();
    fim = periodo->Fim();

    // Makes one radio button per entry of opcoes, named from the same index of nomes (which must
    // be at least as long), checks the one at marcada and returns the group with its buttons in
    // order, so callers take them by index.
    auto escolha = [this](const QString &titulo, const char *nome, const QStringList &opcoes, const QStringList &nomes,
                          int marcada) {
        auto *g = new QGroupBox(titulo, this);
        g->setObjectName(QLatin1String(nome));
        auto *l = new QHBoxLayout(g);
        QList<QRadioButton *> botoes;
        for (int i = 0; i < opcoes.size(); ++i) {
            auto *b = new QRadioButton(opcoes[i], g);
            b->setObjectName(nomes[i]);
            b->setChecked(i == marcada);
            l->addWidget(b);
            botoes << b;
        }
        l->addStretch(1);
        return std::pair{g, botoes};
    };
    // The kind starts on index 2, "Ambos"; the order below starts on index 0, "Data".
    const auto [tipo, tipos] = escolha(QStringLiteral(" Tipo de atendimento "), "gbTipo",
                                       {QStringLiteral("Consulta"), QStringLiteral("Exame"), QStringLiteral("Ambos")},
                                       {QStringLiteral("rbConsulta"), QStringLiteral("rbExame"), QStringLiteral("rbAmbos")}, 2);
    consulta = tipos[0];
    exame = tipos[1];
    ambos = tipos[2];
    const auto [ordem, ordens] = escolha(QStringLiteral(" Ordenar por "), "gbOrdem",
                                         {QStringLiteral("Data"), QStringLiteral("Empresa"), QStringLiteral("Paciente")},
                                         {QStringLiteral("rbData"), QStringLiteral("rbEmpresa"), QStringLiteral("rbPaciente")}, 0);
    porData = ordens[0];
    porEmpresa = ordens[1];
    porPaciente = ordens[2];

    visualizar = new QPushButton(QStringLiteral("&Visualizar"), this);
    visualizar->setObjectName(QStringLiteral("btVisualizar"));
    visualizar->setToolTip(QStringLiteral("Visualizar"));
    sair = new QPushButton(QStringLiteral("&Sair"), this);
    sair->setObjectName(QStringLiteral("btSair"));
    sair->setToolTip(QStringLiteral("Sair"));
    auto *botoes = new QHBoxLayout;
    botoes->addStretch(1);
    botoes->addWidget(visualizar);
    botoes->addWidget(sair);

    auto *escolhas = new QHBoxLayout;
    escolhas->addWidget(tipo);
    escolhas->addWidget(ordem);
    auto *l = new QVBoxLayout(this);
    l->addLayout(grade);
    l->addWidget(periodo);
    l->addLayout(escolhas);
    l->addStretch(1);
    l->addLayout(botoes);
    resize(600, 330);

    connect(visualizar, &QPushButton::clicked, this, &TFormRelConsultas::Visualizar);
    connect(sair, &QPushButton::clicked, this, &QWidget::close);
    // a date box left for another field of this window (not for "Sair", a message or
    // another window) checks the period
    saidaDaData = connect(qApp, &QApplication::focusChanged, this, [this](QWidget *antes, QWidget *agora) {
        // The cast holds because antes was just compared with inicio or fim, both QLineEdits.
        if ((antes == inicio || antes == fim) && agora && agora != sair && isAncestorOf(agora))
            ConferePeriodo(static_cast<QLineEdit *>(antes));
    });
}

// the boxes go with the window: their last focus change checks nothing
TFormRelConsultas::~TFormRelConsultas() { disconnect(saidaDaData); }

bool TFormRelConsultas::ConferePeriodo(QLineEdit *caixa)
{
    // Only the last argument differs from the call in Visualizar, where the same check runs
    // silently.
    if (ValidaPeriodo(inicio->text(), fim->text(), false, 0, 0, true, true, true))
        return true;
    // Deferred to the event loop so the focus change being delivered finishes first; setting the
    // focus inside the handler would be undone by it. The lambda is tied to caixa and does not run
    // if the box is gone.
    QTimer::singleShot(0, caixa, [caixa] { caixa->setFocus(Qt::OtherFocusReason); });
    return false;
}

FiltroAtendimentos TFormRelConsultas::Filtro() const
{
    FiltroAtendimentos f;
    f.inicio = inicio->text();
    f.fim = fim->text();
    // Consulta and Exame map by their own buttons; any other state, "Ambos" included, gives Ambos.
    // The order below falls back to Data the same way.
    f.tipo = consulta->isChecked() ? TipoAtendimento::Consulta
             : exame->isChecked()  ? TipoAtendimento::Exame
                                   : TipoAtendimento::Ambos;
    // Codes and names are copied as the boxes' text, so an unfilled box gives empty strings.
    f.medico = medico->Codigo()->text();
    f.nomeMedico = medico->Nome()->text();
    f.paciente = paciente->Codigo()->text();
    f.nomePaciente = paciente->Nome()->text();
    f.empresa = empresa->Codigo()->text();
    f.nomeEmpresa = empresa->Nome()->text();
    f.ordem = porEmpresa->isChecked()    ? OrdemAtendimentos::Empresa
              : porPaciente->isChecked() ? OrdemAtendimentos::Paciente
                                         : OrdemAtendimentos::Data;
    return f;
}

bool TFormRelConsultas::PreparaDados(Relatorio &r)
{
    // When ConsultaRelatorio fails or finds nothing, r is left as the caller passed it.
    const ConsultaAtendimentos c = MontaConsultaAtendimentos(Filtro());
    QList<QSqlRecord> linhas;
    if (!ConsultaRelatorio(c.sql, c.valores, windowTitle(), linhas, db))
        return false;
    r = MontaRelatorioAtendimentos(linhas, c.filtro);
    return true;
}

void TFormRelConsultas::Visualizar()
{
    // Called again on each preview, with the same title that closeEvent uses.
    FechaVisualizacoes(windowTitle());
    // a box still holding the focus is checked before the report reads it
    for (QRadioButton *b : {consulta, exame, ambos})
        if (b->isChecked())
            b->setFocus(Qt::OtherFocusReason);
    // a period left wrong stops here without a word (its box already told why)
    if (!ValidaPeriodo(inicio->text(), fim->text(), false, 0, 0, true, true, false))
        return;
    Relatorio r;
    // The report is only handed on when PreparaDados got rows.
    if (PreparaDados(r))
        PreparaRelatorio(r, windowTitle());
}

void TFormRelConsultas::closeEvent(QCloseEvent *evento)
{
    // Runs with the same title as in Visualizar before the base class handles the close.
    FechaVisualizacoes(windowTitle());
    QWidget::closeEvent(evento);
}
