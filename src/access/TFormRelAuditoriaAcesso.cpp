/*
 * Builds and runs the access audit report screen. The constructor lays out the period boxes, the
 * order buttons, the user and role lookup fields and a screen list read from CargosTelas. Imprimir
 * closes earlier previews with this title and moves the focus so the box being edited is checked.
 * PreparaDados then turns the boxes into SQL and a filter line with MontaConsultaAuditoria, runs
 * it with ConsultaRelatorio, and shapes the rows with MontaRelatorioAuditoria before
 * PreparaRelatorio gets them. Both Monta functions work only from values and the database, so they
 * run without the screen.
 */
#include "TFormRelAuditoriaAcesso.h"
#include "CaixaPeriodo.h"
#include "CampoBusca.h"
#include "Datas.h"
#include "Dialeto.h"
#include "FiltrosEdicao.h"
#include "Mensagens.h"
#include "NFuncoesADO.h"
#include "Parametros.h"
#include "TFormSelCargo.h"
#include "TFormSelUsuario.h"
#include "TFormVisualizacao.h"
#include "Validacoes.h"
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const QString Caption = QStringLiteral("Relatório de Auditoria de Acesso");

// A box that is blank, or holds only the mask separators "//" or "/  /", gives an invalid QDate,
// so no date condition is added for it. Any other text is parsed by TextoParaDataHora, and only
// its date part is kept.
QDate DataDaCaixa(const QString &texto)
{
    const QString t = texto.trimmed();
    if (t.isEmpty() || t == QLatin1String("//") || t == QLatin1String("/  /"))
        return {};
    return TextoParaDataHora(t).date();
}

// A value the driver already gives as a date-time is used directly. Otherwise its first 19
// characters are read as "yyyy-MM-dd HH:mm:ss", which drops any fraction of a second. Text that
// fits neither is shown unchanged.
QString TextoDataHora(const QVariant &v)
{
    QDateTime d = v.toDateTime();
    if (!d.isValid())
        d = QDateTime::fromString(v.toString().left(19), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")) : v.toString();
}

} // namespace

// Each active filter appends an "and (...)" clause to c and a phrase ending in ';' to t. A filter
// that is blank or not valid adds to neither.
ConsultaAuditoriaAcesso MontaConsultaAuditoria(const FiltroAuditoriaAcesso &f, const QSqlDatabase &db)
{
    QString c;
    QString t = QStringLiteral("Filtrado por :");
    const QDate de = DataDaCaixa(f.inicio), ate = DataDaCaixa(f.fim);
    if (de.isValid())
        c += QStringLiteral("and (CA.CAData >= '") + DataHoraLimite(true, true, de) + QStringLiteral("')");
    if (ate.isValid())
        c += QStringLiteral("and (CA.CAData <= '") + DataHoraLimite(true, false, ate) + QStringLiteral("')");
    // The period phrase goes into the filter line even when both boxes are empty and no date
    // condition was added.
    t += QStringLiteral(" Acesso de ") + f.inicio + QStringLiteral(" até ") + f.fim + QLatin1Char(';');
    // The user condition and its phrase are added only when the trimmed code is non-blank and
    // InteiroSQL accepts it. Otherwise the report covers every user and the typed name is never
    // printed.
    if (const auto u = InteiroSQL(f.usuario.trimmed()); u && !f.usuario.trimmed().isEmpty()) {
        c += QStringLiteral("and (CA.UsuCodigo = %1)").arg(*u);
        t += QStringLiteral(" Usuário : ") + f.nomeUsuario + QLatin1Char(';');
    }
    if (const auto g = InteiroSQL(f.cargo.trimmed()); g && !f.cargo.trimmed().isEmpty()) {
        c += QStringLiteral("and (C.CargoCodigo = %1)").arg(*g);
        t += QStringLiteral(" Cargo : ") + f.descricaoCargo + QLatin1Char(';');
    }
    // "Todas", or an empty combo value, means no screen condition. Any other description is looked
    // up in CargosTelas. If that lookup returns nothing or a non-integer, neither a condition nor
    // a phrase is added, so all screens are listed without the line saying so.
    if (f.tela == QLatin1String("Todas") || f.tela.isEmpty()) {
        t += QStringLiteral(" Todas as telas;");
    } else {
        const QString cod =
            RetornaSql(QStringLiteral("select CodTela from CargosTelas where Descricao=") + TextoSQL(f.tela), db).trimmed();
        if (const auto ct = InteiroSQL(cod); ct && !cod.isEmpty()) {
            c += QStringLiteral("and (CA.CodTela = %1)").arg(*ct);
            t += QStringLiteral(" Tela : ") + f.tela + QLatin1Char(';');
        }
    }
    // The left joins keep audit rows whose user, role or screen no longer exists, with those
    // columns null. The operation letters V, I, A and E become words, and any other letter becomes
    // empty. Sorting by user name first is what lets MontaRelatorioAuditoria group consecutive
    // rows. The screen description is inserted before the date only when ordering by screen.
    const QStringList sql{
        QStringLiteral("select CA.UsuCodigo, U.Nome, C.CargoDescricao, CA.LojaCodigo, CT.Descricao, "),
        QStringLiteral("       CA.CAData, case CA.CAOperacao when 'V' then 'VISUALIZAR' when 'I' then 'INCLUIR' "),
        QStringLiteral("                                     when 'A' then 'ALTERAR' when 'E' then 'EXCLUIR' "),
        QStringLiteral("                                     else '' end CAOperacao "),
        QStringLiteral("from   CargosAuditoria CA "),
        QStringLiteral("       left outer join Usuarios U on U.CodUsuario=CA.UsuCodigo "),
        QStringLiteral("       left outer join Cargos C on C.CargoCodigo=U.Cargo "),
        QStringLiteral("       left outer join CargosTelas CT on CT.CodTela=CA.CodTela "),
        QStringLiteral("where  CA.CAData is not null "),
        c,
        f.ordenaPorTela ? QStringLiteral("order by U.Nome, CT.Descricao, CA.CAData") : QStringLiteral("order by U.Nome, CA.CAData"),
    };
    // The parts are joined with newlines, so the gathered conditions sit on their own line between
    // the where clause and the order by.
    return {sql.join(QLatin1Char('\n')), t};
}

// Relies on the rows arriving sorted, so that each user's rows are consecutive. Every change in
// code, name or role from one row to the next opens a new group.
Relatorio MontaRelatorioAuditoria(const QList<QSqlRecord> &linhas, const QString &filtro)
{
    Relatorio r;
    r.titulo = QStringLiteral("RELATÓRIO DE AUDITORIA DE ACESSO");
    r.cabecalho = Parametros::TituloRelatorios();
    r.filtros = {filtro};
    // The widths are relative: the screen column gets 4 parts out of 7.4. The user and role appear
    // only in the group titles, not as columns.
    r.colunas = {{QStringLiteral("Loja"), 0.6, Qt::AlignCenter},
                 {QStringLiteral("Tela"), 4},
                 {QStringLiteral("Data de Acesso"), 1.6},
                 {QStringLiteral("Operação"), 1.2}};
    r.colunasPorGrupo = true;
    r.margensMm = QMarginsF(Parametros::MargemEsquerdaRelatorios(), Parametros::MargemSuperiorRelatorios(),
                            Parametros::MargemDireitaRelatorios(), Parametros::MargemInferiorRelatorios());
    QString chave;
    for (const QSqlRecord &l : linhas) {
        const QString codigo = l.value(QStringLiteral("UsuCodigo")).toString();
        const QString nome = l.value(QStringLiteral("Nome")).toString();
        const QString cargo = l.value(QStringLiteral("CargoDescricao")).toString();
        const QString k = codigo + nome + cargo;
        // The isEmpty test makes the first row open a group even when its key is empty, as it is
        // when all three columns are null.
        if (r.grupos.isEmpty() || k != chave) {
            chave = k;
            Relatorio::Grupo g;
            g.titulo = {QStringLiteral("Usuário : %1 - %2").arg(codigo, nome), QStringLiteral("Cargo : ") + cargo};
            r.grupos << g;
        }
        // Each access becomes one line in the newest group, in the column order above, with its
        // second member left empty.
        r.grupos.last().detalhes << Relatorio::Detalhe{
            {l.value(QStringLiteral("LojaCodigo")).toString(), l.value(QStringLiteral("Descricao")).toString(),
             TextoDataHora(l.value(QStringLiteral("CAData"))), l.value(QStringLiteral("CAOperacao")).toString().trimmed()},
            {}};
    }
    return r;
}

// --- the screen -----------------------------------------------------------------------------

TFormRelAuditoriaAcesso::TFormRelAuditoriaAcesso(QWidget *parent, const QSqlDatabase &d) : QWidget(parent), db(d)
{
    setObjectName(QStringLiteral("FormRelAuditoriaAcesso"));
    setWindowTitle(Caption);
    // Closing the screen, including through "&Sair", deletes it.
    setAttribute(Qt::WA_DeleteOnClose);

    auto *caixaPeriodo = new CaixaPeriodo(QStringLiteral(" Período "), this);
    periodo = caixaPeriodo;
    // The date line edits belong to the period box. Filtro reads their text directly.
    inicio = caixaPeriodo->Inicio();
    fim = caixaPeriodo->Fim();

    auto *ordem = new QGroupBox(QStringLiteral(" Ordenar por: "), this);
    porData = new QRadioButton(QStringLiteral("Data"), ordem);
    porData->setObjectName(QStringLiteral("rbData"));
    porData->setChecked(true);
    porTela = new QRadioButton(QStringLiteral("Tela"), ordem);
    porTela->setObjectName(QStringLiteral("rbTela"));
    auto *lo = new QHBoxLayout(ordem);
    lo->addWidget(porData);
    lo->addWidget(porTela);
    lo->addStretch(1);

    // the user and role filters: an unknown code is emptied from its box as it is left
    auto filtro = [this](const char *tabela, const char *chave, const char *nome, const char *mensagem,
                         std::function<QDialog *(const QSqlDatabase &)> dialogo, const char *caixa, const char *botao,
                         const char *rotulo) {
        DefinicaoBusca b;
        b.tabela = QLatin1String(tabela);
        b.chave = QLatin1String(chave);
        b.nome = QLatin1String(nome);
        b.mensagem = QString::fromUtf8(mensagem);
        b.dialogo = std::move(dialogo);
        // A code that is not found is emptied from its box, so a rejected code never reaches
        // Filtro.
        b.limpaRecusado = true;
        auto *c = new CampoBusca(b, this, db);
        c->Codigo()->setObjectName(QLatin1String(caixa));
        c->Codigo()->setFixedWidth(70);
        c->Botao()->setObjectName(QLatin1String(botao));
        c->Nome()->setObjectName(QLatin1String(rotulo));
        return c;
    };
    campoUsuario = filtro("Usuarios", "CodUsuario", "Nome", "Usuário não cadastrado!",
                          [](const QSqlDatabase &b) { return new TFormSelUsuario(nullptr, b); }, "edUsuario",
                          "btUsuario", "lbNomeUsuario");
    campoCargo = filtro("Cargos", "CargoCodigo", "CargoDescricao", "Cargo não cadastrado!",
                        [](const QSqlDatabase &b) { return new TFormSelCargo(nullptr, b); }, "edCargo", "btCargo",
                        "lbDescricaoCargo");
    // The code boxes and name labels are kept separately because Filtro reads their text directly.
    usuario = campoUsuario->Codigo();
    cargo = campoCargo->Codigo();
    nomeUsuario = campoUsuario->Nome();
    descricaoCargo = campoCargo->Nome();
    telas = new QComboBox(this);
    telas->setObjectName(QStringLiteral("cbTela"));
    telas->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    telas->setMinimumContentsLength(40);

    auto *grade = new QGridLayout;
    grade->addWidget(new QLabel(QStringLiteral("Usuário"), this), 0, 0);
    grade->addWidget(campoUsuario, 0, 1);
    grade->addWidget(new QLabel(QStringLiteral("Cargo"), this), 1, 0);
    grade->addWidget(campoCargo, 1, 1);
    grade->addWidget(new QLabel(QStringLiteral("Tela"), this), 2, 0);
    grade->addWidget(telas, 2, 1);
    grade->setColumnStretch(1, 1);

    imprimir = new QPushButton(QStringLiteral("&Imprimir"), this);
    imprimir->setObjectName(QStringLiteral("btImprimir"));
    imprimir->setToolTip(QStringLiteral("Imprimir"));
    sair = new QPushButton(QStringLiteral("&Sair"), this);
    sair->setObjectName(QStringLiteral("btSair"));
    sair->setToolTip(QStringLiteral("Sair"));
    auto *botoes = new QHBoxLayout;
    botoes->addStretch(1);
    botoes->addWidget(imprimir);
    botoes->addWidget(sair);

    auto *topo = new QHBoxLayout;
    topo->addWidget(periodo, 1);
    topo->addWidget(ordem);
    auto *l = new QVBoxLayout(this);
    l->addLayout(topo);
    l->addLayout(grade);
    l->addStretch(1);
    l->addLayout(botoes);
    resize(560, 240);

    connect(imprimir, &QPushButton::clicked, this, &TFormRelAuditoriaAcesso::Imprimir);
    connect(sair, &QPushButton::clicked, this, &QWidget::close);
    // Run last, after the combo exists, so the list is filled when the screen opens.
    carregaTelas();
}

TFormRelAuditoriaAcesso::~TFormRelAuditoriaAcesso() = default;

void TFormRelAuditoriaAcesso::carregaTelas()
{
    // On a failed query the failure goes to TrataFalhaSql and the list stays empty. An empty
    // CargosTelas also leaves it empty. In both cases Filtro falls back to "Todas".
    telas->clear();
    QSqlQuery q(db);
    const QString sql = QStringLiteral("select * from CargosTelas\norder by Descricao");
    if (!q.exec(sql)) {
        TrataFalhaSql(db, sql, q.lastError(), objectName(), true, true);
        return;
    }
    QStringList itens;
    while (q.next())
        itens << q.value(QStringLiteral("Descricao")).toString();
    if (itens.isEmpty())
        return;
    // "Todas" is placed first and selected, so the default report covers every screen.
    telas->addItem(QStringLiteral("Todas"));
    telas->addItems(itens);
    telas->setCurrentIndex(0);
}

bool TFormRelAuditoriaAcesso::ConfereUsuario() { return campoUsuario->Confere(); }

bool TFormRelAuditoriaAcesso::ConfereCargo() { return campoCargo->Confere(); }

FiltroAuditoriaAcesso TFormRelAuditoriaAcesso::Filtro() const
{
    FiltroAuditoriaAcesso f;
    f.inicio = inicio->text();
    f.fim = fim->text();
    f.usuario = usuario->text();
    f.nomeUsuario = nomeUsuario->text();
    f.cargo = cargo->text();
    f.descricaoCargo = descricaoCargo->text();
    // An empty list is read as "Todas", matching the no-screen case in MontaConsultaAuditoria.
    f.tela = telas->count() ? telas->currentText() : QStringLiteral("Todas");
    f.ordenaPorTela = porTela->isChecked();
    return f;
}

bool TFormRelAuditoriaAcesso::PreparaDados(Relatorio &r)
{
    const ConsultaAuditoriaAcesso c = MontaConsultaAuditoria(Filtro(), db);
    QList<QSqlRecord> linhas;
    // When the query fails or returns nothing, r is left untouched and false is returned.
    if (!ConsultaRelatorio(c.sql, windowTitle(), linhas, db))
        return false;
    r = MontaRelatorioAuditoria(linhas, c.filtro);
    return true;
}

void TFormRelAuditoriaAcesso::Imprimir()
{
    // Closes any preview already open under this title, so only the new report is left showing.
    FechaVisualizacoes(windowTitle());
    // a box still holding the focus is checked before the report reads it
    periodo->setFocus();
    Relatorio r;
    if (PreparaDados(r))
        PreparaRelatorio(r, windowTitle());
}

void TFormRelAuditoriaAcesso::closeEvent(QCloseEvent *evento)
{
    // Previews opened from this screen are closed along with it.
    FechaVisualizacoes(windowTitle());
    QWidget::closeEvent(evento);
}
